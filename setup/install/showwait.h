// The "connecting to the printer" box: a modeless dialog the one-key page
// places in the wizard's frame, whose progress bar moves by ten each second
// and starts again after a full bar (10, 20 ... 100, 0, 10 ...).
#pragma once
#include <windows.h>
#include <afxcmn.h>
#include <afxwin.h>

#include "setup/controls/statictrans.h"
#include "setup/res/resource.h"

class SetupWizard;

class CDlg_ShowWait : public CDialog {
    DECLARE_DYNAMIC(CDlg_ShowWait)
public:
    enum { IDD = IDD_SHOW_WAIT };
    explicit CDlg_ShowWait(SetupWizard* pOwner);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    SetupWizard* m_pOwner;
    CBrush m_brush;
    CStaticTrans m_text;
    CProgressCtrl m_progress;
    UINT_PTR m_timer = 0;
    int m_step = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};
