// The colours a control paints with: WM_CTLCOLOR* to its parent, and
// DefWindowProcW's answer to it.
//
// A control asks its parent before painting, with its DC (wParam) and its
// handle (lParam). The parent may set the DC's text colour, background
// colour and background mode and answers the brush that fills the
// control's background. A parent that answers no brush leaves the control
// to DefWindowProcW's answer, as Windows' controls do:
//
//  WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX   text COLOR_WINDOWTEXT on
//                      COLOR_WINDOW, the COLOR_WINDOW brush
//  WM_CTLCOLORSCROLLBAR  text COLOR_BTNFACE on COLOR_BTNHIGHLIGHT (the two
//                      colours of the track), the COLOR_SCROLLBAR brush
//  the others (buttons, statics, dialogs, message boxes)   text
//                      COLOR_WINDOWTEXT on COLOR_BTNFACE, the COLOR_BTNFACE
//                      brush
#include "user32/control.h"

namespace w32 {

HBRUSH DefaultControlColor(HDC dc, UINT message) {
    switch (message) {
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return GetSysColorBrush(COLOR_WINDOW);
        case WM_CTLCOLORSCROLLBAR:
            SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
            SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
            return GetSysColorBrush(COLOR_SCROLLBAR);
        default:
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return GetSysColorBrush(COLOR_BTNFACE);
    }
}

HBRUSH ControlColorBrush(HWND control, HDC dc, UINT message, HWND receiver) {
    HWND parent = receiver ? receiver : GetParent(control);
    HBRUSH brush = nullptr;
    if (parent) {
        brush = reinterpret_cast<HBRUSH>(
            SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    }
    // A parent gone or answering no brush leaves the default colours.
    if (!brush || GetObjectType(brush) != OBJ_BRUSH) brush = DefaultControlColor(dc, message);
    return brush;
}

}  // namespace w32
