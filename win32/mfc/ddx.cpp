// Dialog data exchange: the DDX routines a dialog's DoDataExchange calls,
// loading the controls from the members (UpdateData(FALSE)) or saving them
// back (UpdateData(TRUE)). A value that cannot be saved shows a message box
// saying what is wanted, puts the focus on the control and fails the
// exchange (CDataExchange::Fail), so UpdateData answers FALSE.
#include <climits>

#include "mfc/afxstate.h"

IMPLEMENT_DYNAMIC(CUserException, CException)

void AfxThrowUserException() {
    static CUserException user(FALSE);
    throw &user;
}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) AfxThrowUserException();
    if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
        ::SetFocus(control);
        if (m_bEditLastControl) ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

CString TextOf(HWND control) {
    CString text;
    if (control) CWnd::FromHandle(control)->GetWindowText(text);
    return text;
}

// Sets the text only when it differs, so that an unchanged edit control
// sends no EN_CHANGE.
void SetText(HWND control, LPCWSTR text) {
    if (control && TextOf(control) != text) ::SetWindowTextW(control, text);
}

// Reads an integer with an optional sign and blanks around it.
bool ParseInteger(const CString& text, bool allowSign, long long low, long long high, long long& value) {
    CString t(text);
    t.Trim(u" \t");
    int at = 0;
    bool negative = false;
    if (at < t.GetLength() && (t[at] == u'-' || t[at] == u'+')) {
        if (!allowSign && t[at] == u'-') return false;
        negative = t[at] == u'-';
        ++at;
    }
    if (at >= t.GetLength()) return false;
    long long magnitude = 0;
    for (; at < t.GetLength(); ++at) {
        if (t[at] < u'0' || t[at] > u'9') return false;
        magnitude = magnitude * 10 + (t[at] - u'0');
        if (magnitude > high + 1) return false;
    }
    value = negative ? -magnitude : magnitude;
    return value >= low && value <= high;
}

template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, bool isSigned, long long low, long long high) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        if (isSigned)
            text.Format(u"%lld", (long long)value);
        else
            text.Format(u"%llu", (unsigned long long)value);
        SetText(control, text);
        return;
    }
    long long parsed = 0;
    if (!ParseInteger(TextOf(control), isSigned, low, high, parsed)) {
        AfxMessageBox(isSigned ? u"Please enter an integer." : u"Please enter a positive integer.",
                      MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = T(parsed);
}

// A number the control answers to `get` (saving) or is given as the wParam
// of `set` (loading): a button's check state, a list's selection.
void ExchangeByMessages(CDataExchange* pDX, int nIDC, int& value, UINT get, UINT set) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = int(::SendMessageW(control, get, 0, 0));
    else
        ::SendMessageW(control, set, WPARAM(value), 0);
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd) return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || !rControl.SubclassWindow(control)) {
        OutputDebugStringA("DDX_Control: the dialog has no such control, or another object holds it\n");
        AfxThrowInvalidArgException();
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(control);
    else
        SetText(control, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeInteger(pDX, nIDC, value, true, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value, false, 0, UINT_MAX); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeByMessages(pDX, nIDC, value, BM_GETCHECK, BM_SETCHECK);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control) return;
    if (pDX->m_bSaveAndValidate) value = -1;
    // The group: this control and the radio buttons after it up to the next
    // WS_GROUP.
    int index = 0;
    for (HWND button = control; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
        const DWORD style = DWORD(GetWindowLongW(button, GWL_STYLE));
        if (button != control && (style & WS_GROUP)) break;
        if (!(::SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    ExchangeByMessages(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    ExchangeByMessages(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = TextOf(control);
        return;
    }
    if (::SendMessageW(control, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
        SetText(control, value);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        if (HWND control = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, pDX->m_idLastControl))
            ::SendMessageW(control, EM_LIMITTEXT, WPARAM(nChars), 0);
        return;
    }
    if (value.GetLength() > nChars) {
        CString text;
        text.Format(u"Enter no more than %d characters.", nChars);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
