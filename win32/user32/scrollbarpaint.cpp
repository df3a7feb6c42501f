// Drawing of the "ScrollBar" class, in the classic look: an arrow button at
// each end (DrawFrameControl's scroll arrows), the track between them in the
// brush the parent answers to WM_CTLCOLORSCROLLBAR, and the thumb, a raised
// button, where the position puts it (the tracked position while it is
// dragged) with the length the page gives it (LayOutScrollBar). While the
// mouse holds an arrow it is drawn pushed, and the part of the track it
// holds is drawn dark. A disabled bar, or an arrow ESB_DISABLE_* names,
// draws its arrows greyed; a disabled bar has no thumb. A window's own
// bars (nonclient.cpp) are drawn the same way.
#include <algorithm>

#include "user32/control.h"
#include "user32/scrollbar.h"

namespace w32 {

namespace {

using Part = ScrollBarRecord::Part;

// The rectangle from `start` to `end` along the bar, across its thickness.
RECT Span(const ScrollBarLayout& layout, const RECT& bounds, int start, int end) {
    return layout.vertical ? RECT{bounds.left, bounds.top + start, bounds.right, bounds.top + end}
                           : RECT{bounds.left + start, bounds.top, bounds.left + end, bounds.bottom};
}

void DrawArrow(HDC dc, RECT rect, UINT kind, bool pushed, bool inactive) {
    if (IsRectEmpty(&rect)) return;
    DrawFrameControl(dc, &rect, DFC_SCROLL, kind | (pushed ? DFCS_PUSHED | DFCS_FLAT : 0) | (inactive ? DFCS_INACTIVE : 0));
}

}  // namespace

void DrawScrollBar(HDC dc, const RECT& bounds, bool vertical, const ScrollBarRecord& record, bool enabled,
                   HBRUSH track) {
    const int shown = record.held == Part::Thumb ? record.trackPos : record.pos;
    const ScrollBarLayout layout =
        LayOutScrollBar(SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top}, vertical, record, shown);
    DrawArrow(dc, Span(layout, bounds, 0, layout.trackStart), vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT,
              record.held == Part::FirstArrow, !enabled || (record.disabledArrows & ESB_DISABLE_LEFT));
    DrawArrow(dc, Span(layout, bounds, layout.trackEnd, layout.length), vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT,
              record.held == Part::LastArrow, !enabled || (record.disabledArrows & ESB_DISABLE_RIGHT));
    RECT rest = Span(layout, bounds, layout.trackStart, layout.trackEnd);
    if (IsRectEmpty(&rest)) return;
    FillRect(dc, &rest, track);
    if (!layout.hasThumb || !enabled) return;
    const int thumbEnd = layout.thumbStart + layout.thumbLength;
    HBRUSH held = GetSysColorBrush(COLOR_3DDKSHADOW);
    if (record.held == Part::FirstTrack) {
        RECT before = Span(layout, bounds, layout.trackStart, layout.thumbStart);
        FillRect(dc, &before, held);
    } else if (record.held == Part::LastTrack) {
        RECT after = Span(layout, bounds, thumbEnd, layout.trackEnd);
        FillRect(dc, &after, held);
    }
    RECT thumb = Span(layout, bounds, layout.thumbStart, thumbEnd);
    DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
}

void RedrawScrollBar(HWND control) {
    if (IsWindowVisible(control)) InvalidateRect(control, nullptr, FALSE);
}

void PaintScrollBar(HWND control, HDC dc) {
    ScrollBarRecord* record = ControlRecord<ScrollBarRecord>(control);
    if (!record) return;
    RECT client;
    GetClientRect(control, &client);
    const int saved = SaveDC(dc);
    HBRUSH track = ControlColorBrush(control, dc, WM_CTLCOLORSCROLLBAR);
    const DWORD style = ControlStyle(control);
    if (style & (SBS_SIZEBOX | SBS_SIZEGRIP)) {
        // A size box is a square of the face colour.
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        DrawScrollBar(dc, client, (style & SBS_VERT) != 0, *record, IsWindowEnabled(control) != FALSE, track);
    }
    RestoreDC(dc, saved);
}

}  // namespace w32
