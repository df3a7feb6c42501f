// SetScrollInfo, GetScrollInfo, SetScrollPos, GetScrollPos, SetScrollRange
// and GetScrollRange. On SB_CTL they send the SBM_* messages to the
// scroll-bar control the handle names (scrollbar.cpp keeps its values); on
// a window's own bars (SB_HORZ, SB_VERT) they work on the values its record
// keeps (windowscroll.cpp): a window without such a bar fails with
// ERROR_NO_SCROLLBARS.
#include "user32/window.h"
#include "user32/windowscroll.h"

namespace {

// Whether the call goes to a control (SB_CTL) rather than to the window's
// own bar; false with the last error for a bad handle or bar.
bool ValidTarget(HWND hwnd, int bar) {
    auto window = w32::GetWindowRecord(hwnd);
    if (!window) return false;
    if (bar != SB_CTL && bar != SB_HORZ && bar != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

bool ValidInfo(const SCROLLINFO* info) {
    if (!info) return false;
    // The record without nTrackPos is the older form of the same call.
    if (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int)) return false;
    return (info->fMask & ~UINT(SIF_ALL | SIF_DISABLENOSCROLL)) == 0;
}

}  // namespace

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    if (!ValidTarget(hwnd, nBar)) return 0;
    if (!ValidInfo(lpsi)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (nBar != SB_CTL) return w32::SetWindowScrollInfo(hwnd, nBar, *lpsi, redraw);
    return int(SendMessageW(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(lpsi)));
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    if (!ValidTarget(hwnd, nBar)) return FALSE;
    if (!ValidInfo(lpsi)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (nBar != SB_CTL) return w32::GetWindowScrollInfo(hwnd, nBar, *lpsi) ? TRUE : FALSE;
    return BOOL(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    if (!ValidTarget(hWnd, nBar)) return 0;
    if (nBar != SB_CTL) {
        // Answers the position before.
        SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, 0, 0};
        if (!w32::GetWindowScrollInfo(hWnd, nBar, info)) return 0;
        const int previous = info.nPos;
        info.nPos = nPos;
        w32::SetWindowScrollInfo(hWnd, nBar, info, bRedraw);
        return previous;
    }
    return int(SendMessageW(hWnd, SBM_SETPOS, WPARAM(nPos), bRedraw));
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    if (!ValidTarget(hWnd, nBar)) return 0;
    if (nBar != SB_CTL) {
        SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, 0, 0};
        return w32::GetWindowScrollInfo(hWnd, nBar, info) ? info.nPos : 0;
    }
    return int(SendMessageW(hWnd, SBM_GETPOS, 0, 0));
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    if (!ValidTarget(hWnd, nBar)) return FALSE;
    if ((long long)nMaxPos - nMinPos > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
        return FALSE;
    }
    if (nBar != SB_CTL) {
        // A window's bar hides when the range is empty.
        SCROLLINFO info{sizeof(info), SIF_RANGE, 0, 0, 0, 0, 0};
        if (!w32::GetWindowScrollInfo(hWnd, nBar, info)) return FALSE;
        info.nMin = nMinPos;
        info.nMax = nMaxPos;
        w32::SetWindowScrollInfo(hWnd, nBar, info, bRedraw);
        return TRUE;
    }
    SendMessageW(hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos));
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    if (!lpMinPos || !lpMaxPos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ValidTarget(hWnd, nBar)) return FALSE;
    if (nBar != SB_CTL) {
        SCROLLINFO info{sizeof(info), SIF_RANGE, 0, 0, 0, 0, 0};
        if (!w32::GetWindowScrollInfo(hWnd, nBar, info)) return FALSE;
        *lpMinPos = info.nMin;
        *lpMaxPos = info.nMax;
        return TRUE;
    }
    SendMessageW(hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
    return TRUE;
}
