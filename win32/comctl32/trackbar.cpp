// The trackbar ("msctls_trackbar32"): a thumb that slides along a channel
// to choose a position within a range; horizontal, or with TBS_VERT
// vertical with the minimum at the top.
//
//  TBM_SETRANGE     lParam MAKELONG(minimum, maximum), 16-bit signed
//  TBM_SETRANGEMIN, TBM_SETRANGEMAX  one end (lParam)
//  TBM_SETPOS       lParam the position, kept within the range
//                   these answer 0, tell the parent nothing, and redraw
//                   when wParam is TRUE; a changed range brings the
//                   position into it (a reversed one holds it at the
//                   maximum)
//  TBM_GETPOS, TBM_GETRANGEMIN, TBM_GETRANGEMAX
//  TBM_GETTHUMBRECT, TBM_GETCHANNELRECT  fill the RECT at lParam in client
//                   coordinates; the channel's rectangle is given as if the
//                   bar were horizontal, also for TBS_VERT, as on Windows
//
// A person drags the thumb with the left button: each move that changes
// the position sends the parent WM_HSCROLL (WM_VSCROLL with TBS_VERT)
// with TB_THUMBTRACK and the position, and releasing the button sends
// TB_THUMBPOSITION with the last position and then TB_ENDTRACK. A press
// beside the thumb does nothing: paging and the keyboard are not part of
// this control. The background is the brush the parent answers to
// WM_CTLCOLORSTATIC; ticks mark the ends (every position with
// TBS_AUTOTICKS, when they fit), on the side TBS_TOP/TBS_LEFT or TBS_BOTH
// name, none with TBS_NOTICKS.
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "comctl32/commoncontrols.h"
#include "user32/control.h"

namespace w32 {

namespace {

constexpr int kThumbLength = 11;  // along the channel
constexpr int kThumbBreadth = 21; // across it, at most
constexpr int kChannelThickness = 4;
constexpr int kTickRoom = 5;      // a gap and a 3-pixel tick
constexpr int kMargin = 2;

struct Trackbar {
    int min = 0;
    int max = 100;
    int pos = 0;
    bool dragging = false;
    int grab = 0;  // where along the thumb the pointer took it
};

int Clamped(const Trackbar& t, long long value) {
    return int(std::min<long long>(std::max<long long>(value, t.min), t.max));
}

// The layout along (x for a horizontal bar) and across the bar.
struct Layout {
    bool vertical = false;
    int trackStart = 0, trackEnd = 0;       // where the thumb's centre may go
    int thumbAcross = 0, thumbBreadth = 0;  // the thumb's first pixel across, its breadth
    bool ticksBefore = false, ticksAfter = false;
};

Layout LayoutOf(HWND hwnd) {
    Layout l;
    const DWORD style = ControlStyle(hwnd);
    l.vertical = (style & TBS_VERT) != 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    const int along = l.vertical ? client.bottom : client.right;
    const int across = l.vertical ? client.right : client.bottom;
    if (!(style & TBS_NOTICKS)) {
        l.ticksBefore = (style & (TBS_TOP | TBS_BOTH)) != 0;
        l.ticksAfter = (style & TBS_BOTH) || !(style & TBS_TOP);
    }
    l.trackStart = kMargin + kThumbLength / 2 + 2;
    l.trackEnd = std::max(l.trackStart, along - kMargin - kThumbLength / 2 - 3);
    const int room = across - 2 * kMargin - (l.ticksBefore ? kTickRoom : 0) - (l.ticksAfter ? kTickRoom : 0);
    l.thumbBreadth = std::clamp(room, 6, kThumbBreadth);
    l.thumbAcross = kMargin + (l.ticksBefore ? kTickRoom : 0);
    return l;
}

int CentreOf(const Trackbar& t, const Layout& l, int pos) {
    const long long span = (long long)t.max - t.min;
    if (span <= 0) return l.trackStart;
    return l.trackStart + int(((long long)pos - t.min) * (l.trackEnd - l.trackStart) / span);
}

int PosAt(const Trackbar& t, const Layout& l, int centre) {
    const long long span = (long long)t.max - t.min;
    const int room = l.trackEnd - l.trackStart;
    if (span <= 0 || room <= 0) return t.min;
    const long long offset = std::clamp(centre - l.trackStart, 0, room);
    return Clamped(t, t.min + (offset * span + room / 2) / room);
}

// A rectangle given along and across the bar.
RECT Oriented(const Layout& l, int alongFrom, int alongTo, int acrossFrom, int acrossTo) {
    return l.vertical ? RECT{acrossFrom, alongFrom, acrossTo, alongTo} : RECT{alongFrom, acrossFrom, alongTo, acrossTo};
}

RECT ThumbRect(const Trackbar& t, const Layout& l) {
    const int centre = CentreOf(t, l, t.pos);
    return Oriented(l, centre - kThumbLength / 2, centre - kThumbLength / 2 + kThumbLength, l.thumbAcross,
                    l.thumbAcross + l.thumbBreadth);
}

RECT ChannelRect(const Layout& l) {
    const int middle = l.thumbAcross + l.thumbBreadth / 2;
    return Oriented(l, l.trackStart - kThumbLength / 2, l.trackEnd + kThumbLength / 2 + 1,
                    middle - kChannelThickness / 2, middle - kChannelThickness / 2 + kChannelThickness);
}

void Notify(HWND hwnd, WORD request, int pos) {
    NotifyParentScroll(hwnd, (ControlStyle(hwnd) & TBS_VERT) != 0, request, pos);
}

int Along(const Layout& l, LPARAM point) { return l.vertical ? short(HIWORD(point)) : short(LOWORD(point)); }

void EndDrag(HWND hwnd) {
    Trackbar* t = ControlRecord<Trackbar>(hwnd);
    if (!t || !t->dragging) return;
    t->dragging = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, TB_THUMBPOSITION, t->pos);
    Notify(hwnd, TB_ENDTRACK, 0);
}

void DrawTicks(HDC dc, const Trackbar& t, const Layout& l, DWORD style) {
    const long long span = (long long)t.max - t.min;
    const int room = l.trackEnd - l.trackStart;
    // Every position when they lie at least three pixels apart, else the ends.
    const bool every = (style & TBS_AUTOTICKS) && span > 0 && span * 3 <= room;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    auto tick = [&](int at) {
        if (l.ticksBefore) {
            RECT r = Oriented(l, at, at + 1, l.thumbAcross - kTickRoom + 1, l.thumbAcross - kTickRoom + 4);
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, l.vertical ? r.right : r.left, l.vertical ? r.top : r.bottom);
        }
        if (l.ticksAfter) {
            const int from = l.thumbAcross + l.thumbBreadth + 2;
            RECT r = Oriented(l, at, at + 1, from, from + 3);
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, l.vertical ? r.right : r.left, l.vertical ? r.top : r.bottom);
        }
    };
    if (every) {
        for (long long v = t.min; v <= t.max; ++v) tick(CentreOf(t, l, int(v)));
    } else {
        tick(l.trackStart);
        tick(l.trackEnd);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The thumb: a raised block, pointed towards the ticks when they are on
// one side only; a disabled thumb, and one being dragged, has a chequered
// lighter face.
void DrawThumb(HDC dc, const RECT& thumb, const Layout& l, bool light) {
    const int a0 = l.vertical ? thumb.top : thumb.left, a1 = (l.vertical ? thumb.bottom : thumb.right) - 1;
    const int c0 = l.vertical ? thumb.left : thumb.top, c1 = (l.vertical ? thumb.right : thumb.bottom) - 1;
    const int middle = (a0 + a1) / 2, point = (a1 - a0) / 2;
    // Corners along and across, clockwise on the screen for a horizontal bar.
    std::vector<POINT> corners;
    if (l.ticksAfter && !l.ticksBefore) {
        corners = {{a0, c0}, {a1, c0}, {a1, c1 - point}, {middle, c1}, {a0, c1 - point}};
    } else if (l.ticksBefore && !l.ticksAfter) {
        corners = {{a0, c0 + point}, {middle, c0}, {a1, c0 + point}, {a1, c1}, {a0, c1}};
    } else {
        corners = {{a0, c0}, {a1, c0}, {a1, c1}, {a0, c1}};
    }
    if (l.vertical) {
        for (POINT& p : corners) std::swap(p.x, p.y);
    }
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, corners.data(), int(corners.size()));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (light) {
        // Over the block's square part, inside its sides.
        RECT body = thumb;
        LONG& from = l.vertical ? body.left : body.top;
        LONG& to = l.vertical ? body.right : body.bottom;
        if (l.ticksAfter && !l.ticksBefore) to -= point;
        if (l.ticksBefore && !l.ticksAfter) from += point;
        const COLORREF lighter = GetSysColor(COLOR_BTNHIGHLIGHT);
        for (int y = body.top + 1; y < body.bottom - 1; ++y) {
            for (int x = body.left + 1 + (y & 1); x < body.right - 1; x += 2) SetPixel(dc, x, y, lighter);
        }
    }
    // Each side lit when it faces up or left, in shadow otherwise.
    POINT centre{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    HPEN lit = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    oldPen = SelectObject(dc, lit);
    for (size_t i = 0; i < corners.size(); ++i) {
        const POINT p = corners[i], q = corners[(i + 1) % corners.size()];
        long nx = q.y - p.y, ny = p.x - q.x;  // a normal of the side
        const long outward = nx * ((p.x + q.x) / 2 - centre.x) + ny * ((p.y + q.y) / 2 - centre.y);
        if (outward < 0) nx = -nx, ny = -ny;
        SelectObject(dc, nx + ny < 0 ? lit : dark);
        MoveToEx(dc, p.x, p.y, nullptr);
        LineTo(dc, q.x, q.y);
        SetPixel(dc, q.x, q.y, GetSysColor(nx + ny < 0 ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW));
    }
    SelectObject(dc, oldPen);
    DeleteObject(lit);
    DeleteObject(dark);
}

void Paint(HWND hwnd, HDC dc) {
    Trackbar* t = ControlRecord<Trackbar>(hwnd);
    if (!t) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, ControlColorBrush(hwnd, dc, WM_CTLCOLORSTATIC));
    const Layout l = LayoutOf(hwnd);
    RECT channel = ChannelRect(l);
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &channel, GetSysColorBrush(COLOR_WINDOW));
    DrawTicks(dc, *t, l, ControlStyle(hwnd));
    if (ControlStyle(hwnd) & TBS_NOTHUMB) return;
    DrawThumb(dc, ThumbRect(*t, l), l, !IsWindowEnabled(hwnd) || t->dragging);
}

LRESULT OnMessage(HWND hwnd, Trackbar& t, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ENABLE:
            if (!wParam) EndDrag(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, Paint);
            return 0;

        case WM_LBUTTONDOWN: {
            if (t.dragging || (ControlStyle(hwnd) & TBS_NOTHUMB)) return 0;
            const Layout l = LayoutOf(hwnd);
            const RECT thumb = ThumbRect(t, l);
            if (!PtInRect(&thumb, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))})) return 0;
            t.dragging = true;
            t.grab = Along(l, lParam) - CentreOf(t, l, t.pos);
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (!t.dragging) return 0;
            const Layout l = LayoutOf(hwnd);
            const int pos = PosAt(t, l, Along(l, lParam) - t.grab);
            if (pos == t.pos) return 0;
            t.pos = pos;
            InvalidateRect(hwnd, nullptr, TRUE);
            Notify(hwnd, TB_THUMBTRACK, pos);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            EndDrag(hwnd);
            return 0;

        case TBM_GETPOS:
            return t.pos;
        case TBM_GETRANGEMIN:
            return t.min;
        case TBM_GETRANGEMAX:
            return t.max;
        case TBM_SETPOS:
        case TBM_SETRANGE:
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX:
            if (message == TBM_SETPOS) t.pos = int(lParam);
            if (message == TBM_SETRANGE) {
                t.min = short(LOWORD(lParam));
                t.max = short(HIWORD(lParam));
            }
            if (message == TBM_SETRANGEMIN) t.min = int(lParam);
            if (message == TBM_SETRANGEMAX) t.max = int(lParam);
            t.pos = Clamped(t, t.pos);
            if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_GETTHUMBRECT:
        case TBM_GETCHANNELRECT: {
            auto rect = reinterpret_cast<RECT*>(lParam);
            if (!rect) return 0;
            const Layout l = LayoutOf(hwnd);
            if (message == TBM_GETTHUMBRECT) {
                *rect = ThumbRect(t, l);
            } else {
                const RECT r = ChannelRect(l);
                *rect = l.vertical ? RECT{r.top, r.left, r.bottom, r.right} : r;
            }
            return 0;
        }
        default:
            return DefCommonControlProc(hwnd, message, wParam, lParam, WM_USER, WM_USER + 0x80);
    }
}

}  // namespace

LRESULT CALLBACK TrackbarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, OnMessage);
}

}  // namespace w32
