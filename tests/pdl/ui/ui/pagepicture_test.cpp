// The layout page's picture of a sheet: the 24-bit rows it works on, the
// tone changes that leave the sheet's frame and its white alone, the half
// turn, the scaled picture's frame, and the whole drawing on a memory DC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "ui/ui/pagepicture.h"

namespace tam::test {
namespace {

struct StrideCase {
    const char* name;
    LONG width;
    LONG stride;
};
const StrideCase kStrides[] = {
    {"OnePixelPadsToFour", 1, 4},   {"TwoPixelsPadToEight", 2, 8}, {"FourPixelsFitTwelve", 4, 12},
    {"FivePixelsPadToSixteen", 5, 16}, {"SixPixelsPadToTwenty", 6, 20},
};
class PagePictureStrideOf : public testing::TestWithParam<StrideCase> {};
TEST_P(PagePictureStrideOf, RowsArePaddedToFourBytes) {
    EXPECT_EQ(PagePictureStride(GetParam().width), GetParam().stride);
}
INSTANTIATE_TEST_SUITE_P(All, PagePictureStrideOf, testing::ValuesIn(kStrides),
                         [](const testing::TestParamInfo<StrideCase>& info) { return std::string(info.param.name); });

// The header is one GetDIBits and SetDIBits take, and its image size covers
// the padded rows: a buffer sized by it holds the whole picture.
TEST(PagePictureHeader, IsABitmapInfoHeaderCountingPaddedRows) {
    const BITMAPINFOHEADER header = PagePictureHeader(5, 3);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 5);
    EXPECT_EQ(header.biHeight, 3);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(header.biSizeImage, 48u);  // 16 bytes a row
    EXPECT_EQ(header.biXPelsPerMeter, 75);
    EXPECT_EQ(header.biYPelsPerMeter, 75);
}

// A 6 x 8 picture (20 bytes a row): the tone changes touch rows 3 to 5 and,
// in each, the pixels at byte offsets 9 and 12 (x 3 and 4) only.
constexpr LONG kWidth = 6, kHeight = 8, kStride = 20;

struct Pixel {
    BYTE blue, green, red;
};

std::vector<BYTE> Filled(Pixel pixel) {
    std::vector<BYTE> bits(size_t(kStride) * kHeight, 0xAB);  // padding marked
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
            BYTE* p = &bits[size_t(y * kStride + x * 3)];
            p[0] = pixel.blue, p[1] = pixel.green, p[2] = pixel.red;
        }
    return bits;
}

Pixel At(const std::vector<BYTE>& bits, LONG x, LONG y) {
    const BYTE* p = &bits[size_t(y * kStride + x * 3)];
    return {p[0], p[1], p[2]};
}

bool Inside(LONG x, LONG y) { return y >= 3 && y <= 5 && (x == 3 || x == 4); }

struct ToneCase {
    const char* name;
    bool darken;
    int amount;
    Pixel before;
    Pixel inside;  // what the pixels the change touches become
};
const ToneCase kTones[] = {
    {"LightenAddsTheAmount", false, 120, {100, 100, 100}, {220, 220, 220}},
    {"LightenStopsAtWhiteByte", false, 120, {10, 250, 200}, {130, 255, 255}},
    {"DarkenTakesTheAmount", true, 40, {100, 100, 100}, {60, 60, 60}},
    {"DarkenStopsAtZero", true, 40, {30, 250, 10}, {0, 210, 0}},
    // A pixel whose brightness rounds to white is the sheet: left alone.
    {"LightenLeavesWhite", false, 120, {255, 255, 255}, {255, 255, 255}},
    {"DarkenLeavesWhite", true, 40, {255, 255, 255}, {255, 255, 255}},
    {"DarkenLeavesNearWhite", true, 40, {251, 255, 255}, {251, 255, 255}},
};
class PagePictureTone : public testing::TestWithParam<ToneCase> {};
TEST_P(PagePictureTone, ChangesOnlyTheInsideOfTheFrame) {
    const ToneCase& c = GetParam();
    std::vector<BYTE> bits = Filled(c.before);
    if (c.darken) DarkenPixels(bits.data(), kWidth, kHeight, c.amount);
    else LightenPixels(bits.data(), kWidth, kHeight, c.amount);
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
            const Pixel want = Inside(x, y) ? c.inside : c.before;
            const Pixel got = At(bits, x, y);
            EXPECT_EQ(got.blue, want.blue) << x << "," << y;
            EXPECT_EQ(got.green, want.green) << x << "," << y;
            EXPECT_EQ(got.red, want.red) << x << "," << y;
        }
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG b = kWidth * 3; b < kStride; ++b) EXPECT_EQ(bits[size_t(y * kStride + b)], 0xAB);
}
INSTANTIATE_TEST_SUITE_P(All, PagePictureTone, testing::ValuesIn(kTones),
                         [](const testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.name); });

// The brightness weighs red, green and blue as 30, 59 and 11 percent; in
// the rows the red byte is the last of a pixel.
TEST(PagePictureWhite, WeighsRedGreenBlueInTheirBytes) {
    const BYTE white[] = {255, 255, 255};
    const BYTE lowBlue[] = {251, 255, 255};  // 11% of a lower blue still rounds to 255
    const BYTE lowRed[] = {255, 255, 253};   // 30% of a lower red does not
    EXPECT_TRUE(IsWhitePixel(white));
    EXPECT_TRUE(IsWhitePixel(lowBlue));
    EXPECT_FALSE(IsWhitePixel(lowRed));
}

// Half a turn: each pixel goes to the point opposite the centre, the rows'
// padding stays where it is.
TEST(PagePictureHalfTurn, MovesEachPixelToTheOppositePoint) {
    constexpr LONG w = 5, h = 3, stride = 16;
    std::vector<BYTE> bits(size_t(stride) * h, 0xEE);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            for (int b = 0; b < 3; ++b) bits[size_t(y * stride + x * 3 + b)] = BYTE(y * 50 + x * 8 + b);
    const std::vector<BYTE> before = bits;
    HalfTurnPixels(bits.data(), w, h);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(bits[size_t(y * stride + x * 3 + b)], before[size_t((h - 1 - y) * stride + (w - 1 - x) * 3 + b)])
                    << x << "," << y;
    for (LONG y = 0; y < h; ++y) EXPECT_EQ(bits[size_t(y * stride + 15)], 0xEE);
}

TEST(PagePictureBorder, WhitensTheRowsAndColumnsOfTheFrame) {
    std::vector<BYTE> bits = Filled({10, 20, 30});
    WhitenPictureBorder(bits.data(), kWidth, kHeight);
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
            const bool frame = y < 3 || y >= kHeight - 2 || x == 0 || x == kWidth - 1;
            const Pixel got = At(bits, x, y);
            EXPECT_EQ(got.red, frame ? 255 : 30) << x << "," << y;
            EXPECT_EQ(got.blue, frame ? 255 : 10) << x << "," << y;
        }
}

TEST(PagePictureScale, ExtentIsThePercentOfTheSize) {
    EXPECT_EQ(ScaledPictureExtent(120, 50), 60);
    EXPECT_EQ(ScaledPictureExtent(120, 150), 180);
    EXPECT_EQ(ScaledPictureExtent(99, 25), 24);
}

// The whole drawing, on the machine's memory DCs.
class PagePictureDrawing : public MachineTest {
protected:
    static constexpr int kSize = 40;

    void SetUp() override {
        MachineTest::SetUp();
        screen_ = GetDC(nullptr);
        // A 40 x 40 grey sheet with a black 4 x 4 mark at its top-left corner
        // (inside the frame the tone changes leave alone).
        picture_ = CreateCompatibleBitmap(screen_, kSize, kSize);
        HDC dc = CreateCompatibleDC(screen_);
        HGDIOBJ old = SelectObject(dc, picture_);
        Fill(dc, {0, 0, kSize, kSize}, RGB(128, 128, 128));
        Fill(dc, {8, 8, 12, 12}, RGB(0, 0, 0));
        SelectObject(dc, old);
        DeleteDC(dc);
        target_ = CreateCompatibleDC(screen_);
        canvas_ = CreateCompatibleBitmap(screen_, 100, 100);
        oldCanvas_ = SelectObject(target_, canvas_);
        Fill(target_, {0, 0, 100, 100}, RGB(0, 255, 0));
    }
    void TearDown() override {
        SelectObject(target_, oldCanvas_);
        DeleteObject(canvas_);
        DeleteDC(target_);
        DeleteObject(picture_);
        ReleaseDC(nullptr, screen_);
        MachineTest::TearDown();
    }
    static void Fill(HDC dc, RECT r, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // A point of the picture as drawn at (10, 20).
    COLORREF Drawn(int x, int y) { return GetPixel(target_, 10 + x, 20 + y); }

    HDC screen_ = nullptr, target_ = nullptr;
    HBITMAP picture_ = nullptr, canvas_ = nullptr;
    HGDIOBJ oldCanvas_ = nullptr;
};

TEST_F(PagePictureDrawing, ReadsTheBitmapAsBottomUpRows) {
    BITMAPINFOHEADER header{};
    std::vector<BYTE> bits;
    ASSERT_TRUE(ReadBits24(target_, picture_, &header, &bits));
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biSizeImage, 120u * kSize);
    ASSERT_GE(bits.size(), size_t(header.biSizeImage));
    // The mark's rows 8..11 from the top are rows 28..31 from the bottom.
    EXPECT_EQ(bits[size_t(30 * 120 + 9 * 3)], 0);
    EXPECT_EQ(bits[size_t(9 * 120 + 9 * 3)], 128);
    EXPECT_FALSE(ReadBits24(target_, nullptr, &header, &bits));
    EXPECT_TRUE(bits.empty());
}

TEST_F(PagePictureDrawing, AsItIsFillsTheRectangleWithThePictureOnWhite) {
    ASSERT_TRUE(DrawPagePicture(target_, picture_, 10, 20, 60, 70, PAGE_PICTURE_UNCHANGED, FALSE, 100));
    EXPECT_EQ(Drawn(9, 9), RGB(0, 0, 0));
    EXPECT_EQ(Drawn(20, 20), RGB(128, 128, 128));
    EXPECT_EQ(Drawn(45, 45), RGB(255, 255, 255));   // beyond the picture, inside the rectangle
    EXPECT_EQ(GetPixel(target_, 61, 71), RGB(0, 255, 0));  // outside the rectangle
}

TEST_F(PagePictureDrawing, HalfTurnMovesTheCornerMarkToTheOppositeCorner) {
    ASSERT_TRUE(DrawPagePicture(target_, picture_, 10, 20, 60, 70, PAGE_PICTURE_UNCHANGED, TRUE, 100));
    EXPECT_EQ(Drawn(9, 9), RGB(128, 128, 128));
    EXPECT_EQ(Drawn(kSize - 1 - 9, kSize - 1 - 9), RGB(0, 0, 0));
    EXPECT_EQ(Drawn(kSize - 1 - 8, kSize - 1 - 11), RGB(0, 0, 0));
    EXPECT_EQ(Drawn(kSize - 1 - 7, kSize - 1 - 9), RGB(128, 128, 128));
}

struct LevelCase {
    const char* name;
    int level;
    BYTE grey;  // the sheet's grey as drawn
};
const LevelCase kLevels[] = {
    {"BelowZeroIsLighter", -1, 248}, {"ZeroIsLighter", PAGE_PICTURE_LIGHTER, 248},
    {"OneIsUnchanged", PAGE_PICTURE_UNCHANGED, 128}, {"TwoIsDarker", PAGE_PICTURE_DARKER, 88},
    {"AboveTwoIsDarker", 7, 88},
};
class PagePictureLevel : public PagePictureDrawing, public testing::WithParamInterface<LevelCase> {};
TEST_P(PagePictureLevel, ShiftsTheSheetsGreyButNotItsFrame) {
    ASSERT_TRUE(DrawPagePicture(target_, picture_, 10, 20, 60, 70, GetParam().level, FALSE, 100));
    const BYTE g = GetParam().grey;
    EXPECT_EQ(Drawn(20, 20), RGB(g, g, g));
    EXPECT_EQ(Drawn(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(Drawn(20, kSize - 1), RGB(128, 128, 128));
}
INSTANTIATE_TEST_SUITE_P(All, PagePictureLevel, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// At half size the picture takes the top-left quarter of its full area,
// whose outline is drawn in black; its own frame is white.
TEST_F(PagePictureDrawing, HalfScaleDrawsSmallerInsideAnOutlineOfTheFullSize) {
    ASSERT_TRUE(DrawPagePicture(target_, picture_, 10, 20, 60, 70, PAGE_PICTURE_UNCHANGED, FALSE, 50));
    EXPECT_EQ(Drawn(10, 10), RGB(128, 128, 128));
    EXPECT_EQ(Drawn(5, 5), RGB(0, 0, 0));  // the mark at 8..11, halved
    EXPECT_EQ(Drawn(25, 25), RGB(255, 255, 255));
    EXPECT_EQ(Drawn(0, 20), RGB(0, 0, 0));
    EXPECT_EQ(Drawn(kSize - 1, 30), RGB(0, 0, 0));
    EXPECT_EQ(Drawn(30, kSize - 1), RGB(0, 0, 0));
    EXPECT_EQ(Drawn(kSize, 30), RGB(255, 255, 255));
}

TEST_F(PagePictureDrawing, NoBitmapLeavesTheRectangleBlank) {
    EXPECT_FALSE(DrawPagePicture(target_, nullptr, 10, 20, 60, 70, PAGE_PICTURE_DARKER, TRUE, 150));
    EXPECT_EQ(Drawn(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(Drawn(49, 49), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(target_, 9, 19), RGB(0, 255, 0));
}

}  // namespace
}  // namespace tam::test
