// CWnd's calls that do more than forward to one window function: style
// changes, placement, text into strings, and UpdateData.
#include "mfc/afxstate.h"

namespace {

// Bits both removed and added end up set, as add is applied last. An unchanged value returns FALSE
// without a write; nonzero flags then apply SetWindowPos with position, size, z-order and
// activation kept, plus those flags.
BOOL ModifyLong(HWND hWnd, int index, DWORD remove, DWORD add, UINT flags) {
    const DWORD style = DWORD(GetWindowLongW(hWnd, index));
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    SetWindowLongW(hWnd, index, LONG(changed));
    if (flags) SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

// A child centres in its parent's client area mapped to screen coordinates; any other window
// centres over its owner, or over the alternate owner, when visible and not minimised, else over
// the primary screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    RECT self{}, area{};
    ::GetWindowRect(m_hWnd, &self);
    HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    const bool child = GetStyle() & WS_CHILD;
    if (!center) center = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    if (child) {
        ::GetClientRect(center, &area);
        ::MapWindowPoints(center, nullptr, reinterpret_cast<LPPOINT>(&area), 2);
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    } else {
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    POINT origin{(area.left + area.right) / 2 - (self.right - self.left) / 2,
                 (area.top + area.bottom) / 2 - (self.bottom - self.top) / 2};
    // The origin is computed in screen coordinates, but a child's position is given in its
    // parent's client coordinates.
    if (child) ::ScreenToClient(::GetParent(m_hWnd), &origin);
    ::SetWindowPos(m_hWnd, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The buffer has room for the reported length plus terminator; the length is then set from the
// count actually copied.
void CWnd::GetWindowText(CString& rString) const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    LPWSTR buffer = rString.GetBuffer(length);
    const int got = ::GetWindowTextW(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(got < 0 ? 0 : got);
}

// The string is emptied first, so a missing item yields an empty string and 0.
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND item = ::GetDlgItem(m_hWnd, nID);
    rString.Empty();
    if (!item) return 0;
    FromHandle(item)->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

// Only CUserException is caught and deleted here; any other exception passes to the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The exchange told the person what is wrong and put the focus on the
        // control.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
