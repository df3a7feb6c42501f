// The common controls' classes drive their controls: a progress bar bound
// by DDX_Control and moved by a timer, as a wait dialog does.
#include <afxcmn.h>

#include "win32/mfc/framework_fixture.h"

namespace tam::test {
namespace {

class CWaitDlg : public CDialog {
public:
    CWaitDlg() : CDialog(IDD_WAIT) {}
    CProgressCtrl m_progress;
    int m_counter = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_PROGRESS, m_progress); }
    BOOL OnInitDialog() override {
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
END_MESSAGE_MAP()

class CommonControls : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
    }
};

TEST_F(CommonControls, AProgressBarFollowsItsDialog) {
    CWaitDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_WAIT));
    int low = -1, high = -1;
    dialog.m_progress.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);
    for (int tick = 0; tick < 11; ++tick) dialog.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(dialog.m_progress.GetPos(), 0);  // 110 % 110
    dialog.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(dialog.m_progress.GetPos(), 10);
    EXPECT_EQ(dialog.m_progress.StepIt(), 10);  // answers the position before
    EXPECT_EQ(dialog.m_progress.OffsetPos(5), 11);
    EXPECT_EQ(dialog.m_progress.SetPos(150), 16);
    EXPECT_EQ(dialog.m_progress.GetPos(), 100);  // kept inside the range
}

}  // namespace
}  // namespace tam::test
