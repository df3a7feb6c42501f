// A window's own scroll bars: SetScrollInfo and GetScrollInfo on SB_HORZ
// and SB_VERT (scrollinfo.cpp passes them here), and their drawing.
//
// A window made with WS_HSCROLL or WS_VSCROLL has that bar, with the range
// 0..100, in its frame: the vertical bar right of the client area, the
// horizontal one below it, each SM_CXVSCROLL or SM_CYHSCROLL thick, inside
// the client edge. The values follow the scroll-bar control's rules (the
// page cut to the range, the position to what the page allows). When a call
// sets the range or page, the bar shows if the range holds more than a page
// and hides if not (the style bit goes, the client area grows), unless
// SIF_DISABLENOSCROLL keeps it shown with its arrows disabled. A hidden bar
// keeps its values, and a later call can show it again. The bars are drawn
// with the frame as scroll-bar controls are (DrawScrollBar), the track in
// COLOR_SCROLLBAR.
//
// ShowScrollBar shows or hides a window's bars whatever their values, and
// gives a window made without one the bar (range 0..100), as a control
// that adds its bars as it needs them does; on SB_CTL it shows or hides
// the scroll-bar control.
#include "user32/windowscroll.h"

#include "user32/window.h"

namespace w32 {

namespace {

DWORD StyleBit(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

bool NeedsBar(const ScrollBarRecord& record) {
    if (record.max <= record.min) return false;
    return record.page == 0 || (long long)record.page <= (long long)record.max - record.min;
}

// With the lock held: the bar of the window, or null with the last error.
ScrollBarRecord* BarLocked(Window* window, int bar) {
    if (!(window->style & StyleBit(bar)) && !window->scrollBars.kept[bar]) {
        SetLastError(ERROR_NO_SCROLLBARS);
        return nullptr;
    }
    window->scrollBars.kept[bar] = true;
    return &window->scrollBars.bars[bar];
}

}  // namespace

int SetWindowScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, BOOL redraw) {
    int pos = 0;
    bool show = false, hide = false;
    {
        std::lock_guard lock(ManagerLock());
        Window* window = FindWindowOrFailLocked(hwnd);
        if (!window) return 0;
        ScrollBarRecord* record = BarLocked(window, bar);
        if (!record) return 0;
        ApplyScrollInfo(*record, info);
        pos = record->pos;
        if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
            const bool shown = (window->style & StyleBit(bar)) != 0;
            if (NeedsBar(*record)) {
                record->disabledArrows = ESB_ENABLE_BOTH;
                show = !shown;
            } else if (info.fMask & SIF_DISABLENOSCROLL) {
                record->disabledArrows = ESB_DISABLE_BOTH;
                show = !shown;
            } else {
                hide = shown;
            }
            // The bar shows or hides as its style bit says, as ShowScrollBar
            // changes it (no WM_STYLECHANGING).
            if (show) window->style |= StyleBit(bar);
            if (hide) window->style &= ~StyleBit(bar);
        }
    }
    if (show || hide) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (redraw) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
    }
    return pos;
}

bool GetWindowScrollInfo(HWND hwnd, int bar, SCROLLINFO& info) {
    std::lock_guard lock(ManagerLock());
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) return false;
    ScrollBarRecord* record = BarLocked(window, bar);
    return record && ReadScrollInfo(*record, info);
}

void WindowScrollBarRectsLocked(const Window* window, RECT& horizontal, RECT& vertical) {
    const RECT client{window->client.left - window->rect.left, window->client.top - window->rect.top,
                      window->client.right - window->rect.left, window->client.bottom - window->rect.top};
    horizontal = vertical = RECT{};
    if (window->style & WS_VSCROLL)
        vertical = RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
    if (window->style & WS_HSCROLL)
        horizontal = RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

void DrawWindowScrollBars(HWND hwnd, HDC dc) {
    RECT horizontal{}, vertical{};
    WindowScrollBars bars;
    {
        std::lock_guard lock(ManagerLock());
        Window* window = FindWindowLocked(hwnd);
        if (!window) return;
        WindowScrollBarRectsLocked(window, horizontal, vertical);
        bars = window->scrollBars;
    }
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    HBRUSH track = GetSysColorBrush(COLOR_SCROLLBAR);
    for (int bar : {SB_HORZ, SB_VERT}) {
        const RECT& area = bar == SB_HORZ ? horizontal : vertical;
        const ScrollBarRecord& record = bars.bars[bar];
        // A bar kept shown with nothing to scroll has no thumb.
        const bool active = enabled && record.disabledArrows != ESB_DISABLE_BOTH;
        if (!IsRectEmpty(&area)) DrawScrollBar(dc, area, bar == SB_VERT, record, active, track);
    }
    if (!IsRectEmpty(&horizontal) && !IsRectEmpty(&vertical)) {
        // The square where the two bars meet.
        RECT corner{vertical.left, horizontal.top, vertical.right, horizontal.bottom};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_3DFACE));
    }
}

}  // namespace w32

BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
    if (wBar == SB_CTL) {
        if (!IsWindow(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (wBar != SB_HORZ && wBar != SB_VERT && wBar != SB_BOTH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool changed = false;
    {
        std::lock_guard lock(w32::ManagerLock());
        w32::Window* window = w32::FindWindowOrFailLocked(hWnd);
        if (!window) return FALSE;
        for (int bar : {SB_HORZ, SB_VERT}) {
            if (wBar != SB_BOTH && wBar != bar) continue;
            window->scrollBars.kept[bar] = true;
            const DWORD before = window->style;
            if (bShow) window->style |= w32::StyleBit(bar);
            else window->style &= ~w32::StyleBit(bar);
            changed = changed || window->style != before;
        }
    }
    if (changed) {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}
