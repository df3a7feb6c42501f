// The user's font-substitution file: "<prefix>font.dat" in the folder
// <application data>\Printer\<prefix>, hidden; a 32-bit entry count followed by the entries.
#pragma once
#include <windows.h>

#include "ui/ui/pages/fontsublist.h"

// The file's path into `buffer` (260 characters), with its folders created
// when missing. FALSE when it cannot be had.
BOOL GetFontSubstitutionFilePath(LPWSTR buffer);

// Writes the list as the user's file, replacing the old file whole (a new
// hidden file renamed over it, so a failure leaves the old one as it was).
// 1 after writing, 0 when the file could not be written.
INT SaveFontSubstitutions(const FontSubstitutionEntries& list);

// Replaces the list by the entries of the user's file: the whole entries the
// file holds, up to its count; every name ends inside its 256 units and a
// replacement outside 0 to 93 reads as 0. 1 when the file was read (the list
// may then be empty), 0 when it cannot be opened (the list is emptied).
INT LoadFontSubstitutions(FontSubstitutionEntries* list);
