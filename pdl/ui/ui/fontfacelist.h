// The font faces the screen offers, as the watermark editor's face combo and
// the device page list them: enumerated once per process and kept until the
// watermark page is cancelled.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The kinds of face the list keeps.
#define FONT_FACE_TRUETYPE 64018u
#define FONT_FACE_DEVICE 64062u

struct FontFace {
    WCHAR name[32];  // cut to 31 characters
    UINT32 kind;     // FONT_FACE_TRUETYPE or FONT_FACE_DEVICE
    UINT16 charSet;
};

// The process's faces in enumeration order, each name once (TrueType and
// device faces only): enumerated with the screen's device context on first
// use. The list grows as faces are reported, so that a face installed while
// it is filled is taken like any other.
std::vector<FontFace> GetFontFaces();
// The TrueType faces' names, ordered by their UTF-16 code units.
std::vector<std::u16string> SortedTrueTypeFaces();
// Forgets the list; the next use enumerates again.
void FreeFontFaces();
