// Graphics objects on a device context: GDI+ draws through the DC's own
// GDI calls, so its mapping, clipping and bitmap apply. The DC stays the
// caller's; deleting the graphics leaves it alone.
#include <new>

#include "gdiplus/gpobjects.h"

using namespace Gdiplus;
using namespace w32::gdiplus;

// A handle that is no device context is InvalidParameter.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    switch (GetObjectType(hdc)) {
        case OBJ_DC:
        case OBJ_MEMDC:
        case OBJ_METADC:
        case OBJ_ENHMETADC: break;
        default: return InvalidParameter;
    }
    auto* made = new (std::nothrow) GraphicsObject;
    if (!made) return OutOfMemory;
    made->dc = hdc;
    *graphics = made;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDeleteGraphics(GpGraphics* graphics) {
    if (!graphics) return InvalidParameter;
    delete static_cast<GraphicsObject*>(graphics);
    return Ok;
}
