// The layout page's picture of a sheet (pagepicture.h).
#include "ui/ui/pagepicture.h"

#include <algorithm>
#include <cstring>

#include "ui/ui/pagepictures.h"

namespace {

// Each pixel is three bytes in blue, green, red order, as IsWhitePixel reads them.
constexpr int kBytesPerPixel = 3;
// Rows at the top and bottom of the buffer, and bytes at either end of a
// row, that belong to the picture's frame.
constexpr LONG kFrameFirstRows = 3;
constexpr LONG kFrameLastRows = 2;
constexpr LONG kFrameRowBytes = 6;
// Spare bytes after the rows, as the buffer has always had them.
constexpr size_t kSpareBytes = 2048;
// 75 pixels per metre, the resolution the picture's header states.
constexpr LONG kPixelsPerMetre = 75;

// Moves each colour byte of every adjustable, non-white pixel by `delta`,
// kept within 0..255.
void AdjustPixels(BYTE* bits, LONG width, LONG height, int delta) {
    // Bytes past width * 3 in a row are padding and are never touched. A byte of 250 moved by +20
    // is clamped to 255.
    if (!bits || width <= 0 || height <= 0) return;
    const LONG stride = PagePictureStride(width);
    for (LONG row = 0; row < height; ++row) {
        BYTE* line = bits + size_t(row) * size_t(stride);
        for (LONG offset = 0; offset + kBytesPerPixel <= width * kBytesPerPixel; offset += kBytesPerPixel) {
            // Frame pixels are skipped, and so are white and near-white pixels, so the background
            // keeps its tone.
            if (!IsAdjustablePixel(row, offset, height, stride) || IsWhitePixel(line + offset)) continue;
            for (int b = 0; b < kBytesPerPixel; ++b)
                line[offset + b] = BYTE(std::clamp(int(line[offset + b]) + delta, 0, 255));
        }
    }
}

void SetWhite(BYTE* pixel) { std::memset(pixel, 0xFF, kBytesPerPixel); }

}  // namespace

// Rows are padded to a multiple of four bytes: a width of 10 gives 30 bytes, rounded up to 32.
LONG PagePictureStride(LONG width) { return (kBytesPerPixel * width + 3) & ~LONG(3); }

bool IsWhitePixel(const BYTE* pixel) {
    // The weights of red, green and blue in a pixel's brightness, in percent.
    const int blue = pixel[0], green = pixel[1], red = pixel[2];
    // The weighted brightness is rounded. Red 255, green 255, blue 251 gives (7650 + 15045 + 2761
    // + 50) / 100 = 255 and counts as white; blue 250 gives 254 and does not.
    return (30 * red + 59 * green + 11 * blue + 50) / 100 == 255;
}

// With width 10 and stride 32, byte offsets 9 to 24 pass, which is pixels 3 to 8 of 10. The first
// three and last two rows in buffer order never pass.
bool IsAdjustablePixel(LONG row, LONG offset, LONG height, LONG stride) {
    if (row < kFrameFirstRows || row >= height - kFrameLastRows) return false;
    return offset > kFrameRowBytes && offset < stride - kFrameRowBytes;
}

void LightenPixels(BYTE* bits, LONG width, LONG height, int amount) { AdjustPixels(bits, width, height, amount); }

void DarkenPixels(BYTE* bits, LONG width, LONG height, int amount) { AdjustPixels(bits, width, height, -amount); }

void HalfTurnPixels(BYTE* bits, LONG width, LONG height) {
    if (!bits || width <= 0 || height <= 0) return;
    const size_t stride = size_t(PagePictureStride(width));
    const size_t count = size_t(width) * size_t(height);
    // Pixel i (in reading order) trades places with pixel count - 1 - i.
    auto at = [&](size_t i) { return bits + (i / size_t(width)) * stride + (i % size_t(width)) * kBytesPerPixel; };
    // Swapping pixel i with pixel count-1-i turns the picture half a turn: in a 2x2 picture, 0
    // swaps with 3 and 1 with 2. With an odd count the middle pixel stays, and the padding is left
    // alone.
    for (size_t i = 0, j = count - 1; i < j; ++i, --j) std::swap_ranges(at(i), at(i) + kBytesPerPixel, at(j));
}

void WhitenPictureBorder(BYTE* bits, LONG width, LONG height) {
    if (!bits || width <= 0 || height <= 0) return;
    const LONG stride = PagePictureStride(width);
    for (LONG row = 0; row < height; ++row) {
        BYTE* line = bits + size_t(row) * size_t(stride);
        // Frame rows are whitened in full; other rows only at their first and last pixel, a
        // narrower side than IsAdjustablePixel leaves out.
        if (row < kFrameFirstRows || row >= height - kFrameLastRows) {
            for (LONG x = 0; x < width; ++x) SetWhite(line + x * kBytesPerPixel);
        } else {
            SetWhite(line);
            SetWhite(line + (width - 1) * kBytesPerPixel);
        }
    }
}

// The product is taken in 64 bits so a large extent cannot overflow, and the division truncates:
// 75 at scale 50 gives 37.
LONG ScaledPictureExtent(LONG extent, int scale) { return LONG(LONGLONG(extent) * scale / 100); }

// A positive height makes a bottom-up DIB, whose first buffer row is the picture's bottom row.
BITMAPINFOHEADER PagePictureHeader(LONG width, LONG height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // The image size counts padded rows: width 10 and height 4 give 32 * 4 = 128 bytes.
    header.biSizeImage = DWORD(PagePictureStride(width)) * DWORD(height);
    header.biXPelsPerMeter = kPixelsPerMetre;
    header.biYPelsPerMeter = kPixelsPerMetre;
    header.biClrUsed = 0;
    header.biClrImportant = 1;
    return header;
}

BOOL ReadBits24(HDC dc, HBITMAP bitmap, BITMAPINFOHEADER* header, std::vector<BYTE>* bits) {
    bits->clear();
    LONG width = 0, height = 0;
    if (!GetBitmapSize(bitmap, &width, &height) || width <= 0 || height <= 0) return FALSE;
    *header = PagePictureHeader(width, height);
    // The zero-filled buffer holds every padded row plus kSpareBytes.
    bits->assign(size_t(header->biSizeImage) + kSpareBytes, 0);
    BITMAPINFO info{};
    info.bmiHeader = *header;
    // GetDIBits returns the number of scan lines it copied; anything short of every row clears the
    // bits and fails, though the header stays filled.
    if (GetDIBits(dc, bitmap, 0, UINT(height), bits->data(), &info, DIB_RGB_COLORS) != height) {
        bits->clear();
        return FALSE;
    }
    return TRUE;
}

BOOL DrawPagePicture(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom, int level, BOOL halfTurn,
                     int scale) {
    // The target rectangle's size; an empty or inverted rectangle draws nothing and returns FALSE.
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return FALSE;
    BITMAPINFOHEADER header{};
    std::vector<BYTE> bits;
    const BOOL readable = ReadBits24(dc, bitmap, &header, &bits);
    // Both are zero when the bitmap's size could not be read.
    const LONG pictureWidth = header.biWidth, pictureHeight = header.biHeight;

    if (readable) {
        // Levels at or below PAGE_PICTURE_LIGHTER lighten the picture, levels above
        // PAGE_PICTURE_UNCHANGED darken it, and levels between leave it as is. The tone is changed
        // before the half turn.
        if (level <= PAGE_PICTURE_LIGHTER) LightenPixels(bits.data(), pictureWidth, pictureHeight,
                                                         PAGE_PICTURE_LIGHTEN_AMOUNT);
        else if (level > PAGE_PICTURE_UNCHANGED) DarkenPixels(bits.data(), pictureWidth, pictureHeight,
                                                              PAGE_PICTURE_DARKEN_AMOUNT);
        if (halfTurn) HalfTurnPixels(bits.data(), pictureWidth, pictureHeight);
    }

    // Drawing goes through an off-screen canvas the size of the target, filled white, so an
    // unreadable bitmap still paints a white rectangle and the call returns FALSE.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldCanvas = SelectObject(memory, canvas);
    const RECT all{0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    if (readable) {
        BITMAPINFO info{};
        info.bmiHeader = header;
        // When scaled, the picture's own frame is whitened, the picture is stretched to scale
        // percent from the canvas's top-left corner, and then a one-pixel black frame is drawn
        // around the unscaled picture's rectangle. Anything past the canvas is clipped.
        if (scale != 100) {
            WhitenPictureBorder(bits.data(), pictureWidth, pictureHeight);
            SetStretchBltMode(memory, COLORONCOLOR);
            StretchDIBits(memory, 0, 0, ScaledPictureExtent(pictureWidth, scale),
                          ScaledPictureExtent(pictureHeight, scale), 0, 0, pictureWidth, pictureHeight, bits.data(),
                          &info, DIB_RGB_COLORS, SRCCOPY);
            const RECT full{0, 0, pictureWidth, pictureHeight};
            FrameRect(memory, &full, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        } else {
            // At scale 100 the bits are copied at their own size to the canvas's top-left corner,
            // and parts beyond the canvas are clipped.
            SetDIBitsToDevice(memory, 0, 0, DWORD(pictureWidth), DWORD(pictureHeight), 0, 0, 0, UINT(pictureHeight),
                              bits.data(), &info, DIB_RGB_COLORS);
        }
    }

    BitBlt(dc, left, top, width, height, memory, 0, 0, SRCCOPY);
    // The old canvas is selected back before the new one is deleted, because GDI does not delete a
    // bitmap that is still selected into a device context.
    SelectObject(memory, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(memory);
    return readable;
}
