// A window's modal loop (CDialog::DoModal runs one): it shows the window if
// it is hidden, then runs the thread's messages through the framework's
// loop body (so PreTranslateMessage sees them) until EndModalLoop. While
// the queue is empty the owner gets WM_ENTERIDLE (MSGF_DIALOGBOX, the
// window) unless MLF_NOIDLEMSG, and the thread's temporary objects are
// freed. A WM_QUIT ends the loop with -1 and is posted again for the loop
// outside.
//
// Under a scripted user the loop tells it when the window is up and when
// the loop waits, as the dialog manager's own modal loop does: a window
// nobody answers is ended with -1 and the last error ERROR_CANCELLED.
#include "mfc/afxstate.h"
#include "user32/scripteduser.h"

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wakes the loop if it waits for a message.
        PostMessage(WM_NULL);
    }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
    HWND self = m_hWnd;
    if (!self) return -1;
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    if ((dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
    }
    // The scripted user runs the messages it pumps as this loop does.
    w32::ThreadMessageLoop loop(&afx::RunMessage);
    if (ContinueModal() && ::IsWindow(self)) w32::ModalDialogStarted(self);

    HWND owner = ::GetWindow(self, GW_OWNER);
    bool idle = true;
    DWORD lastError = 0;
    MSG msg{};
    while (::IsWindow(self) && ContinueModal()) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(int(msg.wParam));
                m_nModalResult = -1;
                break;
            }
            afx::RunMessage(msg);
            idle = true;
            continue;
        }
        if (idle) {
            if (!(dwFlags & MLF_NOIDLEMSG) && owner && ::IsWindow(owner))
                ::SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(self));
            afx::IdleCleanup();
            idle = false;
            continue;
        }
        if (!w32::ModalLoopIdle(self)) {
            w32::LogUnansweredDialog(self);
            lastError = ERROR_CANCELLED;
            m_nModalResult = -1;
            break;
        }
        if (!::IsWindow(self) || !ContinueModal()) break;
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            if (msg.message == WM_QUIT) PostQuitMessage(int(msg.wParam));
            m_nModalResult = -1;
            break;
        }
        afx::RunMessage(msg);
        idle = true;
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    if (lastError) SetLastError(lastError);
    return m_nModalResult;
}
