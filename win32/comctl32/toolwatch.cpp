// Subclassing a tool's window for its tooltips (TTF_SUBCLASS).
//
// The first tooltip to watch a window puts a procedure of its own in front
// of the window's (GWLP_WNDPROC) and keeps the one it replaced in a record
// held in a window property. For every mouse message (client and
// non-client) that procedure sends each watching tooltip TTM_RELAYEVENT with
// the message, its time and the pointer's position, then calls the
// replaced procedure, so the window sees every message as before. When the
// last tooltip stops watching, the window's procedure is put back if the
// watch is still the first procedure; if someone subclassed the window
// after the watch, the watch stays in the chain and passes everything on.
// WM_NCDESTROY ends the watch of a window.
#include "comctl32/toolwatch.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace w32 {

namespace {

constexpr WCHAR kWatchProperty[] = u"TamTooltipWatch";

struct Watch {
    WNDPROC previous = nullptr;
    std::vector<HWND> tooltips;
};

Watch* WatchOf(HWND hwnd) { return reinterpret_cast<Watch*>(GetPropW(hwnd, kWatchProperty)); }

bool IsMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

LRESULT CALLBACK WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Watch* watch = WatchOf(hwnd);
    if (!watch) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The record may go while the tooltips run (a tool deleted by one of
    // them): nothing of it is read after they have.
    const WNDPROC previous = watch->previous;
    if (message == WM_NCDESTROY) {
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == &WatchProc) {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        }
        RemovePropW(hwnd, kWatchProperty);
        delete watch;
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    if (IsMouseMessage(message) && !watch->tooltips.empty()) {
        const std::vector<HWND> tooltips = watch->tooltips;
        MSG msg{hwnd, message, wParam, lParam, DWORD(GetTickCount()), POINT{}, 0};
        GetCursorPos(&msg.pt);
        for (HWND tooltip : tooltips) {
            if (IsWindow(tooltip)) SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        }
        if (!IsWindow(hwnd)) return 0;
    }
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

}  // namespace

bool WatchToolWindow(HWND tool, HWND tooltip) {
    if (!IsWindow(tool)) return false;
    Watch* watch = WatchOf(tool);
    if (!watch) {
        watch = new Watch();
        if (!SetPropW(tool, kWatchProperty, watch)) {
            delete watch;
            return false;
        }
        watch->previous =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc)));
    }
    if (std::find(watch->tooltips.begin(), watch->tooltips.end(), tooltip) == watch->tooltips.end()) {
        watch->tooltips.push_back(tooltip);
    }
    return true;
}

void UnwatchToolWindow(HWND tool, HWND tooltip) {
    Watch* watch = IsWindow(tool) ? WatchOf(tool) : nullptr;
    if (!watch) return;
    auto& tooltips = watch->tooltips;
    tooltips.erase(std::remove(tooltips.begin(), tooltips.end(), tooltip), tooltips.end());
    if (!tooltips.empty()) return;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(tool, GWLP_WNDPROC)) != &WatchProc) return;
    SetWindowLongPtrW(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch->previous));
    RemovePropW(tool, kWatchProperty);
    delete watch;
}

}  // namespace w32
