/*
 * A report list whose cells can carry web links that open on a click. Each cell's CLinkItem is
 * owned by the control and lives in m_cells under a text key of row and column. InitLinkStyle sets
 * the list's styles and builds the two fonts, and the insert and set methods fill cells.
 * OnItemActivate finds the clicked row and column and opens the cell's link through the shell.
 */
#include "setup/controls/linklistctrl.h"

#include <shellapi.h>

#include <new>

namespace {

// Columns HitTestLink looks through at most.
constexpr int kMostColumns = 100;

// A case-insensitive prefix test; text shorter than the prefix fails.
bool StartsWithNoCase(const CString& text, LPCWSTR prefix) {
    const int length = lstrlenW(prefix);
    return text.GetLength() >= length && text.Left(length).CompareNoCase(prefix) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLinkListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_ITEMACTIVATE, &CLinkListCtrl::OnItemActivate)
END_MESSAGE_MAP()

CLinkListCtrl::CLinkListCtrl() = default;

CLinkListCtrl::~CLinkListCtrl() {
    // The map holds the only pointers to the items, so each one is deleted here.
    for (POSITION position = m_cells.GetStartPosition(); position;) {
        CString key;
        void* item = nullptr;
        m_cells.GetNextAssoc(position, key, item);
        delete static_cast<CLinkItem*>(item);
    }
    m_cells.RemoveAll();
    m_linkFont.DeleteObject();
    m_plainFont.DeleteObject();
}

CString CLinkListCtrl::CellKey(int row, int column) {
    CString key;
    // Row 3, column 1 gives the key "3 x 1".
    key.FormatMessage(u"%1!d! x %2!d!", row, column);
    return key;
}

// Only http and https links are opened; any other link does nothing on a click.
bool CLinkListCtrl::IsWebLink(const CString& link) {
    return StartsWithNoCase(link, u"http://") || StartsWithNoCase(link, u"https://");
}

void CLinkListCtrl::InitLinkStyle() {
    m_hArrowCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Item 0's position now is the origin from which HitTestLink measures horizontal scrolling.
    GetItemPosition(0, &m_origin);
    ModifyStyle(LVS_SMALLICON, LVS_REPORT);
    SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_plainProperties.m_bUnderline = 0;
    m_plainProperties.m_crColour = 0;
    m_plainProperties.m_crVisited = 0;
    // Plain cells get no underline, colours of 0 and the arrow cursor when it loaded.
    if (m_hArrowCursor) m_plainProperties.m_hCursor = m_hArrowCursor;
    BuildLinkFont(m_linkProperties, m_linkFont);
    BuildLinkFont(m_plainProperties, m_plainFont);
}

void CLinkListCtrl::BuildLinkFont(const CLinkProperties& properties, CFont& font) {
    // Builds each font once; a later call keeps the font already made.
    if (font.m_hObject) return;
    HGDIOBJ listFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    LOGFONTW logFont{};
    // A list without a font of its own draws with the system's GUI font.
    if (!listFont || !GetObjectW(listFont, sizeof(logFont), &logFont))
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    // Only the underline differs from the list's own font.
    logFont.lfUnderline = BYTE(properties.m_bUnderline ? 1 : 0);
    font.CreateFontIndirect(&logFont);
}

int CLinkListCtrl::InsertLinkItem(int row, LPCWSTR text) {
    LVITEMW lvItem{};
    lvItem.mask = LVIF_TEXT;
    lvItem.iItem = row;
    lvItem.pszText = const_cast<LPWSTR>(text);
    const int index = InsertItem(&lvItem);
    if (index < 0) return index;
    auto* item = new (std::nothrow) CLinkItem;
    if (!item) return -1;
    // The new row's column 0 becomes a plain cell.
    item->m_pProperties = &m_plainProperties;
    // The row lands where the list put it (the end, for a row past it).
    SetLinkItem(index, 0, item);
    return index;
}

// Sets the text, then replaces the cell's item whatever the text call returned; a null or empty
// link makes a plain cell.
BOOL CLinkListCtrl::SetLinkItemText(int row, int column, LPCWSTR text, LPCWSTR link) {
    LVITEMW lvItem{};
    lvItem.iSubItem = column;
    lvItem.pszText = const_cast<LPWSTR>(text);
    const BOOL set = BOOL(SendMessage(LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&lvItem)));
    auto* item = new (std::nothrow) CLinkItem;
    if (!item) return FALSE;
    if (link && *link) {
        item->m_strLink = link;
        item->m_pProperties = &m_linkProperties;
    } else {
        item->m_pProperties = &m_plainProperties;
    }
    SetLinkItem(row, column, item);
    return set;
}

void CLinkListCtrl::SetLinkItem(int row, int column, CLinkItem* item) {
    const CString key = CellKey(row, column);
    void* replaced = nullptr;
    // Storing the same pointer again does not delete it; any other earlier item for the cell is
    // deleted.
    if (m_cells.Lookup(key, replaced) && replaced != item) delete static_cast<CLinkItem*>(replaced);
    m_cells.SetAt(key, item);
}

CLinkItem* CLinkListCtrl::GetLinkItem(int row, int column) const {
    void* item = nullptr;
    return m_cells.Lookup(CellKey(row, column), item) ? static_cast<CLinkItem*>(item) : nullptr;
}

// Works in screen coordinates from the cursor's position when called. Item 0's x now, minus its x
// at InitLinkStyle, gives the scroll offset: origin x 2, now -48, window left 100 gives start 50.
CLinkItem* CLinkListCtrl::HitTestLink(int row) const {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return nullptr;
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(cursor)) return nullptr;
    CPoint first;
    GetItemPosition(0, &first);
    int start = first.x + window.left - m_origin.x;
    // The column whose span holds the cursor; left of the first: column 0.
    if (cursor.x < start) return GetLinkItem(row, 0);
    // LVM_GETCOLUMNWIDTH answers 0 for a column that does not exist, so past the last column end
    // stays at start and the loop ends with nullptr.
    for (int column = 0; column < kMostColumns; ++column) {
        const int end = start + GetColumnWidth(column);
        // With start 50 and column 0 of width 120, a cursor at x 150 is below 170 and hits column
        // 0.
        if (cursor.x < end) return GetLinkItem(row, column);
        start = end;
    }
    return nullptr;
}

void CLinkListCtrl::OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // An activation of an item's state (Enter) is no click on a cell.
    if (activate->uChanged == LVIF_STATE) {
        *pResult = 0;
        return;
    }
    const int count = GetItemCount();
    int row = -1;
    // The row is the first one from the top visible index whose bounds hold the click's y.
    for (int index = GetTopIndex(); index >= 0 && index < count; ++index) {
        CRect bounds;
        if (GetItemRect(index, &bounds, LVIR_BOUNDS) && activate->ptAction.y >= bounds.top &&
            activate->ptAction.y < bounds.bottom) {
            row = index;
            break;
        }
    }
    // The column comes from the notification's subitem.
    CLinkItem* item = row >= 0 ? GetLinkItem(row, activate->iSubItem) : nullptr;
    if (item && IsWebLink(item->m_strLink)) {
        // The shell opens the link with its default handler, and the cell is marked visited.
        ShellExecuteW(m_hWnd, nullptr, item->m_strLink, nullptr, nullptr, SW_SHOWNORMAL);
        item->m_bVisited = 1;
    }
    *pResult = 1;
}
