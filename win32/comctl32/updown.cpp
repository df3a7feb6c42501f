// The up-down control ("msctls_updown32"): a pair of arrows that move a
// position within a range, usually beside a buddy window that shows it.
//
// The range may be reversed (minimum above maximum; Windows' default is
// 100 to 0): the up arrow (the right one with UDS_HORZ) always moves towards
// the maximum, so it then decreases the position.
//
//  UDM_SETRANGE      lParam MAKELONG(maximum, minimum), 16-bit signed; 0
//  UDM_SETRANGE32    wParam the minimum, lParam the maximum; 0
//                    (the position stays where it is until it next moves)
//  UDM_GETRANGE      MAKELONG(maximum, minimum), each cut to 16 bits
//  UDM_GETRANGE32    fills the INTs wParam (minimum) and lParam (maximum)
//                    point to, either may be null
//  UDM_SETPOS        lParam's low word (signed), UDM_SETPOS32 lParam: the
//                    position, brought into the range; answers the previous
//                    one and tells nobody (the buddy's text follows it with
//                    UDS_SETBUDDYINT)
//  UDM_GETPOS        MAKELONG(position, error), UDM_GETPOS32 the position
//                    and *(BOOL*)lParam the error: with UDS_SETBUDDYINT the
//                    position is first read from the buddy's text, and a
//                    text that is no number of the range is the error (the
//                    position then stays)
//  UDM_SETACCEL      wParam entries of UDACCEL at lParam, exactly as many as
//                    wParam says; FALSE for none or a null table, which
//                    keeps the old one
//  UDM_GETACCEL      copies up to wParam entries to lParam; answers how many
//                    the control has
//  UDM_SETBUDDY      answers the previous buddy (updownbuddy.cpp)
//  UDM_SETBASE       10 or 16: answers the previous base; 0 for another
//
// A person's press of an arrow (the upper or lower half, the right or left
// one with UDS_HORZ) or of Up/Down with UDS_ARROWKEYS sends the parent
// WM_NOTIFY UDN_DELTAPOS (NMUPDOWN: the position now and the change
// proposed) at every step, even at an end of the range. A nonzero answer
// refuses the step; otherwise the change the parent left in iDelta is
// made, kept within the range (with UDS_WRAP a step past one end lands on
// the other), the buddy's text follows with UDS_SETBUDDYINT, and the parent
// gets WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION and the
// position. While the button is held the step repeats on a timer of the
// machine clock, first after kFirstRepeat then every kRepeat; the
// acceleration table gives the increment: the first entry's from the start,
// each later entry's once its nSec seconds have passed since the press.
// Releasing the button sends SB_ENDSCROLL.
#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "comctl32/commoncontrols.h"
#include "comctl32/updown.h"
#include "user32/control.h"

namespace w32 {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 500;  // ms the button is held before the step repeats
constexpr UINT kRepeat = 100;       // ms between repeated steps

// More entries than any table needs; a larger count is taken as a bad one.
constexpr WPARAM kMostAccelerators = 0x10000;

using Arrow = UpDownRecord::Arrow;

int Lowest(const UpDownRecord& r) { return std::min(r.min, r.max); }
int Highest(const UpDownRecord& r) { return std::max(r.min, r.max); }

int Clamped(const UpDownRecord& r, long long value) {
    return int(std::clamp<long long>(value, Lowest(r), Highest(r)));
}

// The arrows' halves of the client area: the up (or right) arrow and the
// down (or left) one.
void ArrowRects(HWND hwnd, RECT& up, RECT& down) {
    RECT client{};
    GetClientRect(hwnd, &client);
    up = down = client;
    if (ControlStyle(hwnd) & UDS_HORZ) {
        const int middle = (client.left + client.right) / 2;
        down.right = middle;
        up.left = middle;
    } else {
        const int middle = (client.top + client.bottom) / 2;
        up.bottom = middle;
        down.top = middle;
    }
}

Arrow ArrowAt(HWND hwnd, POINT pt) {
    RECT up, down;
    ArrowRects(hwnd, up, down);
    if (PtInRect(&up, pt)) return Arrow::Up;
    if (PtInRect(&down, pt)) return Arrow::Down;
    return Arrow::None;
}

void SendScroll(HWND hwnd, WORD request, int pos) {
    NotifyParentScroll(hwnd, !(ControlStyle(hwnd) & UDS_HORZ), request, pos);
}

// The increment for a step `held` milliseconds after the press.
UINT Increment(const UpDownRecord& r, ULONGLONG held) {
    UINT increment = r.accel.empty() ? 1 : r.accel[0].nInc;
    for (size_t i = 1; i < r.accel.size(); ++i) {
        if (held >= ULONGLONG(r.accel[i].nSec) * 1000) increment = r.accel[i].nInc;
    }
    return increment;
}

// The button came up, or the capture went elsewhere.
void EndPress(HWND hwnd) {
    UpDownRecord* r = ControlRecord<UpDownRecord>(hwnd);
    if (!r || r->pressed == Arrow::None) return;
    r->pressed = Arrow::None;
    KillTimer(hwnd, kRepeatTimer);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (GetCapture() == hwnd) ReleaseCapture();
    SendScroll(hwnd, SB_ENDSCROLL, r->pos);
}

void Paint(HWND hwnd, HDC dc) {
    UpDownRecord* r = ControlRecord<UpDownRecord>(hwnd);
    if (!r) return;
    RECT up, down;
    ArrowRects(hwnd, up, down);
    const bool horizontal = (ControlStyle(hwnd) & UDS_HORZ) != 0;
    const UINT inactive = IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE;
    auto pushed = [&](Arrow arrow) { return r->pressed == arrow && r->pointerOnPressed ? DFCS_PUSHED : 0; };
    DrawFrameControl(dc, &up, DFC_SCROLL, (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP) | inactive | pushed(Arrow::Up));
    DrawFrameControl(dc, &down, DFC_SCROLL,
                     (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN) | inactive | pushed(Arrow::Down));
}

}  // namespace

void UpDownStep(HWND hwnd, bool up, UINT increment) {
    // The buddy's procedure steps too: the state is held here as well, for
    // the parent may destroy the control when it is told.
    const std::shared_ptr<UpDownRecord> holder = ControlState<UpDownRecord>(hwnd);
    UpDownRecord* r = holder.get();
    if (!r) return;
    int delta = int(std::min<UINT>(increment, INT_MAX));
    if (r->max < r->min) delta = -delta;  // the up arrow moves towards the maximum
    if (!up) delta = -delta;

    NMUPDOWN change{};
    change.iPos = r->pos;
    change.iDelta = delta;
    if (SendParentNotify(hwnd, UDN_DELTAPOS, change.hdr)) return;
    // The parent may have destroyed the control, or changed its range.
    if (!IsWindow(hwnd) || !(r = ControlRecord<UpDownRecord>(hwnd))) return;

    long long next = (long long)r->pos + change.iDelta;
    if (ControlStyle(hwnd) & UDS_WRAP) {
        if (next > Highest(*r)) next = Lowest(*r);
        else if (next < Lowest(*r)) next = Highest(*r);
    }
    const int previous = r->pos;
    r->pos = Clamped(*r, next);
    if (r->pos != previous && (ControlStyle(hwnd) & UDS_SETBUDDYINT)) ShowPositionInBuddy(hwnd, *r);
    if ((r = ControlRecord<UpDownRecord>(hwnd))) SendScroll(hwnd, SB_THUMBPOSITION, r->pos);
}

namespace {

LRESULT OnMessage(HWND hwnd, UpDownRecord& r, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The window made just before it, in a dialog the control before.
            if (ControlStyle(hwnd) & UDS_AUTOBUDDY) SetUpDownBuddy(hwnd, r, GetWindow(hwnd, GW_HWNDPREV));
            return 0;
        case WM_DESTROY:
            // A press ends silently: the parent is told nothing more.
            r.pressed = Arrow::None;
            KillTimer(hwnd, kRepeatTimer);
            return 0;
        case WM_NCDESTROY:
            SetUpDownBuddy(hwnd, r, nullptr);
            return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_ENABLE:
            if (!wParam) EndPress(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, Paint);
            return 0;
        case WM_GETDLGCODE:
            return (ControlStyle(hwnd) & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;

        case WM_LBUTTONDOWN: {
            if (r.pressed != Arrow::None) return 0;
            const Arrow arrow = ArrowAt(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
            if (arrow == Arrow::None) return 0;
            r.pressed = arrow;
            r.pointerOnPressed = true;
            r.pressedAt = GetTickCount64();
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            UpDownStep(hwnd, arrow == Arrow::Up, Increment(r, 0));
            // The parent may have destroyed the control, or ended the press.
            if (ControlAlive(hwnd, r) && r.pressed != Arrow::None) {
                SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (r.pressed != Arrow::None) {
                const bool on = ArrowAt(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}) == r.pressed;
                if (on != r.pointerOnPressed) {
                    r.pointerOnPressed = on;
                    InvalidateRect(hwnd, nullptr, TRUE);
                }
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            EndPress(hwnd);
            return 0;
        case WM_TIMER:
            if (wParam != kRepeatTimer) return 0;
            if (r.pressed == Arrow::None) {
                KillTimer(hwnd, kRepeatTimer);
                return 0;
            }
            SetTimer(hwnd, kRepeatTimer, kRepeat, nullptr);
            // The step waits while the pointer is off the arrow it pressed.
            if (r.pointerOnPressed) {
                UpDownStep(hwnd, r.pressed == Arrow::Up, Increment(r, GetTickCount64() - r.pressedAt));
            }
            return 0;
        case WM_KEYDOWN:
            if ((ControlStyle(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
                UpDownStep(hwnd, wParam == VK_UP, Increment(r, 0));
                return 0;
            }
            return DefWindowProcW(hwnd, message, wParam, lParam);

        case UDM_SETRANGE:
            r.max = short(LOWORD(lParam));
            r.min = short(HIWORD(lParam));
            return 0;
        case UDM_SETRANGE32:
            r.min = int(wParam);
            r.max = int(lParam);
            return 0;
        case UDM_GETRANGE:
            return MAKELONG(WORD(r.max), WORD(r.min));
        case UDM_GETRANGE32:
            if (wParam) *reinterpret_cast<int*>(wParam) = r.min;
            if (lParam) *reinterpret_cast<int*>(lParam) = r.max;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            const int previous = r.pos;
            r.pos = Clamped(r, message == UDM_SETPOS ? short(LOWORD(lParam)) : int(lParam));
            if (ControlStyle(hwnd) & UDS_SETBUDDYINT) ShowPositionInBuddy(hwnd, r);
            return previous;
        }
        case UDM_GETPOS:
        case UDM_GETPOS32: {
            bool error = false;
            if ((ControlStyle(hwnd) & UDS_SETBUDDYINT) && r.buddy) {
                int value = 0;
                if (ReadPositionFromBuddy(r, value)) r.pos = value;
                else error = true;
            }
            if (message == UDM_GETPOS) return MAKELONG(WORD(r.pos), error ? 1 : 0);
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
            return r.pos;
        }
        case UDM_SETACCEL: {
            auto table = reinterpret_cast<const UDACCEL*>(lParam);
            if (!table || wParam == 0 || wParam > kMostAccelerators) return FALSE;
            r.accel.assign(table, table + wParam);
            return TRUE;
        }
        case UDM_GETACCEL: {
            auto out = reinterpret_cast<UDACCEL*>(lParam);
            if (out) std::copy_n(r.accel.begin(), std::min<size_t>(wParam, r.accel.size()), out);
            return LRESULT(r.accel.size());
        }
        case UDM_SETBUDDY: {
            HWND previous = r.buddy;
            SetUpDownBuddy(hwnd, r, reinterpret_cast<HWND>(wParam));
            return reinterpret_cast<LRESULT>(previous);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(r.buddy);
        case UDM_SETBASE: {
            if (wParam != 10 && wParam != 16) return 0;
            const int previous = r.base;
            r.base = int(wParam);
            if (previous != r.base && (ControlStyle(hwnd) & UDS_SETBUDDYINT)) ShowPositionInBuddy(hwnd, r);
            return previous;
        }
        case UDM_GETBASE:
            return r.base;
        default:
            return DefCommonControlProc(hwnd, message, wParam, lParam, UDM_GETPOS32 + 1, WM_USER + 0x80);
    }
}

}  // namespace

LRESULT CALLBACK UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, OnMessage);
}

}  // namespace w32
