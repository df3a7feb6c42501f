// A GDI+ bitmap an object owns: the base of the images the picture buttons
// load.
#pragma once
#include <windows.h>
#include <gdiplus.h>

class CGdipImage {
public:
    CGdipImage() = default;
    // Deletes the bitmap.
    virtual ~CGdipImage();
    CGdipImage(const CGdipImage&) = delete;
    CGdipImage& operator=(const CGdipImage&) = delete;

    // The bitmap, null when empty.
    Gdiplus::Bitmap* m_pBitmap = nullptr;

protected:
    void DeleteBitmap();
};
