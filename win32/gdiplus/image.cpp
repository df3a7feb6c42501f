// What an image tells: its size, its pixels, and disposing of it. A null
// image or output is InvalidParameter.
#include "gdiplus/gpobjects.h"

using namespace Gdiplus;
using namespace w32::gdiplus;

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDisposeImage(GpImage* image) {
    if (!image) return InvalidParameter;
    delete AsImage(image);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageWidth(GpImage* image, UINT* width) {
    if (!image || !width) return InvalidParameter;
    *width = UINT(AsImage(image)->decoded.width);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageHeight(GpImage* image, UINT* height) {
    if (!image || !height) return InvalidParameter;
    *height = UINT(AsImage(image)->decoded.height);
    return Ok;
}

// A point outside the image is InvalidParameter.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
    if (!bitmap || !color) return InvalidParameter;
    const ImageObject* image = AsImage(bitmap);
    if (x < 0 || y < 0 || x >= image->decoded.width || y >= image->decoded.height) return InvalidParameter;
    *color = image->shown.screen[size_t(y) * size_t(image->decoded.width) + size_t(x)];
    return Ok;
}
