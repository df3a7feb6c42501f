// The user's font-substitution list, read from "Tamkitfont.dat" when a
// device context is enabled: a 32-bit entry count and that many 1026-byte
// entries.
#pragma once
#include <windows.h>

#include "pcl6/gdi/base/drawstate.h"

struct PDEV;

// Reads the user's list into `list` (which the caller has emptied). FALSE
// when the file cannot be found or opened; the list then stays empty. A
// count larger than the entries the file holds is cut to those entries, and
// every face name ends inside its 256 units.
BOOL Job_LoadFontData(PDEV* pdev, FontSubstitutionList* list);
// Frees the entries and empties the list.
void Job_FreeFontData(FontSubstitutionList* list);
