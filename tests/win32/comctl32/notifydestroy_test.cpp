// A parent may destroy a common control inside a notification the control
// sends it, as a dialog closes on a click. The control then tells the parent
// nothing more and leaves no capture behind, and nothing of it is touched
// once its window is gone (the sanitizer build checks that last part).
#include <commctrl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "win32/user32/control_fixture.h"

namespace tam::test {
namespace {

// What a person does to the control, sent as the mouse messages it gets.
using Action = void (*)(HWND control);

POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void Press(HWND control, UINT message, POINT at) {
    SendMessageW(control, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

void ClickSecondTab(HWND tab) {
    for (const char16_t* text : {u"Basic", u"Paper"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(text);
        SendMessageW(tab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
    }
    RECT second{};
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    Press(tab, WM_LBUTTONDOWN, Middle(second));
}

// The link's text begins at the control's top left corner.
void ClickLink(HWND link) {
    Press(link, WM_LBUTTONDOWN, POINT{4, 4});
    Press(link, WM_LBUTTONUP, POINT{4, 4});
}

// The thumb taken, moved twice to the right and let go.
void DragThumb(HWND bar) {
    RECT thumb{};
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT at = Middle(thumb);
    Press(bar, WM_LBUTTONDOWN, at);
    for (int step = 0; step < 2; ++step) {
        at.x += 40;
        Press(bar, WM_MOUSEMOVE, at);
    }
    Press(bar, WM_LBUTTONUP, at);
}

struct DestroyCase {
    const char* name;
    LPCWSTR className;
    LPCWSTR text;
    Action act;
    UINT destroyOn;          // the notification code or scroll request the parent destroys the control in
    std::vector<UINT> told;  // what the parent hears, in order, until then
};

std::ostream& operator<<(std::ostream& out, const DestroyCase& c) { return out << c.name; }

const DestroyCase kCases[] = {
    {"TabOnSelChanging", WC_TABCONTROLW, u"", ClickSecondTab, TCN_SELCHANGING, {TCN_SELCHANGING}},
    {"TabOnSelChange", WC_TABCONTROLW, u"", ClickSecondTab, TCN_SELCHANGE, {TCN_SELCHANGING, TCN_SELCHANGE}},
    {"LinkOnClick", WC_LINK, u"<a>Help</a> and more", ClickLink, NM_CLICK, {NM_CLICK}},
    {"TrackbarOnThumbTrack", TRACKBAR_CLASSW, u"", DragThumb, TB_THUMBTRACK, {TB_THUMBTRACK}},
    {"TrackbarOnThumbPosition", TRACKBAR_CLASSW, u"", DragThumb, TB_THUMBPOSITION,
     {TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION}},
};

class NotifyDestroy : public ControlTest, public testing::WithParamInterface<DestroyCase> {};

TEST_P(NotifyDestroy, ControlDestroyedByItsParentSendsNothingMore) {
    const DestroyCase& c = GetParam();
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_LINK_CLASS | ICC_BAR_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    HWND control = Control(c.className, 0, 42, c.text, RECT{10, 10, 310, 60});
    ASSERT_NE(control, nullptr);
    std::vector<UINT> told;
    TheHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (hwnd != parent) return std::nullopt;
        UINT code = 0;
        if (message == WM_NOTIFY) {
            auto header = reinterpret_cast<const NMHDR*>(lParam);
            EXPECT_EQ(header->hwndFrom, control);
            EXPECT_EQ(header->idFrom, 42u);
            code = header->code;
        } else if (message == WM_HSCROLL) {
            EXPECT_EQ(reinterpret_cast<HWND>(lParam), control);
            code = LOWORD(wParam);
        } else {
            return std::nullopt;
        }
        told.push_back(code);
        if (code == c.destroyOn) {
            EXPECT_TRUE(DestroyWindow(control));
        }
        return 0;
    };

    c.act(control);
    EXPECT_EQ(told, c.told);
    EXPECT_FALSE(IsWindow(control));
    EXPECT_TRUE(IsWindow(parent));
    EXPECT_EQ(GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, NotifyDestroy, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DestroyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tam::test
