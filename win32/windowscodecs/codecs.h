// The image decoders of the layer, shared by GDI+ and the OLE picture as
// Windows' imaging component serves both: BMP (and the packed DIBs of bitmap
// resources), PNG through libpng, JPEG through libjpeg-turbo and GIF through
// giflib, each into straight (not premultiplied) 0xAARRGGBB pixels, rows top
// down. Hostile data fails with a result, never by reading past the data or
// allocating what its header claims without bound.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace w32::codecs {

enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Gif };

enum class DecodeResult {
    Ok,
    UnknownFormat,  // no signature the decoders know
    Malformed,      // a known format whose data is wrong or cut short
    Unsupported,    // a known format in a variant not decoded (compressed BMP, CMYK JPEG)
    TooLarge,       // more pixels than kMostPixels
};

// The most pixels one image may hold, all its frames and its screen together.
constexpr uint64_t kMostPixels = uint64_t(1) << 26;

// One picture of the data: a GIF image, or the whole of a still picture.
struct Frame {
    LONG left = 0, top = 0;  // a GIF image's place on its logical screen
    LONG width = 0, height = 0;
    std::vector<uint32_t> pixels;  // width * height
    // From the graphic control extension before a GIF image (0 without one):
    UINT delay = 0;    // hundredths of a second
    int disposal = 0;  // 1 leave, 2 background, 3 previous
};

struct DecodedImage {
    ImageFormat format = ImageFormat::Unknown;
    LONG width = 0, height = 0;  // a GIF's logical screen, else the picture's size
    std::vector<Frame> frames;   // one, or a GIF's images in file order
    int loopCount = -1;          // a GIF's repeat count (0 for ever), -1 without one
};

ImageFormat Sniff(const BYTE* data, size_t size);
// Decodes a file's bytes: its format is found from its signature.
DecodeResult Decode(const BYTE* data, size_t size, DecodedImage& image);
// Decodes a packed DIB, as a bitmap resource holds it: the info header (or
// core header), the bit-field masks and colour table, then the bits.
DecodeResult DecodeDib(const BYTE* data, size_t size, DecodedImage& image);

// What frame `index` of a GIF shows on its logical screen: its images up to
// that one, each put over what the ones before left after their disposal
// (2 clears to transparent, 3 restores what was there). For other formats
// the picture itself.
std::vector<uint32_t> ComposeFrame(const DecodedImage& image, size_t index);

// A picture composed up to one of its frames and kept, so that a later frame
// is composed on from it rather than from the first image: walking through
// an animation then costs each image once.
struct Composition {
    size_t index = 0;              // the frame `screen` shows
    std::vector<uint32_t> screen;  // width * height; empty until composed
    // What lay under image `index`, when its disposal puts that back.
    std::vector<uint32_t> saved;
    // Images drawn into this composition in all, over again from the first
    // ones included: the work the walks have cost.
    uint64_t imagesDrawn = 0;
};

// Makes `composition` show frame `index` (the last one for a larger index),
// as ComposeFrame does: on from the frame it shows when `index` is not
// before it, else over again from the first image. Throws std::bad_alloc
// with the composition as it was.
void ComposeTo(const DecodedImage& image, Composition& composition, size_t index);

// The pixels of the source rectangle from (x, y), width by height, of a
// picture of sourceWidth by sourceHeight: a negative width takes the columns
// from x - 1 leftwards (mirrored), a negative height the rows from y - 1
// upwards. Pixels outside the picture are transparent. A region of more
// than kMostPixels pixels throws std::bad_alloc rather than being made.
std::vector<uint32_t> CutRegion(const uint32_t* pixels, LONG sourceWidth, LONG sourceHeight, LONG x, LONG y, LONG width,
                                LONG height);

// Draws pixels (straight alpha, width by height) into the DC's rectangle
// (logical units; negative sizes mirror) with AlphaBlend: each destination
// pixel takes the source pixel under its centre and blends it over what the
// DC holds. Nothing to draw is success; FALSE with GDI's last error when GDI
// fails, or with ERROR_INVALID_PARAMETER when a corner of the destination
// lies beyond 32-bit coordinates.
BOOL DrawPixels(HDC dc, LONG x, LONG y, LONG width, LONG height, const uint32_t* pixels, LONG pixelsWidth,
                LONG pixelsHeight);

// A still picture decoded (decode.cpp): the image holds the one frame, at
// the frame's size, in the format given; answers Ok.
DecodeResult StillImage(ImageFormat format, Frame&& frame, DecodedImage& image);

// Decoders of one format each (Decode picks one).
DecodeResult DecodeBmp(const BYTE* data, size_t size, DecodedImage& image);
DecodeResult DecodePng(const BYTE* data, size_t size, DecodedImage& image);
DecodeResult DecodeJpeg(const BYTE* data, size_t size, DecodedImage& image);
DecodeResult DecodeGif(const BYTE* data, size_t size, DecodedImage& image);

}  // namespace w32::codecs
