// What the framework's files share: the application's thread, the thread's
// message state, the framework's loop body and the temporary objects.
#pragma once
#include <afxwin.h>

// The framework's reach into window objects.
struct AfxWindowAccess {
    static void PreSubclassWindow(CWnd* wnd) { wnd->PreSubclassWindow(); }
    static void PostNcDestroy(CWnd* wnd) { wnd->PostNcDestroy(); }
    static WNDPROC& Super(CWnd* wnd) { return wnd->m_pfnSuper; }
    static int& ModalResult(CWnd* wnd) { return wnd->m_nModalResult; }
    static void DoDataExchange(CWnd* wnd, CDataExchange* pDX) { wnd->DoDataExchange(pDX); }
};

namespace afx {

// The application object's thread (the one that made it or ran
// AfxWinInit); without an application, the process's first thread.
bool OnApplicationThread();
void SetApplicationThread();
// The application object, or null.
void RegisterApp(CWinApp* app);
void UnregisterApp(CWinApp* app);

// The messages the thread's framework window procedures are handling, the
// innermost last.
struct CurrentMessage {
    explicit CurrentMessage(const MSG& msg);
    ~CurrentMessage();
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;
};
// The innermost one (an empty MSG when none).
const MSG& InnermostMessage();
// Whether a framework window procedure is running on the thread.
bool InWindowProcedure();

// The last message a framework loop took on the thread (ExitInstance's
// exit code is its wParam).
void NoteTakenMessage(const MSG& msg);
const MSG& LastTakenMessage();

// The framework's loop body: offers the message to the thread's
// PreTranslateMessage (the application's, or the walk up the message's
// windows), then to the dialog manager for a dialog the framework does not
// hold, then translates and dispatches it.
void RunMessage(MSG& msg);

// Frees the thread's temporary objects when no window procedure is running
// on it (a loop nested in a handler leaves them to the outer one).
void IdleCleanup();
void FreeTemporaryGdiObjects();

// The object a framework window class's window is made for: AfxWndProc
// attaches it at the window's first message.
void SetPendingWindow(CWnd* wnd);
CWnd* TakePendingWindow();

// Offers a control's notification to the control's object.
BOOL ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

// Gives back the thread's OLE initialisation made by AfxOleInit.
void OleTerm();

// The program's file name without its folder and extension.
CString ProgramTitle();

}  // namespace afx
