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
    Area a{std::max<LONG>(frame.left, 0), std::max<LONG>(frame.top, 0),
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
    std::vector<uint32_t> saved;
    for (size_t i = 0; i <= index; ++i) {
        if (i > 0) {
            const Frame& previous = image.frames[i - 1];
            const Area a = OnScreen(image, previous);
            if (previous.disposal == 2) {
                for (LONG y = a.top; y < a.bottom; ++y)
                    std::fill_n(screen.begin() + ptrdiff_t(size_t(y) * width + size_t(a.left)), a.right - a.left, 0u);
            } else if (previous.disposal == 3 && !saved.empty()) {
                screen = saved;
            }
        }
        const Frame& frame = image.frames[i];
        if (frame.disposal == 3) saved = screen;
        const Area a = OnScreen(image, frame);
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
