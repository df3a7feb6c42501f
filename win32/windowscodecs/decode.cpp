// Finding an image's format from its first bytes and handing the data to
// that format's decoder.
#include <cstring>
#include <utility>

#include "windowscodecs/codecs.h"

namespace w32::codecs {

// Each signature is compared only when the data is at least that long: PNG first, then GIF87a or
// GIF89a, JPEG's FF D8 FF, then BMP's "BM". Shorter or null data is Unknown.
ImageFormat Sniff(const BYTE* data, size_t size) {
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return ImageFormat::Unknown;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageFormat::Png;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

DecodeResult Decode(const BYTE* data, size_t size, DecodedImage& image) {
    // The image is reset first because the decoders append frames, so an image reused from an
    // earlier call would otherwise keep its old frames.
    image = DecodedImage{};
    DecodeResult result = DecodeResult::UnknownFormat;
    switch (Sniff(data, size)) {
        case ImageFormat::Bmp: result = DecodeBmp(data, size, image); break;
        case ImageFormat::Png: result = DecodePng(data, size, image); break;
        case ImageFormat::Jpeg: result = DecodeJpeg(data, size, image); break;
        case ImageFormat::Gif: result = DecodeGif(data, size, image); break;
        case ImageFormat::Unknown: break;
    }
    // A decoder that fails partway may have set some fields or frames; clearing them means a
    // failed call always leaves an empty image.
    if (result != DecodeResult::Ok) image = DecodedImage{};
    return result;
}

DecodeResult StillImage(ImageFormat format, Frame&& frame, DecodedImage& image) {
    // The size is taken from the frame and the frame is appended, so the image should be empty
    // beforehand, as Decode leaves it.
    image.format = format;
    image.width = frame.width;
    image.height = frame.height;
    image.frames.push_back(std::move(frame));
    return DecodeResult::Ok;
}

}  // namespace w32::codecs
