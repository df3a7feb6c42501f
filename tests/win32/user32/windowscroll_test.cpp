// A window's own scroll bars (SB_HORZ, SB_VERT): their values, the bar
// showing and hiding with the range, the client area beside them, hit
// testing, and a list box that keeps its bar in step with its items.
#include "win32/user32/control_fixture.h"
#include "win32/user32/picture_fixture.h"

namespace tam::test {
namespace {

// Helpers read a window's client rectangle, all of one bar's values, and whether a bar's style bit
// is set.
class WindowScroll : public ControlTest {
protected:
    static RECT Client(HWND hwnd) {
        RECT rect{};
        GetClientRect(hwnd, &rect);
        return rect;
    }
    // The EXPECT inside reports a failed read at the test that made it; on failure the zeroed
    // structure comes back.
    static SCROLLINFO Info(HWND hwnd, int bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(hwnd, bar, &info));
        return info;
    }
    // The style bit follows the bar being shown or hidden, so it tells whether a bar takes room
    // from the client area.
    static bool Shows(HWND hwnd, DWORD bit) { return (GetWindowLongW(hwnd, GWL_STYLE) & bit) != 0; }
};

TEST_F(WindowScroll, BarShowsWhileTheRangeIsMoreThanAPage) {
    HWND plain = Make(WS_CHILD | WS_VISIBLE, parent, 1, u"", 0, RECT{0, 0, 120, 90});
    HWND both = Make(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, parent, 2, u"", 0, RECT{0, 0, 120, 90});
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // Each shown bar narrows the client area by its system width, here on the right for the
    // vertical bar and at the bottom for the horizontal one.
    EXPECT_EQ(Client(both).right, Client(plain).right - cx);
    EXPECT_EQ(Client(both).bottom, Client(plain).bottom - cy);
    int min = -1, max = -1;
    EXPECT_TRUE(GetScrollRange(both, SB_VERT, &min, &max));
    EXPECT_EQ(min, 0);
    // A new bar's range is 0..100.
    EXPECT_EQ(max, 100);

    // The steps apply in order to the same vertical bar, each keeping what the last left; nPage is
    // clamped to the range's size, so 20 over 0..9 becomes 10, and nPos to max - page + 1, so 95
    // with 0..99 and page 10 becomes 90.
    struct Step {
        const char* name;
        SCROLLINFO set;
        bool shown;
        UINT page;  // as kept
        int pos;
    } const steps[] = {
        {"pageCoversRange", {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 9, 20, 0, 0}, false, 10, 0},
        {"positionAloneKeepsItHidden", {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 5, 0}, false, 10, 0},
        {"disableNoScroll", {sizeof(SCROLLINFO), SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 10, 0, 0}, true, 10, 0},
        {"moreThanAPage", {sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 95, 0}, true, 10, 90},
        {"emptyRange", {sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0}, false, 1, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // SetScrollInfo answers the position after clamping.
        EXPECT_EQ(SetScrollInfo(both, SB_VERT, &step.set, TRUE), step.pos);
        EXPECT_EQ(Shows(both, WS_VSCROLL), step.shown);
        EXPECT_TRUE(Shows(both, WS_HSCROLL));
        EXPECT_EQ(Client(both).right, Client(plain).right - (step.shown ? cx : 0));
        SCROLLINFO kept = Info(both, SB_VERT);  // a hidden bar keeps its values
        EXPECT_EQ(kept.nPage, step.page);
        EXPECT_EQ(kept.nPos, step.pos);
    }
    // The page of 1 left by the last step no longer covers 0..50, so the bar shows again.
    EXPECT_EQ(SetScrollRange(both, SB_VERT, 0, 50, FALSE), TRUE);
    EXPECT_TRUE(Shows(both, WS_VSCROLL));
    EXPECT_EQ(SetScrollPos(both, SB_VERT, 30, FALSE), 0);  // the position before
    EXPECT_EQ(GetScrollPos(both, SB_VERT), 30);

    // The bars are parts of the frame for the mouse.
    RECT window{};
    GetWindowRect(both, &window);
    // Points two pixels inside the right edge and the bottom edge fall on the bars, and a point
    // near the top-left falls in the client area.
    EXPECT_EQ(SendMessageW(both, WM_NCHITTEST, 0, MAKELPARAM(window.right - 2, window.top + 10)), HTVSCROLL);
    EXPECT_EQ(SendMessageW(both, WM_NCHITTEST, 0, MAKELPARAM(window.left + 10, window.bottom - 2)), HTHSCROLL);
    EXPECT_EQ(SendMessageW(both, WM_NCHITTEST, 0, MAKELPARAM(window.left + 10, window.top + 10)), HTCLIENT);

    // The preset error shows that GetScrollInfo sets its own: a window with no bars fails with
    // ERROR_NO_SCROLLBARS.
    SetLastError(0xdeadbeef);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SCROLLBARS));
}

TEST_F(WindowScroll, ShowScrollBarGivesAWindowItsBars) {
    HWND plain = Make(WS_CHILD | WS_VISIBLE, parent, 1, u"", 0, RECT{0, 0, 120, 90});
    const RECT before = Client(plain);
    EXPECT_TRUE(ShowScrollBar(plain, SB_VERT, TRUE));
    EXPECT_TRUE(Shows(plain, WS_VSCROLL));
    EXPECT_FALSE(Shows(plain, WS_HSCROLL));
    EXPECT_EQ(Client(plain).right, before.right - GetSystemMetrics(SM_CXVSCROLL));
    // ShowScrollBar adds the style bit and takes the bar's width from the client area; the new bar
    // gets the 0..100 range.
    EXPECT_EQ(Info(plain, SB_VERT).nMax, 100);  // a new bar's range
    // Hidden again, the bar keeps its values and SetScrollInfo may show it.
    EXPECT_TRUE(ShowScrollBar(plain, SB_BOTH, FALSE));
    EXPECT_FALSE(Shows(plain, WS_VSCROLL));
    EXPECT_EQ(Client(plain).right, before.right);
    SCROLLINFO range{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 49, 10, 0, 0};
    // The range 0..49 with a page of 10 is more than a page, so this call shows the horizontal bar
    // that SB_BOTH had hidden.
    SetScrollInfo(plain, SB_HORZ, &range, TRUE);
    EXPECT_TRUE(Shows(plain, WS_HSCROLL));
    EXPECT_EQ(Info(plain, SB_HORZ).nMax, 49);
    SetLastError(0);
    // 7 names none of the bars and fails with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(ShowScrollBar(plain, 7, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DestroyWindow(plain);
    EXPECT_FALSE(ShowScrollBar(plain, SB_VERT, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowScroll, ListBoxBarFollowsItsItemsAndTopIndex) {
    // LBS_NOINTEGRALHEIGHT keeps the client height as given, so perPage is the number of whole
    // items that fit in it.
    HWND list = Control(u"ListBox", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 7, u"", RECT{10, 10, 130, 110});
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    const int itemHeight = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const int perPage = Client(list).bottom / itemHeight;
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"one"));
    EXPECT_FALSE(Shows(list, WS_VSCROLL)) << "all items show";
    // With 20 items the range becomes 0..19 (items less one), the page is perPage and the position
    // follows the top index.
    for (int i = 0; i < 19; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"more"));
    ASSERT_TRUE(Shows(list, WS_VSCROLL));
    SendMessageW(list, LB_SETTOPINDEX, 5, 0);
    SCROLLINFO info = Info(list, SB_VERT);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 19);
    EXPECT_EQ(info.nPage, UINT(perPage));
    EXPECT_EQ(info.nPos, 5);

    // The bar is drawn right of the items: arrows and track in the frame.
    HBITMAP shot = w32::CaptureWindow(list);
    ASSERT_NE(shot, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, shot);
    RECT window{};
    GetWindowRect(list, &window);
    // The column halfway across a bar of SM_CXVSCROLL width at the window's right edge; going down
    // it, the track colour and the arrow glyphs' ink are counted.
    const int barX = (window.right - window.left) - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2;
    int track = 0, arrowInk = 0;
    for (int y = 0; y < window.bottom - window.top; ++y) {
        COLORREF p = GetPixel(memory, barX, y);
        track += p == GetSysColor(COLOR_SCROLLBAR);
        arrowInk += p == GetSysColor(COLOR_BTNTEXT);
    }
    EXPECT_GT(track, 10);
    EXPECT_GT(arrowInk, 1);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(shot);
    TakePicture(list, "listbox_scrollbar");

    // Emptying the list leaves nothing to scroll, and the bar hides.
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(Shows(list, WS_VSCROLL));
}

TEST_F(WindowScroll, MultiLineEditBarsFollowItsLinesAndStayShown) {
    HWND edit = Control(u"Edit", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 8, u"one", RECT{10, 10, 130, 70});
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    SCROLLINFO info = Info(edit, SB_VERT);
    // One line of text gives a range of 0..0, yet WS_VSCROLL stays set.
    EXPECT_EQ(info.nMax, 0);
    EXPECT_TRUE(Shows(edit, WS_VSCROLL)) << "shown, disabled, while the text fits";
    SetWindowTextW(edit, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10 is a line far wider than the control");
    // Ten lines give a range of 0..9; scrolling by 3 lines moves the position to 3, and the page
    // counts the lines that fit, fewer than 10.
    SendMessageW(edit, EM_LINESCROLL, 0, 3);
    info = Info(edit, SB_VERT);
    EXPECT_EQ(info.nMax, 9);
    EXPECT_EQ(info.nPos, 3);
    EXPECT_GT(info.nPage, 0u);
    EXPECT_LT(info.nPage, 10u);
    info = Info(edit, SB_HORZ);
    // The long tenth line makes the horizontal range wider than the client area, and the page
    // equals the formatting rectangle's width.
    EXPECT_GT(info.nMax, Client(edit).right);
    RECT format{};  // the client area less the font's margins
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_GT(format.right - format.left, Client(edit).right / 2);
    EXPECT_EQ(info.nPage, UINT(format.right - format.left));
}

}  // namespace
}  // namespace tam::test
