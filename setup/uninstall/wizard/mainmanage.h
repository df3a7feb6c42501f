// The uninstall wizard's main dialog: the modal window the Setup program
// runs, which hosts the wizard's pages over its frame. A copy of the program
// started while another one runs only says so here and ends.
#pragma once
#include <windows.h>
#include <afxwin.h>

#include "setup/res/resource.h"

// Set by the program's start-up when another copy of the program holds its
// mutex: the main dialog then says "程序正在运行" and ends the process.
extern int InstanceRunningFlag;

class CDlg_UnistallMainManage : public CDialog {
    DECLARE_DYNAMIC(CDlg_UnistallMainManage)
public:
    enum { IDD = IDD_UNINSTALL_MAIN };
    explicit CDlg_UnistallMainManage(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    HICON m_hIcon;
    // 1: the whole package is removed; 0: one printer.
    int m_uninstallAll = 1;

protected:
    DECLARE_MESSAGE_MAP()
};
