// The common controls' classes drive their controls: a list of printers
// filled and clicked as the uninstaller's selection page does; a progress bar bound
// by DDX_Control and moved by a timer, as a wait dialog does; tooltips'
// tools and texts; a link's address and its click reaching the parent's
// message map.
#include <afxcmn.h>

#include <string>
#include <vector>

#include "win32/mfc/framework_fixture.h"

namespace tam::test {
namespace {

class CWaitDlg : public CDialog {
public:
    CWaitDlg() : CDialog(IDD_WAIT) {}
    CProgressCtrl m_progress;
    CLinkCtrl m_link;
    // Goes up by 10 on each WM_TIMER, and the position is this counter modulo 110. Tick 11 gives
    // 110 % 110 = 0, and tick 12 gives 10.
    int m_counter = 0;
    // Holds the link indices from NM_CLICK notifications, in the order they arrive.
    std::vector<int> m_linksClicked;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_PROGRESS, m_progress);
        DDX_Control(pDX, IDC_LINK, m_link);
    }
    afx_msg void OnLinkClick(NMHDR* header, LRESULT*) {
        // NM_CLICK from a link control carries an NMLINK, so the header is cast to reach the index
        // of the clicked link.
        m_linksClicked.push_back(reinterpret_cast<NMLINK*>(header)->item.iLink);
    }
    BOOL OnInitDialog() override {
        // The base call runs DoDataExchange, which binds m_progress. Without it the range, step
        // and position below would go to an unbound control.
        CDialog::OnInitDialog();
        m_progress.SetRange(0, 100);
        m_progress.SetStep(1);
        m_progress.SetPos(0);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR) {
        m_counter += 10;
        m_progress.SetPos(m_counter % 110);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWaitDlg, CDialog)
    ON_WM_TIMER()
    ON_NOTIFY(NM_CLICK, IDC_LINK, &CWaitDlg::OnLinkClick)
END_MESSAGE_MAP()

// A list that opens the row a person activates, as a list of links does.
class CActivatingList : public CListCtrl {
public:
    // Holds the row indices from LVN_ITEMACTIVATE, which is reflected back to the list itself.
    std::vector<int> activated;

protected:
    // With one-click activation a single click on a row activates it. The reflected notification's
    // iItem is the row kept.
    afx_msg void OnItemActivate(NMHDR* header, LRESULT* result) {
        activated.push_back(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
        *result = 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CActivatingList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_ITEMACTIVATE, &CActivatingList::OnItemActivate)
END_MESSAGE_MAP()

class CPrintersDlg : public CDialog {
public:
    CPrintersDlg() : CDialog(IDD_PRINTERS) {}
    CActivatingList m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_LIST, m_list); }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // LVS_EX_ONECLICKACTIVATE is what lets the test's single click produce the activation it
        // checks.
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_ONECLICKACTIVATE);
        m_list.InsertColumn(0, u"Printer", LVCFMT_LEFT, 210);
        m_list.InsertColumn(1, u"Port", LVCFMT_LEFT, 140);
        const LPCWSTR records[][2] = {{u"Korvan T42", u"USB001"}, {u"Korvan T45", u"PNET001"}, {u"Office", u"LPT1:"}};
        // Each record goes in at the top: the last found shows first.
        for (const auto& record : records) {
            // Each insert at 0 pushes earlier rows down. Row 0 ends as Office on LPT1:, row 1 as
            // the PNET001 record and row 2 as the USB001 record.
            m_list.InsertItem(0, record[0]);
            m_list.SetItemText(0, 1, record[1]);
        }
        return TRUE;
    }
    afx_msg void OnListClick(NMHDR*, LRESULT*) {
        // Remove-one is enabled only while more than one row exists and exactly one is selected.
        // After the test clicks row 1 of 3, both hold.
        GetDlgItem(IDC_REMOVE_ONE)->EnableWindow(m_list.GetItemCount() > 1 && m_list.GetSelectedCount() == 1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPrintersDlg, CDialog)
    ON_NOTIFY(NM_CLICK, IDC_LIST, &CPrintersDlg::OnListClick)
END_MESSAGE_MAP()

class CommonControls : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // ICC_LINK_CLASS is asked for besides the Win95 classes so the wait dialog's link control
        // can be created.
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES | ICC_LINK_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&init));
    }
};

TEST_F(CommonControls, AListOfPrintersIsFilledAndClicked) {
    CPrintersDlg dialog;
    w32::ScriptedUser user(FailTheTest());
    int selected = -1;
    std::u16string port;
    // The answer runs while DoModal's loop is running, so the dialog and its list are live.
    // Results go into locals that the test checks after DoModal returns.
    user.AnswerDialogTemplate(IDD_PRINTERS, [&](w32::ScriptedUser& u, HWND hwnd) {
        CActivatingList& list = dialog.m_list;
        EXPECT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(list.GetItemText(0, 0), u"Office");
        EXPECT_EQ(list.GetItemText(2, 1), u"USB001");
        EXPECT_EQ(list.GetColumnWidth(0), 210);
        // The button is disabled at first because no row is selected before the click below.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hwnd, IDC_REMOVE_ONE)));
        CRect row;
        // Clicking the centre of row 1's label both selects the row and, through one-click
        // activation, activates it.
        ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_LABEL));
        EXPECT_TRUE(u.ClickAt(list, row.CenterPoint()));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hwnd, IDC_REMOVE_ONE)));
        POSITION pos = list.GetFirstSelectedItemPosition();
        selected = list.GetNextSelectedItem(pos);
        // Only one row is selected, so after it is read the position is used up.
        EXPECT_EQ(pos, nullptr);
        port = list.GetItemText(selected, 1).GetString();
        // SetCheck with its default argument ticks row 2's box, and row 0 stays unticked.
        EXPECT_TRUE(list.SetCheck(2));
        EXPECT_TRUE(list.GetCheck(2));
        EXPECT_FALSE(list.GetCheck(0));
        EXPECT_TRUE(list.SetItemData(2, 0x1234));
        EXPECT_EQ(list.GetItemData(2), DWORD_PTR(0x1234));
        EXPECT_TRUE(u.Click(u.Control(hwnd, IDCANCEL)));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(port, u"PNET001");
    // The activation of row 1 reached the list's own reflected handler.
    EXPECT_EQ(dialog.m_list.activated, (std::vector<int>{1}));
}

TEST_F(CommonControls, AProgressBarFollowsItsDialog) {
    CWaitDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_WAIT));
    int low = -1, high = -1;
    dialog.m_progress.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);
    // Eleven ticks leave the counter at 110, which the modulo turns back into position 0.
    for (int tick = 0; tick < 11; ++tick) dialog.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(dialog.m_progress.GetPos(), 0);  // 110 % 110
    dialog.SendMessage(WM_TIMER, 1);
    // The twelfth tick leaves the counter at 120, and 120 % 110 = 10.
    EXPECT_EQ(dialog.m_progress.GetPos(), 10);
    EXPECT_EQ(dialog.m_progress.StepIt(), 10);  // answers the position before
    // Like StepIt, OffsetPos answers the old position: 11 after the step of 1. The position then
    // becomes 16.
    EXPECT_EQ(dialog.m_progress.OffsetPos(5), 11);
    // SetPos answers the old 16. The new 150 lies beyond the range 0 to 100.
    EXPECT_EQ(dialog.m_progress.SetPos(150), 16);
    EXPECT_EQ(dialog.m_progress.GetPos(), 100);  // kept inside the range
}

TEST_F(CommonControls, ALinkGivesItsAddressAndItsClickReachesTheParent) {
    CWaitDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_WAIT));
    CString url;
    // Link 0 already has an address before any SetItemUrl call.
    EXPECT_TRUE(dialog.m_link.GetItemUrl(0, url));
    EXPECT_EQ(url, u"https://example.com/guide");
    EXPECT_TRUE(dialog.m_link.SetItemUrl(0, u"https://example.com/other"));
    EXPECT_TRUE(dialog.m_link.GetItemUrl(0, url));
    EXPECT_EQ(url, u"https://example.com/other");
    EXPECT_FALSE(dialog.m_link.GetItemUrl(3, url));  // no such link
    EXPECT_EQ(url, u"https://example.com/other");
    dialog.ShowWindow(SW_SHOW);
    w32::ScriptedUser user(FailTheTest());
    LHITTESTINFO hit{};
    // The link's words are at the end of the text: click there.
    CRect client;
    dialog.m_link.GetClientRect(&client);
    // Scans right to left along the middle row until LM_HITTEST reports a link. If none is found,
    // x reaches 0 and the assert below fails.
    for (hit.pt = {client.Width() - 1, client.Height() / 2}; hit.pt.x > 0; --hit.pt.x) {
        if (dialog.m_link.SendMessage(LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))) break;
    }
    ASSERT_GT(hit.pt.x, 0) << "the link is nowhere on the control";
    // The click's NM_CLICK goes to the parent dialog's message map, which records link 0.
    EXPECT_TRUE(user.ClickAt(dialog.m_link, hit.pt));
    EXPECT_EQ(dialog.m_linksClicked, (std::vector<int>{0}));
}

TEST_F(CommonControls, TooltipsKeepTheirToolsAndTexts) {
    CWaitDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_WAIT));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&dialog));
    // Creating the tooltip with the dialog makes the dialog its owner.
    EXPECT_EQ(tip.GetOwner(), &dialog);
    CWnd* label = dialog.GetDlgItem(IDC_LABEL);
    EXPECT_TRUE(tip.AddTool(&dialog.m_progress, u"Progress"));
    EXPECT_TRUE(tip.AddTool(label, IDS_PRODUCT));
    EXPECT_EQ(tip.GetToolCount(), 2);
    // Looks a tool up the way the test expects AddTool with a window to register it: the dialog as
    // the tool's window and the control's handle as its id. The wParam of 80 is the buffer size in
    // characters.
    auto text = [&](CWnd* tool) {
        WCHAR buffer[80] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        ti.hwnd = dialog.m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(tool->m_hWnd);
        ti.lpszText = buffer;
        tip.SendMessage(TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
        return std::u16string(buffer);
    };
    EXPECT_EQ(text(&dialog.m_progress), u"Progress");
    EXPECT_EQ(text(label), u"Korvan");  // the string from the resource module
    tip.UpdateTipText(u"Still connecting", &dialog.m_progress);
    EXPECT_EQ(text(&dialog.m_progress), u"Still connecting");
    // The width set here is expected to read back unchanged through TTM_GETMAXTIPWIDTH.
    tip.SetMaxTipWidth(500);
    EXPECT_EQ(tip.SendMessage(TTM_GETMAXTIPWIDTH), 500);
    // Removing the label's tool leaves only the progress bar's tool.
    tip.DelTool(label);
    EXPECT_EQ(tip.GetToolCount(), 1);
}

}  // namespace
}  // namespace tam::test
