// GIF through giflib, record by record: the logical screen, then each image
// with the graphic control extension before it (delay, disposal,
// transparent colour index) and the application extension of the repeat
// count. Every image's size is checked before its pixels are read, so that
// a header that lies cannot make the decoder allocate without bound.
// Interlaced images are put back in row order. A colour index beyond the
// colour table gives opaque black; the transparent index gives alpha 0.
// Data that ends exactly after an image, where the trailer should be, is
// accepted; data that ends anywhere else is Malformed.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "windowscodecs/codecs.h"

namespace w32::codecs {

namespace {

struct MemoryReader {
    const BYTE* data;
    size_t size;
    size_t offset;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (count <= 0) return 0;
    const size_t n = std::min(size_t(count), reader->size - reader->offset);
    std::memcpy(buffer, reader->data + reader->offset, n);
    reader->offset += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Reads the image whose descriptor giflib has just read into frame.
bool ReadImage(GifFileType* gif, const GraphicsControlBlock* control, Frame& frame) {
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) return false;
    const LONG width = desc.Width, height = desc.Height;
    std::vector<GifPixelType> indices(size_t(width) * size_t(height));
    if (desc.Interlace) {
        static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (LONG y = kStart[pass]; y < height; y += kStep[pass])
                if (DGifGetLine(gif, indices.data() + size_t(y) * size_t(width), int(width)) == GIF_ERROR) return false;
    } else {
        for (LONG y = 0; y < height; ++y)
            if (DGifGetLine(gif, indices.data() + size_t(y) * size_t(width), int(width)) == GIF_ERROR) return false;
    }
    const int transparentIndex = control ? control->TransparentColor : NO_TRANSPARENT_COLOR;
    frame.left = desc.Left;
    frame.top = desc.Top;
    frame.width = width;
    frame.height = height;
    frame.delay = control ? UINT(control->DelayTime) : 0;
    frame.disposal = control ? control->DisposalMode : 0;
    frame.pixels.resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        const int index = indices[i];
        if (index == transparentIndex) {
            frame.pixels[i] = 0;
        } else if (index < map->ColorCount) {
            const GifColorType& c = map->Colors[index];
            frame.pixels[i] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
        } else {
            frame.pixels[i] = 0xFF000000u;
        }
    }
    return true;
}

}  // namespace

DecodeResult DecodeGif(const BYTE* data, size_t size, DecodedImage& image) {
    MemoryReader reader{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif) return DecodeResult::Malformed;
    if (gif->SWidth <= 0 || gif->SHeight <= 0) return DecodeResult::Malformed;
    uint64_t pixels = uint64_t(gif->SWidth) * uint64_t(gif->SHeight);
    if (pixels > kMostPixels) return DecodeResult::TooLarge;
    image.format = ImageFormat::Gif;
    image.width = gif->SWidth;
    image.height = gif->SHeight;

    GraphicsControlBlock control{};
    bool haveControl = false;
    for (;;) {
        if (reader.offset == reader.size && !image.frames.empty()) break;  // no trailer
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return DecodeResult::Malformed;
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return DecodeResult::Malformed;
            const GifImageDesc& desc = gif->Image;
            if (desc.Width <= 0 || desc.Height <= 0) return DecodeResult::Malformed;
            pixels += uint64_t(desc.Width) * uint64_t(desc.Height);
            if (pixels > kMostPixels) return DecodeResult::TooLarge;
            Frame frame;
            if (!ReadImage(gif.get(), haveControl ? &control : nullptr, frame)) return DecodeResult::Malformed;
            image.frames.push_back(std::move(frame));
            haveControl = false;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return DecodeResult::Malformed;
            if (code == GRAPHICS_EXT_FUNC_CODE && block) {
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR) return DecodeResult::Malformed;
                haveControl = true;
            }
            const bool netscape = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                                  std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return DecodeResult::Malformed;
                // The looping sub-block: 1, then the count as a little-endian word.
                if (netscape && block && block[0] >= 3 && block[1] == 1) image.loopCount = block[2] | (block[3] << 8);
            }
        } else {
            return DecodeResult::Malformed;
        }
    }
    if (image.frames.empty()) return DecodeResult::Malformed;
    return DecodeResult::Ok;
}

}  // namespace w32::codecs
