// The BITMAPINFO of a 32-bit DIB without colour table or masks (BI_RGB),
// the format the layer keeps pixels in: one DWORD a pixel, blue in the low
// byte, rows of `width` pixels. As in BITMAPINFOHEADER, a negative height
// makes it top-down (the first row is the top one), a positive one
// bottom-up.
#pragma once
#include <windows.h>

namespace w32::gdi {

inline BITMAPINFO Rgb32DibInfo(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace w32::gdi
