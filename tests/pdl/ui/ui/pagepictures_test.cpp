// A page's pictures: a bitmap's size and a bitmap stretched over a
// rectangle of a DC.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "ui/ui/pagepictures.h"
#include "ui/ui/resdll.h"

namespace tam::test {
namespace {

class PagePictures : public MachineTest {};

TEST_F(PagePictures, BitmapSizeIsItsPixelsAndNothingForNoBitmap) {
    HBITMAP bitmap = CreateBitmap(7, 5, 1, 32, nullptr);
    LONG width = -1, height = -1;
    EXPECT_TRUE(GetBitmapSize(bitmap, &width, &height));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 5);
    EXPECT_FALSE(GetBitmapSize(nullptr, &width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    DeleteObject(bitmap);
}

// A 2 x 2 picture (red left column, blue right) stretched over 20 x 10
// pixels fills the rectangle, each column half its width, and leaves the
// DC white on black text.
TEST_F(PagePictures, StretchedBitmapFillsTheRectangle) {
    // Tests that set the language flags do it in a process of their own: a
    // right-to-left interface here would take a wider source.
    ASSERT_FALSE(IsRightToLeftLanguage()) << "a right-to-left interface is in force in this process";
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 2, 2);
    HGDIOBJ old = SelectObject(source, picture);
    for (int y = 0; y < 2; ++y) {
        SetPixel(source, 0, y, RGB(255, 0, 0));
        SetPixel(source, 1, y, RGB(0, 0, 255));
    }
    SelectObject(source, old);
    DeleteDC(source);

    HDC target = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 40, 20);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldCanvas = SelectObject(target, canvas);
    RECT all{0, 0, 40, 20};
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(DrawBitmapStretched(target, picture, 5, 5, 25, 15), 1);
    EXPECT_EQ(GetPixel(target, 6, 6), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(target, 14, 14), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(target, 16, 6), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(target, 24, 14), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(target, 4, 4), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(target, 25, 15), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(target), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(target), RGB(0, 0, 0));
    EXPECT_EQ(GetStretchBltMode(target), COLORONCOLOR);
    SelectObject(target, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(target);
    DeleteObject(picture);
}

}  // namespace
}  // namespace tam::test
