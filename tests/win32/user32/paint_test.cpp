// Update regions and WM_PAINT: what invalidating, showing and placing
// windows leaves to paint, when the queue gives WM_PAINT, and what
// BeginPaint and UpdateWindow send.
#include "win32/user32/window_fixture.h"

namespace tam::test {
namespace {

// Fixture for the paint tests. Its helpers leave a window with nothing to paint and an empty log,
// so each test sees only the messages its own steps cause.
class Painting : public WindowTest {
protected:
    // A shown top-level window with nothing left to paint.
    HWND MakePainted(DWORD style = WS_POPUP | WS_VISIBLE, RECT rect = RECT{10, 20, 210, 120}) {
        HWND hwnd = Make(style, nullptr, 0, u"", 0, rect);
        EXPECT_TRUE(hwnd);
        // Paints the newly shown window at once. ClearLog then drops the WM_NCPAINT, WM_ERASEBKGND
        // and WM_PAINT this brought, so later checks start from an empty log.
        UpdateWindow(hwnd);
        ClearLog();
        return hwnd;
    }

    static RECT UpdateRect(HWND hwnd) {
        // Every field starts at -1, so a rectangle the call never wrote can be told apart from one
        // it filled.
        RECT r{-1, -1, -1, -1};
        GetUpdateRect(hwnd, &r, FALSE);
        return r;
    }

    // Takes every message the queue gives without waiting, dispatching it;
    // the messages taken, as names.
    static std::vector<std::string> Drain(int most = 20) {
        std::vector<std::string> taken;
        MSG m;
        // PeekMessageW with PM_REMOVE never waits. The count `most` stops the loop when a message
        // keeps coming back, such as a WM_PAINT whose window is never validated.
        while (most-- > 0 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back(MessageName(m.message));
            DispatchMessageW(&m);
        }
        return taken;
    }
};

// Rectangles are compared as "left,top,right,bottom" strings, so a failed check prints both values
// in readable form.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(Painting, ShownWindowIsInvalidWholeAndUpdateWindowPaintsItAtOnce) {
    HWND hwnd = Make(WS_POPUP);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));  // hidden: nothing to paint
    ShowWindow(hwnd, SW_SHOW);
    // The window shown is 200 by 100, and its whole client area becomes invalid.
    EXPECT_EQ(Text(UpdateRect(hwnd)), Text(RECT{0, 0, 200, 100}));
    ClearLog();
    EXPECT_TRUE(UpdateWindow(hwnd));
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<std::string>{"WM_NCPAINT", "WM_ERASEBKGND", "WM_PAINT"}));
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
    ClearLog();
    EXPECT_TRUE(UpdateWindow(hwnd));  // nothing left: nothing sent
    EXPECT_TRUE(Logged().empty());
    EXPECT_TRUE(Drain().empty());
}

TEST_F(Painting, PaintComesAfterPostedMessagesAndBeforeTimers) {
    HWND hwnd = MakePainted();
    // Sets a timer at the minimum period and advances the machine clock 100 ms. The timer is then
    // due before the paint and the post exist, so the order taken shows priority, not arrival: the
    // posted message first, then the paint, then the timer.
    ASSERT_TRUE(SetTimer(hwnd, 7, USER_TIMER_MINIMUM, nullptr));
    machine().TheClock().Advance(100);
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessageW(hwnd, WM_USER, 0, 0);
    // Takes exactly three messages, so the repeating timer cannot add more.
    std::vector<std::string> taken = Drain(3);
    KillTimer(hwnd, 7);
    EXPECT_EQ(taken, (std::vector<std::string>{"WM_USER", "WM_PAINT", "WM_TIMER"}));
}

TEST_F(Painting, PaintStaysUntilTheWindowIsValidated) {
    HWND hwnd = MakePainted();
    // Returning 0 without BeginPaint leaves the update region as it was. Each peek below therefore
    // produces the same WM_PAINT again.
    TheHook() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_PAINT) return 0;  // paints nothing, validates nothing
        return std::nullopt;
    };
    InvalidateRect(hwnd, nullptr, FALSE);
    MSG m;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, UINT(WM_PAINT));
        EXPECT_EQ(m.hwnd, hwnd);
        DispatchMessageW(&m);
    }
    // Once ValidateRect empties the region, no WM_PAINT is left. The paint comes from the
    // non-empty region, not from a queued entry.
    EXPECT_TRUE(ValidateRect(hwnd, nullptr));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    // A filter the paint does not pass leaves it.
    InvalidateRect(hwnd, nullptr, FALSE);
    // A range of WM_USER to WM_USER leaves out WM_PAINT.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
    // An hwnd of -1 asks only for thread messages, that is, messages without a window, so the
    // window's paint is left.
    EXPECT_FALSE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    // The paint is still there for a matching filter. PM_NOREMOVE leaves it in place.
    EXPECT_TRUE(PeekMessageW(&m, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Painting, BeginPaintErasesAndValidates) {
    HWND hwnd = MakePainted();
    RECT paintRect{}, updateAtErase{};
    // Starts at -1 so a hook that never ran can be told apart from a FALSE it recorded.
    BOOL erase = -1;
    TheHook() = [&](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_ERASEBKGND) {
            GetUpdateRect(w, &updateAtErase, FALSE);
            // Returning 0 from WM_ERASEBKGND means the background was not erased. This is why
            // ps.fErase comes back TRUE below.
            return 0;  // leaves the background to WM_PAINT
        }
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(w, &ps);
        EXPECT_TRUE(hdc);
        EXPECT_EQ(WindowFromDC(hdc), w);
        paintRect = ps.rcPaint;
        erase = ps.fErase;
        EndPaint(w, &ps);
        return 0;
    };
    // Rectangle a asks for an erase and b does not. One WM_PAINT covers both, rcPaint is their
    // bounding box, 10,10 to 60,40, and the erase flag holds for the whole paint.
    const RECT a{10, 10, 20, 20}, b{50, 30, 60, 40};
    InvalidateRect(hwnd, &a, TRUE);
    InvalidateRect(hwnd, &b, FALSE);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"WM_PAINT"}));
    // WM_PAINT is logged first. WM_ERASEBKGND is sent from inside BeginPaint.
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<std::string>{"WM_PAINT", "WM_ERASEBKGND"}));
    EXPECT_EQ(Text(paintRect), Text(RECT{10, 10, 60, 40}));
    EXPECT_TRUE(erase);
    EXPECT_EQ(Text(updateAtErase), Text(RECT{0, 0, 0, 0}));  // validated before the erase
    // Without bErase there is no WM_ERASEBKGND and nothing to erase.
    ClearLog();
    InvalidateRect(hwnd, &a, FALSE);
    Drain();
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<std::string>{"WM_PAINT"}));
    // FALSE because no invalidation since the last paint asked for an erase.
    EXPECT_FALSE(erase);
    EXPECT_EQ(Text(paintRect), Text(a));
}

// InvalidateRgn adds a region in client coordinates (null: the whole
// client area), ValidateRgn takes one away; the update region is exactly
// what is left.
TEST_F(Painting, RegionsAddToAndTakeFromTheUpdateRegion) {
    HWND hwnd = MakePainted();
    // The update region starts empty, and GetUpdateRgn overwrites it with the window's region.
    HRGN a = CreateRectRgn(10, 10, 30, 20), b = CreateRectRgn(50, 40, 70, 60), update = CreateRectRgn(0, 0, 0, 0);
    EXPECT_TRUE(InvalidateRgn(hwnd, a, FALSE));
    EXPECT_TRUE(InvalidateRgn(hwnd, b, TRUE));
    HRGN expected = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(expected, a, b, RGN_OR);
    // Two separate rectangles make a COMPLEXREGION. Its bounding box runs from 10,10 to 70,60.
    EXPECT_EQ(GetUpdateRgn(hwnd, update, FALSE), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(update, expected));
    EXPECT_EQ(Text(UpdateRect(hwnd)), Text(RECT{10, 10, 70, 60}));
    // Taking b away leaves a; the caller's regions are its own still.
    EXPECT_TRUE(ValidateRgn(hwnd, b));
    EXPECT_EQ(GetUpdateRgn(hwnd, update, FALSE), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(update, a));
    RECT box{};
    // The window took a copy of b. The caller still owns b and must delete it.
    EXPECT_EQ(GetRgnBox(b, &box), SIMPLEREGION);
    EXPECT_EQ(Text(box), Text(RECT{50, 40, 70, 60}));
    EXPECT_TRUE(InvalidateRgn(hwnd, nullptr, FALSE));
    EXPECT_EQ(Text(UpdateRect(hwnd)), Text(RECT{0, 0, 200, 100}));
    EXPECT_TRUE(ValidateRgn(hwnd, nullptr));
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));

    DestroyWindow(hwnd);
    SetLastError(0);
    // After DestroyWindow the handle is no longer valid, so the call fails with
    // ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(InvalidateRgn(hwnd, a, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    for (HRGN region : {a, b, update, expected}) DeleteObject(region);
}

TEST_F(Painting, DefaultEraseFillsWithTheClassBrush) {
    HWND hwnd = MakePainted();
    // The class brush is given as a system colour index plus one, the form class brushes take for
    // system colours.
    SetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND, LONG_PTR(COLOR_HIGHLIGHT + 1));
    InvalidateRect(hwnd, nullptr, TRUE);
    BOOL erase = -1;
    TheHook() = [&](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        erase = ps.fErase;
        EndPaint(w, &ps);
        return 0;
    };
    Drain();
    // FALSE because the default WM_ERASEBKGND handling erased the background with the class brush.
    // The corners 0,0 and 199,99 show that it filled the whole 200 by 100 client area.
    EXPECT_FALSE(erase);
    HDC hdc = GetDC(hwnd);
    EXPECT_EQ(GetPixel(hdc, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(hdc, 199, 99), GetSysColor(COLOR_HIGHLIGHT));
    ReleaseDC(hwnd, hdc);
}

struct ChildCase {
    const char* name;
    DWORD parentStyle;
    UINT flags;  // RedrawWindow flags; 0: InvalidateRect
    bool childInvalid;
    bool parentCoversChild;  // the parent's region reaches under the child
};
void PrintTo(const ChildCase& c, std::ostream* os) { *os << c.name; }

// Without WS_CLIPCHILDREN, invalidating the parent also invalidates the child, and the parent's
// region covers it. With WS_CLIPCHILDREN neither happens, unless RDW_ALLCHILDREN reaches the child
// anyway. RDW_NOCHILDREN keeps the child valid even though the parent's region covers it.
const ChildCase kChildCases[] = {
    {"NoClipChildren", 0, 0, true, true},
    {"ClipChildren", WS_CLIPCHILDREN, 0, false, false},
    {"ClipChildrenAllChildren", WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true, false},
    {"NoChildren", 0, RDW_INVALIDATE | RDW_NOCHILDREN, false, true},
};

class ParentInvalidation : public Painting, public testing::WithParamInterface<ChildCase> {};

TEST_P(ParentInvalidation, ReachesTheChildrenAsItsStyleSays) {
    const ChildCase& c = GetParam();
    HWND parent = MakePainted(WS_POPUP | WS_VISIBLE | c.parentStyle);
    // The child lies wholly inside the area 0,0 to 100,50. The window `away` at 150,60 lies wholly
    // outside it.
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 1, u"", 0, RECT{20, 10, 60, 30});
    HWND away = Make(WS_CHILD | WS_VISIBLE, parent, 2, u"", 0, RECT{150, 60, 190, 90});
    UpdateWindow(parent);
    ASSERT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    const RECT area{0, 0, 100, 50};
    if (c.flags)
        RedrawWindow(parent, &area, nullptr, c.flags);
    else
        InvalidateRect(parent, &area, TRUE);
    EXPECT_EQ(GetUpdateRect(child, nullptr, FALSE) != 0, c.childInvalid);
    if (c.childInvalid) {
        // The child's update rectangle is its whole 40 by 20 client area, because the area covers
        // all of it.
        EXPECT_EQ(Text(UpdateRect(child)), Text(RECT{0, 0, 40, 20}));
    }
    EXPECT_FALSE(GetUpdateRect(away, nullptr, FALSE));  // outside the area
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetUpdateRgn(parent, region, FALSE), ERROR);
    // Point 5,5 is in the area but not under the child. Point 30,15 is inside the child's
    // rectangle.
    EXPECT_TRUE(PtInRegion(region, 5, 5));
    EXPECT_EQ(PtInRegion(region, 30, 15) != 0, c.parentCoversChild);
    DeleteObject(region);
    // The parent is painted before its child.
    if (c.childInvalid) {
        ClearLog();
        Drain();
        std::vector<std::string> paints;
        // Sequence labels each logged message with its window's name. Only the WM_PAINT entries
        // are kept, to check their order.
        for (const auto& m : Sequence({{parent, "parent"}, {child, "child"}}))
            if (m.ends_with(":WM_PAINT")) paints.push_back(m);
        EXPECT_EQ(paints, (std::vector<std::string>{"parent:WM_PAINT", "child:WM_PAINT"}));
    }
}

INSTANTIATE_TEST_SUITE_P(All, ParentInvalidation, testing::ValuesIn(kChildCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Painting, HiddenWindowsHaveNothingToPaint) {
    HWND parent = MakePainted();
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 1, u"", 0, RECT{0, 0, 50, 50});
    InvalidateRect(parent, nullptr, TRUE);
    ShowWindow(parent, SW_HIDE);
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    // The call succeeds, yet leaves nothing to paint while the parent is hidden. The child becomes
    // invalid as a whole only when SW_SHOWNA shows the parent again.
    EXPECT_TRUE(InvalidateRect(child, nullptr, TRUE));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    EXPECT_TRUE(Drain().empty());
    ShowWindow(parent, SW_SHOWNA);
    EXPECT_EQ(Text(UpdateRect(child)), Text(RECT{0, 0, 50, 50}));
}

TEST_F(Painting, PlacingWindowsInvalidatesWhatChanged) {
    HWND parent = MakePainted();
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 1, u"", 0, RECT{0, 0, 50, 50});
    UpdateWindow(parent);
    // Growing without CS_HREDRAW/CS_VREDRAW paints what was gained.
    SetWindowPos(parent, nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(parent, region, FALSE);
    EXPECT_FALSE(PtInRegion(region, 100, 50));
    EXPECT_TRUE(PtInRegion(region, 250, 50));
    UpdateWindow(parent);
    // SWP_NOREDRAW leaves everything as it was.
    SetWindowPos(parent, nullptr, 0, 0, 400, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
    // A child moved paints again whole and uncovers its old place in the parent.
    SetWindowPos(child, nullptr, 100, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Text(UpdateRect(child)), Text(RECT{0, 0, 50, 50}));
    GetUpdateRgn(parent, region, FALSE);
    EXPECT_TRUE(PtInRegion(region, 10, 10));
    DeleteObject(region);
}

TEST_F(Painting, DestroyedWindowIsNoLongerPainted) {
    HWND hwnd = MakePainted();
    InvalidateRect(hwnd, nullptr, TRUE);
    DestroyWindow(hwnd);
    // Destroying the window drops its update region, so no WM_PAINT is left in the queue.
    EXPECT_TRUE(Drain().empty());
    SetLastError(0);
    EXPECT_FALSE(InvalidateRect(hwnd, nullptr, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    PAINTSTRUCT ps;
    // BeginPaint on a destroyed window gives no DC.
    EXPECT_EQ(BeginPaint(hwnd, &ps), nullptr);
}

TEST_F(Painting, InvalidatingFromAnotherThreadWakesTheOwner) {
    HWND hwnd = MakePainted();
    // The invalidation comes from another thread. GetMessageW on the owner's thread would block
    // for ever if that did not wake it with the WM_PAINT.
    HANDLE thread = StartThread([&]() -> DWORD { return InvalidateRect(hwnd, nullptr, FALSE); });
    MSG m;
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(m.message, UINT(WM_PAINT));
    DispatchMessageW(&m);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
}

}  // namespace
}  // namespace tam::test
