// The preview's numbers and the bitmap watermark's file and path checks.
#include "ui/ui/watermarkpreview.h"

#include <algorithm>
#include <cmath>

#include "ui/ui/watermarkdraw.h"

namespace {

// The angle's escapement in radians, as the preview font turns the text.
double PreviewRadians(int angle) { return WatermarkEscapement(angle) * 3.14159 / 1800.0; }

// The file's size and its first bytes (up to `want`); false when it cannot
// be opened or its size read.
bool ReadFileStart(LPCWSTR path, LONGLONG* size, BYTE* start, DWORD want, DWORD* got) {
    *size = 0;
    *got = 0;
    // A null or empty path fails before any open, with size and count already zero.
    if (!path || !path[0]) return false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER length{};
    const bool sized = GetFileSizeEx(file, &length) != FALSE;
    // Only a file with a positive size is read, and a failed read counts as no bytes read.
    if (sized && length.QuadPart > 0 && !ReadFile(file, start, want, got, nullptr)) *got = 0;
    CloseHandle(file);
    *size = length.QuadPart;
    return sized;
}

}  // namespace

int PreviewFontHeight(int size, int logPixelsX) {
    // Size 12 and sizes under 25 have fixed heights whatever the screen. From 25 the height scales
    // with a factor and the pixels per inch, 96 when none is given.
    if (size == 12) return 20;
    if (size < 25) return 33;
    if (logPixelsX <= 0) logPixelsX = 96;
    double z = 1.38;
    if (size == 36)
        z = 1.17;
    else if (size == 54)
        z = 1.31;
    else if (size >= 200)
        z = 1.41;
    // For 72 points at 96 pixels per inch: 1.38 x 95 / 96 x 72 is 98.3, truncated to 98. For 36
    // points: 1.17 x 95 / 96 x 36 gives 41.
    return int(z * 95.0 / logPixelsX * size);
}

UINT32 PreviewTextColour(int grey) {
    switch (grey) {
    case 0: return 0xC0C0C0;
    case 1: return 0x909090;
    case 2: return 0x606060;
    case 3: return 0x303030;
    default: return 0;
    }
}

UINT32 PreviewGreyOfColour(UINT32 colour) {
    // Integer mean: pure red 0x0000FF gives 255 / 3, which is 85, so 0x555555. Any byte above the
    // three is dropped.
    const UINT32 mean = ((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF)) / 3;
    return mean | (mean << 8) | (mean << 16);
}

BYTE PreviewPixelGrey(const BYTE* pixel) {
    // Red weighs 74, green 155 and blue 27 of 256.
    return BYTE((74u * pixel[2] + 155u * pixel[1] + 27u * pixel[0]) / 256u);
}

SIZE PreviewRotatedBox(LONG cx, LONG cy, int angle) {
    // Each side mixes both text sides by the absolute cosine and sine, truncated; at 90 degrees
    // the sides nearly swap.
    const double radians = PreviewRadians(angle);
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    return SIZE{LONG(c * cx + s * cy), LONG(c * cy + s * cx)};
}

LONG PreviewCircleSide(LONG cx, LONG cy, int characters) {
    const LONG longest = std::max(cx, cy);
    // For 100 x 40 with two characters: longest 100, k 3, margin lround(33.3) 33, side 133. One
    // character adds a quarter, four or more a sixteenth.
    const int k = characters <= 1 ? 4 : characters == 2 ? 3 : characters == 3 ? 6 : 16;
    return longest + LONG(std::lround(double(longest) / k));
}

BOOL PreviewTileSize(int scale, LONG bitmapWidth, LONG bitmapHeight, LONG rectWidth, LONG rectHeight,
                     LONG* tileWidth, LONG* tileHeight) {
    if (!tileWidth || !tileHeight) return FALSE;
    *tileWidth = *tileHeight = 0;
    if (bitmapWidth <= 0 || bitmapHeight <= 0 || rectWidth <= 0 || rectHeight <= 0) return FALSE;
    // In 64 bits: the product passes 32 bits for large bitmaps, and a tile
    // is never narrower than a pixel (a scale of 0 would leave no tile).
    const LONGLONG longSide = std::max<LONGLONG>(rectWidth + 1LL, rectHeight + 1LL);
    const LONGLONG percent = std::max(scale, 0);
    auto side = [&](LONG pixels) {
        // A 95-pixel side at 100 percent in a preview whose longer side is 2969: 100 x 96 x 2970 x
        // 254 / 28512000 is exactly 254.
        const LONGLONG tile = percent * (pixels + 1LL) * longSide * 254 / 28512000;
        return LONG(std::clamp<LONGLONG>(tile, 1, 0x7FFFFFFF));
    };
    *tileWidth = side(bitmapWidth);
    *tileHeight = side(bitmapHeight);
    return TRUE;
}

int CheckBitmapFile(LPCWSTR path) {
    LONGLONG size = 0;
    BYTE start[2] = {};
    DWORD got = 0;
    // Unreadable and empty files answer 1 before the size test. An oversized readable file answers
    // 2 whatever its first bytes.
    if (!ReadFileStart(path, &size, start, sizeof(start), &got) || size <= 0) return 1;
    if (size > WATERMARK_BITMAP_MAX_BYTES) return 2;
    return got == 2 && start[0] == 'B' && start[1] == 'M' ? 0 : 1;
}

BOOL IsBmpFile(LPCWSTR path) {
    if (CheckBitmapFile(path) != 0) return FALSE;
    // The file is loaded whole only after the size check, and the bitmap is freed at once; the
    // load only proves it decodes.
    HANDLE bitmap = LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!bitmap) return FALSE;
    DeleteObject(bitmap);
    return TRUE;
}

BOOL IsBmpPath(LPCWSTR path) {
    if (!path) return FALSE;
    WCHAR upper[521];
    lstrcpynW(upper, path, ARRAYSIZE(upper));
    CharUpperW(upper);
    const std::u16string_view text(upper);
    const size_t bmp = text.find(u".BMP");
    // Only the first ".BMP" counts, so "C:\A.BMP\B.BMP" fails. A path with no ".BMP" at all still
    // goes on to the tests below.
    if (bmp != std::u16string_view::npos && bmp + 4 != text.size()) return FALSE;
    const bool drive = text.size() > 2 && text[1] == u':' && (text[2] == u'\\' || text[2] == u'/');
    const bool share = text.size() > 3 && text[3] == u'/';
    return drive || share ? TRUE : FALSE;
}
