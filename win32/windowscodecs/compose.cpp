// The frames of an animated GIF as they show: each image is put on the
// logical screen over what the images before it left. Before an image is
// drawn, the previous one is disposed of as its graphic control extension
// says: 2 clears its rectangle to transparent, 3 puts back what was under
// it, anything else leaves it. Transparent pixels of an image leave the
// screen as it is; parts of an image off the screen are cut off. A
// composition that is kept goes on from the frame it shows to a later one,
// so that showing an animation's frames in turn costs each image once.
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

// Room for what lies under image i when its disposal is to put it back.
size_t SavedSize(const DecodedImage& image, size_t i) {
    const Frame& frame = image.frames[i];
    if (frame.disposal != 3) return 0;
    const Area a = OnScreen(image, frame);
    return size_t(a.right - a.left) * size_t(a.bottom - a.top);
}

// Frame i from frame i - 1: the previous image disposed of, then image i
// drawn. `saved` has room for image i's rectangle already, so nothing here
// allocates. Only the rectangle of an image to be put back is kept (keeping
// the whole screen for every such image would cost a screen per image).
void Step(const DecodedImage& image, Composition& c, size_t i) {
    const size_t width = size_t(image.width);
    auto row = [&](const Area& a, LONG y) { return c.screen.begin() + ptrdiff_t(size_t(y) * width + size_t(a.left)); };
    if (i > 0) {
        const Frame& previous = image.frames[i - 1];
        const Area a = OnScreen(image, previous);
        const size_t across = size_t(a.right - a.left);
        if (previous.disposal == 2) {
            for (LONG y = a.top; y < a.bottom; ++y) std::fill_n(row(a, y), across, 0u);
        } else if (previous.disposal == 3) {
            for (LONG y = a.top; y < a.bottom; ++y)
                std::copy_n(c.saved.begin() + ptrdiff_t(size_t(y - a.top) * across), across, row(a, y));
        }
    }
    const Frame& frame = image.frames[i];
    const Area a = OnScreen(image, frame);
    if (frame.disposal == 3) {
        const size_t across = size_t(a.right - a.left);
        c.saved.resize(across * size_t(a.bottom - a.top));
        for (LONG y = a.top; y < a.bottom; ++y)
            std::copy_n(row(a, y), across, c.saved.begin() + ptrdiff_t(size_t(y - a.top) * across));
    }
    for (LONG y = a.top; y < a.bottom; ++y)
        for (LONG x = a.left; x < a.right; ++x) {
            const uint32_t pixel = frame.pixels[size_t(y - frame.top) * size_t(frame.width) + size_t(x - frame.left)];
            if (pixel >> 24) c.screen[size_t(y) * width + size_t(x)] = pixel;
        }
    c.index = i;
    ++c.imagesDrawn;
}

}  // namespace

void ComposeTo(const DecodedImage& image, Composition& c, size_t index) {
    if (image.frames.empty()) return;
    if (image.format != ImageFormat::Gif) {
        if (c.screen.empty()) {
            c.screen = image.frames.front().pixels;
            ++c.imagesDrawn;
        }
        return;
    }
    index = std::min(index, image.frames.size() - 1);
    const bool onward = !c.screen.empty() && c.index <= index;
    if (onward && c.index == index) return;
    const size_t first = onward ? c.index + 1 : 0;
    // Everything that may fail is allocated before the screen changes.
    size_t most = 0;
    for (size_t i = first; i <= index; ++i) most = std::max(most, SavedSize(image, i));
    c.saved.reserve(most);
    if (!onward) {
        const size_t pixels = size_t(image.width) * size_t(image.height);
        if (c.screen.size() != pixels) {
            std::vector<uint32_t> screen(pixels, 0);
            c.screen.swap(screen);
        } else {
            std::fill(c.screen.begin(), c.screen.end(), 0u);
        }
    }
    for (size_t i = first; i <= index; ++i) Step(image, c, i);
}

std::vector<uint32_t> ComposeFrame(const DecodedImage& image, size_t index) {
    Composition composition;
    ComposeTo(image, composition, index);
    return std::move(composition.screen);
}

}  // namespace w32::codecs
