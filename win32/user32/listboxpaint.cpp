// Drawing a list box ("ListBox", and "ComboLBox" inside a combo box).
//
// WM_PAINT and WM_PRINTCLIENT draw the whole client area: the background
// with the brush WM_CTLCOLORLISTBOX gives (sent to the parent, or for a
// combo box's list to the combo box, which passes it on to its own parent),
// then each item from the top index down while it shows:
// - a list that draws its own items writes the item's text in the font, one
//   pixel in from the left, in the DC's text colour; a selected item is
//   filled with COLOR_HIGHLIGHT and written in COLOR_HIGHLIGHTTEXT. A
//   disabled list writes every item in COLOR_GRAYTEXT and shows no
//   selection. With LBS_USETABSTOPS a tab moves the text to the next stop.
// - an owner-drawn list sends WM_DRAWITEM (ODA_DRAWENTIRE) for each item
//   shown, with ODS_SELECTED, ODS_FOCUS (the caret item while the list has
//   the focus) and ODS_DISABLED, the item's data and its rectangle.
// The focus rectangle (DrawFocusRect) goes round the caret item while the
// list has the focus, also when the list is empty (round where the first
// item would be). A list's border (WS_BORDER, WS_EX_CLIENTEDGE) is part of
// its frame, drawn with the non-client area.
#include <algorithm>

#include "user32/control.h"
#include "user32/listbox.h"

namespace w32 {

namespace {

int Count(const ListBoxState& list) { return int(list.items.size()); }

HWND ColorReceiver(const ListBoxState& list) { return list.combo ? list.combo : GetParent(list.self); }

bool ShowsFocus(const ListBoxState& list) { return list.focused && !(list.style & LBS_NOSEL); }

// Writes `text` at (x, y), a tab moving to the next of the list's stops
// (every stop past the last one given is as far from it as the last is from
// the one before, or from the left for a single stop).
void DrawTabbed(const ListBoxState& list, HDC dc, int x, int y, const RECT& clip, const std::u16string& text) {
    if (!(list.style & LBS_USETABSTOPS) || text.find(u'\t') == std::u16string::npos) {
        ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), UINT(text.size()), nullptr);
        return;
    }
    auto nextStop = [&](int offset) {
        int previous = 0;
        for (int stop : list.tabStops) {
            if (stop > offset) return stop;
            previous = stop;
        }
        int step = list.tabStops.size() >= 2 ? list.tabStops.back() - list.tabStops[list.tabStops.size() - 2] : previous;
        step = std::max(step, 1);
        return previous + ((offset - previous) / step + 1) * step;
    };
    int offset = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t tab = text.find(u'\t', start);
        size_t end = tab == std::u16string::npos ? text.size() : tab;
        if (end > start) {
            ExtTextOutW(dc, x + offset, y, ETO_CLIPPED, &clip, text.c_str() + start, UINT(end - start), nullptr);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str() + start, int(end - start), &size);
            offset += size.cx;
        }
        if (tab == std::u16string::npos) break;
        offset = nextStop(offset);
        start = tab + 1;
    }
}

void DrawOwnerItem(const ListBoxState& list, HDC dc, int index, const RECT& rect, bool enabled) {
    ListOwner owner = OwnerOf(list);
    if (!owner.receiver) return;
    DRAWITEMSTRUCT item{};
    item.CtlType = owner.type;
    item.CtlID = owner.id;
    item.itemID = UINT(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (IsItemSelected(list, index) ? ODS_SELECTED : 0) |
                     (ShowsFocus(list) && list.caret == index ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    item.hwndItem = list.self;
    item.hDC = dc;
    item.rcItem = rect;
    item.itemData = list.items[size_t(index)].data;
    // The owner draws with the DC as the list set it up; it gets it back so.
    const int saved = SaveDC(dc);
    SendMessageW(owner.receiver, WM_DRAWITEM, owner.id, reinterpret_cast<LPARAM>(&item));
    RestoreDC(dc, saved);
}

void DrawTextItem(const ListBoxState& list, HDC dc, int index, const RECT& rect, bool enabled) {
    const ListItem& item = list.items[size_t(index)];
    const bool selected = enabled && IsItemSelected(list, index);
    COLORREF oldText = 0, oldBack = 0;
    if (selected) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    }
    DrawTabbed(list, dc, rect.left + 1, rect.top, rect, item.text);
    if (selected) {
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
}

}  // namespace

void PaintListBox(ListBoxState& list, HDC dc) {
    RECT client{};
    GetClientRect(list.self, &client);
    const bool enabled = IsWindowEnabled(list.self) != FALSE;
    const int saved = SaveDC(dc);
    HBRUSH background = ControlColorBrush(list.self, dc, WM_CTLCOLORLISTBOX, ColorReceiver(list));
    if (!ListBoxStateOf(list.self)) {
        RestoreDC(dc, saved);
        return;  // the list died in its owner's hands
    }
    FillRect(dc, &client, background);
    SelectObject(dc, ControlFont(list.font));
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const bool ownerDrawn = IsOwnerDrawn(list);
    for (int i = std::max(list.top, 0); i < Count(list); ++i) {
        RECT rect = ItemRect(list, i);
        if (rect.top >= client.bottom) break;
        if (ownerDrawn) {
            DrawOwnerItem(list, dc, i, rect, enabled);
            if (!ListBoxStateOf(list.self)) break;
        } else {
            DrawTextItem(list, dc, i, rect, enabled);
        }
    }
    // An owner-drawn list's owner draws the focus with its item.
    if (ListBoxStateOf(list.self) && ShowsFocus(list) && (!ownerDrawn || Count(list) == 0)) {
        int caret = Count(list) == 0 ? 0 : std::clamp(list.caret, 0, Count(list) - 1);
        RECT rect = Count(list) == 0 ? RECT{0, 0, client.right, ItemHeightOf(list, 0)} : ItemRect(list, caret);
        if (rect.bottom > client.top && rect.top < client.bottom) DrawFocusRect(dc, &rect);
    }
    RestoreDC(dc, saved);
}

void RedrawListBox(const ListBoxState& list) {
    if (!list.redraw) return;
    UpdateListScrollBar(list);
    InvalidateRect(list.self, nullptr, TRUE);
}

}  // namespace w32
