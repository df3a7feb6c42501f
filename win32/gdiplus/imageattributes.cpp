// Image attributes: the colour adjustments DrawImage applies. Each category
// (ColorAdjustTypeDefault, ...Bitmap, ...Brush, ...Pen, ...Text) has its own
// settings; images use the bitmap category once anything was set for it,
// else the default one. Only gamma is kept.
#include <cmath>
#include <new>

#include "gdiplus/gpobjects.h"

using namespace Gdiplus;
using namespace w32::gdiplus;

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateImageAttributes(GpImageAttributes** imageattr) {
    if (!imageattr) return InvalidParameter;
    *imageattr = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    *imageattr = new (std::nothrow) AttributesObject;
    return *imageattr ? Ok : OutOfMemory;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDisposeImageAttributes(GpImageAttributes* imageattr) {
    if (!imageattr) return InvalidParameter;
    delete static_cast<AttributesObject*>(imageattr);
    return Ok;
}

// enableFlag FALSE clears the category's gamma. A gamma that is not above 0,
// or a category that is none of the five, is InvalidParameter.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipSetImageAttributesGamma(GpImageAttributes* imageattr, ColorAdjustType type,
                                                                     BOOL enableFlag, REAL gamma) {
    if (!imageattr || type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount) return InvalidParameter;
    if (enableFlag && !(gamma > 0.0f && std::isfinite(gamma))) return InvalidParameter;
    AdjustSettings& settings = static_cast<AttributesObject*>(imageattr)->categories[type];
    settings.used = true;
    settings.gammaEnabled = enableFlag != FALSE;
    settings.gamma = enableFlag ? gamma : 1.0f;
    return Ok;
}
