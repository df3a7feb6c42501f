// The colour dialog's grid of colour cells (colorcontrols.h).
#include <algorithm>
#include <vector>

#include "comdlg32/colorcontrols.h"
#include "user32/control.h"

namespace w32 {

namespace {

// Each side of a cell's colour is 3 pixels inside its part of the grid, so the selection frame and
// focus rectangle fit between them. DrawEdge with BF_ADJUST then shrinks the colour further by the
// sunken edge.
constexpr int kCellInset = 3;  // pixels between a cell's colour and its part of the grid

// The state of one grid. `selected` is -1 when no cell is chosen. `focused` follows WM_SETFOCUS
// and WM_KILLFOCUS, and Paint uses it to draw the focus rectangle.
struct Grid {
    std::vector<COLORREF> cells;
    int selected = -1;
    bool focused = false;
};

// Rounds up and never answers below 1, so CellRect never divides by zero. For example, 48 cells
// give 6 rows, 16 give 2, and 0 or 1 give 1.
int Rows(const Grid& g) { return std::max(1, int((g.cells.size() + kGridColumns - 1) / kGridColumns)); }

// Width and height are whole-pixel divisions. A 203-pixel-wide client with 8 columns gives
// 25-pixel cells and leaves a 3-pixel strip at the right that belongs to no cell. A single cell,
// as in the current colour shown, takes the whole client area.
RECT CellRect(HWND hwnd, const Grid& g, int index) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int columns = std::min<int>(kGridColumns, std::max<int>(1, int(g.cells.size())));
    const int width = client.right / columns, height = client.bottom / Rows(g);
    const int column = index % kGridColumns, row = index / kGridColumns;
    return RECT{column * width, row * height, (column + 1) * width, (row + 1) * height};
}

// Answers -1 for a point in no cell, such as the leftover strip, and Select ignores that.
int CellAt(HWND hwnd, const Grid& g, POINT at) {
    for (int i = 0; i < int(g.cells.size()); ++i) {
        RECT r = CellRect(hwnd, g, i);
        if (PtInRect(&r, at)) return i;
    }
    return -1;
}

// The whole client area is filled first because WM_ERASEBKGND does no erasing. Each cell gets its
// own brush, which is deleted straight after the fill.
void Paint(HWND hwnd, HDC dc) {
    Grid* state = ControlRecord<Grid>(hwnd);
    if (!state) return;
    const Grid& g = *state;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < int(g.cells.size()); ++i) {
        RECT cell = CellRect(hwnd, g, i);
        RECT colour = cell;
        InflateRect(&colour, -kCellInset, -kCellInset);
        if (i == g.selected) {
            RECT frame = cell;
            InflateRect(&frame, -1, -1);
            FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            if (g.focused) {
                InflateRect(&frame, -1, -1);
                DrawFocusRect(dc, &frame);
            }
        }
        DrawEdge(dc, &colour, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH brush = CreateSolidBrush(g.cells[size_t(i)]);
        FillRect(dc, &colour, brush);
        DeleteObject(brush);
    }
}

// An index out of range, including the -1 from CellAt, changes nothing and sends no notification.
// Choosing the selected cell again still notifies the parent.
void Select(HWND hwnd, Grid& g, int index) {
    if (index < 0 || index >= int(g.cells.size())) return;
    g.selected = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, kGridSelChange);
}

LRESULT OnMessage(HWND hwnd, Grid& g, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // A null lParam empties the grid. A selection past the new count is dropped.
        case kGridSetCells: {
            auto colours = reinterpret_cast<const COLORREF*>(lParam);
            g.cells.assign(colours, colours + (colours ? wParam : 0));
            if (g.selected >= int(g.cells.size())) g.selected = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        // An index past the cells answers FALSE and leaves the grid unchanged.
        case kGridSetCell:
            if (wParam >= g.cells.size()) return FALSE;
            g.cells[wParam] = COLORREF(lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case kGridGetCell:
            return wParam < g.cells.size() ? LRESULT(g.cells[wParam]) : LRESULT(CLR_INVALID);
        // WPARAM(-1) read as an int stays -1. An index past the cells also clears the selection.
        // Unlike Select, this does not notify the parent.
        case kGridSetSelection:
            g.selected = int(wParam) < int(g.cells.size()) ? int(wParam) : -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case kGridGetSelection:
            return g.selected;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        // The selection happens only if ControlAlive still holds after SetFocus, which may run
        // other code. The coordinates are read as signed shorts.
        case WM_LBUTTONDOWN:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (ControlAlive(hwnd, g))
                Select(hwnd, g, CellAt(hwnd, g, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}));
            return 0;
        // Arrow keys start from cell 0 when nothing is selected. Up and down stay put when a row
        // of 8 would leave the grid: with 48 cells, Down at 43 stays at 43. On an empty grid,
        // Right gives -1, which Select ignores.
        case WM_KEYDOWN: {
            const int count = int(g.cells.size());
            int at = g.selected < 0 ? 0 : g.selected;
            switch (wParam) {
                case VK_LEFT: at = std::max(0, at - 1); break;
                case VK_RIGHT: at = std::min(count - 1, at + 1); break;
                case VK_UP: at = at >= kGridColumns ? at - kGridColumns : at; break;
                case VK_DOWN: at = at + kGridColumns < count ? at + kGridColumns : at; break;
                default: return 0;
            }
            Select(hwnd, g, at);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            g.focused = message == WM_SETFOCUS;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, Paint);
            return 0;
        // Paint covers the whole client area itself.
        case WM_ERASEBKGND:
            return TRUE;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, OnMessage);
}

}  // namespace

// A class already registered counts as success, so ChooseColorW can run again. The first failure
// returns false, and a class registered before it stays registered.
bool RegisterColorControls(HINSTANCE module) {
    const struct {
        const char16_t* name;
        WNDPROC procedure;
    } classes[] = {{kColorGridClass, GridProc}, {kColorPickerClass, ColorPickerProc}};
    for (const auto& c : classes) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        // Both controls lay out from their client size, so they repaint whenever it changes.
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = c.procedure;
        wc.cbWndExtra = kControlExtraBytes;  // the control's state (user32/control.h)
        wc.hInstance = module;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = c.name;
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    }
    return true;
}

}  // namespace w32
