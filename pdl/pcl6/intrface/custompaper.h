// User-defined paper sizes, as both DLLs know them: the range of paper codes
// a custom size may have, the sizes the printer takes, and the record in
// which the user interface keeps one (twenty of them sit in its private
// DEVMODE, and the custom-size store keeps one per saved size).
#pragma once
#include <windows.h>

#include <cstddef>

// Custom paper codes: one code for each of the twenty custom-size slots that
// each DLL keeps in its private DEVMODE (the user interface's records, the
// rendering DLL's sizes in 600-dpi dots). A code past the last slot could be
// listed and chosen but never measured or printed, so every part of the
// driver takes exactly these codes as custom: the capability lists, the
// known-paper check, the constraint checks, the custom paper dialog's choice
// of a free code, the conversion for the rendering DLL and its own check.
#define CUSTOM_PAPER_FIRST 288
#define CUSTOM_PAPER_COUNT 20
#define CUSTOM_PAPER_LAST (CUSTOM_PAPER_FIRST + CUSTOM_PAPER_COUNT - 1)

inline bool IsCustomPaperCode(int code) { return code >= CUSTOM_PAPER_FIRST && code <= CUSTOM_PAPER_LAST; }

// The custom sizes the printer takes, in 600-dpi dots, portrait: the record
// repair's ranges. In tenths of a millimetre they are the smallest and the
// largest extent the driver reports (76.2 x 127 mm to 215.9 x 355.6 mm).
#define CUSTOM_PAPER_MIN_WIDTH_DOTS 1800
#define CUSTOM_PAPER_MAX_WIDTH_DOTS 5100
#define CUSTOM_PAPER_MIN_HEIGHT_DOTS 3000
#define CUSTOM_PAPER_MAX_HEIGHT_DOTS 8400
#define CUSTOM_PAPER_MIN_WIDTH_TENTHS 762
#define CUSTOM_PAPER_MAX_WIDTH_TENTHS 2159
#define CUSTOM_PAPER_MIN_HEIGHT_TENTHS 1270
#define CUSTOM_PAPER_MAX_HEIGHT_TENTHS 3556

// A custom size in 600-dpi dots that the printer takes.
inline bool IsCustomSizeInRangeDots(long widthDots, long heightDots) {
    return widthDots >= CUSTOM_PAPER_MIN_WIDTH_DOTS && widthDots <= CUSTOM_PAPER_MAX_WIDTH_DOTS &&
           heightDots >= CUSTOM_PAPER_MIN_HEIGHT_DOTS && heightDots <= CUSTOM_PAPER_MAX_HEIGHT_DOTS;
}

// A custom size in tenths of a millimetre that the printer takes.
inline bool IsCustomSizeInRange(long widthTenths, long heightTenths) {
    return widthTenths >= CUSTOM_PAPER_MIN_WIDTH_TENTHS && widthTenths <= CUSTOM_PAPER_MAX_WIDTH_TENTHS &&
           heightTenths >= CUSTOM_PAPER_MIN_HEIGHT_TENTHS && heightTenths <= CUSTOM_PAPER_MAX_HEIGHT_TENTHS;
}

#pragma pack(push, 1)
struct CustomPaperRecord {
    INT16 width;          // 600-dpi units
    INT16 height;         // 600-dpi units
    WCHAR name[25];       // NUL-terminated inside the field
    BYTE reserved54[2];
    INT32 paperCode;      // the DEVMODE paper code, CUSTOM_PAPER_FIRST..CUSTOM_PAPER_LAST
    INT32 unit;           // 1 millimetres, 2 inches
    FLOAT exactWidth;     // width again, 600-dpi units
    FLOAT exactHeight;    // height again, 600-dpi units
};
#pragma pack(pop)

static_assert(sizeof(CustomPaperRecord) == 72);
static_assert(offsetof(CustomPaperRecord, width) == 0);
static_assert(offsetof(CustomPaperRecord, height) == 2);
static_assert(offsetof(CustomPaperRecord, name) == 4);
static_assert(offsetof(CustomPaperRecord, reserved54) == 54);
static_assert(offsetof(CustomPaperRecord, paperCode) == 56);
static_assert(offsetof(CustomPaperRecord, unit) == 60);
static_assert(offsetof(CustomPaperRecord, exactWidth) == 64);
static_assert(offsetof(CustomPaperRecord, exactHeight) == 68);
