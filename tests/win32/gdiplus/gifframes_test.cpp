// The frames of an animated GIF as the animated-picture control reads them:
// the time dimension, the frame count, PropertyTagFrameDelay, and each
// selected frame composed on the logical screen after the disposal of the
// one before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "support/gif_builder.h"
#include "gdiplus/gpobjects.h"
#include "win32/gdiplus/gdiplus_fixture.h"
#include "support/case_names.h"

using namespace Gdiplus;

namespace tam::test {
namespace {

class GifFrames : public GdiplusTest {};

TEST_F(GifFrames, TwoFramesInTimeWithTheirDelays) {
    auto gif = ResourceBitmap(IDR_ANIM_GIF, u"GIF");
    ASSERT_EQ(gif->GetLastStatus(), Ok);
    ASSERT_EQ(gif->GetFrameDimensionsCount(), 1u);
    GUID dimension{};
    ASSERT_EQ(gif->GetFrameDimensionsList(&dimension, 1), Ok);
    EXPECT_EQ(dimension, FrameDimensionTime);
    EXPECT_EQ(gif->GetFrameCount(&dimension), 2u);

    const UINT size = gif->GetPropertyItemSize(PropertyTagFrameDelay);
    ASSERT_EQ(size, sizeof(PropertyItem) + 2 * sizeof(LONG));
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(gif->GetPropertyItem(PropertyTagFrameDelay, size, item), Ok);
    EXPECT_EQ(item->id, PROPID(PropertyTagFrameDelay));
    EXPECT_EQ(item->type, PropertyTagTypeLong);
    EXPECT_EQ(item->length, 2 * sizeof(LONG));
    ASSERT_EQ(item->value, buffer.data() + sizeof(PropertyItem));
    LONG delays[2];
    std::memcpy(delays, item->value, sizeof(delays));
    EXPECT_EQ(delays[0], 10);
    EXPECT_EQ(delays[1], 25);

    // The repeat count of the application extension: for ever.
    const UINT loopSize = gif->GetPropertyItemSize(PropertyTagLoopCount);
    ASSERT_EQ(loopSize, sizeof(PropertyItem) + sizeof(SHORT));
    std::vector<BYTE> loop(loopSize);
    auto* loopItem = reinterpret_cast<PropertyItem*>(loop.data());
    ASSERT_EQ(gif->GetPropertyItem(PropertyTagLoopCount, loopSize, loopItem), Ok);
    EXPECT_EQ(loopItem->type, PropertyTagTypeShort);
    EXPECT_EQ(*static_cast<SHORT*>(loopItem->value), 0);
    EXPECT_EQ(gif->GetLastStatus(), Ok);
}

// A buffer smaller than the item is refused and left alone.
TEST_F(GifFrames, PropertyBufferMustHoldTheItem) {
    auto gif = ResourceBitmap(IDR_ANIM_GIF, u"GIF");
    const UINT size = gif->GetPropertyItemSize(PropertyTagFrameDelay);
    std::vector<BYTE> buffer(size, 0xCD);
    EXPECT_EQ(gif->GetPropertyItem(PropertyTagFrameDelay, size - 1, reinterpret_cast<PropertyItem*>(buffer.data())),
              InvalidParameter);
    EXPECT_EQ(buffer, std::vector<BYTE>(size, 0xCD));
    EXPECT_EQ(gif->GetPropertyItem(0x0110, size, reinterpret_cast<PropertyItem*>(buffer.data())), PropertyNotFound);
}

// Selecting shows the frame: the second image over the first, which was
// left in place; a frame beyond the last changes nothing.
TEST_F(GifFrames, SelectingAFrameShowsItComposed) {
    auto gif = ResourceBitmap(IDR_ANIM_GIF, u"GIF");
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 1), Ok);
    EXPECT_EQ(PixelsOf(*gif), kGifSecondFrame);
    EXPECT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 2), InvalidParameter);
    EXPECT_EQ(gif->SelectActiveFrame(&FrameDimensionPage, 0), InvalidParameter);
    EXPECT_EQ(PixelsOf(*gif), kGifSecondFrame);
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 0), Ok);
    EXPECT_EQ(PixelsOf(*gif), kGifFirstFrame);
    EXPECT_EQ(gif->GetWidth(), 4u);
    EXPECT_EQ(gif->GetHeight(), 3u);
}

constexpr DWORD kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255);

struct DisposalCase {
    const char* name;
    int disposal;  // of the middle frame
    std::vector<DWORD> third;
};
void PrintTo(const DisposalCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// A 3x1 screen: red everywhere, then green over the middle pixel (disposed
// of as the case says), then a blue image over the right pixel.
const DisposalCase kDisposals[] = {
    {"None", 0, {kRed, kGreen, kBlue}},
    {"Leave", 1, {kRed, kGreen, kBlue}},
    {"Background", 2, {kRed, 0, kBlue}},
    {"Previous", 3, {kRed, kRed, kBlue}},
};

class GifDisposal : public GifFrames, public testing::WithParamInterface<DisposalCase> {};

TEST_P(GifDisposal, NextFrameStartsFromWhatTheDisposalLeaves) {
    const DisposalCase& c = GetParam();
    const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    auto gif = BitmapOf(GifBuilder(3, 1, colours)
                            .Control(1, 5)
                            .Image(0, 0, 3, 1, {1, 1, 1})
                            .Control(c.disposal, 5)
                            .Image(1, 0, 1, 1, {2})
                            .Control(0, 5)
                            .Image(2, 0, 1, 1, {3})
                            .Trailer()
                            .Bytes());
    ASSERT_EQ(gif->GetLastStatus(), Ok);
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 1), Ok);
    EXPECT_EQ(PixelsOf(*gif), (std::vector<DWORD>{kRed, kGreen, kRed}));
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 2), Ok);
    EXPECT_EQ(PixelsOf(*gif), c.third);
}

INSTANTIATE_TEST_SUITE_P(All, GifDisposal, testing::ValuesIn(kDisposals),
                         [](const auto& info) { return std::string(info.param.name); });

// An image that is to be put back costs only its own rectangle: the last
// frame of a long animation of small images over a large screen is composed
// at once (keeping the whole screen for each image took most of a minute),
// each image before it put back.
TEST_F(GifFrames, ManyImagesPutBackOverALargeScreenComposeQuickly) {
    const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    GifBuilder builder(4096, 4096, colours);
    for (int i = 0; i < 4000; ++i) builder.Control(3, 1).Image(uint16_t(i), 7, 1, 1, {uint8_t(1 + i % 3)});
    auto gif = BitmapOf(builder.Trailer().Bytes());
    ASSERT_EQ(gif->GetLastStatus(), Ok);
    ASSERT_EQ(gif->GetFrameCount(&FrameDimensionTime), 4000u);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 3999), Ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    Color colour;
    ASSERT_EQ(gif->GetPixel(3999, 7, &colour), Ok);
    EXPECT_EQ(colour.GetValue(), kRed);  // colour 1 + 3999 % 3
    ASSERT_EQ(gif->GetPixel(3998, 7, &colour), Ok);
    EXPECT_EQ(colour.GetValue(), 0u);  // put back: nothing was there
}

// Twelve small images over a 5x4 screen, each at another place, with every
// disposal and some transparent pixels, so that each frame depends on what
// the ones before it left and disposed of.
std::vector<BYTE> OverlappingAnimation(int frames) {
    const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    GifBuilder builder(5, 4, colours);
    for (int k = 0; k < frames; ++k) {
        std::vector<uint8_t> indices;
        for (int p = 0; p < 4; ++p) indices.push_back(uint8_t((k + p) % 4));
        builder.Control(k % 4, 5, k % 2 ? 0 : -1).Image(uint16_t(k % 4), uint16_t(k % 3), 2, 2, indices);
    }
    return builder.Trailer().Bytes();
}

// A frame shows the same pixels however it was reached: by walking forward
// from the one before, by going back to it from a later one, or selected
// at once in a new image.
TEST_F(GifFrames, AFrameIsTheSameHoweverItIsReached) {
    constexpr UINT kFrames = 12;
    const std::vector<BYTE> bytes = OverlappingAnimation(kFrames);
    std::vector<std::vector<DWORD>> direct;
    for (UINT k = 0; k < kFrames; ++k) {
        auto fresh = BitmapOf(bytes);
        ASSERT_EQ(fresh->GetLastStatus(), Ok);
        ASSERT_EQ(fresh->SelectActiveFrame(&FrameDimensionTime, k), Ok);
        direct.push_back(PixelsOf(*fresh));
        if (k > 0) {
            EXPECT_NE(direct[k], direct[k - 1]) << k;  // each frame shows something new
        }
    }
    auto gif = BitmapOf(bytes);
    ASSERT_EQ(gif->GetFrameCount(&FrameDimensionTime), kFrames);
    for (UINT k = 0; k < kFrames; ++k) {
        ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, k), Ok);
        EXPECT_EQ(PixelsOf(*gif), direct[k]) << "walking to " << k;
    }
    // Back, the same again, forward by several, forward by one, to the first.
    for (UINT k : {3u, 3u, 9u, 10u, 2u, 11u, 0u, 7u}) {
        ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, k), Ok);
        EXPECT_EQ(PixelsOf(*gif), direct[k]) << "jumping to " << k;
    }
    // A refused selection leaves the frame shown and where the next walk starts.
    EXPECT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, kFrames), InvalidParameter);
    EXPECT_EQ(PixelsOf(*gif), direct[7]);
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 8), Ok);
    EXPECT_EQ(PixelsOf(*gif), direct[8]);
}

// Selecting the frames of an animation in turn draws each image once; going
// back composes over again from the first image.
TEST_F(GifFrames, SelectingFramesInTurnDrawsEachImageOnce) {
    constexpr UINT kFrames = 500;
    const std::vector<BYTE> bytes = OverlappingAnimation(kFrames);
    IStream* stream = StreamOver(bytes);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(DllExports::GdipCreateBitmapFromStream(stream, &bitmap), Ok);
    stream->Release();
    const w32::codecs::Composition& shown = w32::gdiplus::AsImage(bitmap)->shown;
    EXPECT_EQ(shown.imagesDrawn, 1u);  // the first frame, shown at once
    for (UINT k = 1; k < kFrames; ++k) ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionTime, k), Ok);
    EXPECT_EQ(shown.imagesDrawn, kFrames);
    EXPECT_EQ(shown.index, kFrames - 1);
    ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionTime, kFrames - 1), Ok);
    EXPECT_EQ(shown.imagesDrawn, kFrames);  // already shown
    ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionTime, 9), Ok);
    EXPECT_EQ(shown.imagesDrawn, kFrames + 10);
    ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionTime, 12), Ok);
    EXPECT_EQ(shown.imagesDrawn, kFrames + 13);
    EXPECT_EQ(DllExports::GdipDisposeImage(bitmap), Ok);
}

// Interlaced rows are put back in order; an image partly off the screen is
// cut; a frame without a graphic control extension has delay 0; data that
// ends where the trailer should be still decodes.
TEST_F(GifFrames, InterlacedOffScreenAndUntimedImages) {
    const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<uint8_t> rows;
    for (int y = 0; y < 9; ++y) rows.push_back(uint8_t(y % 4));
    std::vector<uint8_t> bytes =
        GifBuilder(2, 9, colours).Image(0, 0, 1, 9, rows, true).Control(1, 7).Image(1, 8, 2, 2, {1, 1, 1, 1}).Bytes();
    auto gif = BitmapOf(bytes);
    ASSERT_EQ(gif->GetLastStatus(), Ok);
    ASSERT_EQ(gif->GetFrameCount(&FrameDimensionTime), 2u);
    for (int y = 0; y < 9; ++y) {
        Color colour;
        ASSERT_EQ(gif->GetPixel(0, y, &colour), Ok);
        EXPECT_EQ(colour.GetValue(), Rgb((y % 4 == 1) * 255, (y % 4 == 2) * 255, (y % 4 == 3) * 255)) << y;
    }
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 1), Ok);
    Color colour;
    ASSERT_EQ(gif->GetPixel(1, 8, &colour), Ok);
    EXPECT_EQ(colour.GetValue(), kRed);
    ASSERT_EQ(gif->GetPixel(1, 7, &colour), Ok);
    EXPECT_EQ(colour.GetValue(), 0u);  // never drawn: transparent

    std::vector<BYTE> buffer(gif->GetPropertyItemSize(PropertyTagFrameDelay));
    ASSERT_EQ(buffer.size(), sizeof(PropertyItem) + 8);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(gif->GetPropertyItem(PropertyTagFrameDelay, UINT(buffer.size()), item), Ok);
    LONG delays[2];
    std::memcpy(delays, item->value, sizeof(delays));
    EXPECT_EQ(delays[0], 0);
    EXPECT_EQ(delays[1], 7);
    // No application extension: no repeat count.
    EXPECT_EQ(gif->GetPropertyItemSize(PropertyTagLoopCount), 0u);
    EXPECT_EQ(gif->GetLastStatus(), PropertyNotFound);
}

}  // namespace
}  // namespace tam::test
