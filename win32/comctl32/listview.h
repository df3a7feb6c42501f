// The list view ("SysListView32"): its record and the parts its files
// share. listview.cpp holds the messages on items, columns and states,
// listviewlayout.cpp where everything lies and the scrolling,
// listviewinput.cpp the mouse and the keyboard, listviewpaint.cpp the
// painting.
#pragma once
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace w32 {

struct ListViewItem {
    // [0] the item's own text, [n] sub-item n's; missing ones are empty.
    std::vector<std::u16string> texts;
    std::vector<bool> textCallbacks;  // LPSTR_TEXTCALLBACKW, by sub-item
    std::vector<int> images;          // by sub-item; [0] the item's image
    UINT state = 0;
    LPARAM param = 0;
    int indent = 0;
    // Which item this is, whatever index it comes to have: the parent may
    // insert and delete items from any notification, so a caller holding an
    // index across one finds its item again by this (ItemIndexOf).
    unsigned id = 0;
};

struct ListViewColumn {
    std::u16string text;
    int format = LVCFMT_LEFT;
    int width = 0;
    int subItem = 0;
    int image = -1;
    int order = 0;
    int minWidth = 0;
};

struct ListViewState {
    HWND self = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::vector<ListViewItem> items;
    std::vector<ListViewColumn> columns;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    bool ownStateImages = false;  // the check boxes' list, made by the control
    COLORREF background = 0;
    COLORREF text = 0;
    COLORREF textBackground = 0;
    HFONT font = nullptr;
    int top = 0;      // report view: the first row shown
    int scrollX = 0;  // pixels scrolled left (report and list views) ...
    int scrollY = 0;  // ... and up (icon and small-icon views)
    int selectionMark = -1;
    bool hasFocus = false;
    bool redraw = true;
    bool updatingBars = false;
    unsigned nextItemId = 1;
    // A left click waiting for its button to come up (NM_CLICK).
    struct PendingClick {
        bool waiting = false;
        int item = -1;
        unsigned itemId = 0;
        int subItem = 0;
        POINT point{};
        UINT keyFlags = 0;
        bool activate = false;
    } click;
    bool rightClickWaiting = false;
    NMITEMACTIVATE rightClick{};
    unsigned rightClickItemId = 0;
};

// The record of a list view, held by the caller while it works, so that a
// parent that destroys the control from a notification leaves it valid.
using ListViewHolder = std::shared_ptr<ListViewState>;
ListViewHolder ListViewOf(HWND hwnd);
// Whether the control still exists after a notification.
bool ListViewAlive(const ListViewState& lv);

// --- listview.cpp: items, states and notifications -------------------------

int ItemCount(const ListViewState& lv);
bool ValidItem(const ListViewState& lv, int item);
// The id of the item at an index (0 for none), and the index where the item
// of an id is now (looked for at `hint` first), -1 once it was deleted.
unsigned ItemIdAt(const ListViewState& lv, int item);
int ItemIndexOf(const ListViewState& lv, unsigned id, int hint);
// LVS_TYPEMASK of the style.
int ViewOf(const ListViewState& lv);
// Sends WM_NOTIFY with the header filled; the parent's answer.
LRESULT SendListNotify(const ListViewState& lv, UINT code, NMHDR& header);
// The text and image shown for an item or sub-item, asking the parent
// (LVN_GETDISPINFOW) for those it keeps itself.
std::u16string ShownText(ListViewState& lv, int item, int subItem);
int ShownImage(ListViewState& lv, int item, int subItem);
// Gives items new states as a person's action or a message does: each item
// whose state changes hears LVN_ITEMCHANGING (a TRUE answer keeps its
// state) and LVN_ITEMCHANGED, in the order given. The changes name items by
// their index when the call is made; an item the parent deletes meanwhile
// is left out, and one that moves is followed. False when a change was
// refused, an item went away or the control did.
struct StateChange {
    int item;
    UINT state;  // the bits of `mask` to set or clear
    UINT mask;
};
bool ApplyStates(ListViewState& lv, const std::vector<StateChange>& changes);
// Sets the state bits of `mask` of one item (-1: every item) as
// LVM_SETITEMSTATE does: one focused item at most, one selected item at
// most with LVS_SINGLESEL.
bool SetItemState(ListViewState& lv, int item, UINT state, UINT mask);
// The item with LVIS_FOCUSED, or -1.
int FocusedItem(const ListViewState& lv);
// The check box's state image (1 unchecked, 2 checked) swapped.
bool ToggleCheck(ListViewState& lv, int item);
// Repaints the whole control (unless WM_SETREDRAW turned drawing off).
void Redraw(ListViewState& lv);

// --- listviewlayout.cpp: where things lie -----------------------------------

struct ListViewMetrics {
    int textHeight = 0;
    int headerHeight = 0;  // report view with a header, else 0
    int rowHeight = 0;     // report, small-icon and list views
    SIZE icon{};           // the picture of the icon view
    SIZE smallIcon{};      // 0 by 0 without a small image list
    SIZE stateIcon{};      // 0 by 0 without a state image list
    SIZE cell{};           // icon, small-icon and list views: one item's place
};
ListViewMetrics MetricsOf(ListViewState& lv);

// An item's parts in client coordinates: the whole item, its state image,
// its icon and its label.
struct ItemParts {
    RECT bounds{};
    RECT state{};
    RECT icon{};
    RECT label{};
};
ItemParts PartsOf(ListViewState& lv, const ListViewMetrics& m, int item);
// Report view: a sub-item's cell (column n's width on the item's row).
RECT CellOf(const ListViewState& lv, const ListViewMetrics& m, int item, int column);
// The left edge of a column in client coordinates (scrolling included).
int ColumnLeft(const ListViewState& lv, int column);
int ColumnsWidth(const ListViewState& lv);
// The font the control draws with: WM_SETFONT's, else the GUI font.
HFONT ListViewFont(const ListViewState& lv);
// The width of a text in the control's font.
int TextWidth(const ListViewState& lv, const std::u16string& text);

// LVM_HITTEST (subItems false) and LVM_SUBITEMHITTEST: fills flags (and
// iSubItem) and answers the item, or -1.
int HitTest(ListViewState& lv, LVHITTESTINFO& info, bool subItems);
// Report view: rows wholly shown below the header.
int RowsPerPage(ListViewState& lv, const ListViewMetrics& m);
// Scrolls so that the item shows; false for a bad index.
bool EnsureVisible(ListViewState& lv, int item, bool partialOk);
// Sets the report view's top row (kept within what there is to show).
void SetTopRow(ListViewState& lv, int top);
// Scrolls by pixels (LVM_SCROLL; report view: rows for dy).
void ScrollBy(ListViewState& lv, int dx, int dy);
// Brings the scroll bars up to date with the items and the client area.
void UpdateScrollBars(ListViewState& lv);
// WM_VSCROLL and WM_HSCROLL.
void OnScroll(ListViewState& lv, int bar, WORD request);
// The next item from `from` in a direction (LVNI_ABOVE ...), or -1.
int ItemInDirection(ListViewState& lv, int from, UINT direction);

// --- listviewinput.cpp: the mouse and the keyboard --------------------------

void OnButtonDown(ListViewState& lv, WPARAM keys, POINT point, bool doubleClick);
void OnButtonUp(ListViewState& lv);
void OnRightButtonDown(ListViewState& lv, POINT point, bool doubleClick);
void OnRightButtonUp(ListViewState& lv);
void OnKeyDown(ListViewState& lv, WPARAM key);
void OnChar(ListViewState& lv, WCHAR ch);

// --- listviewpaint.cpp ------------------------------------------------------

void PaintListView(ListViewState& lv, HDC dc);

}  // namespace w32
