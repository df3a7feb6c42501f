// DrawImage on a memory DC: the image's pixels blended over the canvas at
// natural size, stretched into a rectangle, from a source rectangle,
// mirrored; each canvas pixel checked against the blend computed here.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "support/case_names.h"
#include "win32/gdiplus/gdiplus_fixture.h"

using namespace Gdiplus;

namespace tam::test {
namespace {

// The canvas is larger than the 4×3 images, so pixels the drawing must not reach are checked as
// well.
constexpr LONG kWidth = 10, kHeight = 7;
constexpr DWORD kDrawBackground = Rgb(40, 80, 120);

struct DrawCase {
    const char* name;
    int resource;
    const WCHAR* type;
    // Performs the drawing call under test and returns its status.
    std::function<Status(Graphics&, Image*)> draw;
    // The source pixel (x, y) that lands on canvas pixel (cx, cy), or false
    // where the canvas keeps its colour.
    std::function<bool(LONG cx, LONG cy, LONG& x, LONG& y)> source;
};
// Lets gtest print a parameter by its case name.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const DrawCase kDraws[] = {
    {"NaturalSizeAtAPoint", IDR_ALPHA_PNG, u"PNG", [](Graphics& g, Image* i) { return g.DrawImage(i, 2, 1); },
     [](LONG cx, LONG cy, LONG& x, LONG& y) {
         // Canvas (2, 1) shows source (0, 0); anything outside the 4×3 image keeps the background.
         x = cx - 2, y = cy - 1;
         return x >= 0 && x < 4 && y >= 0 && y < 3;
     }},
    {"RealPointRounds", IDR_ALPHA_PNG, u"PNG", [](Graphics& g, Image* i) { return g.DrawImage(i, 1.4f, 0.6f); },
     [](LONG cx, LONG cy, LONG& x, LONG& y) {
         // 1.4 rounds down to 1 and 0.6 rounds up to 1, so the image lands at (1, 1).
         x = cx - 1, y = cy - 1;
         return x >= 0 && x < 4 && y >= 0 && y < 3;
     }},
    {"StretchedTwice", IDR_ALPHA_PNG, u"PNG", [](Graphics& g, Image* i) { return g.DrawImage(i, Rect(1, 0, 8, 6)); },
     [](LONG cx, LONG cy, LONG& x, LONG& y) {
         // An 8×6 target doubles the 4×3 image, and each source pixel fills a 2×2 block; canvas
         // (4, 3) gives (3 / 2, 3 / 2) = (1, 1).
         x = (cx - 1) / 2, y = cy / 2;
         return cx >= 1 && cx < 9 && cy < 6;
     }},
    {"SourceRectangleInPixels", IDR_COLOURS_BMP, u"BMP",
     [](Graphics& g, Image* i) { return g.DrawImage(i, 5, 2, 1, 1, 3, 2, UnitPixel); },
     [](LONG cx, LONG cy, LONG& x, LONG& y) {
         // The 3×2 block from source (1, 1) is copied unscaled to (5, 2), so canvas (5, 2) shows
         // source (1, 1).
         x = cx - 5 + 1, y = cy - 2 + 1;
         return cx >= 5 && cx < 8 && cy >= 2 && cy < 4;
     }},
    {"SourceToDestinationWithAttributes", IDR_COLOURS_BMP, u"BMP",
     [](Graphics& g, Image* i) {
         ImageAttributes none;
         // An empty ImageAttributes changes nothing; the 2×3 source at (2, 0) is doubled into 4×6,
         // so canvas (3, 5) shows (2 + 1, 2) = (3, 2).
         return g.DrawImage(i, Rect(0, 0, 4, 6), 2, 0, 2, 3, UnitPixel, &none);
     },
     [](LONG cx, LONG cy, LONG& x, LONG& y) {
         x = 2 + cx / 2, y = cy / 2;
         return cx < 4 && cy < 6;
     }},
    {"MirroredLeftToRight", IDR_COLOURS_BMP, u"BMP", [](Graphics& g, Image* i) { return g.DrawImage(i, 4, 0, -4, 3); },
     [](LONG cx, LONG cy, LONG& x, LONG& y) {
         // A width of -4 from x = 4 mirrors the image across columns 0 to 3, so canvas column 0
         // shows source column 3.
         x = 3 - cx, y = cy;
         return cx < 4 && cy < 3;
     }},
    {"FlippedSource", IDR_COLOURS_BMP, u"BMP",
     [](Graphics& g, Image* i) { return g.DrawImage(i, RectF(0, 0, 4, 3), 0, 3, 4, -3, UnitPixel); },
     [](LONG cx, LONG cy, LONG& x, LONG& y) {
         // A source height of -3 from y = 3 flips the rows, so canvas row 0 shows source row 2.
         x = cx, y = 2 - cy;
         return cx < 4 && cy < 3;
     }},
    {"SourcePartlyOutsideIsTransparent", IDR_COLOURS_BMP, u"BMP",
     [](Graphics& g, Image* i) { return g.DrawImage(i, 0, 0, 2, 1, 4, 2, UnitPixel); },
     [](LONG cx, LONG cy, LONG& x, LONG& y) {
         // The 4-wide source from x = 2 runs two columns past the 4-wide image; canvas columns 2
         // and 3 would show source columns 4 and 5, which draw nothing, so they return false.
         x = cx + 2, y = cy + 1;
         return cx < 2 && cy < 2;
     }},
};

class DrawImage : public GdiplusTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(DrawImage, BlendsTheSourcePixelsOverTheCanvas) {
    const DrawCase& c = GetParam();
    auto image = ResourceBitmap(c.resource, c.type);
    ASSERT_EQ(image->GetLastStatus(), Ok);
    // Decoded pixels in rows, indexed as y * width + x below.
    const std::vector<DWORD> pixels = PixelsOf(*image);
    const LONG width = LONG(image->GetWidth());
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(kDrawBackground);
    Graphics graphics(canvas.dc());
    ASSERT_EQ(graphics.GetLastStatus(), Ok);
    EXPECT_EQ(c.draw(graphics, image.get()), Ok);
    for (LONG cy = 0; cy < kHeight; ++cy)
        for (LONG cx = 0; cx < kWidth; ++cx) {
            LONG x = 0, y = 0;
            DWORD expected = kDrawBackground;
            if (c.source(cx, cy, x, y))
                expected = (x < width && y < LONG(image->GetHeight())) ? BlendOver(pixels[y * width + x], kDrawBackground)
                                                                       : kDrawBackground;
            EXPECT_EQ(canvas.At(cx, cy), expected) << "at " << cx << "," << cy;
        }
}

INSTANTIATE_TEST_SUITE_P(All, DrawImage, testing::ValuesIn(kDraws),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts each call through the pointer it is given, and returns TRUE to ask for the drawing to
// stop.
BOOL CALLBACK AbortAlways(VOID* asked) {
    ++*static_cast<int*>(asked);
    return TRUE;
}

// What is not drawn leaves the canvas as it was.
TEST_F(GdiplusTest, RefusedDrawingsLeaveTheCanvas) {
    auto image = ResourceBitmap(IDR_COLOURS_BMP, u"BMP");
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(kDrawBackground);
    Graphics graphics(canvas.dc());
    EXPECT_EQ(graphics.DrawImage(image.get(), Rect(0, 0, 4, 3), 0, 0, 4, 3, UnitInch), NotImplemented);
    int asked = 0;
    EXPECT_EQ(graphics.DrawImage(image.get(), Rect(0, 0, 4, 3), 0, 0, 4, 3, UnitPixel, nullptr, AbortAlways, &asked),
              Aborted);
    // The callback is asked once, before any pixel is drawn.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(graphics.DrawImage(nullptr, 0, 0), InvalidParameter);
    EXPECT_EQ(graphics.DrawImage(image.get(), Rect(0, 0, 0, 3)), Ok);
    EXPECT_EQ(graphics.GetLastStatus(), InvalidParameter);
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) ASSERT_EQ(canvas.At(x, y), kDrawBackground) << x << "," << y;
}

// The DC's clipping applies.
TEST_F(GdiplusTest, DrawingKeepsToTheClipRegion) {
    auto image = ResourceBitmap(IDR_COLOURS_BMP, u"BMP");
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(kDrawBackground);
    // GDI's clip rectangle excludes its right and bottom edges, so only (1, 1) and (2, 1) stay
    // drawable; it is set on the DC before the Graphics is made over it.
    ASSERT_NE(IntersectClipRect(canvas.dc(), 1, 1, 3, 2), ERROR);
    Graphics graphics(canvas.dc());
    EXPECT_EQ(graphics.DrawImage(image.get(), 0, 0), Ok);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.At(x, y), (y == 1 && (x == 1 || x == 2)) ? kBmpPixels[y * 4 + x] : kDrawBackground)
                << x << "," << y;
}

// A source rectangle of more pixels than the layer holds in one image is
// refused as memory GDI+ cannot have, before anything is drawn; the widest
// and most negative sizes too.
TEST_F(GdiplusTest, HugeSourceRectangleIsOutOfMemory) {
    auto image = ResourceBitmap(IDR_COLOURS_BMP, u"BMP");
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(kDrawBackground);
    Graphics graphics(canvas.dc());
    const Rect target(0, 0, 4, 3);
    // Every one of these sizes asks for far more pixels than can be held, and each is refused
    // before the canvas changes.
    EXPECT_EQ(graphics.DrawImage(image.get(), target, 0, 0, INT_MAX, INT_MAX, UnitPixel), OutOfMemory);
    EXPECT_EQ(graphics.DrawImage(image.get(), target, 0, 0, INT_MIN, 3, UnitPixel), OutOfMemory);
    EXPECT_EQ(graphics.DrawImage(image.get(), target, 0, 0, 3, INT_MIN, UnitPixel), OutOfMemory);
    // A 20000 by -20000 rectangle covers 4 × 10^8 pixels, whatever its sign.
    EXPECT_EQ(graphics.DrawImage(image.get(), target, 0, 0, 20000, -20000, UnitPixel), OutOfMemory);
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) ASSERT_EQ(canvas.At(x, y), kDrawBackground) << x << "," << y;
}

// A destination whose corners lie beyond 32-bit coordinates fails without
// drawing: REAL coordinates (or no number) as ValueOverflow, whole ones
// as GDI's failure.
TEST_F(GdiplusTest, DestinationBeyond32BitsFailsWithoutDrawing) {
    auto image = ResourceBitmap(IDR_COLOURS_BMP, u"BMP");
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(kDrawBackground);
    Graphics graphics(canvas.dc());
    // The edges at -2e9 and 2e9 fit in 32 bits, but the 4e9 width does not.
    EXPECT_EQ(graphics.DrawImage(image.get(), RectF(-2e9f, 0, 4e9f, 3)), ValueOverflow);
    EXPECT_EQ(graphics.DrawImage(image.get(), RectF(0, 0, std::nanf(""), 3)), ValueOverflow);
    // 3e9 is beyond INT_MAX, which is about 2.147e9.
    EXPECT_EQ(graphics.DrawImage(image.get(), 3e9f, 0.0f), ValueOverflow);
    EXPECT_EQ(graphics.DrawImage(image.get(), RectF(0, 0, 4, 3), 0.0f, -3e9f, 4.0f, 3.0f, UnitPixel), ValueOverflow);
    SetLastError(0);
    EXPECT_EQ(graphics.DrawImage(image.get(), -5, 0, INT_MIN, 3), Win32Error);  // mirrored from below INT_MIN
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // 10 + INT_MAX overflows for both the right and the bottom edge.
    EXPECT_EQ(graphics.DrawImage(image.get(), 10, 10, INT_MAX, INT_MAX), Win32Error);
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) ASSERT_EQ(canvas.At(x, y), kDrawBackground) << x << "," << y;
}

TEST_F(GdiplusTest, GraphicsNeedsADeviceContext) {
    auto image = ResourceBitmap(IDR_COLOURS_BMP, u"BMP");
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // A null handle and a brush handle, neither of them a DC, both fail at construction, and
    // drawing through them fails too.
    for (HDC notADC : {HDC(nullptr), reinterpret_cast<HDC>(brush)}) {
        Graphics graphics(notADC);
        EXPECT_EQ(graphics.GetLastStatus(), InvalidParameter);
        EXPECT_EQ(graphics.DrawImage(image.get(), 0, 0), InvalidParameter);
    }
    DeleteObject(brush);
    HDC memory = CreateCompatibleDC(nullptr);
    std::unique_ptr<Graphics> fromDC(Graphics::FromHDC(memory));
    EXPECT_EQ(fromDC->GetLastStatus(), Ok);
    // The Graphics is destroyed before DeleteDC, so it never outlives its DC.
    fromDC.reset();
    DeleteDC(memory);
}

}  // namespace
}  // namespace tam::test
