// A window's own scroll bars (SB_HORZ, SB_VERT): the bars WS_HSCROLL and
// WS_VSCROLL put in its frame, between its client edge and its client area
// (windowscroll.cpp keeps their values, nonclient.cpp draws them).
#pragma once
#include <windows.h>

#include "user32/scrollbar.h"

namespace w32 {

struct Window;

// The values of a window's two bars, in its record. A bar starts with the
// range 0..100. A bar the window was made with, or that SetScrollInfo set,
// keeps its values while it is hidden.
struct WindowScrollBars {
    ScrollBarRecord bars[2];  // SB_HORZ, SB_VERT
    bool kept[2] = {false, false};
    WindowScrollBars() { bars[0].max = bars[1].max = 100; }
};

// SetScrollInfo and GetScrollInfo on SB_HORZ or SB_VERT. A window that has
// no such bar fails with ERROR_NO_SCROLLBARS. Setting the range or page
// shows the bar when the range is more than a page, and hides it when not
// (with SIF_DISABLENOSCROLL it stays, its arrows disabled); the client area
// changes with it.
int SetWindowScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, BOOL redraw);
bool GetWindowScrollInfo(HWND hwnd, int bar, SCROLLINFO& info);

// With the lock held: the rectangles of the window's shown bars in its
// window coordinates (empty when not shown), below and right of the client
// area.
void WindowScrollBarRectsLocked(const Window* window, RECT& horizontal, RECT& vertical);
// Draws the window's shown bars into a DC of the whole window.
void DrawWindowScrollBars(HWND hwnd, HDC dc);

}  // namespace w32
