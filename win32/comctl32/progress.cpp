// The progress bar ("msctls_progress32"): a bar that fills from its left
// (with PBS_VERTICAL from its bottom) in proportion to a position within a
// range. It only shows: it takes no input and tells its parent nothing.
//
//  PBM_SETRANGE    lParam MAKELPARAM(minimum, maximum), unsigned 16-bit
//  PBM_SETRANGE32  wParam the minimum, lParam the maximum (signed)
//                  both answer the previous range as MAKELONG(minimum,
//                  maximum), each cut to 16 bits, and bring the position
//                  into the new range; a minimum above the maximum is
//                  refused with 0 and changes nothing
//  PBM_GETRANGE    the minimum when wParam is TRUE, else the maximum; fills
//                  the PBRANGE at lParam when there is one
//  PBM_SETPOS      wParam the position, PBM_DELTAPOS wParam added to it:
//                  kept within the range; both answer the previous position
//  PBM_SETSTEP     the step of PBM_STEPIT (10 at first); answers the
//                  previous step
//  PBM_STEPIT      adds the step and answers the previous position; a
//                  position past the maximum starts over from the minimum
//                  with what was left over (past the minimum, for a
//                  negative step, from the maximum)
//  PBM_SETBARCOLOR, PBM_SETBKCOLOR  the colours of the bar and of what is
//                  not yet filled (CLR_DEFAULT: the system's highlight and
//                  button face); each answers the previous colour
//
// The bar is drawn in chunks two thirds as long as the bar is thick, two
// pixels apart, or with PBS_SMOOTH as one block, inside a thin sunken edge.
#include <commctrl.h>

#include <algorithm>

#include "comctl32/commoncontrols.h"
#include "user32/control.h"

namespace w32 {

namespace {

constexpr int kChunkGap = 2;

struct Progress {
    int min = 0;
    int max = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT;
    COLORREF background = CLR_DEFAULT;
};

int Clamped(const Progress& p, long long value) { return int(std::clamp<long long>(value, p.min, p.max)); }

// Answers the previous position and redraws when the position changes.
LRESULT MoveTo(HWND hwnd, Progress& p, long long value) {
    const int previous = p.pos;
    p.pos = Clamped(p, value);
    if (p.pos != previous) InvalidateRect(hwnd, nullptr, TRUE);
    return previous;
}

LRESULT SetRange(HWND hwnd, Progress& p, int min, int max) {
    if (min > max) return 0;
    const LRESULT previous = MAKELONG(WORD(p.min), WORD(p.max));
    p.min = min;
    p.max = max;
    p.pos = Clamped(p, p.pos);
    InvalidateRect(hwnd, nullptr, TRUE);
    return previous;
}

LRESULT StepIt(HWND hwnd, Progress& p) {
    long long next = (long long)p.pos + p.step;
    const long long span = (long long)p.max - p.min;
    if (span <= 0) next = p.min;
    else if (next > p.max) next = p.min + (next - p.min) % span;
    else if (next < p.min) next = p.max - (p.min - next) % span;
    return MoveTo(hwnd, p, next);
}

COLORREF ColorOr(COLORREF color, int systemColor) {
    return color == CLR_DEFAULT ? GetSysColor(systemColor) : color;
}

void Paint(HWND hwnd, HDC dc) {
    Progress* p = ControlRecord<Progress>(hwnd);
    if (!p) return;
    RECT inside{};
    GetClientRect(hwnd, &inside);
    DrawEdge(dc, &inside, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    HBRUSH background = CreateSolidBrush(ColorOr(p->background, COLOR_BTNFACE));
    FillRect(dc, &inside, background);
    DeleteObject(background);
    InflateRect(&inside, -1, -1);

    const bool vertical = (ControlStyle(hwnd) & PBS_VERTICAL) != 0;
    const int length = vertical ? inside.bottom - inside.top : inside.right - inside.left;
    const int thickness = vertical ? inside.right - inside.left : inside.bottom - inside.top;
    const long long span = (long long)p->max - p->min;
    if (length <= 0 || thickness <= 0 || span <= 0) return;
    const int filled = int(((long long)p->pos - p->min) * length / span);

    HBRUSH bar = CreateSolidBrush(ColorOr(p->bar, COLOR_HIGHLIGHT));
    // A piece [from, to) of the bar, counted from its start.
    auto fill = [&](int from, int to) {
        to = std::min(to, length);
        RECT r = inside;
        if (vertical) {
            r.bottom = inside.bottom - from;
            r.top = inside.bottom - to;
        } else {
            r.left = inside.left + from;
            r.right = inside.left + to;
        }
        FillRect(dc, &r, bar);
    };
    if (ControlStyle(hwnd) & PBS_SMOOTH) {
        fill(0, filled);
    } else {
        const int chunk = std::max(1, thickness * 2 / 3);
        for (int at = 0; at < filled; at += chunk + kChunkGap) fill(at, at + chunk);
    }
    DeleteObject(bar);
}

LRESULT OnMessage(HWND hwnd, Progress& p, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, Paint);
            return 0;

        case PBM_SETRANGE:
            return SetRange(hwnd, p, LOWORD(lParam), HIWORD(lParam));
        case PBM_SETRANGE32:
            return SetRange(hwnd, p, int(wParam), int(lParam));
        case PBM_GETRANGE:
            if (auto range = reinterpret_cast<PBRANGE*>(lParam)) {
                range->iLow = p.min;
                range->iHigh = p.max;
            }
            return wParam ? p.min : p.max;
        case PBM_SETPOS:
            return MoveTo(hwnd, p, int(wParam));
        case PBM_DELTAPOS:
            return MoveTo(hwnd, p, (long long)p.pos + int(wParam));
        case PBM_GETPOS:
            return p.pos;
        case PBM_SETSTEP: {
            const int previous = p.step;
            p.step = int(wParam);
            return previous;
        }
        case PBM_STEPIT:
            return StepIt(hwnd, p);
        case PBM_SETBARCOLOR:
        case PBM_SETBKCOLOR: {
            COLORREF& color = message == PBM_SETBARCOLOR ? p.bar : p.background;
            const COLORREF previous = color;
            color = COLORREF(lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return previous;
        }
        default:
            return DefCommonControlProc(hwnd, message, wParam, lParam, PBM_SETBARCOLOR + 1, WM_USER + 0x20);
    }
}

}  // namespace

LRESULT CALLBACK ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, OnMessage);
}

}  // namespace w32
