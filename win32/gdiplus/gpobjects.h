// The objects behind GDI+'s opaque handles, and what the flat functions
// share: whether GDI+ is started and the status of a decoder's result.
#pragma once
#include <gdiplus.h>

#include <cstdint>
#include <vector>

#include "windowscodecs/codecs.h"

namespace w32::gdiplus {

// A decoded image and what its selected frame shows (GpImage and GpBitmap alike).
struct ImageObject final : GpBitmap {
    codecs::DecodedImage decoded;
    // The selected frame: shown.screen holds its width * height pixels.
    codecs::Composition shown;
};

struct GraphicsObject final : GpGraphics {
    HDC dc = nullptr;
};

// The settings of one colour-adjust category.
struct AdjustSettings {
    bool used = false;  // a setting was made (or cleared) for the category
    bool gammaEnabled = false;
    float gamma = 1.0f;
};

struct AttributesObject final : GpImageAttributes {
    AdjustSettings categories[Gdiplus::ColorAdjustTypeCount];
};

// True between a GdiplusStartup and the GdiplusShutdown of its token (of any
// start-up still open).
bool Started();

Gdiplus::Status StatusOf(codecs::DecodeResult result);

// Decodes the data into a new image object; the status says why not.
Gdiplus::Status MakeImage(const BYTE* data, size_t size, ImageObject*& image);

inline ImageObject* AsImage(GpImage* image) { return static_cast<ImageObject*>(image); }

}  // namespace w32::gdiplus
