// The application object and its thread's run loop, and AfxWinMain, the
// start of a framework program: initialise, InitInstance, then Run when
// InitInstance answers TRUE, else ExitInstance. The exit code is
// ExitInstance's: the wParam of the last message the framework's loops took
// on the thread, which after the run loop is WM_QUIT's code. Destroying the
// main window posts WM_QUIT with 0 (see wndproc.cpp). At its end AfxWinMain
// gives back the OLE initialisation AfxOleInit made.
#include "mfc/afxstate.h"
#include "user32/scripteduser.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg->hwnd) return FALSE;
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(main, pMsg)) return TRUE;
    // A message for a window outside the main window's family: the main
    // window has the last word.
    if (main && GetAncestor(pMsg->hwnd, GA_ROOT) != main && GetAncestor(pMsg->hwnd, GA_ROOTOWNER) != main)
        return m_pMainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    MSG msg{};
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    afx::NoteTakenMessage(msg);
    if (got == 0) return FALSE;
    if (got < 0) return TRUE;
    afx::RunMessage(msg);
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    (void)lCount;
    afx::IdleCleanup();
    return FALSE;
}

int CWinThread::Run() {
    // The scripted user runs the messages it pumps as this loop does.
    w32::ThreadMessageLoop loop(&afx::RunMessage);
    LONG idleCount = 0;
    for (;;) {
        MSG peeked;
        while (!PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) break;
        }
        if (!PumpMessage()) return ExitInstance();
        idleCount = 0;
    }
}

int CWinThread::ExitInstance() { return int(afx::LastTakenMessage().wParam); }

CWinApp::CWinApp(LPCWSTR lpszAppName) {
    if (lpszAppName) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName;
    }
    m_nThreadID = GetCurrentThreadId();
    afx::RegisterApp(this);
}

CWinApp::~CWinApp() { afx::UnregisterApp(this); }

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    LPCWSTR name = MAKEINTRESOURCEW(nIDResource);
    return ::LoadIconW(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    LPCWSTR name = MAKEINTRESOURCEW(nIDResource);
    return ::LoadCursorW(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    (void)hPrevInstance;
    afx::SetApplicationThread();
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    app->m_hInstance = hInstance ? hInstance : GetModuleHandleW(nullptr);
    app->m_commandLine = lpCmdLine ? lpCmdLine : u"";
    app->m_lpCmdLine = app->m_commandLine.GetBuffer();
    app->m_nCmdShow = nCmdShow;
    app->m_nThreadID = GetCurrentThreadId();
    app->m_exeName = afx::ProgramTitle();
    app->m_pszExeName = app->m_exeName;
    if (!app->m_pszAppName) {
        if (!app->m_appName.LoadString(app->m_hInstance, AFX_IDS_APP_TITLE)) app->m_appName = app->m_exeName;
        app->m_pszAppName = app->m_appName;
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) || !app->InitApplication()) return -1;
    const int code = app->InitInstance() ? app->Run() : app->ExitInstance();
    afx::IdleCleanup();
    afx::OleTerm();
    return code;
}
