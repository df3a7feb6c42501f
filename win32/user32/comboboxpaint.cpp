// Drawing a combo box.
//
// A drop-down combo box (CBS_DROPDOWN, CBS_DROPDOWNLIST) draws a sunken
// edge round its field and the arrow button, filled inside with the brush
// the parent gives for WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when disabled),
// and the arrow button with DrawFrameControl (DFCS_SCROLLCOMBOBOX), pushed
// and flat while the list is dropped, inactive when disabled. The edit of a
// CBS_DROPDOWN draws itself in the field. A CBS_DROPDOWNLIST field shows the
// selected item's text in the font; while the combo box has the focus the
// field is filled with COLOR_HIGHLIGHT, written in COLOR_HIGHLIGHTTEXT and
// framed by the focus rectangle; disabled it is written in COLOR_GRAYTEXT.
// An owner-drawn drop-down list has its parent draw the field: WM_DRAWITEM
// for the selected item (itemID -1 for none) with ODS_COMBOBOXEDIT, and
// ODS_SELECTED and ODS_FOCUS while focused, ODS_DISABLED when disabled.
// A simple combo box (CBS_SIMPLE) is its edit in a sunken edge above its
// list, which draw themselves. The lists are list boxes (listboxpaint.cpp); their and the
// edit's WM_CTLCOLOR* come to the combo box, which passes them to its
// parent.
#include <string>

#include "user32/combobox.h"
#include "user32/control.h"
#include "user32/listbox.h"

namespace w32 {

namespace {

bool IsOwnerDrawnCombo(const ComboState& combo) {
    return (combo.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

void DrawOwnerField(const ComboState& combo, HDC dc, const RECT& field, bool enabled) {
    HWND parent = GetParent(combo.self);
    const ListBoxState* list = ListBoxStateOf(combo.list);
    if (!parent || !list) return;
    const int selection = list->selection;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = UINT(GetDlgCtrlID(combo.self));
    item.itemID = UINT(selection);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ODS_COMBOBOXEDIT | (combo.focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    item.hwndItem = combo.self;
    item.hDC = dc;
    item.rcItem = field;
    if (selection >= 0 && selection < int(list->items.size())) item.itemData = list->items[size_t(selection)].data;
    const int saved = SaveDC(dc);
    SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    RestoreDC(dc, saved);
}

void DrawTextField(const ComboState& combo, HDC dc, const RECT& field, bool enabled) {
    std::u16string text;
    if (const ListBoxState* list = ListBoxStateOf(combo.list)) {
        if (HasStrings(*list) && list->selection >= 0 && list->selection < int(list->items.size())) {
            text = list->items[size_t(list->selection)].text;
        }
    }
    const bool highlighted = combo.focused && enabled;
    if (highlighted) {
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    RECT textRect{field.left + 2, field.top, field.right - 1, field.bottom};
    DrawTextW(dc, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    if (highlighted) DrawFocusRect(dc, &field);
}

}  // namespace

void PaintComboBox(ComboState& combo, HDC dc) {
    const bool simple = (combo.style & 3) == CBS_SIMPLE;
    const bool enabled = IsWindowEnabled(combo.self) != FALSE;
    const RECT button = ComboButtonRect(combo);
    const RECT field = ComboFieldRect(combo);
    const int saved = SaveDC(dc);
    HBRUSH brush = ControlColorBrush(combo.self, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    if (!IsWindow(combo.self)) {
        RestoreDC(dc, saved);
        return;
    }
    RECT frame = ComboFrameRect(combo);
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    RECT inside{frame.left, frame.top, simple ? frame.right : button.left, frame.bottom};
    // The edit paints its own field; the combo box fills the gap round it.
    const int beforeFill = SaveDC(dc);
    if (combo.edit) ExcludeClipRect(dc, field.left, field.top, field.right, field.bottom);
    FillRect(dc, &inside, brush);
    RestoreDC(dc, beforeFill);
    if (simple) {
        RestoreDC(dc, saved);
        return;
    }
    if (!combo.edit) {
        SelectObject(dc, ControlFont(combo.font));
        SetBkMode(dc, TRANSPARENT);
        if (IsOwnerDrawnCombo(combo))
            DrawOwnerField(combo, dc, field, enabled);
        else
            DrawTextField(combo, dc, field, enabled);
    }
    RECT arrow = button;
    DrawFrameControl(dc, &arrow, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (combo.dropped ? DFCS_PUSHED | DFCS_FLAT : 0) | (enabled ? 0 : DFCS_INACTIVE));
    RestoreDC(dc, saved);
}

void RedrawComboField(const ComboState& combo) {
    if ((combo.style & 3) != CBS_SIMPLE) InvalidateRect(combo.self, nullptr, FALSE);
}

}  // namespace w32
