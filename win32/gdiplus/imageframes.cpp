// Frames and properties of an image. Every image has one frame dimension: a
// GIF's frames are in time (FrameDimensionTime), one per image in the file;
// a still picture has one page (FrameDimensionPage). Selecting a frame makes
// it what the image shows and draws: for a GIF, its images up to that one
// composed on the logical screen. The image keeps the frame it shows and
// composes a later one on from it, so that selecting the frames in turn
// costs each image once; an earlier frame is composed from the first image.
//
// A GIF carries PropertyTagFrameDelay (a LONG per frame, hundredths of a
// second, 0 for a frame without a graphic control extension) and, with a
// repeat count, PropertyTagLoopCount (a SHORT); other images carry none. An
// item is the PropertyItem followed by its value, which item.value points at.
#include <cstring>

#include "gdiplus/gpobjects.h"

using namespace Gdiplus;
using namespace w32::gdiplus;

namespace {

const GUID& DimensionOf(const ImageObject* image) {
    return image->decoded.format == w32::codecs::ImageFormat::Gif ? FrameDimensionTime : FrameDimensionPage;
}

struct Property {
    WORD type = 0;
    std::vector<BYTE> value;
};

bool FindProperty(const ImageObject* image, PROPID id, Property& property) {
    const auto& decoded = image->decoded;
    if (decoded.format != w32::codecs::ImageFormat::Gif) return false;
    if (id == PropertyTagFrameDelay) {
        property.type = PropertyTagTypeLong;
        for (const auto& frame : decoded.frames) {
            const DWORD delay = frame.delay;
            property.value.insert(property.value.end(), reinterpret_cast<const BYTE*>(&delay),
                                  reinterpret_cast<const BYTE*>(&delay) + sizeof(delay));
        }
        return true;
    }
    if (id == PropertyTagLoopCount && decoded.loopCount >= 0) {
        property.type = PropertyTagTypeShort;
        const WORD count = WORD(decoded.loopCount);
        property.value.assign(reinterpret_cast<const BYTE*>(&count), reinterpret_cast<const BYTE*>(&count) + 2);
        return true;
    }
    return false;
}

}  // namespace

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
    if (!image || !count) return InvalidParameter;
    *count = 1;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs,
                                                                         UINT count) {
    if (!image || !dimensionIDs || count != 1) return InvalidParameter;
    dimensionIDs[0] = DimensionOf(AsImage(image));
    return Ok;
}

// A dimension the image does not have is InvalidParameter (count 0).
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipImageGetFrameCount(GpImage* image, GDIPCONST GUID* dimensionID,
                                                                UINT* count) {
    if (!image || !dimensionID || !count) return InvalidParameter;
    *count = 0;
    const ImageObject* object = AsImage(image);
    if (*dimensionID != DimensionOf(object)) return InvalidParameter;
    *count = UINT(object->decoded.frames.size());
    return Ok;
}

// Another dimension or a frame beyond the last is InvalidParameter, the
// selection unchanged.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipImageSelectActiveFrame(GpImage* image, GDIPCONST GUID* dimensionID,
                                                                    UINT frameIndex) {
    if (!image || !dimensionID) return InvalidParameter;
    ImageObject* object = AsImage(image);
    if (*dimensionID != DimensionOf(object) || frameIndex >= object->decoded.frames.size()) return InvalidParameter;
    try {
        w32::codecs::ComposeTo(object->decoded, object->shown, frameIndex);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size) {
    if (!image || !size) return InvalidParameter;
    *size = 0;
    Property property;
    if (!FindProperty(AsImage(image), propId, property)) return PropertyNotFound;
    *size = UINT(sizeof(PropertyItem) + property.value.size());
    return Ok;
}

// A buffer smaller than GdipGetPropertyItemSize says is InvalidParameter.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize,
                                                             PropertyItem* buffer) {
    if (!image || !buffer) return InvalidParameter;
    Property property;
    if (!FindProperty(AsImage(image), propId, property)) return PropertyNotFound;
    if (propSize < sizeof(PropertyItem) + property.value.size()) return InvalidParameter;
    BYTE* value = reinterpret_cast<BYTE*>(buffer + 1);
    std::memcpy(value, property.value.data(), property.value.size());
    buffer->id = propId;
    buffer->length = ULONG(property.value.size());
    buffer->type = property.type;
    buffer->value = value;
    return Ok;
}
