// Drawing an edit control.
//
// The client area is filled with the brush the parent gives for
// WM_CTLCOLOREDIT, or for WM_CTLCOLORSTATIC when the control is read-only
// or disabled (so a read-only control looks grey by default); the text
// colour and background mode the parent sets on the DC are used, and a
// disabled control writes in COLOR_GRAYTEXT. The lines shown (from the
// first visible one, one line height apart) are written in the control's
// font where the layout puts them (editlayout.cpp: margins, alignment,
// horizontal scrolling, tabs, password characters), cut to the formatting
// rectangle's sides. The selection is filled with COLOR_HIGHLIGHT and
// written in COLOR_HIGHLIGHTTEXT while the control has the focus, or always
// with ES_NOHIDESEL. Last the caret, when the control owns the thread's
// shown caret, is inverted where it stands.
#include <algorithm>

#include "user32/caret.h"
#include "user32/control.h"
#include "user32/editstate.h"

namespace w32::edit {

namespace {

// Writes characters [from, to) of a shown line whose character boundaries
// are at `offsets` (relative to `left`), in runs between tabs.
void WriteRun(HDC dc, const std::u16string& shown, const std::vector<int>& offsets, int from, int to, int left, int y,
              const RECT& clip) {
    int start = from;
    while (start < to) {
        while (start < to && shown[size_t(start)] == u'\t') ++start;
        int end = start;
        while (end < to && shown[size_t(end)] != u'\t') ++end;
        if (end > start) {
            // Each character goes where the layout measured it, so the text
            // lines up with the caret and the selection.
            std::vector<INT> advances(size_t(end - start));
            for (int i = start; i < end; ++i) advances[size_t(i - start)] = offsets[size_t(i + 1)] - offsets[size_t(i)];
            ExtTextOutW(dc, left + offsets[size_t(start)], y, ETO_CLIPPED, &clip, shown.c_str() + start,
                        UINT(end - start), advances.data());
        }
        start = end;
    }
}

void DrawLine(const EditState& state, HDC dc, int line, int y, const RECT& clip, bool showSelection) {
    const Line& l = state.lines[size_t(line)];
    std::u16string shown = ShownLine(state, line);
    std::vector<int> offsets = LineOffsets(state, line);
    const int left = LineLeft(state, offsets.back());
    const int length = int(shown.size());
    int selectFrom = 0, selectTo = 0;
    if (showSelection) {
        selectFrom = std::clamp(SelectionStart(state) - l.start, 0, length);
        selectTo = std::clamp(SelectionEnd(state) - l.start, 0, length);
    }
    WriteRun(dc, shown, offsets, 0, selectFrom, left, y, clip);
    WriteRun(dc, shown, offsets, selectTo, length, left, y, clip);
    if (selectFrom >= selectTo) return;
    RECT band{left + offsets[size_t(selectFrom)], y, left + offsets[size_t(selectTo)], y + state.lineHeight};
    RECT shownBand{};
    if (IntersectRect(&shownBand, &band, &clip)) FillRect(dc, &shownBand, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    WriteRun(dc, shown, offsets, selectFrom, selectTo, left, y, clip);
    SetTextColor(dc, oldText);
}

void Draw(EditState& state, HDC dc) {
    const DWORD style = StyleOf(state);
    const bool enabled = IsWindowEnabled(state.hwnd) != FALSE;
    RECT client{};
    GetClientRect(state.hwnd, &client);
    const int saved = SaveDC(dc);
    const UINT message = (!enabled || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HWND receiver = state.parent && IsWindow(state.parent) ? state.parent : GetParent(state.hwnd);
    HBRUSH brush = ControlColorBrush(state.hwnd, dc, message, receiver);
    if (state.destroyed) {
        RestoreDC(dc, saved);
        return;
    }
    FillRect(dc, &client, brush);
    SelectObject(dc, state.font ? HGDIOBJ(state.font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const RECT format = FormatRect(state);
    const RECT clip{format.left, client.top, format.right, client.bottom};
    const bool showSelection = state.focused || (style & ES_NOHIDESEL);
    const int first = IsMultiLine(style) ? state.firstLine : 0;
    for (int line = first; line < int(state.lines.size()); ++line) {
        const int y = format.top + (line - first) * state.lineHeight;
        if (y >= client.bottom) break;
        DrawLine(state, dc, line, y, clip, showSelection);
    }
    RECT caret{};
    if (VisibleCaret(state.hwnd, caret)) {
        PatBlt(dc, caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top, DSTINVERT);
    }
    RestoreDC(dc, saved);
}

}  // namespace

void Redraw(EditState& state) {
    if (state.destroyed) return;
    UpdateScrollBars(state);
    InvalidateRect(state.hwnd, nullptr, TRUE);
}

void Paint(EditState& state, HDC given) {
    if (given) {
        Draw(state, given);
        return;
    }
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(state.hwnd, &paint);
    if (dc) Draw(state, dc);
    EndPaint(state.hwnd, &paint);
}

}  // namespace w32::edit
