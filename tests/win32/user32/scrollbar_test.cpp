// The "ScrollBar" class and the scroll functions on SB_CTL: range, page and
// position kept as Windows keeps them, and the requests a person's clicks
// send to the parent.
#include "support/case_names.h"
#include "win32/user32/control_fixture.h"

namespace tam::test {
namespace {

// Passed as the wParam of every button-down and mouse-move below, so the bar sees the left button
// held for the whole press or drag.
constexpr WPARAM kLeftButton = 0x0001;  // MK_LBUTTON

// Bars are made through ControlTest's Control helper with ID 11 and no text; the tests below read
// back every scroll field through Info.
class ScrollBar : public ControlTest {
protected:
    // A 200 x 20 horizontal bar (or 20 x 200 vertical): 20-pixel arrows at
    // both ends and a 160-pixel track between them.
    HWND MakeBar(DWORD style = SBS_HORZ) {
        // SBS_HORZ is zero, so only the SBS_VERT bit picks the vertical rectangle. Either way the
        // bar is 200 long and 20 thick, so along the bar 0..19 is the first arrow, 20..179 the
        // track and 180..199 the last arrow; the click and drag coordinates below rely on this.
        RECT rect = (style & SBS_VERT) ? RECT{10, 10, 30, 210} : RECT{10, 10, 210, 30};
        return Control(u"ScrollBar", style, 11, u"", rect);
    }
    // SIF_ALL asks for range, page, position and tracking position in one call. cbSize must be
    // exactly sizeof(SCROLLINFO), as the badSize case shows. A failed read is recorded, but the
    // test goes on with the zeroed fields.
    static SCROLLINFO Info(HWND bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
        return info;
    }
};

TEST_F(ScrollBar, StartsWithAnEmptyRange) {
    HWND bar = MakeBar();
    SCROLLINFO info = Info(bar);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 0);
    EXPECT_EQ(info.nPage, 0u);
    EXPECT_EQ(info.nPos, 0);
    // Preset to -1 so the test can tell that GetScrollRange wrote both values, rather than seeing
    // zeros that were already there.
    int min = -1, max = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
}

// The position stays within min .. max - (page - 1).
struct ClampCase {
    int min, max;
    UINT page;
    int asked, kept;
};
// Each case traced through the rule: {0,100,10,100} gives 100 - 9 = 91. With page 0 the limit is
// max itself, so 150 becomes 100. {10,20,1,5} is raised to min, 10. A page of 101 over 101
// positions leaves 100 - 100 = 0 as the only position.
const ClampCase kClamp[] = {
    {0, 100, 0, 50, 50}, {0, 100, 0, 150, 100}, {0, 100, 0, -5, 0},   {0, 100, 10, 100, 91},
    {0, 100, 10, 91, 91}, {10, 20, 1, 5, 10},   {-50, 50, 0, -60, -50}, {0, 100, 101, 30, 0},
};
// Gives gtest the text it shows for a failing case. The expected position is left out because the
// other fields determine it.
void PrintTo(const ClampCase& c, std::ostream* out) {
    *out << c.min << ".." << c.max << " page " << c.page << " asked " << c.asked;
}
class ScrollBarClamp : public ScrollBar, public testing::WithParamInterface<ClampCase> {};

TEST_P(ScrollBarClamp, SetScrollInfoKeepsThePositionInRange) {
    const ClampCase& c = GetParam();
    HWND bar = MakeBar();
    // The braces fill cbSize, fMask, nMin, nMax, nPage, nPos and nTrackPos in that order.
    // SetScrollInfo answers the position after clamping, not the one asked for.
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.asked, 0};
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), c.kept);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.kept);
    SCROLLINFO got = Info(bar);
    EXPECT_EQ(got.nMin, c.min);
    EXPECT_EQ(got.nMax, c.max);
    EXPECT_EQ(got.nPage, c.page);
    // With no drag under way, the tracking position equals the kept position.
    EXPECT_EQ(got.nTrackPos, c.kept);
}

// SetScrollPos answers the position held before the call. start is read back, not assumed, so the
// check holds wherever setting the range left the position.
TEST_P(ScrollBarClamp, SetScrollPosAnswersThePreviousPosition) {
    const ClampCase& c = GetParam();
    HWND bar = MakeBar();
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE, c.min, c.max, c.page, 0, 0};
    SetScrollInfo(bar, SB_CTL, &info, FALSE);
    int start = GetScrollPos(bar, SB_CTL);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, c.asked, TRUE), start);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.kept);
}
INSTANTIATE_TEST_SUITE_P(All, ScrollBarClamp, testing::ValuesIn(kClamp), tam::test::CaseNames());

TEST_F(ScrollBar, NarrowingTheRangeMovesThePosition) {
    HWND bar = MakeBar();
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 100, FALSE));
    SetScrollPos(bar, SB_CTL, 80, FALSE);
    // SBM_SETRANGE answers the old position when the range moved it.
    EXPECT_EQ(SendMessageW(bar, SBM_SETRANGE, 0, 50), 80);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    // Widening to 0..60 leaves 50 in range, so the position does not move and the answer is 0
    // rather than the position.
    EXPECT_EQ(SendMessageW(bar, SBM_SETRANGE, 0, 60), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    // Only the fields asked for are written.
    SCROLLINFO info{sizeof(info), SIF_POS, 111, 222, 333, 0, 444};
    // The fields outside SIF_POS keep their 111, 222, 333 and 444 presets.
    EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
    EXPECT_EQ(info.nPos, 50);
    EXPECT_EQ(info.nMin, 111);
    EXPECT_EQ(info.nMax, 222);
    EXPECT_EQ(info.nPage, 333u);
    EXPECT_EQ(info.nTrackPos, 444);
}

// Each case feeds the same arguments to SetScrollInfo and GetScrollInfo. bar is the nBar argument;
// badHandle destroys the target before the calls; windowStyle is added to the plain window; error
// is the last error both calls must leave.
struct FailureCase {
    const char* name;
    int bar;
    UINT cbSize;
    UINT mask;
    bool badHandle;
    DWORD windowStyle;
    DWORD error;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
// badSize is 4 bytes over the struct, and badBar passes 7 as the bar. noOwnBars asks a plain
// window for SB_VERT when it has no WS_VSCROLL, because windowStyle is 0 in every case.
const FailureCase kFailures[] = {
    {"badHandle", SB_CTL, sizeof(SCROLLINFO), SIF_ALL, true, 0, ERROR_INVALID_WINDOW_HANDLE},
    {"badSize", SB_CTL, sizeof(SCROLLINFO) + 4, SIF_ALL, false, 0, ERROR_INVALID_PARAMETER},
    {"badMask", SB_CTL, sizeof(SCROLLINFO), 0x100, false, 0, ERROR_INVALID_PARAMETER},
    {"badBar", 7, sizeof(SCROLLINFO), SIF_ALL, false, 0, ERROR_INVALID_PARAMETER},
    {"noOwnBars", SB_VERT, sizeof(SCROLLINFO), SIF_ALL, false, 0, ERROR_NO_SCROLLBARS},
};
class ScrollInfoFailure : public ScrollBar, public testing::WithParamInterface<FailureCase> {};

TEST_P(ScrollInfoFailure, FailsWithTheLastError) {
    const FailureCase& c = GetParam();
    // SB_CTL cases act on a scroll-bar control. The others act on a plain child of parent, ID 3,
    // made by Make.
    HWND target = c.bar == SB_CTL ? MakeBar() : Make(WS_CHILD | WS_VISIBLE | c.windowStyle, parent, 3);
    if (c.badHandle) {
        DestroyWindow(target);
    }
    SCROLLINFO info{c.cbSize, c.mask, 0, 10, 0, 3, 0};
    // SetScrollInfo's 0 is also a valid position, so only a last error changed from the sentinel
    // shows the failure.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetScrollInfo(target, c.bar, &info, FALSE), 0);
    EXPECT_EQ(GetLastError(), c.error);
    // Reset so GetScrollInfo's error is not simply left over from SetScrollInfo.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetScrollInfo(target, c.bar, &info));
    EXPECT_EQ(GetLastError(), c.error);
}
INSTANTIATE_TEST_SUITE_P(All, ScrollInfoFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBar, TooWideARangeIsRefused) {
    HWND bar = MakeBar();
    SetLastError(0xdeadbeef);
    // The span 0x7FFFFFFF - (-10) does not fit in an int, so the range is refused with its own
    // error code.
    EXPECT_FALSE(SetScrollRange(bar, SB_CTL, -10, 0x7FFFFFFF, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_SCROLLBAR_RANGE));
}

// --- A person's clicks ---------------------------------------------------------

// Range 0..100 with a page of 10 at position 50: the thumb sits in the
// middle of the track, so both sides of it can be clicked.
struct ClickCase {
    // request is the code the parent must hear first. With range 0..100, page 10 and position 50,
    // 5 and 195 fall on the arrows, and 30 and 170 fall in the track before and after the thumb.
    DWORD style;
    int along;  // the click's distance from the bar's start
    int request;
};
const ClickCase kClicks[] = {
    {SBS_HORZ, 5, SB_LINELEFT},    {SBS_HORZ, 195, SB_LINERIGHT}, {SBS_HORZ, 30, SB_PAGELEFT},
    {SBS_HORZ, 170, SB_PAGERIGHT}, {SBS_VERT, 5, SB_LINEUP},      {SBS_VERT, 195, SB_LINEDOWN},
    {SBS_VERT, 30, SB_PAGEUP},     {SBS_VERT, 170, SB_PAGEDOWN},
};
void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << ((c.style & SBS_VERT) ? "vertical at " : "horizontal at ") << c.along;
}
class ScrollBarClick : public ScrollBar, public testing::WithParamInterface<ClickCase> {};

TEST_P(ScrollBarClick, SendsTheRequestThenEndScroll) {
    const ClickCase& c = GetParam();
    HWND bar = MakeBar(c.style);
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
    SetScrollInfo(bar, SB_CTL, &info, FALSE);
    // 10 is the middle of the 20-pixel thickness. MAKELPARAM puts x in the low word, so the along
    // distance goes in y for a vertical bar.
    LPARAM point = (c.style & SBS_VERT) ? MAKELPARAM(10, c.along) : MAKELPARAM(c.along, 10);
    UINT message = (c.style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    ClearLog();
    SendMessageW(bar, WM_LBUTTONDOWN, kLeftButton, point);
    EXPECT_EQ(GetCapture(), bar);
    SendMessageW(bar, WM_LBUTTONUP, 0, point);
    EXPECT_EQ(GetCapture(), nullptr);
    // The second Notification field is the thumb position, which is 0 for every request other than
    // thumb ones.
    EXPECT_EQ(Heard(), (std::vector<Notification>{{message, 0, c.request, bar}, {message, 0, SB_ENDSCROLL, bar}}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);  // the parent moves the bar, not the bar itself
}
INSTANTIATE_TEST_SUITE_P(All, ScrollBarClick, testing::ValuesIn(kClicks), tam::test::CaseNames());

TEST_F(ScrollBar, DisabledArrowIgnoresTheMouse) {
    HWND bar = MakeBar();
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    // Only the left arrow is disabled. A click on it sends nothing, not even SB_ENDSCROLL, while
    // the right arrow still sends SB_LINERIGHT and SB_ENDSCROLL.
    EXPECT_TRUE(SendMessageW(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0));
    ClearLog();
    SendMessageW(bar, WM_LBUTTONDOWN, kLeftButton, MAKELPARAM(5, 10));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
    SendMessageW(bar, WM_LBUTTONDOWN, kLeftButton, MAKELPARAM(195, 10));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(195, 10));
    EXPECT_EQ(Heard(), (std::vector<Notification>{{WM_HSCROLL, 0, SB_LINERIGHT, bar}, {WM_HSCROLL, 0, SB_ENDSCROLL, bar}}));
}

// Dragging the thumb reports each new position; the bar keeps its own
// position until the parent sets it, while the tracking position follows.
TEST_F(ScrollBar, DraggingTheThumbTracksAndEndsWithItsPosition) {
    HWND bar = MakeBar();
    // With 0..100 and a page of 10, the highest position is 100 - 9 = 91. At position 0 the thumb
    // starts at pixel 20, so 22 grabs it.
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &info, FALSE);
    ClearLog();
    SendMessageW(bar, WM_LBUTTONDOWN, kLeftButton, MAKELPARAM(22, 10));  // on the thumb, at the track's start
    SendMessageW(bar, WM_MOUSEMOVE, kLeftButton, MAKELPARAM(300, 10));  // past the end
    // Reading Info in the middle of the drag shows the tracking position moving on its own while
    // nPos stays put.
    EXPECT_EQ(Info(bar).nTrackPos, 91);
    EXPECT_EQ(Info(bar).nPos, 0);
    // Both 300 and 250 map to 91, so only a change of position sends a new SB_THUMBTRACK.
    SendMessageW(bar, WM_MOUSEMOVE, kLeftButton, MAKELPARAM(250, 10));  // still past it: nothing new
    SendMessageW(bar, WM_MOUSEMOVE, kLeftButton, MAKELPARAM(0, 10));
    SendMessageW(bar, WM_MOUSEMOVE, kLeftButton, MAKELPARAM(400, 10));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(400, 10));
    // The button-down on the thumb sends nothing. The release sends SB_THUMBPOSITION with the last
    // tracked 91, then SB_ENDSCROLL.
    EXPECT_EQ(Heard(), (std::vector<Notification>{{WM_HSCROLL, 91, SB_THUMBTRACK, bar},
                                                  {WM_HSCROLL, 0, SB_THUMBTRACK, bar},
                                                  {WM_HSCROLL, 91, SB_THUMBTRACK, bar},
                                                  {WM_HSCROLL, 91, SB_THUMBPOSITION, bar},
                                                  {WM_HSCROLL, 0, SB_ENDSCROLL, bar}}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    // Once the drag ends, the tracking position falls back to the unchanged nPos of 0.
    EXPECT_EQ(Info(bar).nTrackPos, 0);
}

// Half-way along the thumb's room is half-way through the positions.
TEST_F(ScrollBar, ThumbPositionFollowsThePointerProportionally) {
    HWND bar = MakeBar();
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_POS, 0, 1000, 0, 0, 0};
    SetScrollInfo(bar, SB_CTL, &info, FALSE);
    // A square thumb of 20 pixels leaves 140 pixels of room for 1000 positions.
    SendMessageW(bar, WM_LBUTTONDOWN, kLeftButton, MAKELPARAM(20, 10));
    // The pointer's offset from where it grabbed is scaled by 1000 over 140: 70 pixels is half the
    // room, so 500.
    SendMessageW(bar, WM_MOUSEMOVE, kLeftButton, MAKELPARAM(20 + 70, 10));
    EXPECT_EQ(Info(bar).nTrackPos, 500);
    SendMessageW(bar, WM_MOUSEMOVE, kLeftButton, MAKELPARAM(20 + 14, 10));
    // 14 of 140 pixels is a tenth of the room, so 100.
    EXPECT_EQ(Info(bar).nTrackPos, 100);
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(20 + 14, 10));
}

}  // namespace
}  // namespace tam::test
