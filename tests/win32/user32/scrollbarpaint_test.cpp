// What scroll-bar controls look like: the arrows at the ends, the track in
// the parent's WM_CTLCOLORSCROLLBAR brush, and the thumb placed by the
// position and sized by the page, read back along the bar's middle line.
#include "win32/user32/controlpaint_fixture.h"

namespace tam::test {
namespace {

constexpr int kLength = 200, kThickness = 17;

struct BarLook {
    const char* name;
    bool vertical;
    int min, max;
    UINT page;
    int pos;
    bool disabled;
    // The thumb along the track: -1 none; else where its start and end are
    // (0 at the track's start, 1000 at its end), within a pixel or two.
    int start, end;
};

const BarLook kBars[] = {
    {"atStart", false, 0, 99, 25, 0, false, 0, 250},
    {"atEnd", false, 0, 99, 25, 75, false, 750, 1000},
    {"middleVertical", true, 0, 99, 50, 25, false, 250, 750},
    {"emptyRange", false, 0, 0, 0, 0, false, -1, -1},
    {"disabled", true, 0, 99, 25, 0, true, -1, -1},
};

// The thumb's extent along the bar's middle line: the first and last pixel
// of the track that is not the track's colour; false when there is none.
bool FindThumb(HWND bar, bool vertical, COLORREF trackColor, int& first, int& last) {
    first = last = -1;
    for (int at = kThickness; at < kLength - kThickness; ++at) {
        COLORREF c = vertical ? ControlPaintTest::Pixel(bar, kThickness / 2, at)
                              : ControlPaintTest::Pixel(bar, at, kThickness / 2);
        if (c == trackColor) continue;
        if (first < 0) first = at;
        last = at;
    }
    return first >= 0;
}

TEST_F(ControlPaintTest, ScrollBarsShowPositionPageAndState) {
    std::vector<HWND> bars;
    for (size_t i = 0; i < std::size(kBars); ++i) {
        const BarLook& b = kBars[i];
        const int across = 8 + int(i) * (kThickness + 8), down = 60 + int(i) * (kThickness + 6);
        RECT rect = b.vertical ? RECT{across, 60, across + kThickness, 60 + kLength}
                               : RECT{180, down, 180 + kLength, down + kThickness};
        HWND bar = Make(u"ScrollBar", b.vertical ? SBS_VERT : SBS_HORZ, u"", rect, 100 + int(i));
        SCROLLINFO info{sizeof(info), SIF_ALL, b.min, b.max, b.page, b.pos, 0};
        SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
        if (b.disabled) EnableWindow(bar, FALSE);
        bars.push_back(bar);
    }
    Paint();
    const COLORREF track = GetSysColor(COLOR_SCROLLBAR);
    const int trackLength = kLength - 2 * kThickness;
    for (size_t i = 0; i < std::size(kBars); ++i) {
        const BarLook& b = kBars[i];
        SCOPED_TRACE(b.name);
        int first = 0, last = 0;
        bool found = FindThumb(bars[i], b.vertical, track, first, last);
        // The arrows' triangles: dark when the bar works, grey when disabled.
        RECT arrow{0, 0, kThickness, kThickness};
        EXPECT_GT(Count(bars[i], arrow, GetSysColor(b.disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT)), 3);
        if (b.start < 0) {
            EXPECT_FALSE(found) << first << ".." << last;
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_NEAR(first - kThickness, b.start * trackLength / 1000, 2);
        EXPECT_NEAR(last + 1 - kThickness, b.end * trackLength / 1000, 2);
    }
}

// Held parts and the parent's brush: an arrow held by the mouse is drawn
// pushed, the track held before the thumb is drawn dark, and the track takes
// the brush the parent answers.
TEST_F(ControlPaintTest, ScrollBarsShowTheHeldPartAndTheParentsBrush) {
    const COLORREF paper = RGB(180, 200, 255);
    HBRUSH brush = CreateSolidBrush(paper);  // the machine's to free
    TheHook() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd != parent || message != WM_CTLCOLORSCROLLBAR) return std::nullopt;
        return reinterpret_cast<LRESULT>(brush);
    };
    HWND bar = Make(u"ScrollBar", SBS_HORZ, u"", RECT{10, 10, 10 + kLength, 10 + kThickness});
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 99, 10, 50, 0};
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    Paint();
    int first = 0, last = 0;
    ASSERT_TRUE(FindThumb(bar, false, paper, first, last));
    EXPECT_EQ(Pixel(bar, kThickness + 2, kThickness / 2), paper);
    // A raised arrow has the light edge at its top left, a pushed one the
    // flat shadow line.
    EXPECT_EQ(Pixel(bar, 0, 0), GetSysColor(COLOR_3DLIGHT));

    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Paint();
    EXPECT_EQ(Pixel(bar, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Paint();
    EXPECT_EQ(Pixel(bar, 0, 0), GetSysColor(COLOR_3DLIGHT));

    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kThickness + 2, 5));
    Paint();
    EXPECT_EQ(Pixel(bar, kThickness + 2, kThickness / 2), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(bar, kLength - kThickness - 2, kThickness / 2), paper);  // after the thumb: not held
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(kThickness + 2, 5));
    Paint();
    EXPECT_EQ(Pixel(bar, kThickness + 2, kThickness / 2), paper);
    TheHook() = nullptr;
}

}  // namespace
}  // namespace tam::test
