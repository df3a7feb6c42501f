// The image tests' pictures and what they hold: the pixels
// images/make_images.py paints (the same tables), their bytes from the test
// program's resources, streams over bytes, and the arithmetic of drawing
// them (premultiplying, alpha blending, gamma) done the long way, and
// canvases to draw them on.
#pragma once
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "support/dib_canvas.h"
#include "win32/gdiplus/images_res.h"

namespace tam::test {

// 0xAARRGGBB.
constexpr DWORD Argb(int a, int r, int g, int b) {
    return (DWORD(a) << 24) | (DWORD(r) << 16) | (DWORD(g) << 8) | DWORD(b);
}
constexpr DWORD Rgb(int r, int g, int b) { return Argb(255, r, g, b); }

// alpha.png, row by row.
inline const std::vector<DWORD> kPngPixels = {
    Argb(255, 255, 0, 0),   Argb(128, 0, 255, 0),    Argb(0, 0, 0, 255),       Argb(64, 255, 255, 255),
    Argb(255, 10, 20, 30),  Argb(200, 200, 100, 50), Argb(128, 128, 128, 128), Argb(255, 0, 0, 0),
    Argb(255, 255, 255, 0), Argb(32, 0, 255, 255),   Argb(160, 255, 0, 255),   Argb(255, 90, 60, 30),
};

// colours.bmp.
inline const std::vector<DWORD> kBmpPixels = {
    Rgb(255, 0, 0),     Rgb(0, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 255, 0),
    Rgb(0, 255, 255),   Rgb(255, 0, 255), Rgb(255, 255, 255), Rgb(0, 0, 0),
    Rgb(128, 128, 128), Rgb(64, 0, 0),    Rgb(0, 64, 0),      Rgb(0, 0, 64),
};

// palette.bmp: a table of four colours and an index per pixel.
inline const std::vector<DWORD> kPalettePixels = [] {
    const DWORD table[] = {Rgb(20, 40, 60), Rgb(250, 128, 0), Rgb(0, 100, 200), Rgb(255, 255, 255)};
    const int indices[] = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 3, 3};
    std::vector<DWORD> pixels;
    for (int i : indices) pixels.push_back(table[i]);
    return pixels;
}();

// anim.gif: a 4x3 screen, colours black, red, green, blue; the first image
// covers it with index 3 (blue) transparent, the second is 2x2 at (1, 1).
inline const std::vector<DWORD> kGifFirstFrame = {
    Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 255, 0),
    Rgb(255, 0, 0), 0,              0,              Rgb(0, 255, 0),
    Rgb(0, 0, 0),   Rgb(0, 0, 0),   Rgb(255, 0, 0), Rgb(255, 0, 0),
};
// The second image (green, black / black, green) over the first, which stays.
inline const std::vector<DWORD> kGifSecondFrame = {
    Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 255, 0),
    Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 0),   Rgb(0, 255, 0),
    Rgb(0, 0, 0),   Rgb(0, 0, 0),   Rgb(0, 255, 0), Rgb(255, 0, 0),
};

// photo.jpg: 16x8, the left 8x8 block and the right one.
constexpr DWORD kJpegLeft = Rgb(200, 40, 40);
constexpr DWORD kJpegRight = Rgb(40, 90, 220);
constexpr int kJpegTolerance = 3;

inline bool NearColour(DWORD a, DWORD b, int tolerance) {
    for (int shift : {24, 16, 8, 0})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// The bytes of a resource of the test program.
inline std::vector<BYTE> ResourceBytes(int id, const WCHAR* type) {
    HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    EXPECT_NE(info, nullptr) << "resource " << id;
    if (!info) return {};
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, info)));
    const DWORD size = SizeofResource(nullptr, info);
    return std::vector<BYTE>(data, data + size);
}

// A stream over a moveable copy of the bytes that frees it on release.
inline IStream* StreamOver(const std::vector<BYTE>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    EXPECT_NE(block, nullptr);
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    return stream;
}

// What AlphaBlend leaves when a straight-alpha pixel is drawn over an
// opaque one: the source premultiplied (rounded), plus the destination
// times the rest (rounded). Both 0xAARRGGBB; the result's alpha byte is
// that of a destination whose alpha was 255.
inline int Div255(int v) { return (v + 127) / 255; }
inline DWORD BlendOver(DWORD source, DWORD destination) {
    const int a = int(source >> 24);
    DWORD out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const int s = Div255(int((source >> shift) & 0xFF) * a);
        const int d = Div255(int((destination >> shift) & 0xFF) * (255 - a));
        out |= DWORD(std::min(255, s + d)) << shift;
    }
    return out;
}

// A colour channel through gamma.
inline int GammaChannel(int c, double gamma) { return int(std::lround(255.0 * std::pow(c / 255.0, gamma))); }
inline DWORD GammaPixel(DWORD argb, double gamma) {
    return (argb & 0xFF000000u) | (DWORD(GammaChannel((argb >> 16) & 0xFF, gamma)) << 16) |
           (DWORD(GammaChannel((argb >> 8) & 0xFF, gamma)) << 8) | DWORD(GammaChannel(argb & 0xFF, gamma));
}

// A white canvas of 32-bit pixels (0x00RRGGBB) over a memory DC.
class Canvas {
public:
    Canvas(LONG width, LONG height) : width_(width), height_(height) {
        dc_ = MakeDibCanvas(width, height, bits_, bitmap_);
    }
    ~Canvas() {
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    // The pixel as 0xFFRRGGBB (the canvas's fourth byte is not compared).
    DWORD At(LONG x, LONG y) const { return 0xFF000000u | (bits_[y * width_ + x] & 0xFFFFFF); }
    void Fill(DWORD rgb) { std::fill(bits_, bits_ + size_t(width_) * size_t(height_), rgb & 0xFFFFFF); }

private:
    LONG width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    DWORD* bits_ = nullptr;
};

}  // namespace tam::test
