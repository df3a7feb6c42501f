// PNG through libpng's simplified reader: every colour type and bit depth,
// palette transparency and gamma, converted to 8-bit BGRA (straight alpha,
// which on a little-endian machine is 0xAARRGGBB). libpng checks the chunks'
// CRCs and the compressed data; a file cut short fails.
#include <png.h>

#include "windowscodecs/codecs.h"

namespace w32::codecs {

DecodeResult DecodePng(const BYTE* data, size_t size, DecodedImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        png_image_free(&png);
        return DecodeResult::Malformed;
    }
    if (png.width == 0 || png.height == 0) {
        png_image_free(&png);
        return DecodeResult::Malformed;
    }
    if (uint64_t(png.width) * png.height > kMostPixels) {
        png_image_free(&png);
        return DecodeResult::TooLarge;
    }
    png.format = PNG_FORMAT_BGRA;
    Frame frame;
    frame.width = LONG(png.width);
    frame.height = LONG(png.height);
    frame.pixels.resize(size_t(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, frame.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return DecodeResult::Malformed;
    }
    png_image_free(&png);
    return StillImage(ImageFormat::Png, std::move(frame), image);
}

}  // namespace w32::codecs
