// The application object: AfxWinMain runs InitInstance, then the run loop
// when it answers TRUE; the exit code is ExitInstance's, WM_QUIT's code
// after the run loop; destroying the main window ends the loop.
#include <afxdisp.h>

#include "win32/mfc/framework_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

// Each of these messages is posted by InitInstance to the main dialog before the run loop starts,
// so the loop's first message decides how the loop ends.
constexpr UINT WM_QUIT_SEVEN = WM_APP + 1;
constexpr UINT WM_CLOSE_MAIN = WM_APP + 2;

class CMainDlg : public CDialog {
public:
    CMainDlg() : CDialog(IDD_HOST) {}

protected:
    // Posting quit code 7 ends the run loop, and the test expects AfxWinMain to answer that same
    // 7.
    afx_msg LRESULT OnQuitSeven(WPARAM, LPARAM) {
        PostQuitMessage(7);
        return 0;
    }
    // This handler posts no quit message: it only destroys the main window, so the framework must
    // end the loop itself, and the test expects code 0 with m_pMainWnd cleared.
    afx_msg LRESULT OnCloseMain(WPARAM, LPARAM) {
        DestroyWindow();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
    ON_MESSAGE(WM_QUIT_SEVEN, &CMainDlg::OnQuitSeven)
    ON_MESSAGE(WM_CLOSE_MAIN, &CMainDlg::OnCloseMain)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    UINT first = 0;  // the message InitInstance posts to the main window; 0: run a modal dialog and answer FALSE
    CMainDlg main;
    int exitCalls = 0;
    // Starts at -99 so a test can tell whether ExitInstance ran and can compare AfxWinMain's code
    // with what ExitInstance answered.
    int exitValue = -99;
    bool ran = false;

    BOOL InitInstance() override {
        // With no message chosen, a modal settings dialog stands as the main window and FALSE
        // makes AfxWinMain skip the run loop.
        if (!first) {
            CDialog dialog(IDD_SETTINGS);
            m_pMainWnd = &dialog;
            dialog.DoModal();
            return FALSE;
        }
        if (!main.Create(IDD_HOST)) return FALSE;
        m_pMainWnd = &main;
        // The message is posted rather than sent, so it waits in the queue until Run pumps it.
        main.PostMessage(first);
        return TRUE;
    }
    int Run() override {
        ran = true;
        return CWinApp::Run();
    }
    int ExitInstance() override {
        ++exitCalls;
        exitValue = CWinApp::ExitInstance();
        return exitValue;
    }
};

class Application : public FrameworkTest {
protected:
    // AfxGetApp already answers this object because constructing a CWinApp registers it. The
    // command line is a writable array because AfxWinMain takes a non-const string.
    int Main(CTestApp& app) {
        EXPECT_EQ(AfxGetApp(), &app);
        WCHAR commandLine[] = u"-install -Languange English";
        return AfxWinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    }
};

TEST_F(Application, TheRunLoopEndsWithTheQuitCode) {
    CTestApp app;
    app.first = WM_QUIT_SEVEN;
    EXPECT_EQ(Main(app), 7);
    EXPECT_TRUE(app.ran);
    EXPECT_EQ(app.exitCalls, 1);
    EXPECT_EQ(std::u16string(app.m_lpCmdLine), u"-install -Languange English");
    EXPECT_EQ(std::u16string(app.m_pszAppName), u"Korvan Setup");  // the string AFX_IDS_APP_TITLE
}

TEST_F(Application, DestroyingTheMainWindowEndsTheRunLoop) {
    CTestApp app;
    app.first = WM_CLOSE_MAIN;
    EXPECT_EQ(Main(app), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.main.m_hWnd, nullptr);
    EXPECT_EQ(app.exitCalls, 1);
}

TEST_F(Application, InitInstanceAnsweringFalseSkipsTheRunLoop) {
    CTestApp app;
    ScriptedUser user(FailTheTest());
    user.AnswerDialogTemplate(IDD_SETTINGS, IDOK);
    const int code = Main(app);
    EXPECT_FALSE(app.ran);
    EXPECT_EQ(app.exitCalls, 1);
    EXPECT_EQ(code, app.exitValue);
    EXPECT_TRUE(user.UnansweredDialogs().empty());
}

class COleApp : public CWinApp {
public:
    BOOL first = FALSE, second = FALSE;
    HRESULT otherModel = S_OK;
    // Both AfxOleInit calls on one thread are expected to succeed. The multithreaded
    // CoInitializeEx afterwards shows which model the first call chose.
    BOOL InitInstance() override {
        first = AfxOleInit();
        second = AfxOleInit();
        otherModel = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        return FALSE;
    }
};

TEST_F(Application, OleStaysInitialisedUntilAfxWinMainEnds) {
    COleApp app;
    WCHAR commandLine[] = u"";
    AfxWinMain(nullptr, nullptr, commandLine, SW_SHOW);
    EXPECT_TRUE(app.first);
    EXPECT_TRUE(app.second);
    EXPECT_EQ(app.otherModel, RPC_E_CHANGED_MODE);  // the thread is in the apartment model
    // Given back: the thread may take the other model now.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // Balances the successful CoInitializeEx just above.
    CoUninitialize();
}

TEST_F(Application, AfxOleInitFailsOnAMultithreadedThread) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_FALSE(AfxOleInit());
    CoUninitialize();
}

TEST_F(Application, WithoutAnApplicationObjectAfxWinMainFails) {
    WCHAR commandLine[] = u"";
    EXPECT_EQ(AfxGetApp(), nullptr);
    // No CWinApp has been constructed, so there is nothing to run and AfxWinMain answers -1.
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, commandLine, SW_SHOW), -1);
}

}  // namespace
}  // namespace tam::test
