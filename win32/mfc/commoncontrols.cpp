// The common controls' classes: making them, the calls that fill a record
// or read one into a string, and the list view's owner-drawn items
// reflected to DrawItem.
#include <afxcmn.h>

// Each class wraps a common-controls window: Create hands the control's window class name to
// CWnd::Create, and the other calls fill an LVCOLUMNW, LVITEMW, TTTOOLINFOW or LITEM with only the
// fields they need, then pass it to a lower overload or send the control's message themselves. The
// list view's string reader sizes its own buffer by retrying. The tool tip's add, delete and
// update calls all name a tool through FillInToolInfo, so a tool added one way is found again the
// same way.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CLinkCtrl, CWnd)

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTVIEWW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Width and subitem are sent only when they are not -1, by adding their mask bits; with -1 the
// list view keeps its own default for that field.
int CListCtrl::InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = nFormat;
    column.pszText = const_cast<LPWSTR>(lpszColumnHeading);
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    return InsertItem(&item);
}

// LVM_SETITEMTEXTW takes the item index in wParam and reads only iSubItem and pszText from the
// record, so no mask is set.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCWSTR lpszText) {
    LVITEMW item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPWSTR>(lpszText);
    return BOOL(SendMessage(LVM_SETITEMTEXTW, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

// Answers what LVM_GETITEMTEXTW returns, the count of characters copied; nLen is the buffer's
// capacity in characters, counting the terminator.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const {
    LVITEMW item{};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return int(SendMessage(LVM_GETITEMTEXTW, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // Grows the buffer until the text fits with room to spare, as the list
    // view cuts what does not fit.
    CString text;
    // Example: a 300-character text first gets a 256-character buffer (257 with the terminator),
    // comes back cut to 256, and 256 is not below 256, so the size doubles; at 512 the call
    // answers 300 and the loop ends. Past 1 << 20 characters the text is kept as cut.
    for (int size = 256;; size *= 2) {
        const int length = GetItemText(nItem, nSubItem, text.GetBuffer(size), size + 1);
        if (length < size || size >= (1 << 20)) {
            // A negative answer is kept as an empty string.
            text.ReleaseBuffer(length < 0 ? 0 : length);
            return text;
        }
        // Empties the string before the next, larger GetBuffer.
        text.ReleaseBuffer(0);
    }
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = LPARAM(dwData);
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // Answers 0 both when the item's data is 0 and when GetItem fails, so 0 alone does not show
    // the item exists.
    return GetItem(&item) ? DWORD_PTR(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEMW item{};
    item.state = nState;
    item.stateMask = nMask;
    // LVM_SETITEMSTATE takes the item in wParam; only the bits set in nMask are changed to those
    // in nState.
    return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

// The position holds the item index plus one, so a null position means none is left. Example: pos
// 3 answers item 2; if the next selected item is 5, pos becomes 6; when GetNextItem finds none it
// answers -1 and pos becomes null.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    const int item = int(reinterpret_cast<INT_PTR>(pos)) - 1;
    pos = reinterpret_cast<POSITION>(INT_PTR(GetNextItem(item, LVNI_SELECTED) + 1));
    return item;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    const int item = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return item;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    // LVM_GETITEMRECT reads which part of the item to measure from the rectangle's left field, so
    // nCode goes there before the message is sent.
    lpRect->left = LONG(nCode);
    return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

// Draws nothing; OnChildNotify below calls it for each WM_DRAWITEM reflected to the list.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // TRUE as the result tells the parent the item has been drawn.
    if (pResult) *pResult = TRUE;
    return TRUE;
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(PROGRESS_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    PBRANGE range{};
    // Both range fields are filled; wParam only chooses which limit the message returns.
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // WS_POPUP is added to any given style; the tool tip is owned by the parent window's handle,
    // or by none when pParentWnd is null.
    return CreateEx(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TTTOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    ti = TTTOOLINFOW{};
    ti.cbSize = sizeof(TTTOOLINFOW);
    // With ID 0 the tool is pWnd's whole window: its handle is the ID (TTF_IDISHWND) and its
    // parent is the window the tool belongs to. Otherwise the tool is the area nIDTool within
    // pWnd. pWnd must not be null here.
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(pWnd->m_hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    } else {
        ti.hwnd = pWnd->m_hWnd;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (!pWnd) return FALSE;
    TTTOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Without a rectangle the tool keeps the zero rectangle FillInToolInfo set.
    if (lpRectTool) ti.rect = *lpRectTool;
    // String resources sit in blocks of 16, block number id / 16 + 1; example: string 35 is in
    // block 3. hinst tells the tool tip which module to load the string from.
    if (IS_INTRESOURCE(lpszText) && lpszText) {
        // The module that holds the string's block.
        const UINT id = UINT(reinterpret_cast<ULONG_PTR>(lpszText));
        ti.hinst = AfxFindResourceHandle(MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
    }
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    return BOOL(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    return AddTool(pWnd, MAKEINTRESOURCEW(nIDText), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TTTOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TTTOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CLinkCtrl::Create(LPCWSTR lpszLinkMarkup, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LINK, lpszLinkMarkup, dwStyle, rect, pParentWnd, nID);
}

BOOL CLinkCtrl::GetItemUrl(int iLink, CString& strUrl) const {
    LITEM item{};
    item.mask = LIF_ITEMINDEX | LIF_URL;
    item.iLink = iLink;
    // On failure strUrl is left as it was.
    if (!GetItem(&item)) return FALSE;
    strUrl = item.szUrl;
    return TRUE;
}

BOOL CLinkCtrl::SetItemUrl(int iLink, LPCWSTR szUrl) {
    LITEM item{};
    item.mask = LIF_ITEMINDEX | LIF_URL;
    item.iLink = iLink;
    // lstrcpynW copies at most L_MAX_URL_LENGTH - 1 characters and always ends the copy with a
    // terminator, so a longer address is cut.
    lstrcpynW(item.szUrl, szUrl, L_MAX_URL_LENGTH);
    return SetItem(&item);
}
