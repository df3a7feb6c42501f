// ImageAttributes::SetGamma: each colour channel of the image becomes
// 255 * (c / 255) ^ gamma before it is blended (a disabled picture button
// draws with 0.4, lighter); alpha is left; the bitmap category, once set,
// takes over from the default one for images.
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "win32/gdiplus/gdiplus_fixture.h"

using namespace Gdiplus;

namespace tam::test {
namespace {

constexpr DWORD kGammaBackground = Rgb(30, 160, 90);

// The canvas after drawing the PNG at natural size with the attributes.
std::vector<DWORD> DrawWith(Image* image, const ImageAttributes* attributes) {
    Canvas canvas(4, 3);
    canvas.Fill(kGammaBackground);
    Graphics graphics(canvas.dc());
    EXPECT_EQ(graphics.DrawImage(image, Rect(0, 0, 4, 3), 0, 0, 4, 3, UnitPixel, attributes), Ok);
    std::vector<DWORD> pixels;
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 4; ++x) pixels.push_back(canvas.At(x, y));
    return pixels;
}

std::vector<DWORD> Expected(double gamma) {
    std::vector<DWORD> pixels;
    for (DWORD p : kPngPixels) pixels.push_back(BlendOver(GammaPixel(p, gamma), kGammaBackground));
    return pixels;
}

class Gamma : public GdiplusTest, public testing::WithParamInterface<float> {};

TEST_P(Gamma, MapsEveryChannelBeforeBlending) {
    auto png = ResourceBitmap(IDR_ALPHA_PNG, u"PNG");
    ImageAttributes attributes;
    ASSERT_EQ(attributes.SetGamma(GetParam()), Ok);
    EXPECT_EQ(DrawWith(png.get(), &attributes), Expected(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(All, Gamma, testing::Values(0.4f, 1.0f, 2.2f), tam::test::CaseNames());

// 0.4 lightens: mid grey 128 becomes 194 (the 128-alpha pixel blends it).
TEST_F(GdiplusTest, GammaBelowOneLightens) {
    EXPECT_EQ(GammaChannel(128, 0.4), 194);
    auto png = ResourceBitmap(IDR_ALPHA_PNG, u"PNG");
    ImageAttributes attributes;
    attributes.SetGamma(0.4f);
    const std::vector<DWORD> lighter = DrawWith(png.get(), &attributes);
    const std::vector<DWORD> plain = DrawWith(png.get(), nullptr);
    EXPECT_EQ(plain, Expected(1.0));
    EXPECT_GT(lighter[6] & 0xFF, plain[6] & 0xFF);
}

// The bitmap category, once set, is what images use, even when it has no
// gamma; clearing the default category's gamma undoes it.
TEST_F(GdiplusTest, BitmapCategoryTakesOverFromTheDefault) {
    auto png = ResourceBitmap(IDR_ALPHA_PNG, u"PNG");
    ImageAttributes attributes;
    ASSERT_EQ(attributes.SetGamma(2.2f), Ok);
    ASSERT_EQ(attributes.SetGamma(0.5f, ColorAdjustTypeBrush), Ok);
    EXPECT_EQ(DrawWith(png.get(), &attributes), Expected(2.2));
    ASSERT_EQ(attributes.ClearGamma(), Ok);
    EXPECT_EQ(DrawWith(png.get(), &attributes), Expected(1.0));
    ASSERT_EQ(attributes.SetGamma(2.2f), Ok);
    ASSERT_EQ(attributes.SetGamma(0.4f, ColorAdjustTypeBitmap), Ok);
    EXPECT_EQ(DrawWith(png.get(), &attributes), Expected(0.4));
    ASSERT_EQ(attributes.ClearGamma(ColorAdjustTypeBitmap), Ok);
    EXPECT_EQ(DrawWith(png.get(), &attributes), Expected(1.0));
}

TEST_F(GdiplusTest, GammaMustBeAboveZeroForAKnownCategory) {
    ImageAttributes attributes;
    EXPECT_EQ(attributes.SetGamma(0.0f), InvalidParameter);
    EXPECT_EQ(attributes.SetGamma(-1.0f), InvalidParameter);
    EXPECT_EQ(attributes.SetGamma(1.5f, ColorAdjustTypeCount), InvalidParameter);
    EXPECT_EQ(attributes.SetGamma(1.5f, ColorAdjustTypeAny), InvalidParameter);
    EXPECT_EQ(attributes.GetLastStatus(), InvalidParameter);
    auto png = ResourceBitmap(IDR_ALPHA_PNG, u"PNG");
    EXPECT_EQ(DrawWith(png.get(), &attributes), Expected(1.0));
}

}  // namespace
}  // namespace tam::test
