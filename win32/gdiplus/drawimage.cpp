// DrawImage: the source rectangle of the image's shown frame (pixels; the
// whole image when none is given) stretched into the destination rectangle
// (the image's size in pixels when none is given), in the DC's logical
// units. Coordinates given as REAL are rounded to the nearest whole unit;
// one that is no number or lies beyond 32 bits is ValueOverflow.
// Negative widths or heights mirror; the parts of a source rectangle outside
// the image are transparent. The image attributes' gamma maps each colour
// channel c to 255 * (c / 255) ^ gamma, rounded, leaving alpha; then the
// pixels are blended over the DC (see windowscodecs/codecs.h, DrawPixels).
// An empty rectangle draws nothing and succeeds; a source rectangle of more
// pixels than an image may hold (codecs::kMostPixels) is OutOfMemory. An
// abort callback that answers TRUE before drawing stops it with Aborted.
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

#include "gdiplus/gpobjects.h"

using namespace Gdiplus;
using namespace w32::gdiplus;

namespace {

// A span of REAL units in whole ones: where it starts and how far it
// reaches, each end rounded to the nearest unit. False when an end or the
// extent lies beyond 32 bits, or is no number.
bool Span(REAL from, REAL size, LONG& start, LONG& extent) {
    const double first = std::round(double(from)), last = std::round(double(from + size));
    if (!(std::fabs(first) <= INT_MAX && std::fabs(last) <= INT_MAX)) return false;
    const int64_t length = int64_t(last) - int64_t(first);
    if (length < INT_MIN || length > INT_MAX) return false;
    start = LONG(first);
    extent = LONG(length);
    return true;
}

// A point's coordinate in whole units; false as for Span.
bool Whole(REAL v, LONG& out) {
    LONG unused = 0;
    return Span(v, 0.0f, out, unused);
}

// The gamma images get from the attributes, or 1.
float ImageGamma(const GpImageAttributes* attributes) {
    if (!attributes) return 1.0f;
    const auto* object = static_cast<const AttributesObject*>(attributes);
    const AdjustSettings& bitmap = object->categories[ColorAdjustTypeBitmap];
    const AdjustSettings& settings = bitmap.used ? bitmap : object->categories[ColorAdjustTypeDefault];
    return settings.gammaEnabled ? settings.gamma : 1.0f;
}

void ApplyGamma(std::vector<uint32_t>& pixels, float gamma) {
    BYTE table[256];
    for (int c = 0; c < 256; ++c) table[c] = BYTE(std::lround(255.0 * std::pow(c / 255.0, double(gamma))));
    for (uint32_t& p : pixels)
        p = (p & 0xFF000000u) | (uint32_t(table[(p >> 16) & 0xFF]) << 16) | (uint32_t(table[(p >> 8) & 0xFF]) << 8) |
            table[p & 0xFF];
}

// Destination (x, y, width, height) and source (sx, sy, sw, sh) in whole units.
Status Draw(GpGraphics* graphics, GpImage* image, LONG x, LONG y, LONG width, LONG height, LONG sx, LONG sy, LONG sw,
            LONG sh, Unit srcUnit, const GpImageAttributes* attributes, DrawImageAbort callback, VOID* callbackData) {
    if (!graphics || !image) return InvalidParameter;
    if (srcUnit != UnitPixel) return NotImplemented;
    if (callback && callback(callbackData)) return Aborted;
    if (width == 0 || height == 0 || sw == 0 || sh == 0) return Ok;
    const ImageObject* object = AsImage(image);
    try {
        std::vector<uint32_t> pixels =
            w32::codecs::CutRegion(object->shown.screen.data(), object->decoded.width, object->decoded.height, sx, sy, sw, sh);
        const float gamma = ImageGamma(attributes);
        if (gamma != 1.0f) ApplyGamma(pixels, gamma);
        const LONG pw = sw < 0 ? -sw : sw, ph = sh < 0 ? -sh : sh;
        if (!w32::codecs::DrawPixels(static_cast<GraphicsObject*>(graphics)->dc, x, y, width, height, pixels.data(), pw,
                                     ph))
            return Win32Error;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    return Ok;
}

LONG Width(GpImage* image) { return image ? AsImage(image)->decoded.width : 0; }
LONG Height(GpImage* image) { return image ? AsImage(image)->decoded.height : 0; }

}  // namespace

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
    return Draw(graphics, image, x, y, Width(image), Height(image), 0, 0, Width(image), Height(image), UnitPixel,
                nullptr, nullptr, nullptr);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
    LONG left = 0, top = 0;
    if (!graphics || !image) return InvalidParameter;
    if (!Whole(x, left) || !Whole(y, top)) return ValueOverflow;
    return GdipDrawImageI(graphics, image, left, top);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y,
                                                            INT width, INT height) {
    return Draw(graphics, image, x, y, width, height, 0, 0, Width(image), Height(image), UnitPixel, nullptr, nullptr,
                nullptr);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y,
                                                           REAL width, REAL height) {
    LONG left = 0, top = 0, across = 0, down = 0;
    if (!graphics || !image) return InvalidParameter;
    if (!Span(x, width, left, across) || !Span(y, height, top, down)) return ValueOverflow;
    return GdipDrawImageRectI(graphics, image, left, top, across, down);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x, INT y,
                                                                 INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                                                 GpUnit srcUnit) {
    return Draw(graphics, image, x, y, srcwidth, srcheight, srcx, srcy, srcwidth, srcheight, srcUnit, nullptr, nullptr,
                nullptr);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y,
                                                                REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                                                                GpUnit srcUnit) {
    LONG left = 0, top = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    if (!graphics || !image) return InvalidParameter;
    if (!Whole(x, left) || !Whole(y, top) || !Span(srcx, srcwidth, sx, sw) || !Span(srcy, srcheight, sy, sh))
        return ValueOverflow;
    return GdipDrawImagePointRectI(graphics, image, left, top, sx, sy, sw, sh, srcUnit);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx,
                                                                INT dsty, INT dstwidth, INT dstheight, INT srcx,
                                                                INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                                                                GDIPCONST GpImageAttributes* imageAttributes,
                                                                DrawImageAbort callback, VOID* callbackData) {
    return Draw(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight, srcUnit,
                imageAttributes, callback, callbackData);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx,
                                                               REAL dsty, REAL dstwidth, REAL dstheight, REAL srcx,
                                                               REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                                                               GDIPCONST GpImageAttributes* imageAttributes,
                                                               DrawImageAbort callback, VOID* callbackData) {
    LONG x = 0, y = 0, width = 0, height = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    if (!graphics || !image) return InvalidParameter;
    if (!Span(dstx, dstwidth, x, width) || !Span(dsty, dstheight, y, height) || !Span(srcx, srcwidth, sx, sw) ||
        !Span(srcy, srcheight, sy, sh))
        return ValueOverflow;
    return Draw(graphics, image, x, y, width, height, sx, sy, sw, sh, srcUnit, imageAttributes, callback,
                callbackData);
}
