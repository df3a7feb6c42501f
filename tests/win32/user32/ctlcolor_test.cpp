// DefWindowProcW's answer to WM_CTLCOLOR*: the brush of the control's kind,
// and the DC's text and background colours set to go with it.
#include "win32/user32/window_fixture.h"

namespace tam::test {
namespace {

struct ColorCase {
    UINT message;
    int brush;  // the system colour of the brush answered
    int text;
    int background;
};

const ColorCase kColorCases[] = {
    {WM_CTLCOLOREDIT, COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_WINDOW},
    {WM_CTLCOLORLISTBOX, COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_WINDOW},
    {WM_CTLCOLORBTN, COLOR_BTNFACE, COLOR_WINDOWTEXT, COLOR_BTNFACE},
    {WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_WINDOWTEXT, COLOR_BTNFACE},
    {WM_CTLCOLORDLG, COLOR_BTNFACE, COLOR_WINDOWTEXT, COLOR_BTNFACE},
    {WM_CTLCOLORMSGBOX, COLOR_BTNFACE, COLOR_WINDOWTEXT, COLOR_BTNFACE},
    {WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT},
};

TEST_F(WindowTest, DefaultControlColorsFollowTheKindOfControl) {
    HWND hwnd = Make(WS_POPUP);
    ASSERT_TRUE(hwnd);
    HDC dc = GetDC(hwnd);
    for (const ColorCase& c : kColorCases) {
        SCOPED_TRACE(MessageName(c.message) + " " + std::to_string(c.message));
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        LRESULT brush = DefWindowProcW(hwnd, c.message, reinterpret_cast<WPARAM>(dc), 0);
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(c.brush));
        EXPECT_EQ(GetTextColor(dc), GetSysColor(c.text));
        EXPECT_EQ(GetBkColor(dc), GetSysColor(c.background));
    }
    ReleaseDC(hwnd, dc);
}

}  // namespace
}  // namespace tam::test
