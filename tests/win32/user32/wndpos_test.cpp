// Rectangles, coordinates, SetWindowPos and ShowWindow.
#include "win32/user32/window_fixture.h"

namespace tam::test {
namespace {

using Messages = std::vector<std::string>;

// One frame case: a style pair and a menu flag, with the rectangle AdjustWindowRectEx should
// produce from a 100 by 50 client.
struct AdjustCase {
    const char* name;
    DWORD style;
    DWORD exStyle;
    BOOL menu;
    RECT expected;  // the adjusted rectangle of a client area at 0, 0, 100, 50
};

void PrintTo(const AdjustCase& c, std::ostream* os) { *os << c.name; }

// The frames of a 96-dpi Windows 10 desktop.
const AdjustCase kAdjust[] = {
    {"Overlapped", WS_OVERLAPPEDWINDOW, 0, FALSE, {-8, -31, 108, 58}},
    {"OverlappedWithMenu", WS_OVERLAPPEDWINDOW, 0, TRUE, {-8, -51, 108, 58}},
    {"ModalDialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, FALSE, {-3, -26, 103, 53}},
    {"PopupWithoutFrame", WS_POPUP, 0, FALSE, {0, 0, 100, 50}},
    {"BorderedChild", WS_CHILD | WS_BORDER, 0, FALSE, {-1, -1, 101, 51}},
    {"ClientEdge", WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {-2, -2, 102, 52}},
    {"StaticEdge", WS_CHILD, WS_EX_STATICEDGE, FALSE, {-1, -1, 101, 51}},
    {"ToolWindow", WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW, FALSE, {-8, -31, 108, 58}},
};

// A plain parameterized test without WindowTest, since AdjustWindowRectEx needs no window. For
// example, Overlapped adds 8 on the left, right and bottom and 31 on top. With a menu the top
// grows by 20 more, from -31 to -51. A frameless popup is left unchanged.
class AdjustWindow : public testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustWindow, AddsTheFrame) {
    RECT rect{0, 0, 100, 50};
    // The argument order is style, menu flag, extended style, which differs from the order of the
    // table's fields.
    ASSERT_TRUE(AdjustWindowRectEx(&rect, GetParam().style, GetParam().menu, GetParam().exStyle));
    const RECT& e = GetParam().expected;
    // Comparing vectors makes a failure print all four edges together.
    EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<LONG>({e.left, e.top, e.right, e.bottom}));
}

INSTANTIATE_TEST_SUITE_P(All, AdjustWindow, testing::ValuesIn(kAdjust),
                         [](const auto& info) { return std::string(info.param.name); });

class Geometry : public WindowTest {
protected:
    // The parent is a frameless 400 by 300 popup at 100, 50. The child sits at 10, 20 in the
    // parent's client area, which starts at the parent's window origin because it has no frame.
    // Creation messages are cleared so tests see only their own.
    void SetUp() override {
        WindowTest::SetUp();
        // A frameless popup at 100, 50 and a bordered child at 10, 20 in it.
        parent = Make(WS_POPUP, nullptr, 0, u"", 0, RECT{100, 50, 500, 350});
        child = Make(WS_CHILD | WS_BORDER, parent, 1, u"", 0, RECT{10, 20, 60, 50});
        ASSERT_TRUE(parent && child);
        ClearLog();
    }
    HWND parent = nullptr, child = nullptr;
};

TEST_F(Geometry, RectanglesAndCoordinates) {
    RECT r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    // The parent's 100, 50 plus the child's 10, 20 give 110, 70. The size stays 50 by 30.
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({110, 70, 160, 100}));
    ASSERT_TRUE(GetClientRect(child, &r));
    // WS_BORDER takes one pixel on each side, so 50 by 30 becomes 48 by 28.
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({0, 0, 48, 28}));
    POINT pt{0, 0};
    ASSERT_TRUE(ClientToScreen(child, &pt));
    // The client origin lies one pixel inside the border: 110 + 1 and 70 + 1.
    EXPECT_EQ(std::make_pair(pt.x, pt.y), std::make_pair(LONG(111), LONG(71)));
    ASSERT_TRUE(ScreenToClient(parent, &pt));
    // Subtracting the frameless parent's 100, 50 from 111, 71 gives 11, 21.
    EXPECT_EQ(std::make_pair(pt.x, pt.y), std::make_pair(LONG(11), LONG(21)));
    POINT points[2] = {{0, 0}, {5, 5}};
    // The return value packs the offset applied, 11 in the low word and 21 in the high word.
    // points[0] becomes 11, 21, and points[1] becomes 5 + 11, 5 + 21 = 16, 26.
    EXPECT_EQ(MapWindowPoints(child, parent, points, 2), MAKELONG(11, 21));
    EXPECT_EQ(std::make_pair(points[1].x, points[1].y), std::make_pair(LONG(16), LONG(26)));
    // Only points[0] (11, 21) is mapped, shifted by the parent's 100, 50 to 111, 71.
    EXPECT_EQ(MapWindowPoints(parent, nullptr, points, 1), MAKELONG(100, 50));  // NULL is the screen
    EXPECT_EQ(std::make_pair(points[0].x, points[0].y), std::make_pair(LONG(111), LONG(71)));
}

// Moving and sizing: WM_NCCALCSIZE only when the size changes, then WM_MOVE
// and WM_SIZE from DefWindowProcW's handling of WM_WINDOWPOSCHANGED.
TEST_F(Geometry, MoveWindowMessages) {
    // The size stays 50 by 30 as made, so only the place changes and no WM_NCCALCSIZE or WM_SIZE
    // is expected.
    ASSERT_TRUE(MoveWindow(child, 20, 30, 50, 30, TRUE));  // moved only
    EXPECT_EQ(MessagesOf(child), (Messages{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE"}));
    // 20 + 1 and 30 + 1, for the one-pixel border.
    EXPECT_EQ(First(child, WM_MOVE).lParam, MAKELONG(21, 31));  // the client area's place
    ClearLog();
    ASSERT_TRUE(MoveWindow(child, 20, 30, 80, 40, TRUE));  // sized only
    // A size change alone adds WM_NCCALCSIZE and WM_SIZE, and no WM_MOVE.
    EXPECT_EQ(MessagesOf(child), (Messages{"WM_WINDOWPOSCHANGING", "WM_NCCALCSIZE", "WM_WINDOWPOSCHANGED", "WM_SIZE"}));
    // 80 by 40 minus two border pixels in each direction gives 78 by 38.
    EXPECT_EQ(First(child, WM_SIZE).lParam, MAKELONG(78, 38));
    auto changed = reinterpret_cast<const WINDOWPOS*>(First(child, WM_WINDOWPOSCHANGED).lParam);
    ASSERT_NE(changed, nullptr);
    ClearLog();
    ASSERT_TRUE(MoveWindow(child, 20, 30, 80, 40, TRUE));  // no change at all
    // Repeating the same place and size still sends both position messages, but no WM_MOVE or
    // WM_SIZE.
    EXPECT_EQ(MessagesOf(child), (Messages{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}));
}

TEST_F(Geometry, WindowPosChangingMayAlterTheChange) {
    // The hook overwrites the proposed width in every WM_WINDOWPOSCHANGING it sees.
    TheHook() = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lParam)->cx = 33;
        return std::nullopt;
    };
    ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, 200, 40, SWP_NOMOVE | SWP_NOZORDER));
    RECT r;
    GetWindowRect(child, &r);
    // The width is the hook's 33 instead of the 200 requested. The height keeps the requested 40.
    EXPECT_EQ(r.right - r.left, 33);
    EXPECT_EQ(r.bottom - r.top, 40);
}

struct ShowCase {
    const char* name;
    bool visibleBefore;
    int command;
    BOOL answer;  // whether it was visible
    Messages expected;
    bool visibleAfter;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// Showing an already visible window and hiding an already hidden one send nothing at all.
const ShowCase kShow[] = {
    {"ShowHidden", false, SW_SHOW, FALSE, {"WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}, true},
    {"ShowVisible", true, SW_SHOW, TRUE, {}, true},
    {"HideVisible", true, SW_HIDE, TRUE, {"WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}, false},
    {"HideHidden", false, SW_HIDE, FALSE, {}, false},
    {"ShowNoActivateHidden",
     false,
     SW_SHOWNOACTIVATE,
     FALSE,
     {"WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"},
     true},
    {"ShowNaVisible", true, SW_SHOWNA, TRUE, {}, true},
    // Other commands place a shown window again without WM_SHOWWINDOW.
    {"ShowNormalVisible", true, SW_SHOWNORMAL, TRUE, {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}, true},
};

// Reuses Geometry's parent and bordered child for each case.
class ShowWindowCases : public Geometry, public testing::WithParamInterface<ShowCase> {};

// WM_SHOWWINDOW only when the visibility really changes.
TEST_P(ShowWindowCases, SendsOnlyOnARealChange) {
    const ShowCase& c = GetParam();
    // The parent is shown without activation, so the child's visibility is real (see
    // VisibilityFollowsTheParents). The log is cleared afterwards, so these setup calls do not
    // count.
    ShowWindow(parent, SW_SHOWNA);
    if (c.visibleBefore) ShowWindow(child, SW_SHOWNA);
    ClearLog();
    EXPECT_EQ(ShowWindow(child, c.command), c.answer);
    EXPECT_EQ(MessagesOf(child), c.expected);
    // IsWindowVisible returns a BOOL, so it is compared to FALSE before being matched against the
    // bool.
    EXPECT_EQ(IsWindowVisible(child) != FALSE, c.visibleAfter);
    if (c.visibleBefore != c.visibleAfter) {
        // WM_SHOWWINDOW's wParam is 1 when showing and 0 when hiding, matching the bool converted
        // to WPARAM.
        EXPECT_EQ(First(child, WM_SHOWWINDOW).wParam, WPARAM(c.visibleAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(All, ShowWindowCases, testing::ValuesIn(kShow),
                         [](const auto& info) { return std::string(info.param.name); });

// A visible child of a hidden parent is not visible.
TEST_F(Geometry, VisibilityFollowsTheParents) {
    ShowWindow(child, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(child));
    // The child's WS_VISIBLE bit is set while IsWindowVisible is false, because the parent is
    // still hidden.
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
    ShowWindow(parent, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetActiveWindow(), GetForegroundWindow());  // SW_SHOWNA left the activation alone
    EXPECT_NE(GetActiveWindow(), parent);
}

TEST_F(Geometry, OverlappedWindowClientAreaAndMinMaxInfo) {
    // Raises the minimum tracking size to 300 by 200, larger than the 120 by 80 asked for below.
    TheHook() = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{300, 200};
        return std::nullopt;
    };
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW, nullptr, 0, u"", 0, RECT{0, 0, 120, 80});
    ASSERT_NE(hwnd, nullptr);
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(window.right - window.left, 300);  // raised to the minimum the procedure asked for
    EXPECT_EQ(window.bottom - window.top, 200);
    // The Overlapped frame in the adjust table adds 8 + 8 = 16 across and 31 + 8 = 39 down,
    // leaving a client of 284 by 161.
    EXPECT_EQ(client.right, 300 - 16);
    EXPECT_EQ(client.bottom, 200 - 39);
}

}  // namespace
}  // namespace tam::test
