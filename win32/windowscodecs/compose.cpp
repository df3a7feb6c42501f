// The frames of an animated GIF as they show: each image is put on the
// logical screen over what the images before it left. Before an image is
// drawn, the previous one is disposed of as its graphic control extension
// says: 2 clears its rectangle to transparent, 3 puts back what was under
// it, anything else leaves it. Transparent pixels of an image leave the
// screen as it is; parts of an image off the screen are cut off.
#include <algorithm>

#include "windowscodecs/codecs.h"

namespace w32::codecs {

namespace {

struct Area {
    LONG left, top, right, bottom;
};

// The part of the frame's rectangle that lies on the screen.
Area OnScreen(const DecodedImage& image, const Frame& frame) {
    Area a{std::clamp<LONG>(frame.left, 0, image.width), std::clamp<LONG>(frame.top, 0, image.height),
           LONG(std::min<int64_t>(int64_t(frame.left) + frame.width, image.width)),
           LONG(std::min<int64_t>(int64_t(frame.top) + frame.height, image.height))};
    if (a.right < a.left) a.right = a.left;
    if (a.bottom < a.top) a.bottom = a.top;
    return a;
}

}  // namespace

std::vector<uint32_t> ComposeFrame(const DecodedImage& image, size_t index) {
    if (image.frames.empty()) return {};
    if (image.format != ImageFormat::Gif) return image.frames.front().pixels;
    index = std::min(index, image.frames.size() - 1);
    const size_t width = size_t(image.width);
    std::vector<uint32_t> screen(width * size_t(image.height), 0);
    // What lay under the previous image, when it is to be put back: only
    // its rectangle changes, so only that is kept (keeping the whole screen
    // for every such image would cost a screen per image).
    std::vector<uint32_t> saved;
    auto row = [&](const Area& a, LONG y) { return screen.begin() + ptrdiff_t(size_t(y) * width + size_t(a.left)); };
    for (size_t i = 0; i <= index; ++i) {
        if (i > 0) {
            const Frame& previous = image.frames[i - 1];
            const Area a = OnScreen(image, previous);
            const size_t across = size_t(a.right - a.left);
            if (previous.disposal == 2) {
                for (LONG y = a.top; y < a.bottom; ++y) std::fill_n(row(a, y), across, 0u);
            } else if (previous.disposal == 3) {
                for (LONG y = a.top; y < a.bottom; ++y)
                    std::copy_n(saved.begin() + ptrdiff_t(size_t(y - a.top) * across), across, row(a, y));
            }
        }
        const Frame& frame = image.frames[i];
        const Area a = OnScreen(image, frame);
        if (frame.disposal == 3) {
            const size_t across = size_t(a.right - a.left);
            saved.resize(across * size_t(a.bottom - a.top));
            for (LONG y = a.top; y < a.bottom; ++y)
                std::copy_n(row(a, y), across, saved.begin() + ptrdiff_t(size_t(y - a.top) * across));
        }
        for (LONG y = a.top; y < a.bottom; ++y)
            for (LONG x = a.left; x < a.right; ++x) {
                const uint32_t pixel =
                    frame.pixels[size_t(y - frame.top) * size_t(frame.width) + size_t(x - frame.left)];
                if (pixel >> 24) screen[size_t(y) * width + size_t(x)] = pixel;
            }
    }
    return screen;
}

}  // namespace w32::codecs
