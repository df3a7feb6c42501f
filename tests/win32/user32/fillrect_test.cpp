// FillRect, FrameRect and InvertRect on a memory DC, checked pixel by pixel.
#include "win32/gdi32/memory_dc_fixture.h"

using tam::test::MemoryDCTest;
using tam::test::PixelSet;
using tam::test::RectPixels;

namespace {

class BrushRect : public MemoryDCTest {};

constexpr COLORREF kRectRed = RGB(255, 0, 0);

// FillRect paints its rectangle with the brush given, whatever is selected;
// FrameRect a border one pixel wide; InvertRect flips every bit.
TEST_F(BrushRect, FillFrameAndInvertRect) {
    UseBrush(RGB(0, 255, 0));
    HBRUSH red = CreateSolidBrush(kRectRed);
    const RECT box{3, 4, 9, 8};
    EXPECT_NE(FillRect(dc_, &box, red), 0);
    EXPECT_EQ(PixelsOf(kRectRed), RectPixels(3, 4, 9, 8));
    Clear(RGB(255, 255, 255));
    EXPECT_NE(FrameRect(dc_, &box, red), 0);
    PixelSet frame = RectPixels(3, 4, 9, 8);
    for (auto p : RectPixels(4, 5, 8, 7)) frame.erase(p);
    EXPECT_EQ(PixelsOf(kRectRed), frame);
    EXPECT_TRUE(InvertRect(dc_, &box));
    EXPECT_EQ(PixelsOf(RGB(0, 255, 255)), frame);           // red inverted
    EXPECT_EQ(PixelsOf(RGB(0, 0, 0)), RectPixels(4, 5, 8, 7));  // white inverted
    // A system colour index plus one stands for that colour's brush; 25
    // names no colour and so is no brush.
    EXPECT_NE(FillRect(dc_, &box, HBRUSH(uintptr_t(COLOR_HIGHLIGHT + 1))), 0);
    EXPECT_EQ(PixelsOf(RGB(0, 120, 215)), RectPixels(3, 4, 9, 8));
    SetLastError(0);
    EXPECT_EQ(FillRect(dc_, &box, HBRUSH(uintptr_t(25 + 1))), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    DeleteObject(red);
}

// On a DC handle that is none, each fails with ERROR_INVALID_HANDLE and
// paints nothing.
TEST_F(BrushRect, NoDcOrADeletedOne) {
    HDC deleted = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(deleted));
    const RECT rect{0, 0, 4, 4};
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    for (HDC dc : {HDC(nullptr), deleted}) {
        auto check = [&](bool failed, const char* call) {
            EXPECT_TRUE(failed) << call;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << call;
            SetLastError(0);
        };
        SetLastError(0);
        check(FillRect(dc, &rect, brush) == 0, "FillRect");
        check(FrameRect(dc, &rect, brush) == 0, "FrameRect");
        check(!InvertRect(dc, &rect), "InvertRect");
    }
    DeleteObject(brush);
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
