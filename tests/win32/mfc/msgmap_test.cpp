// Message maps: the derived class's entries before its bases', the default
// processing for what no entry takes, commands and notifications by code
// and id, and a control's notifications reflected to its own object.
#include <string>
#include <vector>

#include <commctrl.h>

#include "win32/mfc/framework_fixture.h"

namespace tam::test {
namespace {

// WM_APP and above are reserved for the application's own messages, so nothing but the map entries
// answers this one.
constexpr UINT WM_PRIVATE = WM_APP + 1;

// A base dialog with its own map, which lets the tests show the derived entries being searched
// first. Its log is shared with the derived class, so a single vector records which class handled
// each message, and in what order.
class CBaseDlg : public CDialog {
public:
    CBaseDlg() : CDialog(IDD_SETTINGS) {}
    std::vector<std::string> log;

protected:
    afx_msg LRESULT OnPrivate(WPARAM, LPARAM) {
        log.push_back("base private");
        // Answers 1, so a result of 2 shows that the derived class's entry won.
        return 1;
    }
    afx_msg void OnTimer(UINT_PTR id) { log.push_back("base timer " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseDlg, CDialog)
    ON_MESSAGE(WM_PRIVATE, &CBaseDlg::OnPrivate)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CDerivedDlg : public CBaseDlg {
protected:
    // The same message as the base's entry; the returned 2 identifies this handler.
    afx_msg LRESULT OnPrivateToo(WPARAM, LPARAM) {
        log.push_back("derived private");
        return 2;
    }
    afx_msg LRESULT OnSetText(WPARAM, LPARAM) {
        log.push_back("derived settext");
        // Default passes WM_SETTEXT on to the window's default processing. Without it the title
        // would stay unchanged even though the entry logged.
        return Default();
    }
    afx_msg void OnApply() { log.push_back("apply"); }
    afx_msg void OnDuplexCommand() { log.push_back("duplex command"); }
    // The value stored through result becomes the return value of the parent's WM_NOTIFY.
    afx_msg void OnNameClick(NMHDR* header, LRESULT* result) {
        log.push_back("click from " + std::to_string(header->idFrom));
        *result = 77;
    }
    DECLARE_MESSAGE_MAP()
};

// ON_BN_CLICKED and ON_NOTIFY match both the notification code and the control id; a different
// code from the same control falls through.
BEGIN_MESSAGE_MAP(CDerivedDlg, CBaseDlg)
    ON_MESSAGE(WM_PRIVATE, &CDerivedDlg::OnPrivateToo)
    ON_MESSAGE(WM_SETTEXT, &CDerivedDlg::OnSetText)
    ON_BN_CLICKED(IDC_APPLY, &CDerivedDlg::OnApply)
    ON_COMMAND(IDC_DUPLEX, &CDerivedDlg::OnDuplexCommand)
    ON_NOTIFY(NM_CLICK, IDC_NAME, &CDerivedDlg::OnNameClick)
END_MESSAGE_MAP()

class MessageMap : public FrameworkTest {};

TEST_F(MessageMap, DerivedEntriesComeFirstAndTheRestGoesToTheDefaultProcessing) {
    CDerivedDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_SETTINGS));
    EXPECT_EQ(dialog.SendMessage(WM_PRIVATE), 2);
    // The WPARAM 7 reaches OnTimer as its id and appears in the log.
    dialog.SendMessage(WM_TIMER, 7);  // the base's entry
    // No entry: the dialog class's own answer.
    EXPECT_EQ(dialog.SendMessage(DM_GETDEFID), MAKELRESULT(IDOK, DC_HASDEFID));
    // An entry that runs the default processing.
    dialog.SetWindowText(u"Renamed");
    CString title;
    dialog.GetWindowText(title);
    EXPECT_EQ(title, u"Renamed");
    // The order of the log is the order of the calls above, since each handler only appends.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"derived private", "base timer 7", "derived settext"}));
}

TEST_F(MessageMap, CommandsAndNotificationsGoByCodeAndId) {
    CDerivedDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_SETTINGS));
    dialog.ShowWindow(SW_SHOW);
    w32::ScriptedUser user(FailTheTest());
    EXPECT_TRUE(user.Click(user.Control(dialog, IDC_APPLY)));
    // A check box's click is BN_CLICKED, code 0: ON_COMMAND takes it too.
    EXPECT_TRUE(user.Click(user.Control(dialog, IDC_DUPLEX)));
    // Another code from the same control goes to no entry.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_SETFOCUS), LPARAM(::GetDlgItem(dialog, IDC_APPLY)));
    // A hand-built header: sender window, sender id and code, as a control would send.
    NMHDR header{::GetDlgItem(dialog, IDC_NAME), IDC_NAME, UINT(NM_CLICK)};
    EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, IDC_NAME, LPARAM(&header)), 77);
    header.code = UINT(NM_DBLCLK);
    // NM_DBLCLK has no entry, so the default processing answers 0.
    EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, IDC_NAME, LPARAM(&header)), 0);
    // The BN_SETFOCUS command sent above added nothing to the log.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"apply", "duplex command", "click from 1001"}));
}

// --- Reflection ---

struct Seen {
    std::vector<std::string> log;
};

// A button that handles its own click and NM_CLICK when the parent reflects them back to it.
class CReflectingButton : public CButton {
public:
    explicit CReflectingButton(Seen& seen, BOOL passOn) : seen_(seen), passOn_(passOn) {}

protected:
    afx_msg BOOL OnClicked() {
        seen_.log.push_back("button reflected click");
        // An _EX reflection handler answering TRUE stops routing. With passOn_ TRUE it answers
        // FALSE, so the parent's ON_BN_CLICKED runs as well.
        return !passOn_;
    }
    afx_msg void OnNotified(NMHDR*, LRESULT* result) {
        seen_.log.push_back("button reflected notify");
        *result = 5;
    }
    // A reference: the Seen passed in must outlive the button.
    Seen& seen_;
    BOOL passOn_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectingButton::OnClicked)
    ON_NOTIFY_REFLECT(NM_CLICK, &CReflectingButton::OnNotified)
END_MESSAGE_MAP()

class CColourStatic : public CStatic {
public:
    // Created with the object, and held by it, so the handle returned from CtlColor stays valid
    // for as long as the label lives.
    CBrush brush{RGB(1, 2, 3)};
    // A sentinel that CtlColor overwrites, so the tests can tell whether the reflection ran.
    UINT kind = 99;

protected:
    // A non-null brush from a reflected WM_CTLCOLOR becomes the parent's answer; the text colour
    // is set on the parent's DC.
    afx_msg HBRUSH CtlColor(CDC* dc, UINT nCtlColor) {
        kind = nCtlColor;
        dc->SetTextColor(RGB(255, 0, 0));
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CDrawnButton : public CButton {
public:
    std::vector<UINT> drawn;  // the item actions
    // Called when the parent forwards WM_DRAWITEM for this owner-drawn control. Filling black lets
    // a pixel read confirm that this method drew.
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        drawn.push_back(item->itemAction);
        ::FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
};

// Hosts three subclassed controls. ownCtlColor and callBase choose whether OnCtlColor answers
// itself or defers to CDialog's handler, which offers the message to the control first.
class CReflectHost : public CDialog {
public:
    // The button is given the parameter seen, not seen_, because seen_ is declared last and so is
    // initialised after the controls.
    CReflectHost(Seen& seen, BOOL passOn) : CDialog(IDD_SETTINGS), button(seen, passOn), seen_(seen) {}
    CReflectingButton button;
    CColourStatic label;
    CDrawnButton drawn;
    bool ownCtlColor = false;
    bool callBase = false;
    CBrush ownBrush{RGB(9, 9, 9)};

protected:
    // DDX_Control subclasses each dialog control to its C++ object during the dialog's
    // initialisation; this is what routes reflected messages to those objects.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_APPLY, button);
        DDX_Control(pDX, IDC_LABEL, label);
        DDX_Control(pDX, IDC_DRAWN, drawn);
    }
    afx_msg void OnApply() { seen_.log.push_back("host click"); }
    afx_msg void OnNotified(NMHDR*, LRESULT*) { seen_.log.push_back("host notify"); }
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
        // When ownCtlColor is false, the base handler runs, and it offers the message to the
        // control before its own default.
        if (!ownCtlColor) return CDialog::OnCtlColor(dc, wnd, kind);
        if (callBase) return CDialog::OnCtlColor(dc, wnd, kind);
        // Answering here without calling the base keeps the control's CtlColor from running.
        return ownBrush;
    }
    Seen& seen_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectHost, CDialog)
    ON_BN_CLICKED(IDC_APPLY, &CReflectHost::OnApply)
    ON_NOTIFY(NM_CLICK, IDC_APPLY, &CReflectHost::OnNotified)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class Reflection : public FrameworkTest {
protected:
    // Sends WM_CTLCOLORSTATIC directly and returns the brush handle the host answers with.
    static LRESULT CtlColor(CDialog& host, HWND control, HDC dc) {
        return host.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(control));
    }
};

TEST_F(Reflection, NotificationsReachTheControlFirst) {
    // Runs once with each passOn value; each host window is destroyed before its C++ object goes
    // out of scope.
    for (BOOL passOn : {FALSE, TRUE}) {
        Seen seen;
        CReflectHost host(seen, passOn);
        ASSERT_TRUE(host.Create(IDD_SETTINGS));
        host.ShowWindow(SW_SHOW);
        w32::ScriptedUser user(FailTheTest());
        EXPECT_TRUE(user.Click(host.button));
        NMHDR header{host.button.m_hWnd, IDC_APPLY, UINT(NM_CLICK)};
        // The 5 comes from the button's reflected handler.
        EXPECT_EQ(host.SendMessage(WM_NOTIFY, IDC_APPLY, LPARAM(&header)), 5);
        // An _EX handler answering FALSE leaves the click to the parent too.
        std::vector<std::string> expected{"button reflected click"};
        if (passOn) expected.push_back("host click");
        expected.push_back("button reflected notify");
        EXPECT_EQ(seen.log, expected) << "passOn " << passOn;
        host.DestroyWindow();
    }
}

TEST_F(Reflection, CtlColorReachesTheControlThroughTheParentsBaseHandler) {
    Seen seen;
    CReflectHost host(seen, FALSE);
    ASSERT_TRUE(host.Create(IDD_SETTINGS));
    CClientDC dc(&host);
    // The parent's handler calls the base's: the control's brush and colour.
    EXPECT_EQ(CtlColor(host, host.label, dc), LRESULT(HBRUSH(host.label.brush)));
    EXPECT_EQ(host.label.kind, UINT(CTLCOLOR_STATIC));
    EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
    // A parent answering itself keeps the control out of it.
    host.ownCtlColor = true;
    // Resets the sentinel so that an unchanged 99 proves the control was not asked.
    host.label.kind = 99;
    EXPECT_EQ(CtlColor(host, host.label, dc), LRESULT(HBRUSH(host.ownBrush)));
    EXPECT_EQ(host.label.kind, 99u);
    host.callBase = true;
    // With callBase set, the base handler runs again and reaches the control's brush.
    EXPECT_EQ(CtlColor(host, host.label, dc), LRESULT(HBRUSH(host.label.brush)));
    // A control without a reflection handler gets the dialog's default colours.
    const LRESULT other = CtlColor(host, ::GetDlgItem(host, IDC_DUPLEX), dc);
    // IDC_DUPLEX has no reflection handler, so the base answers with a non-null default brush.
    EXPECT_NE(other, LRESULT(HBRUSH(host.label.brush)));
    EXPECT_NE(other, 0);
}

TEST_F(Reflection, AnOwnerDrawnButtonDrawsItselfThroughDrawItem) {
    Seen seen;
    CReflectHost host(seen, FALSE);
    ASSERT_TRUE(host.Create(IDD_SETTINGS));
    host.ShowWindow(SW_SHOW);
    host.UpdateWindow();
    ASSERT_FALSE(host.drawn.drawn.empty());
    // The first recorded action is a full draw of the control.
    EXPECT_EQ(host.drawn.drawn.front(), UINT(ODA_DRAWENTIRE));
    // What DrawItem painted is on the button.
    CClientDC dc(&host.drawn);
    // (3,3) lies inside the button's client area, which DrawItem filled with the stock black
    // brush.
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 0, 0));
}

}  // namespace
}  // namespace tam::test
