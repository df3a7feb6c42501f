// The full names (name id 4) of the fonts in a TrueType font file or
// collection, as the font-substitution dialog lists the installed fonts.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The longest full name kept, in UTF-16 units (the 512 bytes read of a name).
#define TRUETYPE_FULL_NAME_CHARS 256

// Appends to `names` one full name for each font of the file at `path` whose
// tables could be read, in the file's order: the last accepted full-name
// record of the font (Unicode platform, or Windows English, or a record of
// encoding 1 and language 0, read as UTF-16; a Macintosh record widened from
// its 8-bit characters), empty when the font has none. Answers the number of
// names appended. A path that does not end in "ttf" or "ttc" (any case), a
// file that cannot be read, a collection whose header does not fit the file,
// or a full-name record in language 0x0804 gives 0 and appends nothing. Every
// count, offset and length is checked against the file before it is used;
// a font of a collection whose tables do not fit adds no name.
int ReadTrueTypeFullNames(LPCWSTR path, std::vector<std::u16string>* names);
