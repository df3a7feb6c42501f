// A person at a list view: the mouse and the keyboard.
//
// Left button. The control takes the focus. A press on a heading sends
// LVN_COLUMNCLICK with the column (iSubItem) unless LVS_NOSORTHEADER, and
// nothing more. A press on an item's check box
// (the state image, with LVS_EX_CHECKBOXES) swaps its check and leaves the
// selection; a press on an item selects it alone and gives it the focus,
// with Ctrl it swaps the item's selection, with Shift it selects the items
// from the selection mark to it (each only when several may be selected);
// a press on no item clears the selection (unless Ctrl or Shift is held).
// When the button comes up the parent hears NM_CLICK, and, with
// LVS_EX_ONECLICKACTIVATE on an item (or LVS_EX_TWOCLICKACTIVATE on an item
// that was selected before), LVN_ITEMACTIVATE. A double click acts as a
// press and then sends NM_DBLCLK and, on an item, LVN_ITEMACTIVATE. These
// carry an NMITEMACTIVATE with the item and sub-item under the pointer (-1
// and 0 on no item), the point in client coordinates, the item's lParam
// and the keys held (LVKF_*); uChanged is 0.
// The parent may delete items from any of these notifications (and from
// LVN_GETDISPINFOW while the click is hit-tested): what follows is about
// the item clicked wherever it has moved, and about no item once it is
// gone.
//
// Right button: an item under the pointer that is not selected becomes the
// only selection; NM_RCLICK (NM_RDBLCLK) follows as the button comes up.
//
// Keys: every key first goes to the parent as LVN_KEYDOWN. The arrows,
// Home, End, Page Up and Page Down move the focus (from item 0 when no item
// has it) and select the item reached alone; with Ctrl they move the focus
// only, with Shift they select from the selection mark. The view is
// scrolled to the item. Space swaps the focused item's check with
// LVS_EX_CHECKBOXES, else selects it (Ctrl+Space swaps its selection).
// Enter sends NM_RETURN and then, for the focused item, LVN_ITEMACTIVATE at
// no point (ptAction 0, 0) with uChanged LVIF_STATE and the item's state as
// both uOldState and uNewState: an activation of its state rather than of
// a place. A character selects the next item whose text begins with it.
#include <algorithm>

#include "comctl32/listview.h"

namespace w32 {

namespace {

bool MultipleSelection(const ListViewState& lv) { return !(lv.style & LVS_SINGLESEL); }

UINT KeyFlags() {
    UINT flags = 0;
    if (GetKeyState(VK_MENU) < 0) flags |= LVKF_ALT;
    if (GetKeyState(VK_CONTROL) < 0) flags |= LVKF_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0) flags |= LVKF_SHIFT;
    return flags;
}

// Sends an NMITEMACTIVATE notification; false when the control went away.
bool SendActivate(ListViewState& lv, UINT code, int item, int subItem, POINT point, UINT keyFlags, UINT changed = 0) {
    NMITEMACTIVATE told{};
    told.iItem = item;
    told.iSubItem = subItem;
    told.ptAction = point;
    told.uKeyFlags = keyFlags;
    told.uChanged = changed;
    if (ValidItem(lv, item)) {
        told.lParam = lv.items[size_t(item)].param;
        if (changed == LVIF_STATE) told.uOldState = told.uNewState = lv.items[size_t(item)].state;
    }
    SendListNotify(lv, code, told.hdr);
    return ListViewAlive(lv);
}

// The item alone selected and focused, the others losing both.
bool SelectOnly(ListViewState& lv, int item) {
    std::vector<StateChange> changes;
    for (int i = 0; i < ItemCount(lv); ++i) {
        if (i != item && (lv.items[size_t(i)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
            changes.push_back({i, 0, LVIS_SELECTED | LVIS_FOCUSED});
    }
    if (ValidItem(lv, item)) changes.push_back({item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED});
    return ApplyStates(lv, changes);
}

// The focus to the item, the others keeping their selection.
bool FocusOnly(ListViewState& lv, int item) {
    std::vector<StateChange> changes;
    for (int i = 0; i < ItemCount(lv); ++i) {
        if (i != item && (lv.items[size_t(i)].state & LVIS_FOCUSED)) changes.push_back({i, 0, LVIS_FOCUSED});
    }
    changes.push_back({item, LVIS_FOCUSED, LVIS_FOCUSED});
    return ApplyStates(lv, changes);
}

// The items from the selection mark to `item` selected, the others not;
// the focus to the item.
bool SelectRange(ListViewState& lv, int item) {
    const int mark = ValidItem(lv, lv.selectionMark) ? lv.selectionMark : item;
    const int first = std::min(mark, item), last = std::max(mark, item);
    std::vector<StateChange> changes;
    for (int i = 0; i < ItemCount(lv); ++i) {
        const bool inside = i >= first && i <= last;
        const UINT focus = i == item ? LVIS_FOCUSED : 0;
        changes.push_back({i, (inside ? LVIS_SELECTED : 0) | focus, LVIS_SELECTED | LVIS_FOCUSED});
    }
    // Losses first, so that no moment has two focused items.
    std::stable_partition(changes.begin(), changes.end(),
                          [&](const StateChange& c) { return (c.state & LVIS_FOCUSED) == 0; });
    return ApplyStates(lv, changes);
}

bool ClearSelection(ListViewState& lv) {
    std::vector<StateChange> changes;
    for (int i = 0; i < ItemCount(lv); ++i) {
        if (lv.items[size_t(i)].state & LVIS_SELECTED) changes.push_back({i, 0, LVIS_SELECTED});
    }
    return ApplyStates(lv, changes);
}

// Where the item of `id` is after a notification: -1 when it or the
// control went away.
int StillThere(const ListViewState& lv, unsigned id, int hint) {
    return ListViewAlive(lv) ? ItemIndexOf(lv, id, hint) : -1;
}

// Selection by a click or a key reaching `item`, as the keys held say. The
// index where the item is afterwards (the parent may have deleted items
// meanwhile), -1 when it is gone.
int Choose(ListViewState& lv, int item, bool ctrl, bool shift, bool toggle) {
    const unsigned id = ItemIdAt(lv, item);
    if (!id) return -1;
    if (shift && MultipleSelection(lv)) {
        SelectRange(lv, item);
        return StillThere(lv, id, item);
    }
    if (ctrl) {
        if (toggle) {
            const bool selected = lv.items[size_t(item)].state & LVIS_SELECTED;
            if (!selected && !MultipleSelection(lv)) {
                SelectOnly(lv, item);
            } else {
                FocusOnly(lv, item);
                const int now = StillThere(lv, id, item);
                if (now >= 0) ApplyStates(lv, {{now, selected ? 0u : UINT(LVIS_SELECTED), LVIS_SELECTED}});
            }
        } else {
            FocusOnly(lv, item);
        }
    } else {
        SelectOnly(lv, item);
    }
    const int now = StillThere(lv, id, item);
    if (now >= 0 && !shift) lv.selectionMark = now;
    return now;
}

bool OnCheckBox(const ListViewState& lv, const LVHITTESTINFO& hit) {
    return (lv.exStyle & LVS_EX_CHECKBOXES) && hit.iItem >= 0 && hit.iSubItem == 0 &&
           hit.flags == LVHT_ONITEMSTATEICON;
}

// A press on the heading row: LVN_COLUMNCLICK for the column under it
// (none with LVS_NOSORTHEADER); the items and their states are left.
void ClickHeading(ListViewState& lv, POINT point) {
    if (lv.style & LVS_NOSORTHEADER) return;
    for (int c = 0; c < int(lv.columns.size()); ++c) {
        const int left = ColumnLeft(lv, c);
        if (point.x < left || point.x >= left + lv.columns[size_t(c)].width) continue;
        NMLISTVIEW told{};
        told.iItem = -1;
        told.iSubItem = c;
        told.ptAction = point;
        SendListNotify(lv, LVN_COLUMNCLICK, told.hdr);
        return;
    }
}

}  // namespace

void OnButtonDown(ListViewState& lv, WPARAM keys, POINT point, bool doubleClick) {
    if (GetFocus() != lv.self) {
        SetFocus(lv.self);
        if (!ListViewAlive(lv)) return;
    }
    const UINT keyFlags = KeyFlags();
    if (ViewOf(lv) == LVS_REPORT && point.y >= 0 && point.y < MetricsOf(lv).headerHeight) {
        ClickHeading(lv, point);
        return;
    }
    LVHITTESTINFO hit{};
    hit.pt = point;
    // Hit testing may ask the parent for texts (LVN_GETDISPINFOW), and the
    // parent may delete items or the control meanwhile.
    HitTest(lv, hit, true);
    if (!ListViewAlive(lv)) return;
    const int item = hit.iItem;
    // A row hit only in a sub-item's cell, without full-row selection, is
    // no hit on the item.
    const bool onItem = ValidItem(lv, item) && (hit.iSubItem == 0 || (lv.exStyle & LVS_EX_FULLROWSELECT));
    const unsigned id = onItem ? ItemIdAt(lv, item) : 0;
    const bool onBox = onItem && OnCheckBox(lv, hit);
    const bool wasSelected = onItem && (lv.items[size_t(item)].state & LVIS_SELECTED);
    const bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
    if (onBox) {
        ToggleCheck(lv, item);
    } else if (onItem) {
        Choose(lv, item, ctrl, shift, true);
    } else if (!ctrl && !shift) {
        ClearSelection(lv);
    }
    if (!ListViewAlive(lv)) return;
    // The notifications are of the item clicked where it is now; one the
    // parent deleted meanwhile leaves a click on no item.
    const int shownItem = onItem ? ItemIndexOf(lv, id, item) : -1;
    const int shownSubItem = shownItem >= 0 ? hit.iSubItem : 0;
    if (doubleClick) {
        lv.click.waiting = false;
        if (!SendActivate(lv, NM_DBLCLK, shownItem, shownSubItem, point, keyFlags)) return;
        const int now = shownItem >= 0 ? ItemIndexOf(lv, id, shownItem) : -1;
        if (now >= 0 && !onBox) SendActivate(lv, LVN_ITEMACTIVATE, now, shownSubItem, point, keyFlags);
        return;
    }
    lv.click.waiting = true;
    lv.click.item = shownItem;
    lv.click.itemId = shownItem >= 0 ? id : 0;
    lv.click.subItem = shownSubItem;
    lv.click.point = point;
    lv.click.keyFlags = keyFlags;
    lv.click.activate = shownItem >= 0 && !onBox &&
                        ((lv.exStyle & LVS_EX_ONECLICKACTIVATE) ||
                         ((lv.exStyle & LVS_EX_TWOCLICKACTIVATE) && wasSelected));
    SetCapture(lv.self);
}

void OnButtonUp(ListViewState& lv) {
    if (!lv.click.waiting) return;
    const ListViewState::PendingClick click = lv.click;
    lv.click.waiting = false;
    if (GetCapture() == lv.self) ReleaseCapture();
    if (!ListViewAlive(lv)) return;
    // Between the press and now the parent may have deleted or moved the
    // item: the notifications follow it, and name no item once it is gone.
    const int item = click.itemId ? ItemIndexOf(lv, click.itemId, click.item) : -1;
    const int subItem = item >= 0 ? click.subItem : 0;
    if (!SendActivate(lv, NM_CLICK, item, subItem, click.point, click.keyFlags)) return;
    const int now = item >= 0 ? ItemIndexOf(lv, click.itemId, item) : -1;
    if (click.activate && now >= 0) {
        SendActivate(lv, LVN_ITEMACTIVATE, now, subItem, click.point, click.keyFlags);
    }
}

void OnRightButtonDown(ListViewState& lv, POINT point, bool doubleClick) {
    if (GetFocus() != lv.self) {
        SetFocus(lv.self);
        if (!ListViewAlive(lv)) return;
    }
    LVHITTESTINFO hit{};
    hit.pt = point;
    HitTest(lv, hit, true);
    if (!ListViewAlive(lv)) return;
    const bool onItem = ValidItem(lv, hit.iItem) && (hit.iSubItem == 0 || (lv.exStyle & LVS_EX_FULLROWSELECT));
    const unsigned id = onItem ? ItemIdAt(lv, hit.iItem) : 0;
    int item = onItem ? hit.iItem : -1;
    if (onItem && !(lv.items[size_t(item)].state & LVIS_SELECTED)) {
        SelectOnly(lv, item);
        if (!ListViewAlive(lv)) return;
        item = ItemIndexOf(lv, id, item);
        if (item >= 0) lv.selectionMark = item;
    }
    lv.rightClick = NMITEMACTIVATE{};
    lv.rightClickItemId = item >= 0 ? id : 0;
    lv.rightClick.iItem = item;
    lv.rightClick.iSubItem = item >= 0 ? hit.iSubItem : 0;
    lv.rightClick.ptAction = point;
    lv.rightClick.uKeyFlags = KeyFlags();
    lv.rightClick.hdr.code = doubleClick ? NM_RDBLCLK : NM_RCLICK;
    lv.rightClickWaiting = true;
}

void OnRightButtonUp(ListViewState& lv) {
    if (!lv.rightClickWaiting) return;
    lv.rightClickWaiting = false;
    const NMITEMACTIVATE click = lv.rightClick;
    const int item = lv.rightClickItemId ? ItemIndexOf(lv, lv.rightClickItemId, click.iItem) : -1;
    SendActivate(lv, click.hdr.code, item, item >= 0 ? click.iSubItem : 0, click.ptAction, click.uKeyFlags);
}

void OnKeyDown(ListViewState& lv, WPARAM key) {
    NMLVKEYDOWN told{};
    told.wVKey = WORD(key);
    SendListNotify(lv, LVN_KEYDOWN, told.hdr);
    if (!ListViewAlive(lv)) return;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    const int count = ItemCount(lv);
    const int focused = FocusedItem(lv);
    if (key == VK_RETURN) {
        NMHDR hdr{};
        SendListNotify(lv, NM_RETURN, hdr);
        if (!ListViewAlive(lv)) return;
        const int target = FocusedItem(lv);
        if (target >= 0) SendActivate(lv, LVN_ITEMACTIVATE, target, 0, POINT{0, 0}, KeyFlags(), LVIF_STATE);
        return;
    }
    if (key == VK_SPACE) {
        if (focused < 0) return;
        if (lv.exStyle & LVS_EX_CHECKBOXES) {
            ToggleCheck(lv, focused);
        } else if (ctrl) {
            Choose(lv, focused, true, false, true);
        } else {
            const unsigned id = ItemIdAt(lv, focused);
            ApplyStates(lv, {{focused, LVIS_SELECTED, LVIS_SELECTED}});
            const int now = StillThere(lv, id, focused);
            if (now >= 0) lv.selectionMark = now;
        }
        return;
    }
    if (count == 0) return;
    const ListViewMetrics m = MetricsOf(lv);
    const int page = std::max(1, ViewOf(lv) == LVS_REPORT ? RowsPerPage(lv, m) : 1);
    int target = -1;
    switch (key) {
        case VK_UP: target = focused < 0 ? 0 : ItemInDirection(lv, focused, LVNI_ABOVE); break;
        case VK_DOWN: target = focused < 0 ? 0 : ItemInDirection(lv, focused, LVNI_BELOW); break;
        case VK_LEFT:
        case VK_RIGHT:
            if (ViewOf(lv) == LVS_REPORT) {
                ScrollBy(lv, key == VK_LEFT ? -m.textHeight : m.textHeight, 0);
                return;
            }
            target = focused < 0 ? 0 : ItemInDirection(lv, focused, key == VK_LEFT ? LVNI_TOLEFT : LVNI_TORIGHT);
            break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        case VK_PRIOR: target = std::max(0, (focused < 0 ? 0 : focused) - page); break;
        case VK_NEXT: target = std::min(count - 1, (focused < 0 ? 0 : focused) + page); break;
        default: return;
    }
    if (target < 0) return;
    const int now = Choose(lv, target, ctrl, shift, false);
    if (now >= 0) EnsureVisible(lv, now, false);
}

void OnChar(ListViewState& lv, WCHAR ch) {
    if (ch <= u' ') return;
    const int count = ItemCount(lv);
    if (count == 0) return;
    const int start = FocusedItem(lv);
    const WCHAR typed[2] = {ch, 0};
    for (int n = 1; n <= count; ++n) {
        const int i = (start + n + count) % count;
        const std::u16string text = ShownText(lv, i, 0);
        if (!ListViewAlive(lv) || i >= ItemCount(lv)) return;
        if (!text.empty() && lstrcmpiW(text.substr(0, 1).c_str(), typed) == 0) {
            const unsigned id = ItemIdAt(lv, i);
            SelectOnly(lv, i);
            const int now = StillThere(lv, id, i);
            if (now < 0) return;
            lv.selectionMark = now;
            EnsureVisible(lv, now, false);
            return;
        }
    }
}

}  // namespace w32
