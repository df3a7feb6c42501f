// Where the parts of a list view lie, in its client coordinates, and how it
// scrolls.
//
// Report view: a heading row as high as the font and 8 pixels (none with
// LVS_NOCOLUMNHEADER), then one row per item from the top index, each as
// high as the font and 4 pixels or an image (small or state) and 1 pixel.
// An item's bounds (LVIR_BOUNDS) span all the columns; in the first column
// lie, from its left, the indent (iIndent small-image widths), the state
// image, the small icon (LVIR_ICON, no width without a small image list)
// and the label (LVIR_LABEL), to the column's right edge. Sub-item n's cell
// is column n's width on the item's row. The rows scroll by whole rows and
// the columns by pixels.
//
// Icon view: cells of the icon's width and 16 pixels (76 at least) by the
// icon's height, two lines of text and 12 pixels, left to right and then
// down; the icon area (LVIR_ICON) across the cell's top, the label below it
// as wide as its text (two lines at most), the state image left of the
// icon's foot. Small-icon view lays cells as wide as the widest label out
// in rows, list view in columns, each cell a row of state image, small icon
// and label. These views scroll by pixels.
//
// LVM_HITTEST finds the part under a point: the state image, the icon or
// the label of an item (LVHT_ONITEMSTATEICON, LVHT_ONITEMICON,
// LVHT_ONITEMLABEL); in report view a point in a sub-item's cell hits the
// item only with LVS_EX_FULLROWSELECT, while LVM_SUBITEMHITTEST always
// names the item and the sub-item there. A point off the items is
// LVHT_NOWHERE, one outside the client area LVHT_ABOVE, LVHT_BELOW,
// LVHT_TOLEFT or LVHT_TORIGHT.
// Outside the report view a label's width is its text's, asked of the
// parent for a callback text: a parent that changes the items while asked
// leaves the point on no item (LVHT_NOWHERE).
//
// The scroll bars are the window's own, shown while there is more to see
// than the client area holds (never with LVS_NOSCROLL).
#include <algorithm>
#include <climits>

#include "comctl32/listview.h"

namespace w32 {

namespace {

constexpr int kHeadingPadding = 8;  // pixels of the heading row beyond the font
constexpr int kRowPadding = 4;      // pixels of a row beyond the font
constexpr int kIconCellExtra = 16;  // pixels of an icon cell beside the icon
constexpr int kIconCellWidth = 76;  // the narrowest icon cell
constexpr int kIconPadding = 6;     // pixels of the icon area beside the icon
constexpr int kLabelPadding = 4;    // pixels of a label beside its text
constexpr int kSmallCellMargin = 2; // pixels left of a small-icon cell's images
constexpr int kNarrowestListCell = 64;

SIZE ImageSize(HIMAGELIST list) {
    int cx = 0, cy = 0;
    if (!list || !ImageList_GetIconSize(list, &cx, &cy)) return SIZE{0, 0};
    return SIZE{cx, cy};
}

RECT Client(const ListViewState& lv) {
    RECT client{};
    GetClientRect(lv.self, &client);
    return client;
}

// Icon and small-icon views: cells in a row; list view: cells in a column.
int GridColumns(const ListViewState& lv, const ListViewMetrics& m) {
    return std::max(1, int(Client(lv).right) / std::max(1, int(m.cell.cx)));
}
int ListRows(const ListViewState& lv, const ListViewMetrics& m) {
    return std::max(1, int(Client(lv).bottom) / std::max(1, m.rowHeight));
}

// The height of a label's text in the icon view: one or two lines.
int IconLabelLines(const ListViewState& lv, const std::u16string& text, int width) {
    if (text.empty()) return 1;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ListViewFont(lv));
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::clamp(int(r.bottom) / std::max<int>(1, tm.tmHeight), 1, 2);
}

// The content's extent: how far the views that scroll by pixels reach.
SIZE ContentSize(const ListViewState& lv, const ListViewMetrics& m) {
    const int count = ItemCount(lv);
    switch (ViewOf(lv)) {
        case LVS_REPORT: return SIZE{ColumnsWidth(lv), count * m.rowHeight};
        case LVS_LIST: {
            const int rows = ListRows(lv, m);
            return SIZE{(count + rows - 1) / rows * m.cell.cx, rows * m.rowHeight};
        }
        default: {
            const int columns = GridColumns(lv, m);
            return SIZE{columns * m.cell.cx, (count + columns - 1) / columns * m.cell.cy};
        }
    }
}

void ClampScroll(ListViewState& lv, const ListViewMetrics& m) {
    const RECT client = Client(lv);
    const SIZE content = ContentSize(lv, m);
    const int view = ViewOf(lv);
    const int maxX = std::max(0, int(content.cx) - int(client.right));
    const int maxY = std::max(0, int(content.cy) - int(client.bottom));
    lv.scrollX = (view == LVS_ICON || view == LVS_SMALLICON) ? 0 : std::clamp(lv.scrollX, 0, maxX);
    lv.scrollY = (view == LVS_ICON || view == LVS_SMALLICON) ? std::clamp(lv.scrollY, 0, maxY) : 0;
    if (view == LVS_REPORT) {
        const int page = std::max(1, RowsPerPage(lv, m));
        lv.top = std::clamp(lv.top, 0, std::max(0, ItemCount(lv) - page));
    }
}

struct BarValues {
    bool used = false;  // this view scrolls along the bar
    int max = 0;
    int page = 0;
    int pos = 0;
};

BarValues BarOf(ListViewState& lv, const ListViewMetrics& m, int bar) {
    const RECT client = Client(lv);
    const SIZE content = ContentSize(lv, m);
    const int view = ViewOf(lv);
    BarValues v;
    if (bar == SB_VERT) {
        if (view == LVS_REPORT) {
            v = {true, ItemCount(lv) - 1, std::max(1, RowsPerPage(lv, m)), lv.top};
        } else if (view != LVS_LIST) {
            v = {true, int(content.cy) - 1, int(client.bottom), lv.scrollY};
        }
    } else if (view == LVS_REPORT || view == LVS_LIST) {
        v = {true, int(content.cx) - 1, int(client.right), lv.scrollX};
    }
    return v;
}

bool Needs(const BarValues& v) { return v.used && v.page > 0 && v.max >= v.page; }

}  // namespace

HFONT ListViewFont(const ListViewState& lv) {
    return lv.font ? lv.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int TextWidth(const ListViewState& lv, const std::u16string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ListViewFont(lv));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

ListViewMetrics MetricsOf(ListViewState& lv) {
    ListViewMetrics m;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ListViewFont(lv));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    m.textHeight = std::max<int>(1, tm.tmHeight);
    const int view = ViewOf(lv);
    m.smallIcon = ImageSize(lv.smallImages);
    m.stateIcon = ImageSize(lv.stateImages);
    m.icon = ImageSize(lv.normalImages);
    if (m.icon.cx == 0) m.icon = SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    m.headerHeight = view == LVS_REPORT && !(lv.style & LVS_NOCOLUMNHEADER) ? m.textHeight + kHeadingPadding : 0;
    m.rowHeight = std::max({m.textHeight + kRowPadding, int(m.smallIcon.cy) + 1, int(m.stateIcon.cy) + 1});
    if (view == LVS_ICON) {
        m.cell = SIZE{std::max(int(m.icon.cx) + kIconCellExtra, kIconCellWidth),
                      m.icon.cy + kIconPadding + 2 * m.textHeight + 2 * kIconPadding};
    } else if (view == LVS_SMALLICON || view == LVS_LIST) {
        int widest = 0;
        if (view == LVS_LIST && !lv.columns.empty() && lv.columns[0].width > 0) {
            widest = lv.columns[0].width;
        } else {
            for (const ListViewItem& item : lv.items) widest = std::max(widest, TextWidth(lv, item.texts[0]));
            widest = std::max(widest + kSmallCellMargin + int(m.stateIcon.cx) + int(m.smallIcon.cx) + 2 * kLabelPadding,
                              kNarrowestListCell);
        }
        m.cell = SIZE{widest, m.rowHeight};
    }
    return m;
}

// The widths of the first `count` columns together; however many columns
// there are, no further than a quarter of the 32-bit range, so that what is
// added to it still fits.
int WidthOfColumns(const ListViewState& lv, size_t count) {
    long long width = 0;
    for (size_t c = 0; c < count && c < lv.columns.size(); ++c) width += lv.columns[c].width;
    return int(std::min<long long>(width, INT_MAX / 4));
}

int ColumnsWidth(const ListViewState& lv) { return WidthOfColumns(lv, lv.columns.size()); }

int ColumnLeft(const ListViewState& lv, int column) { return WidthOfColumns(lv, size_t(std::max(column, 0))) - lv.scrollX; }

RECT CellOf(const ListViewState& lv, const ListViewMetrics& m, int item, int column) {
    const int top = m.headerHeight + (item - lv.top) * m.rowHeight;
    const int left = ColumnLeft(lv, column);
    const int width = column >= 0 && column < int(lv.columns.size()) ? lv.columns[size_t(column)].width : 0;
    return RECT{left, top, left + width, top + m.rowHeight};
}

ItemParts PartsOf(ListViewState& lv, const ListViewMetrics& m, int item) {
    ItemParts p;
    if (!ValidItem(lv, item)) return p;
    const int view = ViewOf(lv);
    const int indent = lv.items[size_t(item)].indent * int(m.smallIcon.cx);
    if (view == LVS_REPORT) {
        const int top = m.headerHeight + (item - lv.top) * m.rowHeight, bottom = top + m.rowHeight;
        const int left = -lv.scrollX;
        const RECT first = CellOf(lv, m, item, 0);
        p.bounds = RECT{left, top, left + ColumnsWidth(lv), bottom};
        int x = left + indent;
        const int stateTop = top + (m.rowHeight - int(m.stateIcon.cy)) / 2;
        p.state = RECT{x, stateTop, x + m.stateIcon.cx, stateTop + m.stateIcon.cy};
        x += m.stateIcon.cx;
        p.icon = RECT{x, top, x + m.smallIcon.cx, bottom};
        p.label = RECT{p.icon.right, top, std::max(p.icon.right, first.right), bottom};
        return p;
    }
    if (view == LVS_ICON) {
        const int columns = GridColumns(lv, m);
        const int left = (item % columns) * m.cell.cx - lv.scrollX;
        const int top = (item / columns) * m.cell.cy - lv.scrollY;
        p.icon = RECT{left, top, left + m.cell.cx, top + m.icon.cy + kIconPadding};
        const int picture = left + (m.cell.cx - m.icon.cx) / 2;
        const int foot = top + kIconPadding / 2 + m.icon.cy;
        p.state = RECT{picture - m.stateIcon.cx, foot - m.stateIcon.cy, picture, foot};
        const std::u16string text = ShownText(lv, item, 0);
        const int width = std::min(TextWidth(lv, text) + kLabelPadding, int(m.cell.cx));
        const int lines = IconLabelLines(lv, text, m.cell.cx - kLabelPadding);
        const int centre = left + m.cell.cx / 2;
        p.label = RECT{centre - width / 2, p.icon.bottom, centre - width / 2 + width,
                       p.icon.bottom + lines * m.textHeight + 2};
        UnionRect(&p.bounds, &p.icon, &p.label);
        return p;
    }
    int left = 0, top = 0;
    if (view == LVS_LIST) {
        const int rows = ListRows(lv, m);
        left = (item / rows) * m.cell.cx - lv.scrollX;
        top = (item % rows) * m.rowHeight;
    } else {
        const int columns = GridColumns(lv, m);
        left = (item % columns) * m.cell.cx;
        top = (item / columns) * m.rowHeight - lv.scrollY;
    }
    const int bottom = top + m.rowHeight;
    int x = left + kSmallCellMargin + indent;
    const int stateTop = top + (m.rowHeight - int(m.stateIcon.cy)) / 2;
    p.state = RECT{x, stateTop, x + m.stateIcon.cx, stateTop + m.stateIcon.cy};
    x += m.stateIcon.cx;
    p.icon = RECT{x, top, x + m.smallIcon.cx, bottom};
    const int labelRight = std::min(p.icon.right + TextWidth(lv, ShownText(lv, item, 0)) + 2 * kLabelPadding,
                                    left + int(m.cell.cx));
    p.label = RECT{p.icon.right, top, std::max(p.icon.right, labelRight), bottom};
    p.bounds = RECT{left, top, p.label.right, bottom};
    return p;
}

int RowsPerPage(ListViewState& lv, const ListViewMetrics& m) {
    return std::max(0, (int(Client(lv).bottom) - m.headerHeight) / std::max(1, m.rowHeight));
}

int HitTest(ListViewState& lv, LVHITTESTINFO& info, bool subItems) {
    info.flags = 0;
    info.iItem = -1;
    if (subItems) info.iSubItem = 0;
    const RECT client = Client(lv);
    const POINT pt = info.pt;
    if (pt.y < client.top) info.flags |= LVHT_ABOVE;
    if (pt.y >= client.bottom) info.flags |= LVHT_BELOW;
    if (pt.x < client.left) info.flags |= LVHT_TOLEFT;
    if (pt.x >= client.right) info.flags |= LVHT_TORIGHT;
    if (info.flags) return -1;
    const ListViewMetrics m = MetricsOf(lv);
    if (ViewOf(lv) == LVS_REPORT) {
        info.flags = LVHT_NOWHERE;
        if (pt.y < m.headerHeight) return -1;
        const int row = lv.top + (pt.y - m.headerHeight) / m.rowHeight;
        if (!ValidItem(lv, row)) return -1;
        int column = -1;
        for (int c = 0; c < int(lv.columns.size()); ++c) {
            const int left = ColumnLeft(lv, c);
            if (pt.x >= left && pt.x < left + lv.columns[size_t(c)].width) column = c;
        }
        if (column < 0) return -1;
        if (column == 0) {
            const ItemParts parts = PartsOf(lv, m, row);
            info.flags = PtInRect(&parts.state, pt)  ? LVHT_ONITEMSTATEICON
                         : PtInRect(&parts.icon, pt) ? LVHT_ONITEMICON
                                                     : LVHT_ONITEMLABEL;
        } else if (subItems || (lv.exStyle & LVS_EX_FULLROWSELECT)) {
            info.flags = LVHT_ONITEMLABEL;
        } else {
            return -1;
        }
        if (subItems) info.iSubItem = column;
        info.iItem = row;
        return row;
    }
    for (int i = 0; i < ItemCount(lv); ++i) {
        // An item's label is measured on its text, which the parent may be
        // asked for; a parent that deletes or inserts items (or destroys the
        // control) meanwhile leaves the point on nothing known.
        const unsigned id = ItemIdAt(lv, i);
        const int count = ItemCount(lv);
        const ItemParts parts = PartsOf(lv, m, i);
        if (!ListViewAlive(lv) || ItemCount(lv) != count || ItemIdAt(lv, i) != id) break;
        UINT flags = 0;
        if (PtInRect(&parts.state, pt)) flags = LVHT_ONITEMSTATEICON;
        else if (PtInRect(&parts.icon, pt)) flags = LVHT_ONITEMICON;
        else if (PtInRect(&parts.label, pt)) flags = LVHT_ONITEMLABEL;
        if (flags) {
            info.flags = flags;
            info.iItem = i;
            return i;
        }
    }
    info.flags = LVHT_NOWHERE;
    return -1;
}

void SetTopRow(ListViewState& lv, int top) {
    const int before = lv.top;
    lv.top = top;
    const ListViewMetrics m = MetricsOf(lv);
    ClampScroll(lv, m);
    if (lv.top != before) {
        UpdateScrollBars(lv);
        Redraw(lv);
    }
}

bool EnsureVisible(ListViewState& lv, int item, bool partialOk) {
    if (!ValidItem(lv, item)) return false;
    const ListViewMetrics m = MetricsOf(lv);
    const RECT client = Client(lv);
    if (ViewOf(lv) == LVS_REPORT) {
        const int page = std::max(1, RowsPerPage(lv, m));
        const bool partlyShown = item == lv.top + page && m.headerHeight + (page + 1) * m.rowHeight > client.bottom &&
                                 m.headerHeight + page * m.rowHeight < client.bottom;
        if (item < lv.top) SetTopRow(lv, item);
        else if (item >= lv.top + page && !(partialOk && partlyShown)) SetTopRow(lv, item - page + 1);
        return true;
    }
    const RECT bounds = PartsOf(lv, m, item).bounds;
    const int beforeX = lv.scrollX, beforeY = lv.scrollY;
    if (ViewOf(lv) == LVS_LIST) {
        if (bounds.left < 0) lv.scrollX += bounds.left;
        else if (bounds.right > client.right && !(partialOk && bounds.left < client.right))
            lv.scrollX += std::min(bounds.left, bounds.right - client.right);
    } else {
        if (bounds.top < 0) lv.scrollY += bounds.top;
        else if (bounds.bottom > client.bottom && !(partialOk && bounds.top < client.bottom))
            lv.scrollY += std::min(bounds.top, bounds.bottom - client.bottom);
    }
    ClampScroll(lv, m);
    if (lv.scrollX != beforeX || lv.scrollY != beforeY) {
        UpdateScrollBars(lv);
        Redraw(lv);
    }
    return true;
}

void ScrollBy(ListViewState& lv, int dx, int dy) {
    const ListViewMetrics m = MetricsOf(lv);
    const int top = lv.top, x = lv.scrollX, y = lv.scrollY;
    // Any amount a caller gives ends within the content (ClampScroll).
    auto moved = [](int from, long long by) { return int(std::clamp<long long>(from + by, INT_MIN, INT_MAX)); };
    if (ViewOf(lv) == LVS_REPORT) {
        // Whole rows only: dy rounds to the nearest.
        const long long rows = (dy >= 0 ? dy + m.rowHeight / 2LL : dy - m.rowHeight / 2LL) / m.rowHeight;
        lv.top = moved(lv.top, rows);
        lv.scrollX = moved(lv.scrollX, dx);
    } else {
        lv.scrollX = moved(lv.scrollX, dx);
        lv.scrollY = moved(lv.scrollY, dy);
    }
    ClampScroll(lv, m);
    if (lv.top != top || lv.scrollX != x || lv.scrollY != y) {
        UpdateScrollBars(lv);
        Redraw(lv);
    }
}

void UpdateScrollBars(ListViewState& lv) {
    if (lv.updatingBars || !IsWindow(lv.self)) return;
    lv.updatingBars = true;
    // Showing a bar narrows the client area, which may call for the other.
    for (int round = 0; round < 3; ++round) {
        const ListViewMetrics m = MetricsOf(lv);
        ClampScroll(lv, m);
        bool changed = false;
        for (int bar : {SB_VERT, SB_HORZ}) {
            const DWORD styleBit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
            const bool shown = (GetWindowLongW(lv.self, GWL_STYLE) & styleBit) != 0;
            const BarValues v = BarOf(lv, m, bar);
            const bool needed = !(lv.style & LVS_NOSCROLL) && Needs(v);
            if (!needed && !shown) continue;
            if (needed && !shown) {
                ShowScrollBar(lv.self, bar, TRUE);
                changed = true;
            }
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMax = needed ? v.max : 0;
            info.nPage = UINT(needed ? v.page : 0);
            info.nPos = needed ? v.pos : 0;
            SetScrollInfo(lv.self, bar, &info, TRUE);
            if (shown && !needed) changed = true;
        }
        if (!changed) break;
    }
    lv.updatingBars = false;
}

void OnScroll(ListViewState& lv, int bar, WORD request) {
    const ListViewMetrics m = MetricsOf(lv);
    const BarValues v = BarOf(lv, m, bar);
    if (!v.used) return;
    const bool rows = ViewOf(lv) == LVS_REPORT && bar == SB_VERT;
    const int line = rows ? 1 : (bar == SB_VERT ? m.rowHeight : std::max(1, int(m.cell.cx) / 4));
    int pos = v.pos;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    switch (request) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= std::max(1, v.page); break;
        case SB_PAGEDOWN: pos += std::max(1, v.page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            if (GetScrollInfo(lv.self, bar, &info)) pos = info.nTrackPos;
            break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = v.max; break;
        default: return;
    }
    if (rows) {
        SetTopRow(lv, pos);
    } else if (bar == SB_VERT) {
        ScrollBy(lv, 0, pos - lv.scrollY);
    } else {
        ScrollBy(lv, pos - lv.scrollX, 0);
    }
}

int ItemInDirection(ListViewState& lv, int from, UINT direction) {
    if (!ValidItem(lv, from)) return -1;
    const int count = ItemCount(lv);
    int to = -1;
    switch (ViewOf(lv)) {
        case LVS_REPORT:
            if (direction & LVNI_ABOVE) to = from - 1;
            else if (direction & LVNI_BELOW) to = from + 1;
            break;
        case LVS_LIST: {
            const int rows = ListRows(lv, MetricsOf(lv));
            if (direction & LVNI_ABOVE) to = from % rows ? from - 1 : -1;
            else if (direction & LVNI_BELOW) to = (from + 1) % rows ? from + 1 : -1;
            else if (direction & LVNI_TOLEFT) to = from - rows;
            else if (direction & LVNI_TORIGHT) to = from + rows;
            break;
        }
        default: {
            const int columns = GridColumns(lv, MetricsOf(lv));
            if (direction & LVNI_ABOVE) to = from - columns;
            else if (direction & LVNI_BELOW) to = from + columns;
            else if (direction & LVNI_TOLEFT) to = from % columns ? from - 1 : -1;
            else if (direction & LVNI_TORIGHT) to = (from + 1) % columns ? from + 1 : -1;
            break;
        }
    }
    return to >= 0 && to < count ? to : -1;
}

}  // namespace w32
