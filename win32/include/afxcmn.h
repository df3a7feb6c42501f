// The framework's common controls: thin classes over the controls of
// comctl32 (commctrl.h); each call sends the control's message. The list
// view's owner-drawn items are reflected to DrawItem as the standard
// controls' are.
#pragma once
#include <commctrl.h>

#include "afxcoll.h"
#include "afxwin.h"

// Each inline member sends one list-view message, with its arguments packed into wParam and lParam
// as comctl32 expects, and casts the control's answer to the member's return type.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
    DWORD GetExtendedStyle() const { return DWORD(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // Sets the extended styles; the previous ones.
    DWORD SetExtendedStyle(DWORD dwNewStyle) { return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(dwNewStyle))); }

    // Columns.
    int InsertColumn(int nCol, const LVCOLUMNW* pColumn) {
        // The column goes in at index nCol. The return value is the index it actually got, or -1
        // when the control refuses it.
        return int(SendMessage(LVM_INSERTCOLUMNW, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
    }
    int InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(nCol))); }
    int GetColumnWidth(int nCol) const { return int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(nCol))); }
    // cx travels in the low word of lParam through MAKELPARAM, so only a width that fits in 16
    // bits reaches the control.
    BOOL SetColumnWidth(int nCol, int cx) { return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(cx, 0))); }

    // Items.
    int InsertItem(const LVITEMW* pItem) { return int(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }
    int InsertItem(int nItem, LPCWSTR lpszItem);
    BOOL DeleteItem(int nItem) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(nItem))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
    // pItem->mask, iItem and iSubItem choose what is filled in. For text, pszText and cchTextMax
    // must describe the caller's buffer.
    BOOL GetItem(LVITEMW* pItem) const { return BOOL(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }
    BOOL SetItem(const LVITEMW* pItem) { return BOOL(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }
    BOOL SetItemText(int nItem, int nSubItem, LPCWSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    UINT GetItemState(int nItem, UINT nMask) const { return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask))); }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // The check box of an LVS_EX_CHECKBOXES list: state image 2 is ticked.
    BOOL GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
    // INDEXTOSTATEIMAGEMASK shifts the index left by 12, so a tick writes 0x2000 and no tick
    // writes 0x1000. The LVIS_STATEIMAGEMASK mask limits the change to those bits, so selection
    // and focus stay as they were.
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE) {
        return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
    }

    // Finding.
    int GetNextItem(int nItem, int nFlags) const { return int(SendMessage(LVM_GETNEXTITEM, WPARAM(nItem), MAKELPARAM(nFlags, 0))); }
    UINT GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // The POSITION holds the item index plus one, so that null means no selection. First selected
    // item 3 gives POSITION 4; no selected item gives -1 + 1 = 0, which is null.
    POSITION GetFirstSelectedItemPosition() const {
        return reinterpret_cast<POSITION>(INT_PTR(GetNextItem(-1, LVNI_SELECTED) + 1));
    }
    int GetNextSelectedItem(POSITION& pos) const;
    int GetTopIndex() const { return int(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return int(SendMessage(LVM_GETCOUNTPERPAGE)); }
    // bPartialOK goes in the low word of lParam. When it is nonzero, an item that is already
    // partly in view is not scrolled.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
        return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), MAKELPARAM(bPartialOK, 0)));
    }
    // The caller sets pHitTestInfo->pt in client coordinates. The control fills in flags and iItem
    // and answers with the item under the point, or -1.
    int HitTest(LVHITTESTINFO* pHitTestInfo) const {
        return int(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
    }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;

    // Geometry.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    // The point comes back in the list's client coordinates.
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const {
        return BOOL(SendMessage(LVM_GETITEMPOSITION, WPARAM(nItem), reinterpret_cast<LPARAM>(lpPoint)));
    }

    // This is virtual so a derived list can paint its own items. lpDrawItemStruct carries the item
    // (itemID), its rectangle and the DC to paint in.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Both bounds are shorts packed into the two words of lParam, so this range is limited to 16
    // bits. SetRange32 passes full ints.
    void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper)); }
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const { return int(SendMessage(PBM_GETPOS)); }
    // The previous position.
    int SetPos(int nPos) { return int(SendMessage(PBM_SETPOS, WPARAM(nPos))); }
    // nPos is added to the current position, and the return value is the previous position.
    int OffsetPos(int nPos) { return int(SendMessage(PBM_DELTAPOS, WPARAM(nPos))); }
    // The return value is the previous step.
    int SetStep(int nStep) { return int(SendMessage(PBM_SETSTEP, WPARAM(nStep))); }
    // The position moves on by the step and starts again from the lower bound once it passes the
    // upper one. The return value is the previous position.
    int StepIt() { return int(SendMessage(PBM_STEPIT)); }
};

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    // A tooltip window owned by the parent's top-level window.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool that is a window (the whole of pWnd, nIDTool 0), or a rectangle
    // of pWnd with an id; the text may be a string-table id, looked up in the
    // current resource module (or the program's). The tooltip learns of the
    // pointer through RelayEvent.
    BOOL AddTool(CWnd* pWnd, LPCWSTR lpszText = LPSTR_TEXTCALLBACKW, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    // With FALSE the tools stay registered but no tip is shown.
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
    int GetToolCount() const { return int(SendMessage(TTM_GETTOOLCOUNT)); }
    int SetMaxTipWidth(int iWidth) { return int(SendMessage(TTM_SETMAXTIPWIDTH, 0, LPARAM(iWidth))); }
    // nDelay becomes the initial delay, and the other two delays are derived from it: 500 ms gives
    // an autopop of 5000 ms and a reshow of 100 ms.
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, LPARAM(nDelay)); }
    // dwDuration picks one delay (TTDT_AUTOPOP, TTDT_INITIAL or TTDT_RESHOW), and iTime is its
    // length in milliseconds.
    void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, LPARAM(iTime)); }
    // Hands the tooltip a mouse message of one of its tools.
    void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }

private:
    void FillInToolInfo(TTTOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};

// lpszLinkMarkup is the text with its links written as <a> tags. GetItem and SetItem use
// pItem->mask and iLink to choose the link and what is read or written.
class CLinkCtrl : public CWnd {
    DECLARE_DYNAMIC(CLinkCtrl)
public:
    BOOL Create(LPCWSTR lpszLinkMarkup, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL GetItem(PLITEM pItem) const { return BOOL(SendMessage(LM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
    BOOL SetItem(PLITEM pItem) { return BOOL(SendMessage(LM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
    BOOL GetItemUrl(int iLink, CString& strUrl) const;
    BOOL SetItemUrl(int iLink, LPCWSTR szUrl);
};
