// CDialog: a dialog made by the dialog manager from a template, with the
// object taking the window at the dialog procedure's first message (before
// WM_INITDIALOG), so that OnInitDialog and every later message go through
// the object.
//
// DoModal makes the dialog modeless with its owner disabled and runs the
// window's modal loop (modalloop.cpp) until EndDialog, then hides and
// destroys it and enables the owner again; the result is EndDialog's
// value, -1 when the template is missing or the dialog cannot be made. The
// dialog class's default processing closes a dialog as Cancel (WM_CLOSE
// gives IDCANCEL), so WM_CLOSE ends a modal dialog with IDCANCEL.
// EndDialog on a modeless dialog hides it.
#include "mfc/afxstate.h"
#include "user32/scripteduser.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd) {
        // The dialog being made: its object takes it now.
        wnd = afx::TakePendingWindow();
        if (!wnd || !wnd->SubclassWindow(hWnd)) return FALSE;
    }
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(wnd);
    if (!dialog) return TRUE;
    try {
        return dialog->OnInitDialog();
    } catch (CException* e) {
        // As in a window procedure: noted and deleted, the dialog goes on.
        OutputDebugStringA("Exception in OnInitDialog\n");
        e->Delete();
        return TRUE;
    }
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

BOOL CDialog::CreateFromTemplate(HINSTANCE hInst, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent) {
    if (m_hWnd) return FALSE;
    afx::SetPendingWindow(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpTemplate, hWndParent, AfxDlgProc, 0);
    const DWORD error = GetLastError();
    afx::TakePendingWindow();
    if (!hWnd) {
        if (m_hWnd) Detach();
        SetLastError(error);
        return FALSE;
    }
    // A dialog whose procedure never ran (no font, and WM_INITDIALOG went
    // elsewhere) is taken now.
    if (!m_hWnd && !SubclassWindow(hWnd)) return FALSE;
    return TRUE;
}

namespace {

LPCDLGTEMPLATEW FindTemplate(LPCWSTR name, HINSTANCE& module) {
    module = AfxFindResourceHandle(name, RT_DIALOG);
    HRSRC info = FindResourceW(module, name, RT_DIALOG);
    if (!info) return nullptr;
    return static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(module, info)));
}

}  // namespace

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = UINT(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HINSTANCE module = nullptr;
    LPCDLGTEMPLATEW dialogTemplate = FindTemplate(lpszTemplateName, module);
    if (!dialogTemplate) return FALSE;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (parent == this) parent = nullptr;
    return CreateFromTemplate(module, dialogTemplate, parent ? parent->m_hWnd : nullptr);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (parent == this) parent = nullptr;
    return CreateFromTemplate(AfxGetResourceHandle(), lpDialogTemplate, parent ? parent->m_hWnd : nullptr);
}

INT_PTR CDialog::DoModal() {
    HINSTANCE module = nullptr;
    LPCDLGTEMPLATEW dialogTemplate = FindTemplate(m_lpszTemplateName, module);
    if (!dialogTemplate) return -1;

    // The owner: the top-level window of the parent, or of the main window.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent && parent != this && parent->m_hWnd ? GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
    const bool disabledOwner = owner && ::IsWindowEnabled(owner);
    if (disabledOwner) ::EnableWindow(owner, FALSE);

    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    DWORD lastError = 0;
    if (CreateFromTemplate(module, dialogTemplate, owner)) {
        w32::NoteDialogTemplate(m_hWnd, m_lpszTemplateName);
        if (m_nFlags & WF_CONTINUEMODAL) {
            DWORD flags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
            SetLastError(0);
            RunModalLoop(flags);
            if (m_nModalResult == -1 && GetLastError() == ERROR_CANCELLED) lastError = ERROR_CANCELLED;
        }
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    } else {
        lastError = GetLastError();
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    DestroyWindow();
    if (lastError) SetLastError(lastError);
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    const UINT message = pMsg->message;
    const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    if (!input || !m_hWnd) return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}
