// The framework's message boxes: AfxMessageBox (through the application's
// DoMessageBox) and CWnd::MessageBox, over MessageBoxW.
//
// AfxMessageBox's box is owned by the thread's active window, else by the
// top-level window of the application's main window (null on other
// threads); its caption is the application's name; a box asked for without
// an icon gets the one its buttons suggest: an exclamation mark for OK and
// OK/Cancel, a question mark for Yes/No and Yes/No/Cancel.
#include "mfc/afxstate.h"

namespace {

CString ApplicationName() {
    if (LPCWSTR name = AfxGetAppName()) return name;
    return afx::ProgramTitle();
}

UINT WithIcon(UINT type) {
    if (type & MB_ICONMASK) return type;
    switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            return type | MB_ICONEXCLAMATION;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return type | MB_ICONQUESTION;
        default:
            return type;
    }
}

HWND BoxOwner() {
    if (HWND active = GetActiveWindow()) return active;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd || !IsWindow(main->m_hWnd)) return nullptr;
    return GetAncestor(main->m_hWnd, GA_ROOT);
}

int ShowBox(LPCWSTR prompt, UINT type) {
    return MessageBoxW(BoxOwner(), prompt ? prompt : u"", ApplicationName(), WithIcon(type));
}

}  // namespace

int CWinApp::DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    (void)nIDPrompt;
    return ShowBox(lpszPrompt, nType);
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT nIDHelp) {
    CWinApp* app = AfxGetApp();
    return app ? app->DoMessageBox(lpszText, nType, nIDHelp) : ShowBox(lpszText, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
    const CString caption = lpszCaption ? CString(lpszCaption) : ApplicationName();
    return ::MessageBoxW(m_hWnd, lpszText, caption, nType);
}
