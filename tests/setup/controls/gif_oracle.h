// The tests' reading of GIF files: what giflib (the oracle) and the block
// walk find in the same bytes, the guides of the tests' bitmap module, and a
// small animation with the extensions a viewer passes over.
#pragma once
#include <gif_lib.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "setup/controls/gifblocks.h"
#include "support/gif_builder.h"

namespace tam::test {

using Bytes = std::vector<uint8_t>;

// What giflib reads of a whole file: each image's place and size, and the
// delay and disposal of its graphic control extension (kGifNoDelay and 0
// without one).
struct OracleFrame {
    int left, top, width, height;
    UINT delay, disposal;
    bool operator==(const OracleFrame&) const = default;
};
inline void PrintTo(const OracleFrame& f, std::ostream* os) {
    *os << "(" << f.left << "," << f.top << " " << f.width << "x" << f.height << " delay " << f.delay
        << " disposal " << f.disposal << ")";
}

struct MemoryReader {
    const Bytes* bytes;
    size_t at;
};

inline int ReadMemory(GifFileType* file, GifByteType* into, int count) {
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    const size_t n = std::min(size_t(count), reader->bytes->size() - reader->at);
    std::memcpy(into, reader->bytes->data() + reader->at, n);
    reader->at += n;
    return int(n);
}

inline std::optional<std::vector<OracleFrame>> GiflibFrames(const Bytes& bytes) {
    MemoryReader reader{&bytes, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, ReadMemory, &error);
    if (!file) return std::nullopt;
    std::optional<std::vector<OracleFrame>> frames;
    if (DGifSlurp(file) == GIF_OK) {
        frames.emplace();
        for (int i = 0; i < file->ImageCount; ++i) {
            const SavedImage& image = file->SavedImages[i];
            OracleFrame frame{image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width,
                              image.ImageDesc.Height, kGifNoDelay, 0};
            for (int e = 0; e < image.ExtensionBlockCount; ++e) {
                if (image.ExtensionBlocks[e].Function != GRAPHICS_EXT_FUNC_CODE) continue;
                GraphicsControlBlock control{};
                DGifExtensionToGCB(image.ExtensionBlocks[e].ByteCount, image.ExtensionBlocks[e].Bytes, &control);
                frame.delay = UINT(control.DelayTime);
                frame.disposal = UINT(control.DisposalMode);
            }
            frames->push_back(frame);
        }
    }
    DGifCloseFile(file, &error);
    return frames;
}

inline std::vector<OracleFrame> WalkedFrames(const Bytes& bytes) {
    std::vector<OracleFrame> frames;
    GifBlockWalker walker;
    if (!walker.Start(bytes.data(), bytes.size())) return frames;
    for (GifGraphicBlock block; walker.Next(block);)
        if (block.hasImage) frames.push_back({block.left, block.top, block.width, block.height, block.delay, block.disposal});
    return frames;
}

inline Bytes ResourceBytes(HMODULE module, UINT id) {
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), u"GIF");
    if (!resource) return {};
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    return Bytes(data, data + SizeofResource(module, resource));
}

// A small animation of four colours on a 6x4 screen: a 2x2 red image at
// (1, 1), a 3x2 green and blue one at (3, 2) and a blue pixel at (0, 0)
// without a control extension, with extensions a viewer passes over
// before, between and after them. `imageEnds` gets the size of the data
// after each image.
inline constexpr uint32_t kRed = 0xE02020, kGreen = 0x20C040, kBlue = 0x2040E0;
inline GifBuilder SmallAnimation(std::vector<size_t>* imageEnds = nullptr) {
    GifBuilder gif(6, 4, {0xFFFFFF, kRed, kGreen, kBlue});
    gif.Application().Comment("two frames");
    gif.Control(2, 7).Image(1, 1, 2, 2, {1, 1, 1, 1});
    if (imageEnds) imageEnds->push_back(gif.Size());
    gif.Comment("between").Control(3, 0).Comment("inside").Image(3, 2, 3, 2, {2, 2, 2, 3, 3, 3});
    if (imageEnds) imageEnds->push_back(gif.Size());
    gif.Image(0, 0, 1, 1, {3});
    if (imageEnds) imageEnds->push_back(gif.Size());
    gif.Comment("after").Trailer();
    return gif;
}
}  // namespace tam::test
