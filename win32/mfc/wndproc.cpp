// The framework's window procedure. Each message of a window a framework
// object holds goes to the object's WindowProc (the message map, then the
// default processing: the procedure the window had before the object took
// it). The thread keeps the messages being handled, so that Default() can
// run the current one's default processing. After WM_NCDESTROY the object
// lets go of the handle and gets PostNcDestroy; the application's main
// window going that way ends the run loop (WM_QUIT 0).
//
// A handler that throws a framework exception (CException*) ends the
// message: the exception is noted in the debug output and deleted, and
// the window procedure answers 0 (-1 for WM_CREATE, failing the creation).
#include <vector>

#include "mfc/afxstate.h"

namespace {

thread_local std::vector<MSG> tCurrent;

void Finish(CWnd* wnd, HWND hWnd) {
    // The window is gone: give its procedure back, let go, tell the object.
    WNDPROC super = AfxWindowAccess::Super(wnd);
    if (super && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == AfxWndProc)
        SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    AfxWindowAccess::Super(wnd) = nullptr;
    wnd->Detach();
    if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == wnd) {
        thread->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // The object may delete itself here: nothing touches it afterwards.
    AfxWindowAccess::PostNcDestroy(wnd);
}

LRESULT CallWindowObject(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    afx::CurrentMessage current(msg);
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        WCHAR text[256] = {};
        e->GetErrorMessage(text, 256);
        OutputDebugStringW((CString(u"Exception in a window procedure: ") + text + u"\n").GetString());
        e->Delete();
        result = message == WM_CREATE ? -1 : 0;
    }
    if (message == WM_NCDESTROY) Finish(wnd, hWnd);
    return result;
}

}  // namespace

namespace afx {

CurrentMessage::CurrentMessage(const MSG& msg) { tCurrent.push_back(msg); }
CurrentMessage::~CurrentMessage() { tCurrent.pop_back(); }

const MSG& InnermostMessage() {
    static const MSG none{};
    return tCurrent.empty() ? none : tCurrent.back();
}

bool InWindowProcedure() { return !tCurrent.empty(); }

}  // namespace afx

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd) {
        // A window of a framework class being made for an object: the object
        // takes it from its first message.
        wnd = afx::TakePendingWindow();
        if (!wnd || !wnd->Attach(hWnd)) return DefWindowProcW(hWnd, message, wParam, lParam);
        AfxWindowAccess::PreSubclassWindow(wnd);
    }
    return CallWindowObject(wnd, hWnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &afx::InnermostMessage(); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& msg = afx::InnermostMessage();
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}
