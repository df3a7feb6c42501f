// The list view ("SysListView32"): items with sub-items, shown as rows
// under column headings (LVS_REPORT), as icons with their labels below
// (LVS_ICON), or as small icons with their labels beside them in rows
// (LVS_SMALLICON) or columns (LVS_LIST).
//
// Items. LVM_INSERTITEMW puts an item at iItem (beyond the end: last; a
// sorted list, LVS_SORTASCENDING or LVS_SORTDESCENDING, puts it in order of
// its text without case) and answers its index, -1 for a bad record, a
// negative index or a sub-item. LVM_SETITEMW, LVM_SETITEMTEXTW, LVM_GETITEMW
// and LVM_GETITEMTEXTW work on the item (iSubItem 0) or on sub-item n, which
// column n shows; a sub-item needs its column (n below the column count).
// A text of LPSTR_TEXTCALLBACKW, and the image I_IMAGECALLBACK, are asked of
// the parent when needed (LVN_GETDISPINFOW). Reading a text copies at most
// cchTextMax - 1 characters and a terminator and answers the count copied.
// An item's image is 0 until set; a sub-item has none (I_IMAGENONE).
// Indents above 255 and column widths above 32767 are taken as those.
//
// States. LVIS_FOCUSED is on one item at most; LVIS_SELECTED on one at most
// with LVS_SINGLESEL. Unlike the list box and combo box, the list view tells
// its parent of every change of an item's state, whether a person's action
// or a message (LVM_SETITEMSTATE, LVM_SETITEMW) made it: LVN_ITEMCHANGING
// first (a TRUE answer keeps the state) and LVN_ITEMCHANGED after, with the
// whole state before and after (uOldState, uNewState) and uChanged
// LVIF_STATE. An item that loses the focus or the selection to another
// hears of it before the other. A change of text, image or lParam by
// LVM_SETITEMW is told the same way with uChanged LVIF_TEXT, LVIF_IMAGE or
// LVIF_PARAM; a value set to what it was tells nothing, and sub-items are
// changed silently.
//
// Check boxes (LVS_EX_CHECKBOXES) are state images: the control makes a
// state image list of an unchecked (state image 1) and a checked box (2),
// gives every item without a state image the unchecked one (an item
// inserted later too, told as a state change after LVN_INSERTITEM), and a
// click on the box or Space swaps them. ListView_GetCheckState reads the
// state image: 0 unchecked, 1 checked.
//
// LVN_INSERTITEM follows an insertion; LVN_DELETEITEM comes before an item
// goes; LVM_DELETEALLITEMS and the control's destruction send
// LVN_DELETEALLITEMS, and then LVN_DELETEITEM for each item unless the
// parent answered TRUE. Image lists given by LVM_SETIMAGELIST are destroyed
// with the control unless LVS_SHAREIMAGELISTS.
//
// The control draws its heading row itself, inside its client area, rather
// than in a header child window: LVM_GETHEADER has no window to answer.
// LVM_* messages the layer does not do fail with ERROR_CALL_NOT_IMPLEMENTED;
// so does making a virtual list (LVS_OWNERDATA) or one whose owner draws
// the items (LVS_OWNERDRAWFIXED).
#include "comctl32/listview.h"

#include <algorithm>
#include <new>

#include "comctl32/commoncontrols.h"
#include "user32/control.h"

namespace w32 {

namespace {

// Items a list takes at most, and makes room for ahead (LVM_SETITEMCOUNT).
constexpr int kMaxItems = 0x7FFFFFF;
constexpr size_t kItemsReservedAtMost = 4096;
// The buffer the parent fills in LVN_GETDISPINFOW, and the longest text
// read from a string of its own that it points to instead.
constexpr int kDispInfoChars = 260;
constexpr size_t kLongestCallbackText = 4096;
// The size of a check box's state image.
constexpr int kCheckBoxImage = 16;
// The widest column (what LVM_SETCOLUMNWIDTH can say) and the deepest indent
// (in small-image widths): larger values are taken as these, so that where
// things lie stays within 32-bit coordinates.
constexpr int kWidestColumn = 0x7FFF;
constexpr int kDeepestIndent = 0xFF;

int ColumnWidthOf(int width) { return std::clamp(width, 0, kWidestColumn); }
int IndentOf(int indent) { return std::clamp(indent, 0, kDeepestIndent); }

LPWSTR const kTextCallback = LPSTR_TEXTCALLBACKW;

bool IsCallback(LPCWSTR text) { return text == kTextCallback; }

void FitSlots(ListViewItem& item, int subItem) {
    const size_t size = size_t(subItem) + 1;
    if (item.texts.size() < size) item.texts.resize(size);
    if (item.textCallbacks.size() < size) item.textCallbacks.resize(size, false);
    if (item.images.size() < size) item.images.resize(size, I_IMAGENONE);
}

// Copies text into a caller's buffer of `capacity` characters; the count
// copied.
int CopyOut(const std::u16string& text, LPWSTR buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    const size_t n = std::min(text.size(), size_t(capacity - 1));
    text.copy(buffer, n);
    buffer[n] = 0;
    return int(n);
}

// A sub-item a message may name: the item itself, or one with a column.
bool ValidSubItem(const ListViewState& lv, int subItem) {
    return subItem == 0 || (subItem > 0 && subItem < int(lv.columns.size()));
}

// What LVN_GETDISPINFOW gives for the fields of `mask`.
struct DisplayInfo {
    std::u16string text;
    int image = 0;
};

DisplayInfo AskParent(ListViewState& lv, int item, int subItem, UINT mask) {
    DisplayInfo out;
    WCHAR buffer[kDispInfoChars] = {};
    NMLVDISPINFOW info{};
    info.item.mask = mask;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = kDispInfoChars;
    info.item.lParam = lv.items[size_t(item)].param;
    info.item.state = lv.items[size_t(item)].state;
    const unsigned id = lv.items[size_t(item)].id;
    SendListNotify(lv, LVN_GETDISPINFOW, info.hdr);
    if ((mask & LVIF_TEXT) && info.item.pszText && !IsCallback(info.item.pszText)) {
        // The parent may point to a string of its own instead of filling
        // the buffer.
        const size_t limit = info.item.pszText == buffer ? size_t(kDispInfoChars - 1) : kLongestCallbackText;
        size_t n = 0;
        while (n < limit && info.item.pszText[n]) ++n;
        out.text.assign(info.item.pszText, n);
    }
    out.image = info.item.iImage;
    // LVIF_DI_SETITEM: the control keeps what the parent gave, on the item
    // asked about wherever it is now.
    const int now = ListViewAlive(lv) ? ItemIndexOf(lv, id, item) : -1;
    if ((info.item.mask & LVIF_DI_SETITEM) && now >= 0) {
        ListViewItem& it = lv.items[size_t(now)];
        FitSlots(it, subItem);
        if (mask & LVIF_TEXT) {
            it.texts[size_t(subItem)] = out.text;
            it.textCallbacks[size_t(subItem)] = false;
        }
        if (mask & LVIF_IMAGE) it.images[size_t(subItem)] = out.image;
    }
    return out;
}

int InsertPosition(const ListViewState& lv, int wanted, const std::u16string& text) {
    const int count = ItemCount(lv);
    if (!(lv.style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))) return std::min(wanted, count);
    const bool descending = (lv.style & LVS_SORTDESCENDING) != 0;
    for (int i = 0; i < count; ++i) {
        const int order = lstrcmpiW(text.c_str(), lv.items[size_t(i)].texts[0].c_str());
        if (descending ? order > 0 : order < 0) return i;
    }
    return count;
}

LRESULT InsertItem(ListViewState& lv, const LVITEMW* record) {
    if (!record || record->iItem < 0 || record->iSubItem != 0 || ItemCount(lv) >= kMaxItems) return -1;
    ListViewItem item;
    FitSlots(item, 0);
    item.images[0] = 0;
    if (record->mask & LVIF_TEXT) {
        if (IsCallback(record->pszText)) {
            if (lv.style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) return -1;  // no order for a text not known
            item.textCallbacks[0] = true;
        } else if (record->pszText) {
            item.texts[0] = record->pszText;
        }
    }
    if (record->mask & LVIF_IMAGE) item.images[0] = record->iImage;
    if (record->mask & LVIF_PARAM) item.param = record->lParam;
    if (record->mask & LVIF_INDENT) item.indent = IndentOf(record->iIndent);
    if (record->mask & LVIF_STATE) item.state = record->state & record->stateMask;
    item.id = lv.nextItemId++;
    if (lv.nextItemId == 0) lv.nextItemId = 1;  // 0 names no item
    const unsigned id = item.id;
    const int index = InsertPosition(lv, record->iItem, item.texts[0]);
    // The new item takes the focus or the only selection from the others.
    for (ListViewItem& other : lv.items) {
        if (item.state & LVIS_FOCUSED) other.state &= ~LVIS_FOCUSED;
        if ((item.state & LVIS_SELECTED) && (lv.style & LVS_SINGLESEL)) other.state &= ~LVIS_SELECTED;
    }
    const LPARAM param = item.param;
    const bool needsCheckBox = (lv.exStyle & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK);
    try {
        lv.items.insert(lv.items.begin() + index, std::move(item));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (lv.selectionMark >= index) ++lv.selectionMark;
    UpdateScrollBars(lv);
    Redraw(lv);
    NMLISTVIEW told{};
    told.iItem = index;
    told.lParam = param;
    SendListNotify(lv, LVN_INSERTITEM, told.hdr);
    const int now = ListViewAlive(lv) ? ItemIndexOf(lv, id, index) : -1;
    if (needsCheckBox && now >= 0) ApplyStates(lv, {{now, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK}});
    return index;
}

// LVM_SETITEMW and LVM_SETITEMTEXTW.
LRESULT SetItem(ListViewState& lv, const LVITEMW* record) {
    if (!record || !ValidItem(lv, record->iItem) || !ValidSubItem(lv, record->iSubItem)) return FALSE;
    const int index = record->iItem, subItem = record->iSubItem;
    ListViewItem& item = lv.items[size_t(index)];
    FitSlots(item, subItem);
    const bool callback = (record->mask & LVIF_TEXT) && IsCallback(record->pszText);
    const std::u16string text = (record->mask & LVIF_TEXT) && record->pszText && !callback ? record->pszText : u"";
    if (subItem > 0) {
        if (record->mask & LVIF_TEXT) {
            item.texts[size_t(subItem)] = text;
            item.textCallbacks[size_t(subItem)] = callback;
        }
        if (record->mask & LVIF_IMAGE) item.images[size_t(subItem)] = record->iImage;
        Redraw(lv);
        return TRUE;
    }
    const unsigned id = item.id;
    int now = index;
    UINT changed = 0;
    if ((record->mask & LVIF_TEXT) && (text != item.texts[0] || callback != item.textCallbacks[0])) changed |= LVIF_TEXT;
    if ((record->mask & LVIF_IMAGE) && record->iImage != item.images[0]) changed |= LVIF_IMAGE;
    if ((record->mask & LVIF_PARAM) && record->lParam != item.param) changed |= LVIF_PARAM;
    if ((record->mask & LVIF_INDENT) && IndentOf(record->iIndent) != item.indent) changed |= LVIF_INDENT;
    if (changed) {
        NMLISTVIEW told{};
        told.iItem = index;
        told.uChanged = changed;
        told.lParam = item.param;
        if (SendListNotify(lv, LVN_ITEMCHANGING, told.hdr)) return FALSE;
        now = ListViewAlive(lv) ? ItemIndexOf(lv, id, index) : -1;
        if (now < 0) return FALSE;
        ListViewItem& it = lv.items[size_t(now)];
        if (changed & LVIF_TEXT) {
            it.texts[0] = text;
            it.textCallbacks[0] = callback;
        }
        if (changed & LVIF_IMAGE) it.images[0] = record->iImage;
        if (changed & LVIF_PARAM) it.param = record->lParam;
        if (changed & LVIF_INDENT) it.indent = IndentOf(record->iIndent);
        Redraw(lv);
        told.iItem = now;
        told.lParam = it.param;
        SendListNotify(lv, LVN_ITEMCHANGED, told.hdr);
        if (!ListViewAlive(lv)) return FALSE;
    }
    if (record->mask & LVIF_STATE) {
        now = ItemIndexOf(lv, id, now);
        if (now < 0) return FALSE;
        return SetItemState(lv, now, record->state, record->stateMask) ? TRUE : FALSE;
    }
    return TRUE;
}

LRESULT GetItem(ListViewState& lv, LVITEMW* record) {
    if (!record || !ValidItem(lv, record->iItem) || !ValidSubItem(lv, record->iSubItem)) return FALSE;
    const int subItem = record->iSubItem;
    const unsigned id = lv.items[size_t(record->iItem)].id;
    // Asking the parent may delete or move the item: the rest is read from
    // the item asked about, wherever it is now.
    int index = record->iItem;
    if (record->mask & LVIF_TEXT) {
        const std::u16string text = ShownText(lv, index, subItem);
        CopyOut(text, record->pszText, record->cchTextMax);
        index = ListViewAlive(lv) ? ItemIndexOf(lv, id, index) : -1;
        if (index < 0) return FALSE;
    }
    if (record->mask & LVIF_IMAGE) {
        record->iImage = ShownImage(lv, index, subItem);
        index = ListViewAlive(lv) ? ItemIndexOf(lv, id, index) : -1;
        if (index < 0) return FALSE;
    }
    const ListViewItem& item = lv.items[size_t(index)];
    if (record->mask & LVIF_PARAM) record->lParam = item.param;
    if (record->mask & LVIF_STATE) record->state = subItem == 0 ? item.state & record->stateMask : 0;
    if (record->mask & LVIF_INDENT) record->iIndent = item.indent;
    return TRUE;
}

LRESULT GetItemText(ListViewState& lv, int index, LVITEMW* record) {
    if (!record || !ValidItem(lv, index) || !ValidSubItem(lv, record->iSubItem)) return 0;
    if (!record->pszText || record->cchTextMax <= 0) return 0;
    return CopyOut(ShownText(lv, index, record->iSubItem), record->pszText, record->cchTextMax);
}

LRESULT DeleteItem(ListViewState& lv, int index) {
    if (!ValidItem(lv, index)) return FALSE;
    NMLISTVIEW told{};
    told.iItem = index;
    told.lParam = lv.items[size_t(index)].param;
    const unsigned id = lv.items[size_t(index)].id;
    SendListNotify(lv, LVN_DELETEITEM, told.hdr);
    // The parent may have deleted the item itself, or others before it.
    index = ListViewAlive(lv) ? ItemIndexOf(lv, id, index) : -1;
    if (index < 0) return FALSE;
    lv.items.erase(lv.items.begin() + index);
    if (lv.selectionMark == index) lv.selectionMark = -1;
    else if (lv.selectionMark > index) --lv.selectionMark;
    SetTopRow(lv, lv.top);
    UpdateScrollBars(lv);
    Redraw(lv);
    return TRUE;
}

void DeleteAllItems(ListViewState& lv) {
    if (lv.items.empty()) return;
    NMLISTVIEW told{};
    told.iItem = -1;
    const bool each = SendListNotify(lv, LVN_DELETEALLITEMS, told.hdr) == 0;
    if (!ListViewAlive(lv)) return;
    for (int i = 0; each && i < ItemCount(lv); ++i) {
        NMLISTVIEW gone{};
        gone.iItem = i;
        gone.lParam = lv.items[size_t(i)].param;
        SendListNotify(lv, LVN_DELETEITEM, gone.hdr);
        if (!ListViewAlive(lv)) return;
    }
    lv.items.clear();
    lv.selectionMark = -1;
    lv.top = 0;
    lv.scrollY = 0;
    UpdateScrollBars(lv);
    Redraw(lv);
}

LRESULT InsertColumn(ListViewState& lv, int index, const LVCOLUMNW* record) {
    if (!record || index < 0) return -1;
    const int count = int(lv.columns.size());
    index = std::min(index, count);
    ListViewColumn column;
    column.subItem = index;
    if ((record->mask & LVCF_TEXT) && record->pszText && !IsCallback(record->pszText)) column.text = record->pszText;
    if (record->mask & LVCF_FMT) column.format = record->fmt;
    if (record->mask & LVCF_WIDTH) column.width = ColumnWidthOf(record->cx);
    if (record->mask & LVCF_SUBITEM) column.subItem = record->iSubItem;
    if (record->mask & LVCF_IMAGE) column.image = record->iImage;
    if (record->mask & LVCF_MINWIDTH) column.minWidth = ColumnWidthOf(record->cxMin);
    lv.columns.insert(lv.columns.begin() + index, column);
    // The sub-items of the columns after it move along with them; the
    // item's own text stays in the first column.
    const size_t slot = size_t(std::max(index, 1));
    if (index < count) {
        for (ListViewItem& item : lv.items) {
            if (item.texts.size() > slot) {
                item.texts.insert(item.texts.begin() + long(slot), std::u16string());
                item.textCallbacks.insert(item.textCallbacks.begin() + long(slot), false);
                item.images.insert(item.images.begin() + long(slot), I_IMAGENONE);
            }
        }
    }
    UpdateScrollBars(lv);
    Redraw(lv);
    return index;
}

LRESULT DeleteColumn(ListViewState& lv, int index) {
    // The first column holds the items themselves: it cannot go.
    if (index <= 0 || index >= int(lv.columns.size())) return FALSE;
    lv.columns.erase(lv.columns.begin() + index);
    for (ListViewItem& item : lv.items) {
        if (item.texts.size() > size_t(index)) {
            item.texts.erase(item.texts.begin() + index);
            item.textCallbacks.erase(item.textCallbacks.begin() + index);
            item.images.erase(item.images.begin() + index);
        }
    }
    UpdateScrollBars(lv);
    Redraw(lv);
    return TRUE;
}

LRESULT GetColumn(const ListViewState& lv, int index, LVCOLUMNW* record) {
    if (!record || index < 0 || index >= int(lv.columns.size())) return FALSE;
    const ListViewColumn& column = lv.columns[size_t(index)];
    if (record->mask & LVCF_TEXT) CopyOut(column.text, record->pszText, record->cchTextMax);
    if (record->mask & LVCF_FMT) record->fmt = column.format;
    if (record->mask & LVCF_WIDTH) record->cx = column.width;
    if (record->mask & LVCF_SUBITEM) record->iSubItem = column.subItem;
    if (record->mask & LVCF_IMAGE) record->iImage = column.image;
    if (record->mask & LVCF_ORDER) record->iOrder = index;
    if (record->mask & LVCF_MINWIDTH) record->cxMin = column.minWidth;
    return TRUE;
}

LRESULT SetColumn(ListViewState& lv, int index, const LVCOLUMNW* record) {
    if (!record || index < 0 || index >= int(lv.columns.size())) return FALSE;
    ListViewColumn& column = lv.columns[size_t(index)];
    if (record->mask & LVCF_TEXT) column.text = record->pszText && !IsCallback(record->pszText) ? record->pszText : u"";
    if (record->mask & LVCF_FMT) column.format = record->fmt;
    if (record->mask & LVCF_WIDTH) column.width = ColumnWidthOf(record->cx);
    if (record->mask & LVCF_SUBITEM) column.subItem = record->iSubItem;
    if (record->mask & LVCF_IMAGE) column.image = record->iImage;
    if (record->mask & LVCF_MINWIDTH) column.minWidth = ColumnWidthOf(record->cxMin);
    UpdateScrollBars(lv);
    Redraw(lv);
    return TRUE;
}

// The room a column's texts take: the widest, with the margins and, for the
// first column, the images beside it.
int WidestInColumn(ListViewState& lv, int column) {
    const ListViewMetrics m = MetricsOf(lv);
    int widest = 0;
    for (int i = 0; i < ItemCount(lv); ++i) {
        widest = std::max(widest, TextWidth(lv, ShownText(lv, i, column)));
        if (!ListViewAlive(lv)) return 0;
    }
    if (column > 0) return widest + 12;
    return widest + 2 + m.stateIcon.cx + m.smallIcon.cx + 4 + 6;
}

LRESULT SetColumnWidth(ListViewState& lv, int index, int width) {
    if (ViewOf(lv) == LVS_LIST) {
        if (index != 0 || width <= 0) return FALSE;
        lv.columns.resize(std::max<size_t>(lv.columns.size(), 1));
        lv.columns[0].width = width;
        UpdateScrollBars(lv);
        Redraw(lv);
        return TRUE;
    }
    if (ViewOf(lv) != LVS_REPORT || index < 0 || index >= int(lv.columns.size())) return FALSE;
    if (width == LVSCW_AUTOSIZE) {
        width = WidestInColumn(lv, index);
    } else if (width == LVSCW_AUTOSIZE_USEHEADER) {
        width = TextWidth(lv, lv.columns[size_t(index)].text) + 12;
        if (index == int(lv.columns.size()) - 1) {
            RECT client{};
            GetClientRect(lv.self, &client);
            width = std::max(width, int(client.right) - (ColumnLeft(lv, index) + lv.scrollX));
        }
    } else if (width < 0) {
        return FALSE;
    }
    if (!ListViewAlive(lv) || index >= int(lv.columns.size())) return FALSE;
    lv.columns[size_t(index)].width = ColumnWidthOf(width);
    UpdateScrollBars(lv);
    Redraw(lv);
    return TRUE;
}

LRESULT GetColumnWidth(ListViewState& lv, int index) {
    if (ViewOf(lv) == LVS_LIST) return MetricsOf(lv).cell.cx;
    if (ViewOf(lv) != LVS_REPORT || index < 0 || index >= int(lv.columns.size())) return 0;
    return lv.columns[size_t(index)].width;
}

// The state image list of the check boxes: an unchecked and a checked box.
HIMAGELIST MakeCheckBoxImages() {
    HIMAGELIST list = ImageList_Create(kCheckBoxImage, kCheckBoxImage, ILC_COLOR32 | ILC_MASK, 2, 0);
    if (!list) return nullptr;
    const COLORREF key = RGB(255, 0, 255);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2 * kCheckBoxImage, kCheckBoxImage);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 2 * kCheckBoxImage, kCheckBoxImage};
    HBRUSH brush = CreateSolidBrush(key);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    for (int checked = 0; checked < 2; ++checked) {
        const int box = 13;  // the box inside its image, as Windows draws it
        const int left = checked * kCheckBoxImage + (kCheckBoxImage - box) / 2;
        RECT r{left, (kCheckBoxImage - box) / 2, left + box, (kCheckBoxImage - box) / 2 + box};
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, bitmap, key);
    DeleteObject(bitmap);
    return list;
}

LRESULT SetExtendedStyle(ListViewState& lv, DWORD mask, DWORD style) {
    const DWORD previous = lv.exStyle;
    if (mask == 0) mask = ~DWORD(0);
    lv.exStyle = (previous & ~mask) | (style & mask);
    const bool checkBoxes = (lv.exStyle & LVS_EX_CHECKBOXES) != 0;
    if (checkBoxes && !(previous & LVS_EX_CHECKBOXES)) {
        if (lv.stateImages && lv.ownStateImages) ImageList_Destroy(lv.stateImages);
        lv.stateImages = MakeCheckBoxImages();
        lv.ownStateImages = true;
        std::vector<StateChange> unchecked;
        for (int i = 0; i < ItemCount(lv); ++i) {
            if (!(lv.items[size_t(i)].state & LVIS_STATEIMAGEMASK))
                unchecked.push_back({i, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK});
        }
        ApplyStates(lv, unchecked);
        if (!ListViewAlive(lv)) return previous;
    } else if (!checkBoxes && (previous & LVS_EX_CHECKBOXES) && lv.ownStateImages) {
        ImageList_Destroy(lv.stateImages);
        lv.stateImages = nullptr;
        lv.ownStateImages = false;
    }
    UpdateScrollBars(lv);
    Redraw(lv);
    return previous;
}

LRESULT SetImageList(ListViewState& lv, WPARAM which, HIMAGELIST list) {
    HIMAGELIST previous = nullptr;
    switch (which) {
        case LVSIL_NORMAL:
            previous = lv.normalImages;
            lv.normalImages = list;
            break;
        case LVSIL_SMALL:
            previous = lv.smallImages;
            lv.smallImages = list;
            break;
        case LVSIL_STATE:
            previous = lv.stateImages;
            if (lv.ownStateImages) {
                ImageList_Destroy(lv.stateImages);
                previous = nullptr;
            }
            lv.stateImages = list;
            lv.ownStateImages = false;
            break;
        default:
            return 0;
    }
    UpdateScrollBars(lv);
    Redraw(lv);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT GetImageList(const ListViewState& lv, WPARAM which) {
    switch (which) {
        case LVSIL_NORMAL: return reinterpret_cast<LRESULT>(lv.normalImages);
        case LVSIL_SMALL: return reinterpret_cast<LRESULT>(lv.smallImages);
        case LVSIL_STATE: return reinterpret_cast<LRESULT>(lv.stateImages);
        default: return 0;
    }
}

LRESULT GetNextItem(ListViewState& lv, int start, UINT flags) {
    const int count = ItemCount(lv);
    if (start < -1 || start >= count) return -1;
    const UINT wanted = flags & LVNI_STATEMASK;
    auto matches = [&](int i) { return (lv.items[size_t(i)].state & wanted) == wanted; };
    if (const UINT direction = flags & LVNI_DIRECTIONMASK) {
        for (int i = ItemInDirection(lv, start, direction); i >= 0; i = ItemInDirection(lv, i, direction)) {
            if (matches(i)) return i;
        }
        return -1;
    }
    for (int i = start + 1; i < count; ++i) {
        if (matches(i)) return i;
    }
    return -1;
}

LRESULT GetItemRect(ListViewState& lv, int index, RECT* rect) {
    if (!rect || !ValidItem(lv, index)) return FALSE;
    const ListViewMetrics m = MetricsOf(lv);
    const ItemParts parts = PartsOf(lv, m, index);
    switch (rect->left) {
        case LVIR_BOUNDS: *rect = parts.bounds; return TRUE;
        case LVIR_ICON: *rect = parts.icon; return TRUE;
        case LVIR_LABEL: *rect = parts.label; return TRUE;
        case LVIR_SELECTBOUNDS: UnionRect(rect, &parts.icon, &parts.label); return TRUE;
        default: return FALSE;
    }
}

LRESULT GetSubItemRect(ListViewState& lv, int index, RECT* rect) {
    if (!rect || !ValidItem(lv, index)) return FALSE;
    const int subItem = rect->top, part = rect->left;
    if (part < LVIR_BOUNDS || part > LVIR_SELECTBOUNDS) return FALSE;
    if (subItem == 0) {
        const LONG code = part;
        RECT out{code, 0, 0, 0};
        if (!GetItemRect(lv, index, &out)) return FALSE;
        *rect = out;
        return TRUE;
    }
    if (ViewOf(lv) != LVS_REPORT || subItem < 0 || subItem >= int(lv.columns.size())) return FALSE;
    const ListViewMetrics m = MetricsOf(lv);
    RECT cell = CellOf(lv, m, index, subItem);
    if (part == LVIR_ICON) {
        const int width = (lv.exStyle & LVS_EX_SUBITEMIMAGES) ? m.smallIcon.cx : 0;
        cell.right = std::min(cell.right, cell.left + width);
    }
    *rect = cell;
    return TRUE;
}

LRESULT GetItemPosition(ListViewState& lv, int index, POINT* point) {
    if (!point || !ValidItem(lv, index)) return FALSE;
    const ItemParts parts = PartsOf(lv, MetricsOf(lv), index);
    const RECT& origin = ViewOf(lv) == LVS_ICON ? parts.icon : parts.bounds;
    point->x = origin.left;
    point->y = origin.top;
    return TRUE;
}

LRESULT GetTopIndex(ListViewState& lv) {
    switch (ViewOf(lv)) {
        case LVS_REPORT: return ItemCount(lv) ? lv.top : 0;
        case LVS_LIST: {
            const ListViewMetrics m = MetricsOf(lv);
            RECT client{};
            GetClientRect(lv.self, &client);
            const int perColumn = std::max(1, int(client.bottom) / std::max(1, m.rowHeight));
            const int first = lv.scrollX / std::max(1, int(m.cell.cx)) * perColumn;
            return std::min(first, std::max(0, ItemCount(lv) - 1));
        }
        default: return 0;
    }
}

LRESULT CountPerPage(ListViewState& lv) {
    const ListViewMetrics m = MetricsOf(lv);
    RECT client{};
    GetClientRect(lv.self, &client);
    switch (ViewOf(lv)) {
        case LVS_REPORT: return RowsPerPage(lv, m);
        case LVS_LIST:
            return std::max(1, int(client.bottom) / std::max(1, m.rowHeight)) *
                   std::max(1, int(client.right) / std::max(1, int(m.cell.cx)));
        default: return ItemCount(lv);
    }
}

// Sorts the items' keys by the parent's comparison, keeping equal ones in
// their order. A merge sort of our own: the comparison need not be a
// consistent order (the library's sorts may then run past the keys), and
// whatever it answers the result is a reordering of the keys.
void MergeSortKeys(std::vector<std::pair<LPARAM, int>>& keys, LPARAM context, PFNLVCOMPARE compare) {
    const size_t count = keys.size();
    std::vector<std::pair<LPARAM, int>> merged(count);
    for (size_t run = 1; run < count; run *= 2) {
        for (size_t low = 0; low < count; low += 2 * run) {
            const size_t middle = std::min(low + run, count), high = std::min(low + 2 * run, count);
            size_t a = low, b = middle, out = low;
            while (a < middle && b < high)
                merged[out++] = compare(keys[b].first, keys[a].first, context) < 0 ? keys[b++] : keys[a++];
            while (a < middle) merged[out++] = keys[a++];
            while (b < high) merged[out++] = keys[b++];
        }
        keys.swap(merged);
    }
}

LRESULT SortItems(ListViewState& lv, LPARAM context, PFNLVCOMPARE compare) {
    if (!compare) return FALSE;
    std::vector<std::pair<LPARAM, int>> keys;
    std::vector<unsigned> ids;
    for (int i = 0; i < ItemCount(lv); ++i) {
        keys.emplace_back(lv.items[size_t(i)].param, i);
        ids.push_back(lv.items[size_t(i)].id);
    }
    MergeSortKeys(keys, context, compare);
    // A comparison function that changed the items leaves no order to apply.
    if (!ListViewAlive(lv) || int(keys.size()) != ItemCount(lv)) return FALSE;
    for (int i = 0; i < ItemCount(lv); ++i) {
        if (lv.items[size_t(i)].id != ids[size_t(i)]) return FALSE;
    }
    std::vector<ListViewItem> sorted;
    sorted.reserve(keys.size());
    int mark = -1;
    for (size_t n = 0; n < keys.size(); ++n) {
        sorted.push_back(std::move(lv.items[size_t(keys[n].second)]));
        if (keys[n].second == lv.selectionMark) mark = int(n);
    }
    lv.items.swap(sorted);
    lv.selectionMark = mark;
    Redraw(lv);
    return TRUE;
}

bool StartsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix) {
    if (prefix.size() > text.size()) return false;
    return lstrcmpiW(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

LRESULT FindItem(ListViewState& lv, int start, const LVFINDINFOW* find) {
    if (!find || start < -1) return -1;
    const int count = ItemCount(lv);
    if (count == 0 || start >= count) return -1;
    const std::u16string wanted = (find->flags & LVFI_STRING) && find->psz ? find->psz : u"";
    const bool partial = (find->flags & (LVFI_PARTIAL | LVFI_SUBSTRING)) != 0;
    const int tries = (find->flags & LVFI_WRAP) ? count : count - (start + 1);
    for (int n = 0; n < tries; ++n) {
        const int i = (start + 1 + n) % count;
        if (!ValidItem(lv, i)) return -1;  // the parent deleted items while asked for a text
        if ((find->flags & LVFI_PARAM) && lv.items[size_t(i)].param != find->lParam) continue;
        if (find->flags & LVFI_STRING) {
            const std::u16string text = ShownText(lv, i, 0);
            if (!ListViewAlive(lv) || i >= ItemCount(lv)) return -1;
            const bool hit = partial ? StartsWithIgnoringCase(text, wanted)
                                     : lstrcmpiW(text.c_str(), wanted.c_str()) == 0;
            if (!hit) continue;
        }
        return i;
    }
    return -1;
}

LRESULT SetView(ListViewState& lv, DWORD view) {
    if (view > LV_VIEW_LIST) return -1;
    const DWORD style = DWORD(GetWindowLongW(lv.self, GWL_STYLE));
    SetWindowLongW(lv.self, GWL_STYLE, LONG((style & ~DWORD(LVS_TYPEMASK)) | view));
    return 1;
}

void OnStyleChanged(ListViewState& lv, DWORD style) {
    const bool viewChanged = (style & LVS_TYPEMASK) != (lv.style & LVS_TYPEMASK);
    lv.style = style;
    if (viewChanged) {
        lv.scrollX = lv.scrollY = 0;
        SetTopRow(lv, lv.top);
    }
    UpdateScrollBars(lv);
    Redraw(lv);
}

void Destroying(ListViewState& lv) {
    DeleteAllItems(lv);
    if (lv.ownStateImages && lv.stateImages) ImageList_Destroy(lv.stateImages);
    if (!(lv.style & LVS_SHAREIMAGELISTS)) {
        if (lv.normalImages) ImageList_Destroy(lv.normalImages);
        if (lv.smallImages && lv.smallImages != lv.normalImages) ImageList_Destroy(lv.smallImages);
        if (lv.stateImages && !lv.ownStateImages && lv.stateImages != lv.normalImages &&
            lv.stateImages != lv.smallImages)
            ImageList_Destroy(lv.stateImages);
    }
    lv.normalImages = lv.smallImages = lv.stateImages = nullptr;
    lv.ownStateImages = false;
}

LRESULT Dispatch(HWND hwnd, ListViewState& lv, UINT message, WPARAM wParam, LPARAM lParam) {
    const int index = int(INT_PTR(wParam));
    switch (message) {
        case WM_NCCREATE: {
            const DWORD style = DWORD(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style);
            // Virtual lists and lists whose owner draws the items are not made.
            if (style & (LVS_OWNERDATA | LVS_OWNERDRAWFIXED)) return NotImplemented();
            lv.self = hwnd;
            lv.style = style;
            lv.background = GetSysColor(COLOR_WINDOW);
            lv.text = GetSysColor(COLOR_WINDOWTEXT);
            lv.textBackground = GetSysColor(COLOR_WINDOW);
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        case LVM_INSERTITEMW: return InsertItem(lv, reinterpret_cast<const LVITEMW*>(lParam));
        case LVM_SETITEMW: return SetItem(lv, reinterpret_cast<const LVITEMW*>(lParam));
        case LVM_GETITEMW: return GetItem(lv, reinterpret_cast<LVITEMW*>(lParam));
        case LVM_SETITEMTEXTW: {
            auto record = reinterpret_cast<const LVITEMW*>(lParam);
            if (!record) return FALSE;
            LVITEMW text{};
            text.mask = LVIF_TEXT;
            text.iItem = index;
            text.iSubItem = record->iSubItem;
            text.pszText = record->pszText;
            return SetItem(lv, &text);
        }
        case LVM_GETITEMTEXTW: return GetItemText(lv, index, reinterpret_cast<LVITEMW*>(lParam));
        case LVM_DELETEITEM: return DeleteItem(lv, index);
        case LVM_DELETEALLITEMS: DeleteAllItems(lv); return TRUE;
        case LVM_GETITEMCOUNT: return ItemCount(lv);
        case LVM_SETITEMCOUNT:
            // Only a hint of the items to come: room is made for a few.
            if (index < 0 || index > kMaxItems) return FALSE;
            try {
                lv.items.reserve(std::min<size_t>(size_t(index), kItemsReservedAtMost));
            } catch (const std::bad_alloc&) {
                return FALSE;
            }
            return TRUE;
        case LVM_SETITEMSTATE: {
            auto record = reinterpret_cast<const LVITEMW*>(lParam);
            if (!record || (index != -1 && !ValidItem(lv, index))) return FALSE;
            return SetItemState(lv, index, record->state, record->stateMask) ? TRUE : FALSE;
        }
        case LVM_GETITEMSTATE:
            return ValidItem(lv, index) ? LRESULT(lv.items[size_t(index)].state & UINT(lParam)) : 0;
        case LVM_GETNEXTITEM: return GetNextItem(lv, index, LOWORD(lParam));
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(lv.items.begin(), lv.items.end(),
                                 [](const ListViewItem& item) { return (item.state & LVIS_SELECTED) != 0; });
        case LVM_GETSELECTIONMARK: return lv.selectionMark;
        case LVM_SETSELECTIONMARK: {
            const int previous = lv.selectionMark;
            lv.selectionMark = ValidItem(lv, int(lParam)) ? int(lParam) : -1;
            return previous;
        }
        case LVM_GETHOTITEM: return -1;
        case LVM_INSERTCOLUMNW: return InsertColumn(lv, index, reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_DELETECOLUMN: return DeleteColumn(lv, index);
        case LVM_GETCOLUMNW: return GetColumn(lv, index, reinterpret_cast<LVCOLUMNW*>(lParam));
        case LVM_SETCOLUMNW: return SetColumn(lv, index, reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_GETCOLUMNWIDTH: return GetColumnWidth(lv, index);
        case LVM_SETCOLUMNWIDTH: return SetColumnWidth(lv, index, SHORT(LOWORD(lParam)));
        case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(lv, DWORD(wParam), DWORD(lParam));
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return lv.exStyle;
        case LVM_SETIMAGELIST: return SetImageList(lv, wParam, reinterpret_cast<HIMAGELIST>(lParam));
        case LVM_GETIMAGELIST: return GetImageList(lv, wParam);
        case LVM_SETBKCOLOR: lv.background = COLORREF(lParam); Redraw(lv); return TRUE;
        case LVM_GETBKCOLOR: return lv.background;
        case LVM_SETTEXTCOLOR: lv.text = COLORREF(lParam); Redraw(lv); return TRUE;
        case LVM_GETTEXTCOLOR: return lv.text;
        case LVM_SETTEXTBKCOLOR: lv.textBackground = COLORREF(lParam); Redraw(lv); return TRUE;
        case LVM_GETTEXTBKCOLOR: return lv.textBackground;
        case LVM_GETITEMRECT: return GetItemRect(lv, index, reinterpret_cast<RECT*>(lParam));
        case LVM_GETSUBITEMRECT: return GetSubItemRect(lv, index, reinterpret_cast<RECT*>(lParam));
        case LVM_GETITEMPOSITION: return GetItemPosition(lv, index, reinterpret_cast<POINT*>(lParam));
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info) return -1;
            return HitTest(lv, *info, message == LVM_SUBITEMHITTEST);
        }
        case LVM_ENSUREVISIBLE: return EnsureVisible(lv, index, LOWORD(lParam) != 0) ? TRUE : FALSE;
        case LVM_GETTOPINDEX: return GetTopIndex(lv);
        case LVM_GETCOUNTPERPAGE: return CountPerPage(lv);
        case LVM_SCROLL: ScrollBy(lv, int(INT_PTR(wParam)), int(lParam)); return TRUE;
        case LVM_GETORIGIN: {
            auto point = reinterpret_cast<POINT*>(lParam);
            if (!point || ViewOf(lv) == LVS_REPORT || ViewOf(lv) == LVS_LIST) return FALSE;
            *point = POINT{lv.scrollX, lv.scrollY};
            return TRUE;
        }
        case LVM_GETITEMSPACING: {
            const ListViewMetrics m = MetricsOf(lv);
            return MAKELONG(m.cell.cx, m.cell.cy);
        }
        case LVM_REDRAWITEMS: Redraw(lv); return TRUE;
        case LVM_UPDATE:
            if (!ValidItem(lv, index)) return FALSE;
            Redraw(lv);
            return TRUE;
        case LVM_ARRANGE: Redraw(lv); return TRUE;  // the items always keep to the grid
        case LVM_SORTITEMS: return SortItems(lv, LPARAM(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
        case LVM_FINDITEMW: return FindItem(lv, index, reinterpret_cast<const LVFINDINFOW*>(lParam));
        case LVM_GETSTRINGWIDTHW: {
            auto text = reinterpret_cast<LPCWSTR>(lParam);
            return text ? TextWidth(lv, text) : 0;
        }
        case LVM_SETVIEW: return SetView(lv, DWORD(wParam));
        case LVM_GETVIEW: return ViewOf(lv);

        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            lv.font = reinterpret_cast<HFONT>(wParam);
            UpdateScrollBars(lv);
            if (LOWORD(lParam)) Redraw(lv);
            return 0;
        case WM_GETFONT:
            // Never null: the control draws with the GUI font until given one.
            return reinterpret_cast<LRESULT>(lv.font ? HGDIOBJ(lv.font) : GetStockObject(DEFAULT_GUI_FONT));
        case WM_SETREDRAW:
            lv.redraw = wParam != 0;
            if (lv.redraw) Redraw(lv);
            return 0;
        case WM_STYLECHANGED:
            if (wParam == WPARAM(GWL_STYLE)) OnStyleChanged(lv, reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew);
            return 0;
        case WM_ENABLE: Redraw(lv); return 0;
        case WM_SIZE:
            UpdateScrollBars(lv);
            Redraw(lv);
            return 0;
        case WM_ERASEBKGND: return TRUE;  // WM_PAINT fills the whole client area
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, [](HWND self, HDC dc) {
                if (ListViewHolder held = ListViewOf(self)) PaintListView(*held, dc);
            });
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            lv.hasFocus = message == WM_SETFOCUS;
            if (!lv.hasFocus) {
                lv.click.waiting = lv.rightClickWaiting = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            Redraw(lv);
            NMHDR told{};
            SendListNotify(lv, lv.hasFocus ? NM_SETFOCUS : NM_KILLFOCUS, told);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(lv, wParam, POINT{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))},
                         message == WM_LBUTTONDBLCLK);
            return 0;
        case WM_LBUTTONUP: OnButtonUp(lv); return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            OnRightButtonDown(lv, POINT{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))}, message == WM_RBUTTONDBLCLK);
            return 0;
        case WM_RBUTTONUP:
            OnRightButtonUp(lv);
            return DefWindowProcW(hwnd, message, wParam, lParam);  // WM_CONTEXTMENU
        case WM_CAPTURECHANGED:
            lv.click.waiting = false;
            lv.rightClickWaiting = false;
            return 0;
        case WM_KEYDOWN: OnKeyDown(lv, wParam); return 0;
        case WM_CHAR: OnChar(lv, WCHAR(wParam)); return 0;
        case WM_VSCROLL: OnScroll(lv, SB_VERT, LOWORD(wParam)); return 0;
        case WM_HSCROLL: OnScroll(lv, SB_HORZ, LOWORD(wParam)); return 0;
        case WM_MOUSEWHEEL: {
            const int lines = -SHORT(HIWORD(wParam)) * 3 / WHEEL_DELTA;
            if (ViewOf(lv) == LVS_REPORT) {
                SetTopRow(lv, lv.top + lines);
            } else {
                ScrollBy(lv, 0, lines * MetricsOf(lv).rowHeight);
            }
            return 0;
        }
        case WM_DESTROY:
            Destroying(lv);
            return DefWindowProcW(hwnd, message, wParam, lParam);
        default:
            if (message >= LVM_FIRST && message < LVM_FIRST + 0x100) return NotImplemented();
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

ListViewHolder ListViewOf(HWND hwnd) { return ControlState<ListViewState>(hwnd); }

bool ListViewAlive(const ListViewState& lv) { return ControlAlive(lv.self, lv); }

int ItemCount(const ListViewState& lv) { return int(lv.items.size()); }

bool ValidItem(const ListViewState& lv, int item) { return item >= 0 && item < ItemCount(lv); }

unsigned ItemIdAt(const ListViewState& lv, int item) { return ValidItem(lv, item) ? lv.items[size_t(item)].id : 0; }

int ItemIndexOf(const ListViewState& lv, unsigned id, int hint) {
    if (id == 0) return -1;
    if (ItemIdAt(lv, hint) == id) return hint;
    for (int i = 0; i < ItemCount(lv); ++i) {
        if (lv.items[size_t(i)].id == id) return i;
    }
    return -1;
}

int ViewOf(const ListViewState& lv) { return int(lv.style & LVS_TYPEMASK); }

LRESULT SendListNotify(const ListViewState& lv, UINT code, NMHDR& header) {
    return SendParentNotify(lv.self, code, header);
}

std::u16string ShownText(ListViewState& lv, int item, int subItem) {
    if (!ValidItem(lv, item) || subItem < 0) return {};
    const ListViewItem& it = lv.items[size_t(item)];
    if (size_t(subItem) >= it.texts.size()) return {};
    if (!it.textCallbacks[size_t(subItem)]) return it.texts[size_t(subItem)];
    return AskParent(lv, item, subItem, LVIF_TEXT).text;
}

int ShownImage(ListViewState& lv, int item, int subItem) {
    if (!ValidItem(lv, item) || subItem < 0) return -1;
    const ListViewItem& it = lv.items[size_t(item)];
    if (size_t(subItem) >= it.images.size()) return -1;
    if (it.images[size_t(subItem)] != I_IMAGECALLBACK) return it.images[size_t(subItem)];
    return AskParent(lv, item, subItem, LVIF_IMAGE).image;
}

bool ApplyStates(ListViewState& lv, const std::vector<StateChange>& changes) {
    // Each notification may run parent code that deletes or inserts items:
    // every change follows its item by id, never by the index it had.
    std::vector<unsigned> ids;
    ids.reserve(changes.size());
    for (const StateChange& change : changes) ids.push_back(ItemIdAt(lv, change.item));
    bool all = true;
    for (size_t c = 0; c < changes.size(); ++c) {
        const StateChange& change = changes[c];
        if (!ListViewAlive(lv)) return false;
        int index = ItemIndexOf(lv, ids[c], change.item);
        if (index < 0) {
            all = false;
            continue;
        }
        UINT before = lv.items[size_t(index)].state;
        UINT after = (before & ~change.mask) | (change.state & change.mask);
        if (after == before) continue;
        NMLISTVIEW told{};
        told.iItem = index;
        told.uChanged = LVIF_STATE;
        told.uOldState = before;
        told.uNewState = after;
        told.lParam = lv.items[size_t(index)].param;
        if (SendListNotify(lv, LVN_ITEMCHANGING, told.hdr)) {
            all = false;
            continue;
        }
        if (!ListViewAlive(lv)) return false;
        index = ItemIndexOf(lv, ids[c], index);
        if (index < 0) {
            all = false;
            continue;
        }
        ListViewItem& item = lv.items[size_t(index)];
        before = item.state;
        after = (before & ~change.mask) | (change.state & change.mask);
        item.state = after;
        Redraw(lv);
        told = NMLISTVIEW{};
        told.iItem = index;
        told.uChanged = LVIF_STATE;
        told.uOldState = before;
        told.uNewState = after;
        told.lParam = item.param;
        SendListNotify(lv, LVN_ITEMCHANGED, told.hdr);
    }
    return all && ListViewAlive(lv);
}

bool SetItemState(ListViewState& lv, int index, UINT state, UINT mask) {
    std::vector<StateChange> changes;
    if (index == -1) {
        // Every item: the focus and a single selection cannot go to all.
        UINT setMask = mask;
        if (state & mask & LVIS_FOCUSED) setMask &= ~UINT(LVIS_FOCUSED);
        if ((state & mask & LVIS_SELECTED) && (lv.style & LVS_SINGLESEL)) setMask &= ~UINT(LVIS_SELECTED);
        for (int i = 0; i < ItemCount(lv); ++i) changes.push_back({i, state, setMask});
        return ApplyStates(lv, changes);
    }
    if (!ValidItem(lv, index)) return false;
    const UINT before = lv.items[size_t(index)].state;
    const UINT after = (before & ~mask) | (state & mask);
    const bool takesFocus = (after & LVIS_FOCUSED) && !(before & LVIS_FOCUSED);
    const bool takesSelection = (after & LVIS_SELECTED) && !(before & LVIS_SELECTED) && (lv.style & LVS_SINGLESEL);
    for (int i = 0; i < ItemCount(lv); ++i) {
        if (i == index) continue;
        UINT losing = 0;
        if (takesFocus && (lv.items[size_t(i)].state & LVIS_FOCUSED)) losing |= LVIS_FOCUSED;
        if (takesSelection && (lv.items[size_t(i)].state & LVIS_SELECTED)) losing |= LVIS_SELECTED;
        if (losing) changes.push_back({i, 0, losing});
    }
    changes.push_back({index, state, mask});
    const unsigned id = ItemIdAt(lv, index);
    const bool done = ApplyStates(lv, changes);
    const int now = ItemIndexOf(lv, id, index);
    return done && now >= 0 && (lv.items[size_t(now)].state & mask) == (state & mask);
}

int FocusedItem(const ListViewState& lv) {
    for (int i = 0; i < ItemCount(lv); ++i) {
        if (lv.items[size_t(i)].state & LVIS_FOCUSED) return i;
    }
    return -1;
}

bool ToggleCheck(ListViewState& lv, int item) {
    if (!ValidItem(lv, item)) return false;
    const UINT image = (lv.items[size_t(item)].state & LVIS_STATEIMAGEMASK) >> 12;
    return ApplyStates(lv, {{item, UINT(INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2)), LVIS_STATEIMAGEMASK}});
}

void Redraw(ListViewState& lv) {
    if (lv.redraw) InvalidateRect(lv.self, nullptr, TRUE);
}

LRESULT CALLBACK ListViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, Dispatch);
}

}  // namespace w32
