// Drawing decoded pixels into a device context: the part of a picture a
// caller asks for is cut out (mirrored where its size is negative), its
// colours premultiplied by alpha into a 32-bit DIB section, and blended over
// the destination with AlphaBlend (AC_SRC_OVER, AC_SRC_ALPHA), which
// stretches it by taking, for each destination pixel, the source pixel under
// its centre. An opaque pixel replaces what is there; a transparent one
// leaves it.
#include <algorithm>
#include <climits>
#include <new>

#include "gdi32/rgbdib.h"
#include "windowscodecs/codecs.h"

namespace w32::codecs {

namespace {

// round(v / 255) for v in 0 .. 255 * 255.
inline uint32_t Div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

uint32_t Premultiplied(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    const uint32_t r = Div255(((argb >> 16) & 0xFF) * a), g = Div255(((argb >> 8) & 0xFF) * a),
                   b = Div255((argb & 0xFF) * a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

std::vector<uint32_t> CutRegion(const uint32_t* pixels, LONG sourceWidth, LONG sourceHeight, LONG x, LONG y, LONG width,
                                LONG height) {
    const size_t w = size_t(width < 0 ? -int64_t(width) : width), h = size_t(height < 0 ? -int64_t(height) : height);
    if (uint64_t(w) * h > kMostPixels) throw std::bad_alloc();
    std::vector<uint32_t> out(w * h, 0);
    for (size_t row = 0; row < h; ++row) {
        const int64_t sy = height > 0 ? int64_t(y) + int64_t(row) : int64_t(y) - 1 - int64_t(row);
        if (sy < 0 || sy >= sourceHeight) continue;
        for (size_t column = 0; column < w; ++column) {
            const int64_t sx = width > 0 ? int64_t(x) + int64_t(column) : int64_t(x) - 1 - int64_t(column);
            if (sx < 0 || sx >= sourceWidth) continue;
            out[row * w + column] = pixels[size_t(sy) * size_t(sourceWidth) + size_t(sx)];
        }
    }
    return out;
}

BOOL DrawPixels(HDC dc, LONG x, LONG y, LONG width, LONG height, const uint32_t* pixels, LONG pixelsWidth,
                LONG pixelsHeight) {
    if (width == 0 || height == 0 || pixelsWidth <= 0 || pixelsHeight <= 0) return TRUE;
    // A mirrored destination is the upright one with the pixels mirrored;
    // one whose corners lie beyond 32-bit coordinates is no rectangle GDI takes.
    const bool mirrorX = width < 0, mirrorY = height < 0;
    const int64_t left = mirrorX ? int64_t(x) + width : x, top = mirrorY ? int64_t(y) + height : y;
    const int64_t across = mirrorX ? -int64_t(width) : width, down = mirrorY ? -int64_t(height) : height;
    if (left < INT_MIN || top < INT_MIN || left + across > INT_MAX || top + down > INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    x = LONG(left), y = LONG(top), width = LONG(across), height = LONG(down);

    BITMAPINFO info = w32::gdi::Rgb32DibInfo(pixelsWidth, -pixelsHeight);  // top-down
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return FALSE;
    HDC source = CreateCompatibleDC(nullptr);
    if (!source) {
        DWORD error = GetLastError();
        DeleteObject(bitmap);
        SetLastError(error);
        return FALSE;
    }
    auto* out = static_cast<uint32_t*>(bits);
    for (LONG row = 0; row < pixelsHeight; ++row) {
        const LONG from = mirrorY ? pixelsHeight - 1 - row : row;
        for (LONG column = 0; column < pixelsWidth; ++column) {
            const LONG fromColumn = mirrorX ? pixelsWidth - 1 - column : column;
            out[size_t(row) * size_t(pixelsWidth) + size_t(column)] =
                Premultiplied(pixels[size_t(from) * size_t(pixelsWidth) + size_t(fromColumn)]);
        }
    }
    HGDIOBJ old = SelectObject(source, bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL drawn = AlphaBlend(dc, x, y, width, height, source, 0, 0, pixelsWidth, pixelsHeight, blend);
    const DWORD error = GetLastError();
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    if (!drawn) SetLastError(error);
    return drawn;
}

}  // namespace w32::codecs
