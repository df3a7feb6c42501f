// Drawing a list view (WM_PAINT and WM_PRINTCLIENT).
//
// The whole client area is filled with the background colour
// (LVM_SETBKCOLOR; nothing with CLR_NONE), then the parent is asked with
// NM_CUSTOMDRAW as Windows asks it: CDDS_PREPAINT for the control (the
// client rectangle); with CDRF_NOTIFYITEMDRAW in the answer,
// CDDS_ITEMPREPAINT for each item shown (dwItemSpec the index, rc its
// bounds, uItemState CDIS_SELECTED while its selection shows, CDIS_FOCUS on
// the focused item while the control has the focus, CDIS_DISABLED; clrText
// and clrTextBk the control's colours); in report view with
// CDRF_NOTIFYSUBITEMDRAW, CDDS_ITEMPREPAINT | CDDS_SUBITEM for each
// sub-item (iSubItem, rc the cell). The item's record is one for all its
// stages, so colours a stage sets hold for the sub-items after it until
// changed, as on Windows. An answer with CDRF_SKIPDEFAULT leaves that part
// undrawn, CDRF_NEWFONT draws it with the font the parent selected into
// the DC, CDRF_NOTIFYPOSTPAINT asks for the matching post-paint stage. An
// item the parent takes CDIS_SELECTED from is drawn unselected.
//
// Report view: each cell's text in clrText on clrTextBk, the first column's
// after the item's state image (the check box) and small icon, the others
// aligned as their column's format says; a selected item's label (its whole
// row with LVS_EX_FULLROWSELECT) in COLOR_HIGHLIGHT and COLOR_HIGHLIGHTTEXT
// while the control has the focus, in COLOR_BTNFACE and COLOR_BTNTEXT
// without it when LVS_SHOWSELALWAYS keeps it shown; the focus rectangle
// round the focused item's label (its row) while the control has the
// focus; LVS_EX_GRIDLINES lines between the rows and the columns over the
// whole area; the heading row on top as raised buttons with the columns'
// texts. Icon views: the icon (blended with the highlight when selected),
// the state image, and the label below or beside it. A disabled control
// writes in COLOR_GRAYTEXT.
#include <algorithm>

#include "comctl32/listview.h"

namespace w32 {

namespace {

constexpr int kLabelMargin = 2;    // pixels between a label's edge and its text
constexpr int kSubItemMargin = 6;  // pixels between a cell's edge and its text
constexpr int kHeadingMargin = 6;  // pixels between a heading's edge and its text

LRESULT Ask(ListViewState& lv, NMLVCUSTOMDRAW& record, DWORD stage, HFONT font) {
    record.nmcd.dwDrawStage = stage;
    SelectObject(record.nmcd.hdc, font);
    return SendListNotify(lv, NM_CUSTOMDRAW, record.nmcd.hdr);
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
    if (color == CLR_NONE || IsRectEmpty(&rect)) return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

UINT AlignmentOf(const ListViewState& lv, int column) {
    if (column <= 0 || column >= int(lv.columns.size())) return DT_LEFT;  // the first column is left-aligned
    switch (lv.columns[size_t(column)].format & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_RIGHT: return DT_RIGHT;
        case LVCFMT_CENTER: return DT_CENTER;
        default: return DT_LEFT;
    }
}

void WriteText(HDC dc, const std::u16string& text, RECT area, UINT format, COLORREF color) {
    if (text.empty() || IsRectEmpty(&area)) return;
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), int(text.size()), &area, format | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The colours an item's part is written in.
struct Colors {
    COLORREF text;
    COLORREF back;  // CLR_NONE: not filled
};

struct ItemLook {
    bool highlight = false;  // the selection shows on it
    bool enabled = true;
    Colors normal{};
    Colors selected{};
};

Colors Resolve(const ListViewState& lv, const NMLVCUSTOMDRAW& record) {
    Colors c;
    c.text = record.clrText == CLR_DEFAULT ? lv.text : record.clrText;
    c.back = record.clrTextBk == CLR_DEFAULT ? lv.background : record.clrTextBk;
    return c;
}

ItemLook LookOf(ListViewState& lv, const NMLVCUSTOMDRAW& record) {
    ItemLook look;
    look.highlight = (record.nmcd.uItemState & CDIS_SELECTED) != 0;
    look.enabled = IsWindowEnabled(lv.self) != FALSE;
    look.normal = Resolve(lv, record);
    look.selected = lv.hasFocus ? Colors{GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)}
                                : Colors{GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
    if (!look.enabled) look.normal.text = look.selected.text = GetSysColor(COLOR_GRAYTEXT);
    return look;
}

void DrawStateImage(const ListViewState& lv, HDC dc, const ListViewItem& item, const RECT& at) {
    const int image = int((item.state & LVIS_STATEIMAGEMASK) >> 12);
    if (lv.stateImages && image > 0) ImageList_Draw(lv.stateImages, image - 1, dc, at.left, at.top, ILD_NORMAL);
}

void DrawSmallIcon(ListViewState& lv, HDC dc, int index, int subItem, const RECT& at, const ListViewMetrics& m,
                   bool highlight) {
    if (!lv.smallImages || IsRectEmpty(&at)) return;
    const int image = ShownImage(lv, index, subItem);
    if (image < 0) return;
    const int y = at.top + (at.bottom - at.top - int(m.smallIcon.cy)) / 2;
    ImageList_Draw(lv.smallImages, image, dc, at.left, y, ILD_TRANSPARENT | (highlight ? ILD_SELECTED : 0));
}

// Report view: one cell of an item.
void DrawCell(ListViewState& lv, HDC dc, const ListViewMetrics& m, int index, int column, const ItemParts& parts,
              const ItemLook& look, const NMLVCUSTOMDRAW& record) {
    const RECT cell = CellOf(lv, m, index, column);
    const bool fullRow = (lv.exStyle & LVS_EX_FULLROWSELECT) != 0;
    const bool highlight = look.highlight && (fullRow || column == 0);
    Colors colors = Resolve(lv, record);
    if (!look.enabled) colors.text = look.normal.text;
    if (column == 0) {
        RECT label = parts.label;
        if (highlight) {
            RECT marked{fullRow ? parts.icon.left : label.left, cell.top, cell.right, cell.bottom};
            Fill(dc, marked, look.selected.back);
        } else {
            Fill(dc, label, colors.back);
        }
        DrawStateImage(lv, dc, lv.items[size_t(index)], parts.state);
        DrawSmallIcon(lv, dc, index, 0, parts.icon, m, highlight && lv.hasFocus);
        if (!ValidItem(lv, index)) return;
        label.left += kLabelMargin;
        label.right -= kLabelMargin;
        WriteText(dc, ShownText(lv, index, 0), label, DT_LEFT | DT_SINGLELINE | DT_VCENTER,
                  highlight ? look.selected.text : colors.text);
        return;
    }
    Fill(dc, cell, highlight ? look.selected.back : colors.back);
    RECT text = cell;
    if (lv.exStyle & LVS_EX_SUBITEMIMAGES) {
        RECT icon{cell.left, cell.top, std::min<LONG>(cell.right, cell.left + m.smallIcon.cx), cell.bottom};
        DrawSmallIcon(lv, dc, index, column, icon, m, false);
        if (!ValidItem(lv, index)) return;
        if (ShownImage(lv, index, column) >= 0) text.left = icon.right;
    }
    text.left += kSubItemMargin;
    text.right -= kSubItemMargin;
    WriteText(dc, ShownText(lv, index, column), text, AlignmentOf(lv, column) | DT_SINGLELINE | DT_VCENTER,
              highlight ? look.selected.text : colors.text);
}

// Icon, small-icon and list views: the item's images and label.
void DrawIconItem(ListViewState& lv, HDC dc, const ListViewMetrics& m, int index, const ItemParts& parts,
                  const ItemLook& look) {
    const Colors colors = look.highlight ? look.selected : look.normal;
    DrawStateImage(lv, dc, lv.items[size_t(index)], parts.state);
    RECT label = parts.label;
    if (ViewOf(lv) == LVS_ICON) {
        if (lv.normalImages) {
            const int image = ShownImage(lv, index, 0);
            if (!ValidItem(lv, index)) return;
            const int x = parts.icon.left + (parts.icon.right - parts.icon.left - int(m.icon.cx)) / 2;
            if (image >= 0) {
                ImageList_Draw(lv.normalImages, image, dc, x, parts.icon.top + 3,
                               ILD_TRANSPARENT | (look.highlight && lv.hasFocus ? ILD_SELECTED : 0));
            }
        }
        Fill(dc, label, colors.back);
        label.left += kLabelMargin;
        label.right -= kLabelMargin;
        WriteText(dc, ShownText(lv, index, 0), label, DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL, colors.text);
        return;
    }
    DrawSmallIcon(lv, dc, index, 0, parts.icon, m, look.highlight && lv.hasFocus);
    if (!ValidItem(lv, index)) return;
    Fill(dc, label, colors.back);
    label.left += kLabelMargin;
    label.right -= kLabelMargin;
    WriteText(dc, ShownText(lv, index, 0), label, DT_LEFT | DT_SINGLELINE | DT_VCENTER, colors.text);
}

// One item with its custom-draw stages; false when the control went away.
bool DrawItem(ListViewState& lv, HDC dc, const ListViewMetrics& m, int index, LRESULT paintAnswer, HFONT font) {
    const ItemParts parts = PartsOf(lv, m, index);
    if (!ListViewAlive(lv)) return false;
    if (!ValidItem(lv, index)) return true;
    const ListViewItem& item = lv.items[size_t(index)];
    const bool selectionShows = lv.hasFocus || (lv.style & LVS_SHOWSELALWAYS);
    const bool focusShows = lv.hasFocus && (item.state & LVIS_FOCUSED);
    NMLVCUSTOMDRAW record{};
    record.nmcd.hdc = dc;
    record.nmcd.rc = parts.bounds;
    record.nmcd.dwItemSpec = DWORD_PTR(index);
    record.nmcd.lItemlParam = item.param;
    record.nmcd.uItemState = ((item.state & LVIS_SELECTED) && selectionShows ? CDIS_SELECTED : 0) |
                             (focusShows ? CDIS_FOCUS : 0) | (IsWindowEnabled(lv.self) ? 0 : CDIS_DISABLED);
    record.clrText = lv.text;
    record.clrTextBk = lv.textBackground;
    LRESULT itemAnswer = CDRF_DODEFAULT;
    if (paintAnswer & CDRF_NOTIFYITEMDRAW) {
        itemAnswer = Ask(lv, record, CDDS_ITEMPREPAINT, font);
        if (!ListViewAlive(lv)) return false;
        if (!ValidItem(lv, index)) return true;
    }
    if (!(itemAnswer & CDRF_SKIPDEFAULT)) {
        const HFONT itemFont = (itemAnswer & CDRF_NEWFONT) ? static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)) : font;
        const ItemLook look = LookOf(lv, record);
        if (ViewOf(lv) == LVS_REPORT) {
            for (int column = 0; column < int(lv.columns.size()); ++column) {
                LRESULT cellAnswer = CDRF_DODEFAULT;
                if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                    record.iSubItem = column;
                    record.nmcd.rc = CellOf(lv, m, index, column);
                    cellAnswer = Ask(lv, record, CDDS_ITEMPREPAINT | CDDS_SUBITEM, itemFont);
                    if (!ListViewAlive(lv)) return false;
                    if (!ValidItem(lv, index) || column >= int(lv.columns.size())) return true;
                }
                if (!(cellAnswer & CDRF_SKIPDEFAULT)) {
                    if (!(cellAnswer & CDRF_NEWFONT)) SelectObject(dc, itemFont);
                    DrawCell(lv, dc, m, index, column, parts, look, record);
                    if (!ValidItem(lv, index) || column >= int(lv.columns.size())) return ListViewAlive(lv);
                }
                if (cellAnswer & CDRF_NOTIFYPOSTPAINT) {
                    Ask(lv, record, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, itemFont);
                    if (!ListViewAlive(lv)) return false;
                    if (!ValidItem(lv, index)) return true;
                }
            }
        } else {
            SelectObject(dc, itemFont);
            DrawIconItem(lv, dc, m, index, parts, look);
            if (!ValidItem(lv, index)) return ListViewAlive(lv);
        }
        if (focusShows) {
            RECT focus = parts.label;
            if (ViewOf(lv) == LVS_REPORT && (lv.exStyle & LVS_EX_FULLROWSELECT)) {
                focus = parts.bounds;
                focus.left = parts.icon.left;
            }
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            DrawFocusRect(dc, &focus);
        }
    }
    if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
        record.iSubItem = 0;
        record.nmcd.rc = parts.bounds;
        Ask(lv, record, CDDS_ITEMPOSTPAINT, font);
        if (!ListViewAlive(lv)) return false;
    }
    return true;
}

void DrawGridLines(const ListViewState& lv, HDC dc, const ListViewMetrics& m, const RECT& client) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int c = 0; c < int(lv.columns.size()); ++c) {
        const int x = ColumnLeft(lv, c) + lv.columns[size_t(c)].width - 1;
        MoveToEx(dc, x, m.headerHeight, nullptr);
        LineTo(dc, x, client.bottom);
    }
    const int right = std::min<int>(client.right, ColumnLeft(lv, int(lv.columns.size())));
    for (int y = m.headerHeight + m.rowHeight - 1; y < client.bottom; y += m.rowHeight) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, right, y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawHeadings(const ListViewState& lv, HDC dc, const ListViewMetrics& m, const RECT& client, HFONT font) {
    SelectObject(dc, font);
    int x = -lv.scrollX;
    for (int c = 0; c < int(lv.columns.size()); ++c) {
        const ListViewColumn& column = lv.columns[size_t(c)];
        RECT r{x, 0, x + column.width, m.headerHeight};
        x += column.width;
        if (IsRectEmpty(&r)) continue;
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
        RECT text = r;
        InflateRect(&text, -kHeadingMargin, 0);
        WriteText(dc, column.text, text, AlignmentOf(lv, c) | DT_SINGLELINE | DT_VCENTER,
                  GetSysColor(IsWindowEnabled(lv.self) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    if (x < client.right) {
        RECT rest{x, 0, client.right, m.headerHeight};
        FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
}

}  // namespace

void PaintListView(ListViewState& lv, HDC dc) {
    RECT client{};
    GetClientRect(lv.self, &client);
    const int saved = SaveDC(dc);
    const HFONT font = ListViewFont(lv);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    Fill(dc, client, lv.background);
    const ListViewMetrics m = MetricsOf(lv);
    NMLVCUSTOMDRAW record{};
    record.nmcd.hdc = dc;
    record.nmcd.rc = client;
    record.clrText = lv.text;
    record.clrTextBk = lv.textBackground;
    const LRESULT answer = Ask(lv, record, CDDS_PREPAINT, font);
    if (!ListViewAlive(lv)) {
        RestoreDC(dc, saved);
        return;
    }
    if (!(answer & CDRF_SKIPDEFAULT)) {
        SetBkMode(dc, TRANSPARENT);
        const bool report = ViewOf(lv) == LVS_REPORT;
        const int first = report ? lv.top : 0;
        const int last = report ? lv.top + (int(client.bottom) - m.headerHeight) / std::max(1, m.rowHeight) + 1
                                : ItemCount(lv) - 1;
        for (int i = first; i <= last && i < ItemCount(lv); ++i) {
            if (!report) {
                const RECT bounds = PartsOf(lv, m, i).bounds;
                RECT shown{};
                if (!IntersectRect(&shown, &bounds, &client)) continue;
            }
            if (!DrawItem(lv, dc, m, i, answer, font)) {
                RestoreDC(dc, saved);
                return;
            }
        }
        SelectObject(dc, font);
        if (report && (lv.exStyle & LVS_EX_GRIDLINES)) DrawGridLines(lv, dc, m, client);
    }
    if (m.headerHeight > 0) DrawHeadings(lv, dc, m, client, font);
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        record.nmcd.rc = client;
        Ask(lv, record, CDDS_POSTPAINT, font);
    }
    RestoreDC(dc, saved);
}

}  // namespace w32
