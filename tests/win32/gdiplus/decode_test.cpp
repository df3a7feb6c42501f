// Decoding each format into the pixels its file holds: PNG with its alpha,
// both BMP layouts, a GIF's first frame with its transparent colour, and a
// JPEG within YCbCr rounding.
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "win32/gdiplus/gdiplus_fixture.h"

using namespace Gdiplus;

namespace tam::test {
namespace {

struct DecodeCase {
    const char* name;
    int resource;
    const WCHAR* type;
    UINT width, height;
    std::vector<DWORD> pixels;
    int tolerance;
    GUID dimension;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

std::vector<DWORD> JpegPixels() {
    std::vector<DWORD> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(x < 8 ? kJpegLeft : kJpegRight);
    return pixels;
}

const DecodeCase kDecodes[] = {
    {"Png", IDR_ALPHA_PNG, u"PNG", 4, 3, kPngPixels, 0, FrameDimensionPage},
    {"Bmp24BottomUp", IDR_COLOURS_BMP, u"BMP", 4, 3, kBmpPixels, 0, FrameDimensionPage},
    {"Bmp8TopDown", IDR_PALETTE_BMP, u"BMP", 4, 3, kPalettePixels, 0, FrameDimensionPage},
    {"GifFirstFrame", IDR_ANIM_GIF, u"GIF", 4, 3, kGifFirstFrame, 0, FrameDimensionTime},
    {"Jpeg", IDR_PHOTO_JPG, u"JPG", 16, 8, JpegPixels(), kJpegTolerance, FrameDimensionPage},
};

class Decode : public GdiplusTest, public testing::WithParamInterface<DecodeCase> {};

TEST_P(Decode, GivesThePixelsOfTheFile) {
    const DecodeCase& c = GetParam();
    auto bitmap = ResourceBitmap(c.resource, c.type);
    ASSERT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(bitmap->GetWidth(), c.width);
    EXPECT_EQ(bitmap->GetHeight(), c.height);
    const std::vector<DWORD> pixels = PixelsOf(*bitmap);
    ASSERT_EQ(pixels.size(), c.pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_TRUE(NearColour(pixels[i], c.pixels[i], c.tolerance))
            << "pixel " << i << ": " << std::hex << pixels[i] << " for " << c.pixels[i];

    // One frame dimension: time for a GIF, a page for a still picture.
    EXPECT_EQ(bitmap->GetFrameDimensionsCount(), 1u);
    GUID dimension{};
    EXPECT_EQ(bitmap->GetFrameDimensionsList(&dimension, 1), Ok);
    EXPECT_EQ(dimension, c.dimension);
    EXPECT_EQ(bitmap->GetLastStatus(), Ok);
}

INSTANTIATE_TEST_SUITE_P(All, Decode, testing::ValuesIn(kDecodes),
                         [](const auto& info) { return std::string(info.param.name); });

// A still picture has one page and no frame delays.
TEST_F(GdiplusTest, StillPictureHasOnePageAndNoDelays) {
    auto bitmap = ResourceBitmap(IDR_ALPHA_PNG, u"PNG");
    EXPECT_EQ(bitmap->GetFrameCount(&FrameDimensionPage), 1u);
    EXPECT_EQ(bitmap->SelectActiveFrame(&FrameDimensionPage, 0), Ok);
    EXPECT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(bitmap->GetFrameCount(&FrameDimensionTime), 0u);
    EXPECT_EQ(bitmap->GetLastStatus(), InvalidParameter);
    EXPECT_EQ(bitmap->GetPropertyItemSize(PropertyTagFrameDelay), 0u);
    EXPECT_EQ(bitmap->GetLastStatus(), PropertyNotFound);
}

// GetPixel outside the picture, or with a list of the wrong length.
TEST_F(GdiplusTest, QuestionsOutsideThePictureAreInvalid) {
    auto bitmap = ResourceBitmap(IDR_COLOURS_BMP, u"BMP");
    Color colour(0x12345678);
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}};
    for (auto [x, y] : outside) {
        EXPECT_EQ(bitmap->GetPixel(x, y, &colour), InvalidParameter) << x << "," << y;
        EXPECT_EQ(colour.GetValue(), 0x12345678u);
    }
    GUID dimensions[2] = {};
    EXPECT_EQ(bitmap->GetFrameDimensionsList(dimensions, 2), InvalidParameter);
    EXPECT_EQ(bitmap->GetFrameDimensionsList(dimensions, 0), InvalidParameter);
    EXPECT_EQ(bitmap->GetLastStatus(), InvalidParameter);
}

}  // namespace
}  // namespace tam::test
