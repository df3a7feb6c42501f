// The framework's loop body, shared by the run loop and the modal loops
// (and the scripted user's pumping while one of them runs): a message goes first
// to PreTranslateMessage of the objects of its window and the window's
// parents (a dialog's runs the dialog manager), then, when none took it,
// to the dialog manager for a dialog the framework does not hold, then to
// TranslateMessage and DispatchMessageW.
#include "mfc/afxstate.h"
#include "user32/dialog.h"

namespace {

thread_local MSG tLastTaken{};

}  // namespace

namespace afx {

void NoteTakenMessage(const MSG& msg) { tLastTaken = msg; }
const MSG& LastTakenMessage() { return tLastTaken; }

void RunMessage(MSG& msg) {
    NoteTakenMessage(msg);
    CWinThread* thread = AfxGetThread();
    if (thread ? thread->PreTranslateMessage(&msg) : CWnd::WalkPreTranslateTree(nullptr, &msg)) return;
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (top && !CWnd::FromHandlePermanent(top) && w32::FindDialogInfo(top) && IsDialogMessageW(top, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void IdleCleanup() {
    if (InWindowProcedure()) return;
    CWnd::DeleteTempMap();
    FreeTemporaryGdiObjects();
}

}  // namespace afx

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        if (CWnd* wnd = FromHandlePermanent(hWnd); wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
    (void)pMsg;
    return FALSE;
}
