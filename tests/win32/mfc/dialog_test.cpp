// Dialogs run as a person meets them: DoModal answers EndDialog's value,
// closing a modal dialog cancels it, UpdateData carries the controls to the
// members and back, a modeless dialog's EndDialog only hides it, DDX_Control
// calls PreSubclassWindow before the control's first message, and
// PreTranslateMessage sees a person's keys in modal and modeless dialogs.
#include <functional>
#include <string>
#include <vector>

#include "user32/messagebox.h"
#include "win32/mfc/framework_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

// Has one member for each kind of control that DDX exchanges, plus a key hook and an Apply button
// that ends the dialog with a chosen value.
class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* parent = nullptr) : CDialog(IDD_SETTINGS, parent) {}

    // These starting values are loaded into the controls when the dialog opens, and the tests read
    // them back from the controls.
    CString m_name = u"Ann";
    int m_copies = 2;
    int m_duplex = BST_CHECKED;
    int m_orientation = 1;  // landscape
    // An index into the paper combo, whose strings are A4, Letter and Legal, so 2 selects Legal.
    int m_paper = 2;
    // This is DoModal's answer when Apply is clicked.
    int m_applyResult = 42;
    // When set, Enter is consumed in PreTranslateMessage, so the dialog manager never turns it
    // into OK.
    bool m_swallowEnter = false;
    std::vector<UINT> m_keysSeen;  // WM_KEYDOWN wParams PreTranslateMessage saw

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) {
            m_keysSeen.push_back(UINT(pMsg->wParam));
            // Returning TRUE stops the message here: it gets neither the base translation nor any
            // dispatch.
            if (m_swallowEnter && pMsg->wParam == VK_RETURN) return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }

protected:
    BOOL OnInitDialog() override {
        // The strings must be in place before CDialog::OnInitDialog, because its exchange selects
        // the combo entry by index. An empty list would leave index 2 selecting nothing.
        CComboBox* paper = static_cast<CComboBox*>(GetDlgItem(IDC_PAPER));
        for (LPCWSTR name : {u"A4", u"Letter", u"Legal"}) paper->AddString(name);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, m_name);
        // When loading, this also limits the edit to 20 characters, which the test reads back with
        // EM_GETLIMITTEXT.
        DDV_MaxChars(pDX, m_name, 20);
        DDX_Text(pDX, IDC_COPIES, m_copies);
        DDX_Check(pDX, IDC_DUPLEX, m_duplex);
        // Holds the index within the radio group that starts at IDC_PORTRAIT. The test clicks
        // IDC_POSTER and expects 2.
        DDX_Radio(pDX, IDC_PORTRAIT, m_orientation);
        DDX_CBIndex(pDX, IDC_PAPER, m_paper);
    }
    afx_msg void OnApply() { EndDialog(m_applyResult); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_APPLY, &CSettingsDlg::OnApply)
END_MESSAGE_MAP()

class Dialogs : public FrameworkTest {};

TEST_F(Dialogs, DoModalAnswersTheEndDialogValue) {
    CSettingsDlg dialog;
    ScriptedUser user(FailTheTest());
    HWND seen = nullptr;
    user.AnswerDialogTemplate(IDD_SETTINGS, [&](ScriptedUser& u, HWND hwnd) {
        seen = hwnd;
        // During DoModal the handle maps permanently to this very object. After DoModal returns,
        // both the window and the map entry are gone.
        EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &dialog);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_TRUE(u.Click(u.Control(hwnd, IDC_APPLY)));
    });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(seen), nullptr);
}

TEST_F(Dialogs, ClosingAModalDialogCancelsIt) {
    CSettingsDlg dialog;
    ScriptedUser user(FailTheTest());
    // WM_CLOSE and Escape are both expected to end in IDCANCEL, with the same object run modally
    // twice.
    user.AnswerDialog(u"Print settings", [](ScriptedUser&, HWND hwnd) { PostMessageW(hwnd, WM_CLOSE, 0, 0); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    user.AnswerDialog(u"Print settings", [](ScriptedUser& u, HWND) { EXPECT_TRUE(u.Press(VK_ESCAPE)); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(Dialogs, DoModalWithoutATemplateFails) {
    // Resource 4242 names no template, so DoModal answers -1 and no window is made.
    CDialog dialog(4242);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(Dialogs, TheOwnerIsDisabledWhileTheDialogRuns) {
    CSettingsDlg owner;
    ASSERT_TRUE(owner.Create(IDD_SETTINGS));
    owner.ShowWindow(SW_SHOW);
    CSettingsDlg dialog(&owner);
    ScriptedUser user(FailTheTest());
    user.AnswerDialogTemplate(IDD_SETTINGS, [&](ScriptedUser& u, HWND hwnd) {
        // The owner stays disabled while the dialog runs and is enabled again once DoModal
        // returns.
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), owner.m_hWnd);
        EXPECT_TRUE(u.Click(u.Control(hwnd, IDCANCEL)));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(Dialogs, UpdateDataCarriesTheControlsBothWays) {
    CSettingsDlg dialog;
    ScriptedUser user(FailTheTest());
    user.AnswerDialogTemplate(IDD_SETTINGS, [&](ScriptedUser& u, HWND hwnd) {
        // Loaded from the members.
        WCHAR text[64] = {};
        GetDlgItemTextW(hwnd, IDC_NAME, text, 64);
        EXPECT_EQ(std::u16string(text), u"Ann");
        GetDlgItemTextW(hwnd, IDC_COPIES, text, 64);
        EXPECT_EQ(std::u16string(text), u"2");
        EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_DUPLEX), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_LANDSCAPE), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_PORTRAIT), UINT(BST_UNCHECKED));
        EXPECT_EQ(SendDlgItemMessageW(hwnd, IDC_PAPER, CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(SendDlgItemMessageW(hwnd, IDC_NAME, EM_GETLIMITTEXT, 0, 0), 20);
        // A person changes them.
        HWND name = u.Control(hwnd, IDC_NAME);
        // The field is cleared first so that typing replaces the text rather than adding to it.
        SetWindowTextW(name, u"");
        EXPECT_TRUE(u.Type(name, u"Bea Korvan"));
        HWND copies = u.Control(hwnd, IDC_COPIES);
        SetWindowTextW(copies, u"");
        // The surrounding spaces still read as 17 when the exchange saves.
        EXPECT_TRUE(u.Type(copies, u" 17 "));
        EXPECT_TRUE(u.Tick(u.Control(hwnd, IDC_DUPLEX), false));
        EXPECT_TRUE(u.Click(u.Control(hwnd, IDC_POSTER)));
        EXPECT_TRUE(u.Choose(u.Control(hwnd, IDC_PAPER), u"Letter"));
        // OK saves the controls into the members before ending. Orientation becomes 2 and paper
        // becomes 1, for Letter.
        EXPECT_TRUE(u.Click(u.Control(hwnd, IDOK)));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_name, u"Bea Korvan");
    EXPECT_EQ(dialog.m_copies, 17);
    EXPECT_EQ(dialog.m_duplex, BST_UNCHECKED);
    EXPECT_EQ(dialog.m_orientation, 2);
    EXPECT_EQ(dialog.m_paper, 1);
}

TEST_F(Dialogs, ANumberThatDoesNotReadKeepsTheDialogAndSaysSo) {
    CSettingsDlg dialog;
    ScriptedUser user(FailTheTest());
    user.AnswerDialogTemplate(IDD_SETTINGS, [&](ScriptedUser& u, HWND hwnd) {
        HWND copies = u.Control(hwnd, IDC_COPIES);
        SetWindowTextW(copies, u"");
        // This text is not an integer, so saving fails on this field.
        EXPECT_TRUE(u.Type(copies, u"12a"));
        // The answer is set before the click because the message box appears during that click.
        u.AnswerMessageBox(u"Please enter an integer.", IDOK);
        EXPECT_TRUE(u.Click(u.Control(hwnd, IDOK)));
        EXPECT_TRUE(IsWindowVisible(hwnd)) << "a failed exchange keeps the dialog";
        // After the failed exchange, focus rests on the field at fault and the member keeps its
        // old value of 2.
        EXPECT_EQ(GetFocus(), copies);
        EXPECT_EQ(dialog.m_copies, 2);
        EXPECT_TRUE(u.Click(u.Control(hwnd, IDCANCEL)));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(user.UnansweredDialogs().empty());
}

TEST_F(Dialogs, AModelessDialogsEndDialogHidesIt) {
    CSettingsDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_SETTINGS));
    EXPECT_FALSE(dialog.IsWindowVisible());  // the template has no WS_VISIBLE
    dialog.ShowWindow(SW_SHOW);
    // This dialog is modeless, so EndDialog only hides it and the window stays.
    dialog.EndDialog(IDOK);
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    EXPECT_FALSE(dialog.IsWindowVisible());
    // The default OK: the data saved, then hidden again.
    dialog.ShowWindow(SW_SHOW);
    dialog.SetDlgItemText(IDC_COPIES, u"5");
    ScriptedUser user(FailTheTest());
    // The default OK saves through UpdateData and then calls EndDialog, which hides a modeless
    // dialog again.
    EXPECT_TRUE(user.Click(user.Control(dialog, IDOK)));
    EXPECT_EQ(dialog.m_copies, 5);
    EXPECT_FALSE(dialog.IsWindowVisible());
    HWND hwnd = dialog.m_hWnd;
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(Dialogs, PreTranslateMessageSeesAPersonsKeysInAModalDialog) {
    CSettingsDlg dialog;
    dialog.m_swallowEnter = true;
    ScriptedUser user(FailTheTest());
    user.AnswerDialogTemplate(IDD_SETTINGS, [&](ScriptedUser& u, HWND hwnd) {
        EXPECT_TRUE(u.Type(u.Control(hwnd, IDC_NAME), u"x"));
        EXPECT_TRUE(u.Press(VK_RETURN));  // swallowed: OK is not pressed
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_TRUE(u.Press(VK_ESCAPE));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Every key reaches PreTranslateMessage before the dialog handles it, the swallowed Enter
    // included. Typing x shows up as the virtual key 'X'.
    EXPECT_EQ(dialog.m_keysSeen, (std::vector<UINT>{'X', VK_RETURN, VK_ESCAPE}));
}

// A modeless dialog as a program's main window, worked while the
// application's run loop runs.
constexpr UINT WM_WORK = WM_APP + 1;

class CModelessDlg : public CSettingsDlg {
public:
    // OnWork runs this once inside the application's run loop, so it must be set before
    // AfxWinMain.
    std::function<void()> work;

protected:
    afx_msg LRESULT OnWork(WPARAM, LPARAM) {
        work();
        DestroyWindow();  // the main window: ends the run loop
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModelessDlg, CSettingsDlg)
    ON_MESSAGE(WM_WORK, &CModelessDlg::OnWork)
END_MESSAGE_MAP()

class CModelessApp : public CWinApp {
public:
    CModelessDlg dialog;
    // Posting WM_WORK instead of doing the work here means it runs only once Run pumps messages.
    // The keys therefore pass through the application's loop.
    BOOL InitInstance() override {
        if (!dialog.Create(IDD_SETTINGS)) return FALSE;
        m_pMainWnd = &dialog;
        dialog.ShowWindow(SW_SHOW);
        dialog.PostMessage(WM_WORK);
        return TRUE;
    }
};

TEST_F(Dialogs, PreTranslateMessageSeesAPersonsKeysInAModelessDialog) {
    CModelessApp app;
    CModelessDlg& dialog = app.dialog;
    ScriptedUser user(FailTheTest());
    dialog.work = [&] {
        EXPECT_TRUE(user.Type(user.Control(dialog, IDC_NAME), u"k"));
        // Enter is swallowed only while this flag is set. The first Enter leaves the dialog shown,
        // and the second reaches the dialog manager.
        dialog.m_swallowEnter = true;
        EXPECT_TRUE(user.Press(VK_RETURN));
        EXPECT_TRUE(dialog.IsWindowVisible());
        dialog.m_swallowEnter = false;
        EXPECT_TRUE(user.Press(VK_RETURN));  // the dialog manager: OK, which hides it
        EXPECT_FALSE(dialog.IsWindowVisible());
    };
    WCHAR commandLine[] = u"";
    // Destroying the main window in OnWork ends the loop with code 0.
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, commandLine, SW_SHOW), 0);
    EXPECT_EQ(dialog.m_keysSeen, (std::vector<UINT>{'K', VK_RETURN, VK_RETURN}));
}

// A page of a wizard: a modeless child dialog placed in its modal host.
class CPageDlg : public CDialog {
public:
    std::vector<UINT> keys;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) keys.push_back(UINT(pMsg->wParam));
        return CDialog::PreTranslateMessage(pMsg);
    }
};

class CHostDlg : public CDialog {
public:
    CHostDlg() : CDialog(IDD_HOST) {}
    CPageDlg page;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // If the page cannot be made, the host still opens without it.
        if (!page.Create(IDD_PAGE, this)) return TRUE;
        CRect frame;
        // IDC_FRAME marks where the page goes. Its screen rectangle is turned into host client
        // coordinates because MoveWindow places a child relative to its parent's client area.
        GetDlgItem(IDC_FRAME)->GetWindowRect(&frame);
        ScreenToClient(&frame);
        page.MoveWindow(&frame);
        page.ShowWindow(SW_SHOW);
        return TRUE;
    }
};

TEST_F(Dialogs, APageInItsHostGetsTheKeysTypedInIt) {
    CHostDlg host;
    ScriptedUser user(FailTheTest());
    CString typed;
    user.AnswerDialogTemplate(IDD_HOST, [&](ScriptedUser& u, HWND hwnd) {
        EXPECT_EQ(host.page.GetParent(), &host);
        // The test expects keys typed in the page's edit to pass through the page's
        // PreTranslateMessage while the host's modal loop runs.
        EXPECT_TRUE(u.Type(u.Control(host.page, IDC_PAGE_EDIT), u"ab"));
        host.page.GetDlgItemText(IDC_PAGE_EDIT, typed);
        EXPECT_TRUE(u.Click(u.Control(hwnd, IDOK)));
    });
    EXPECT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(host.page.keys, (std::vector<UINT>{'A', 'B'}));
    EXPECT_EQ(typed, u"ab");
    EXPECT_EQ(host.page.m_hWnd, nullptr);  // destroyed with its host
}

// PreSubclassWindow runs when DDX_Control takes the control, before any
// message reaches the object.
class CSkinLikeButton : public CButton {
public:
    std::vector<std::string> log;
    DWORD styleSeen = 0;

protected:
    void PreSubclassWindow() override {
        log.push_back("presubclass");
        // The type bits are recorded before the change, so the test sees the template's
        // push-button type.
        styleSeen = GetStyle() & BS_TYPEMASK;
        // Makes the button owner-drawn, which the test reads back from the style.
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Logs only the first message after PreSubclassWindow; later messages leave the log as it
        // is.
        if (log.size() == 1) log.push_back("first message");
        return CButton::WindowProc(message, wParam, lParam);
    }
};

class CSkinHost : public CDialog {
public:
    CSkinHost() : CDialog(IDD_SETTINGS) {}
    CSkinLikeButton apply;

protected:
    // Taking the control subclasses it, and that is what calls PreSubclassWindow.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_APPLY, apply); }
};

TEST_F(Dialogs, DdxControlCallsPreSubclassWindowOnce) {
    CSkinHost host;
    ASSERT_TRUE(host.Create(IDD_SETTINGS));
    EXPECT_EQ(host.apply.log, (std::vector<std::string>{"presubclass"}));
    EXPECT_EQ(host.apply.styleSeen, DWORD(BS_PUSHBUTTON));
    EXPECT_EQ(host.apply.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    EXPECT_EQ(CWnd::FromHandle(::GetDlgItem(host, IDC_APPLY)), &host.apply);
    // If the control were taken again, the log would hold a second presubclass entry before the
    // first message.
    host.UpdateData(FALSE);  // a second exchange does not take the control again
    // This is sent after Create, and the test expects it to be the first message the object's
    // WindowProc logs.
    host.apply.SendMessage(WM_NULL);
    EXPECT_EQ(host.apply.log, (std::vector<std::string>{"presubclass", "first message"}));
}

}  // namespace
}  // namespace tam::test
