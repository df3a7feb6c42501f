// One entry of a font-substitution file, as both DLLs read it: the user
// interface's dialog writes the user's list, the rendering DLL reads a list of
// the same format when it prints. A file is a 32-bit little-endian entry count
// followed by that many entries.
#pragma once
#include <windows.h>

#include <cstddef>

#define FONTSUB_ENTRY_CHARS 513
#define FONTSUB_FACE_CHARS 256
// Unit 256 of an entry: the printer-resident font (1..93) that replaces the face; 0 for none.
#define FONTSUB_RESIDENT_INDEX FONTSUB_FACE_CHARS
// The number of printer-resident fonts an entry can name.
#define FONTSUB_RESIDENT_COUNT 93

// The face name in units 0..255 (ended inside them), the resident font's
// index in unit 256, then reserved units (zero in a list the dialog built).
#pragma pack(push, 1)
struct FontSubstitutionEntry {
    WCHAR Units[FONTSUB_ENTRY_CHARS];
};
#pragma pack(pop)
static_assert(sizeof(FontSubstitutionEntry) == 1026);

// Bytes of the count that opens a file.
#define FONTSUB_HEADER_BYTES 4
