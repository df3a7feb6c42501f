// The font-substitution list of the dialog: one entry for each TrueType font
// of the computer with the printer-resident font chosen in its place (or
// none), the names of those resident fonts, and the list's building from
// the installed fonts.
#pragma once
#include <windows.h>

#include <vector>

#include "pcl6/intrface/fontsubentry.h"

typedef std::vector<FontSubstitutionEntry> FontSubstitutionEntries;

// The display name of the printer-resident font of `index` (1 to 93), or
// null for any other index.
LPCWSTR ResidentFontName(UINT index);

// The replacement of an entry, 0 to 93.
UINT EntryReplacement(const FontSubstitutionEntry& entry);
void SetEntryReplacement(FontSubstitutionEntry* entry, UINT index);

// Gives every entry whose name equals a resident font's name exactly (case
// counts) that font's index; other entries keep theirs.
void MatchResidentFonts(FontSubstitutionEntries* list);

// Replaces the list by the installed fonts, in ascending order of their
// names, each without a replacement: the vertical-writing faces of the
// screen ("@Name", each also without its "@"), and the full names of every
// TrueType font file in the Windows fonts folder, each name once. When the
// list cannot be made the TrueType face names of the screen are taken
// instead. FALSE when not even those could be had.
BOOL BuildFontList(FontSubstitutionEntries* list);
