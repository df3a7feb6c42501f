// Where the mouse's events go: WindowFromPoint, ChildWindowFromPoint(Ex),
// the window a raw mouse event is given to, double clicks, TrackMouseEvent,
// GetDoubleClickTime and SetDoubleClickTime.
//
// A mouse event taken by a thread (input.h) goes to the capture window, as
// a client-area message; else to the window under the point. A button
// press on a window whose top-level window is not active first sends
// WM_MOUSEACTIVATE (wParam the top-level window, lParam the hit-test code
// and the message) to that window: MA_ACTIVATE and MA_ACTIVATEANDEAT
// activate the top-level window, the *ANDEAT answers drop the press. Then,
// without a capture, WM_SETCURSOR (wParam the window, lParam the hit-test
// code and the message). A disabled window only gets WM_SETCURSOR with
// HTERROR: its click is dropped, and neither it nor its parent sees it.
// Over the client area the message is the client one (lParam in client
// coordinates), elsewhere the WM_NC* one (wParam the hit-test code, lParam
// in screen coordinates). A second press of the same button on the same
// window within the double-click time and the SM_CXDOUBLECLK by
// SM_CYDOUBLECLK rectangle is a double click: WM_*BUTTONDBLCLK in the
// client area of a window whose class has CS_DBLCLKS (else a plain press),
// WM_NC*BUTTONDBLCLK in the non-client area. The wheel goes to the focus
// window (the active window when none has the focus), lParam the point in
// screen coordinates.
//
// TrackMouseEvent: TME_LEAVE posts WM_MOUSELEAVE (WM_NCMOUSELEAVE with
// TME_NONCLIENT) once the pointer's messages go to another window or to
// the other area of the window, or at once when the pointer is not over it;
// TME_HOVER posts WM_MOUSEHOVER once the pointer rests over the window for
// the hover time (HOVER_DEFAULT: 400 ms) within the SM_CXMOUSEHOVER by
// SM_CYMOUSEHOVER rectangle. Either ends its tracking; TME_CANCEL ends
// what the flags name, TME_QUERY fills in what the thread tracks.
#include <algorithm>
#include <atomic>
#include <mutex>

#include "kernel32/thread.h"
#include "user32/focus.h"
#include "user32/input.h"
#include "user32/window.h"

namespace w32 {

namespace {

std::atomic<UINT> gDoubleClickTime{500};
constexpr UINT kDefaultHoverTime = 400;
// The hover rectangle's size (SM_CXMOUSEHOVER, SM_CYMOUSEHOVER).
constexpr int kHoverSize = 4;
// The timer of the tracked window that watches for the hover.
constexpr UINT_PTR kHoverTimer = 0xFFFF0A01;

struct Candidate {
    HWND hwnd = nullptr;
    DWORD style = 0;
    DWORD threadId = 0;
    RECT client{};  // in screen coordinates
};

bool Inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

RECT Offset(RECT rect, POINT by) {
    return RECT{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

// The visible children of a window (the desktop for null), topmost first,
// whose window rectangle holds the screen point.
std::vector<Candidate> CandidatesAt(HWND parent, POINT point) {
    std::vector<Candidate> out;
    EnsureWindowManager();
    std::lock_guard lock(ManagerLock());
    Window* window = parent ? FindWindowLocked(parent) : DesktopLocked();
    if (!window) return out;
    POINT origin = ClientOriginLocked(window);
    for (Window* child = window->firstChild; child; child = child->next) {
        if (child->state != WindowState::Alive || !(child->style & WS_VISIBLE)) continue;
        if (!Inside(Offset(child->rect, origin), point)) continue;
        out.push_back(Candidate{child->handle, child->style, child->threadId, Offset(child->client, origin)});
    }
    return out;
}

PointHit SearchChildren(HWND parent, POINT point, bool ask) {
    for (const Candidate& candidate : CandidatesAt(parent, point)) {
        if (candidate.style & WS_DISABLED) return PointHit{candidate.hwnd, HTERROR};
        if (!(candidate.style & WS_MINIMIZE) && Inside(candidate.client, point)) {
            PointHit inner = SearchChildren(candidate.hwnd, point, ask);
            if (inner.hwnd) return inner;
        }
        LRESULT hit = HTCLIENT;
        if (ask && candidate.threadId == CurrentThreadId()) {
            hit = SendMessageW(candidate.hwnd, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        }
        if (hit == HTTRANSPARENT) continue;
        return PointHit{candidate.hwnd, hit};
    }
    return PointHit{};
}

// TrackMouseEvent's requests, one per thread. Guarded by TrackingLock().
struct Tracking {
    DWORD threadId = 0;
    HWND hwnd = nullptr;
    DWORD flags = 0;  // TME_LEAVE, TME_HOVER, TME_NONCLIENT
    UINT hoverTime = kDefaultHoverTime;
    RECT hoverRect{};  // in screen coordinates
};

std::mutex& TrackingLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::vector<Tracking>& Trackings() {
    static auto* trackings = new std::vector<Tracking>;
    return *trackings;
}

RECT HoverRectAround(POINT point) {
    return RECT{point.x - kHoverSize / 2, point.y - kHoverSize / 2, point.x + kHoverSize / 2 + 1,
                point.y + kHoverSize / 2 + 1};
}

void PostLeave(const Tracking& tracking) {
    if (!(tracking.flags & TME_LEAVE)) return;
    PostMessageW(tracking.hwnd, (tracking.flags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

void CALLBACK HoverTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    Tracking fired;
    {
        std::lock_guard lock(TrackingLock());
        auto& all = Trackings();
        auto it = std::find_if(all.begin(), all.end(), [&](const Tracking& t) {
            return t.hwnd == hwnd && (t.flags & TME_HOVER);
        });
        if (it == all.end()) return;
        fired = *it;
        it->flags &= ~DWORD(TME_HOVER);
        if (!(it->flags & TME_LEAVE)) all.erase(it);
    }
    POINT point = PointerPosition();
    WPARAM keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (fired.flags & TME_NONCLIENT) {
        PostMessageW(hwnd, WM_NCMOUSEHOVER, WPARAM(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y))),
                     MAKELPARAM(point.x, point.y));
    } else {
        ScreenToClient(hwnd, &point);
        PostMessageW(hwnd, WM_MOUSEHOVER, keys, MAKELPARAM(point.x, point.y));
    }
}

// A mouse message goes to `hwnd` (client area or not): tracked windows it
// left get their leave message; a hover tracked on it starts again when the
// pointer left the hover rectangle.
void PointerMovedTo(HWND hwnd, bool client, POINT point) {
    std::vector<Tracking> left;
    bool restartHover = false;
    UINT hoverTime = 0;
    {
        std::lock_guard lock(TrackingLock());
        auto& all = Trackings();
        for (auto it = all.begin(); it != all.end();) {
            const bool wantsClient = !(it->flags & TME_NONCLIENT);
            if (it->hwnd != hwnd || wantsClient != client) {
                left.push_back(*it);
                it = all.erase(it);
                continue;
            }
            if ((it->flags & TME_HOVER) && !Inside(it->hoverRect, point)) {
                it->hoverRect = HoverRectAround(point);
                restartHover = true;
                hoverTime = it->hoverTime;
            }
            ++it;
        }
    }
    for (const Tracking& tracking : left) {
        if (tracking.flags & TME_HOVER) KillTimer(tracking.hwnd, kHoverTimer);
        PostLeave(tracking);
    }
    if (restartHover) SetTimer(hwnd, kHoverTimer, hoverTime, HoverTimerProc);
}

// The client-area message of a button and its double-click form.
bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// The calling thread's last press, for double clicks.
struct LastPress {
    HWND hwnd = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT point{};
    bool valid = false;
};
thread_local LastPress tLastPress;

bool IsDoubleClick(HWND hwnd, const MSG& raw) {
    LastPress& last = tLastPress;
    const bool twice = last.valid && last.hwnd == hwnd && last.message == raw.message &&
                       raw.time - last.time <= GetDoubleClickTime() &&
                       std::abs(raw.pt.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                       std::abs(raw.pt.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (twice) {
        last.valid = false;  // a third press starts again
        return true;
    }
    last = LastPress{hwnd, raw.message, raw.time, raw.pt, true};
    return false;
}

bool ClassTakesDoubleClicks(HWND hwnd) { return (GetClassLongW(hwnd, GCL_STYLE) & CS_DBLCLKS) != 0; }

}  // namespace

PointHit WindowUnderPoint(POINT screen, bool askWindows) { return SearchChildren(nullptr, screen, askWindows); }

DWORD ThreadForMouseEvent(POINT point) {
    HWND target = SystemCaptureWindow();
    if (!target) target = WindowUnderPoint(point, false).hwnd;
    return target ? GetWindowThreadProcessId(target, nullptr) : 0;
}

void PointerLeftAllWindows() { PointerMovedTo(nullptr, false, POINT{}); }

std::vector<MSG> CookMouseInput(const MSG& raw) {
    MSG cooked = raw;
    cooked.lPrivate = 0;
    if (raw.message == WM_MOUSEWHEEL || raw.message == WM_MOUSEHWHEEL) {
        cooked.hwnd = GetFocus();
        if (!cooked.hwnd) cooked.hwnd = GetActiveWindow();
        if (!cooked.hwnd) return {};
        cooked.lParam = MAKELPARAM(raw.pt.x, raw.pt.y);
        return {cooked};
    }
    HWND capture = GetCapture();
    PointHit target = capture ? PointHit{capture, HTCLIENT} : WindowUnderPoint(raw.pt, true);
    PointerMovedTo(target.hit == HTERROR ? nullptr : target.hwnd, target.hit == HTCLIENT, raw.pt);
    if (!target.hwnd) return {};
    if (target.hit == HTERROR) {
        SendMessageW(target.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(target.hwnd),
                     MAKELPARAM(WORD(SHORT(HTERROR)), raw.message));
        return {};
    }
    bool eat = false;
    if (IsButtonDown(raw.message) && !capture) {
        HWND top = GetAncestor(target.hwnd, GA_ROOT);
        if (top && top != GetActiveWindow()) {
            LRESULT answer = SendMessageW(target.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                          MAKELPARAM(WORD(target.hit), raw.message));
            eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(top)) SetForegroundWindow(top);
        }
    }
    if (!capture && IsWindow(target.hwnd)) {
        SendMessageW(target.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(target.hwnd),
                     MAKELPARAM(WORD(target.hit), raw.message));
    }
    if (eat || !IsWindow(target.hwnd)) return {};
    cooked.hwnd = target.hwnd;
    const bool client = target.hit == HTCLIENT;
    UINT message = raw.message;
    if (IsButtonDown(message) && IsDoubleClick(target.hwnd, raw) && (!client || ClassTakesDoubleClicks(target.hwnd))) {
        message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    if (client) {
        POINT point = raw.pt;
        ScreenToClient(target.hwnd, &point);
        cooked.message = message;
        cooked.lParam = MAKELPARAM(point.x, point.y);
    } else {
        cooked.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        cooked.wParam = WPARAM(target.hit);
        cooked.lParam = MAKELPARAM(raw.pt.x, raw.pt.y);
    }
    return {cooked};
}

}  // namespace w32

// The window under a point of the screen, as the mouse finds it; a disabled
// child gives way to its parent, as the documented rule has it that a
// disabled window is not answered.
HWND WINAPI WindowFromPoint(POINT point) {
    using namespace w32;
    PointHit found = WindowUnderPoint(point, true);
    HWND hwnd = found.hwnd;
    while (hwnd && !IsWindowEnabled(hwnd) && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
        hwnd = GetAncestor(hwnd, GA_PARENT);
    }
    return hwnd;
}

// The child of `parent` under a point in its client coordinates (the
// direct children only; hidden, disabled and WS_EX_TRANSPARENT ones unless
// the flags skip them); the parent itself over none; null outside it.
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    using namespace w32;
    RECT client{};
    if (!GetClientRect(parent, &client)) return nullptr;
    if (!Inside(client, point)) return nullptr;
    POINT screen = point;
    ClientToScreen(parent, &screen);
    std::vector<HWND> children;
    {
        std::lock_guard lock(ManagerLock());
        Window* window = FindWindowLocked(parent);
        if (!window) return nullptr;
        POINT origin = ClientOriginLocked(window);
        for (Window* child = window->firstChild; child; child = child->next) {
            if (child->state != WindowState::Alive) continue;
            if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE)) continue;
            if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED)) continue;
            if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT)) continue;
            if (Inside(Offset(child->rect, origin), screen)) return child->handle;
        }
    }
    return parent;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

UINT WINAPI GetDoubleClickTime(void) { return w32::gDoubleClickTime.load(); }

BOOL WINAPI SetDoubleClickTime(UINT interval) {
    w32::gDoubleClickTime = interval ? std::min(interval, 5000u) : 500u;
    return TRUE;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT request) {
    using namespace w32;
    if (!request || request->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD thread = CurrentThreadId();
    if (request->dwFlags & TME_QUERY) {
        std::lock_guard lock(TrackingLock());
        TRACKMOUSEEVENT answer{sizeof(TRACKMOUSEEVENT), 0, nullptr, 0};
        for (const Tracking& tracking : Trackings()) {
            if (tracking.threadId != thread) continue;
            answer = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), tracking.flags, tracking.hwnd, tracking.hoverTime};
        }
        *request = answer;
        return TRUE;
    }
    if (request->dwFlags & ~DWORD(TME_HOVER | TME_LEAVE | TME_NONCLIENT | TME_CANCEL)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    HWND hwnd = request->hwndTrack;
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (GetWindowThreadProcessId(hwnd, nullptr) != thread) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const DWORD asked = request->dwFlags & (TME_HOVER | TME_LEAVE);
    if (request->dwFlags & TME_CANCEL) {
        std::lock_guard lock(TrackingLock());
        auto& all = Trackings();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (it->threadId != thread || it->hwnd != hwnd) continue;
            it->flags &= ~asked;
            if (!(it->flags & (TME_HOVER | TME_LEAVE))) all.erase(it);
            break;
        }
        if (asked & TME_HOVER) KillTimer(hwnd, kHoverTimer);
        return TRUE;
    }
    const POINT point = PointerPosition();
    const PointHit under = WindowUnderPoint(point, true);
    const bool nonclient = request->dwFlags & TME_NONCLIENT;
    Tracking tracking{thread, hwnd, asked | (nonclient ? DWORD(TME_NONCLIENT) : 0),
                      request->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : request->dwHoverTime,
                      HoverRectAround(point)};
    if (under.hwnd != hwnd || (under.hit == HTCLIENT) == nonclient) {
        // Not over the window (or that area of it): it has left already.
        PostLeave(tracking);
        return TRUE;
    }
    {
        std::lock_guard lock(TrackingLock());
        auto& all = Trackings();
        all.erase(std::remove_if(all.begin(), all.end(), [&](const Tracking& t) { return t.threadId == thread; }),
                  all.end());
        all.push_back(tracking);
    }
    if (asked & TME_HOVER) SetTimer(hwnd, kHoverTimer, tracking.hoverTime, HoverTimerProc);
    return TRUE;
}
