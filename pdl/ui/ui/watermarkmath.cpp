// The numbers of the print-time watermark: font height, escapement, greys
// and their patterns, the bitmap's drawn size, and the text cutter.
#include <windows.h>

#include "ui/ui/watermarkdraw.h"

namespace {

struct GreyPattern {
    UINT32 grey;
    UINT16 rows[16];
};

// As the printer's halftone of each grey expects them, irregular words included.
const GreyPattern kPatterns[] = {
    {0xC6C6C6, {0xF7F7, 0xFFFF, 0xFFFF, 0x7E7F, 0x7F7F, 0xFFFF, 0xFFFF, 0xE7E7, 0xF7F7, 0xFFFF, 0xFFFF, 0x7E7E,
                0x7F7F, 0xFFFF, 0xFFFF, 0xE7E7}},
    {0xA1A1A1, {0xE3E3, 0xFFFF, 0xFFFF, 0x3E3E, 0x3E3E, 0xFFFF, 0xFFFF, 0xE3E3, 0xE3E3, 0xFFFF, 0xFFFF, 0x3E3E,
                0x3E3E, 0xFFFF, 0xFFFF, 0xE3E3}},
    {0x7C7C7C, {0xC3C3, 0xC3C3, 0x3C3C, 0x3C3C, 0x3C3C, 0x3C3C, 0xC3C3, 0xC3C3, 0xC3C3, 0xC3C3, 0x3C3C, 0x3C3C,
                0x3C3C, 0x3C1C, 0xC3C3, 0xC3C3}},
    {0x575757, {0x1C1C, 0x0000, 0x0000, 0xC1C1, 0xC1C1, 0x0000, 0x0000, 0x1C1C, 0x1C1C, 0x0000, 0x0000, 0xC1C1,
                0xC1C1, 0x0000, 0x0000, 0x1C1C}},
    {0x323232, {0x0808, 0x0000, 0x0000, 0x8180, 0x8080, 0x0000, 0x0000, 0x1818, 0x0808, 0x0000, 0x0000, 0x8181,
                0x8080, 0x0000, 0x0000, 0x1818}},
};

}  // namespace

int WatermarkFontHeight(int size, double scale) {
    double factor = 9.7;
    switch (size) {
    case 36: factor = 8.5; break;
    case 44: factor = 9.6; break;
    case 54: factor = 9.2; break;
    case 72: factor = 9.1; break;
    case 88: factor = 9.4; break;
    default: break;
    }
    // 9.1 x 72 is 655.2 on paper but a hair less in binary: the small
    // allowance keeps the truncation at the paper value.
    const int tenths = int(size * factor + 1e-9);
    return int(tenths * scale);
}

int WatermarkEscapement(int angle) {
    int escapement = (angle * 10) % 3600;
    if (escapement < 0) escapement += 3600;
    return escapement;
}

UINT32 WatermarkGrey(UINT32 colour) {
    for (const GreyPattern& pattern : kPatterns)
        if (pattern.grey == (colour & 0xFFFFFF)) return pattern.grey;
    return WATERMARK_FALLBACK_GREY;
}

const UINT16* WatermarkPattern(UINT32 grey) {
    const UINT32 known = WatermarkGrey(grey);
    for (const GreyPattern& pattern : kPatterns)
        if (pattern.grey == known) return pattern.rows;
    return kPatterns[2].rows;
}

BOOL WatermarkBitmapSize(int size, LONG longSide, LONG width, LONG height, LONG* drawnWidth, LONG* drawnHeight) {
    if (!drawnWidth || !drawnHeight) return FALSE;
    *drawnWidth = *drawnHeight = 0;
    if (size <= 0 || longSide <= 0 || width <= 0 || height <= 0) return FALSE;
    // 96 pixels per inch against an A4 long side: 254 / (96 x 2970) per
    // percent, in 64 bits; sizes whose product would not fit even those draw
    // nothing.
    constexpr double kLargestProduct = 9.0e18;
    const double factor = double(size) * longSide * 254.0;
    if (factor * (double(width) + 1) > kLargestProduct || factor * (double(height) + 1) > kLargestProduct)
        return FALSE;
    const LONGLONG w = LONGLONG(size) * longSide * (LONGLONG(width) + 1) * 254 / 28512000;
    const LONGLONG h = LONGLONG(size) * longSide * (LONGLONG(height) + 1) * 254 / 28512000;
    if (w <= 0 || h <= 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return FALSE;
    *drawnWidth = LONG(w);
    *drawnHeight = LONG(h);
    return TRUE;
}

int CopySubstring(LPWSTR destination, LPCWSTR source, int index, int count) {
    if (!destination || !source) return 0;
    const int length = lstrlenW(source);
    if (index < 0 || count < 0 || index + count > length) return -1;
    for (int i = 0; i < count; ++i) destination[i] = source[index + i];
    return 1;
}
