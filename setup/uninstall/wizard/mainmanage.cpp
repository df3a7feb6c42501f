/*
 * Runs the uninstall wizard's main dialog. The constructor loads the setup icon through the
 * application or, when there is none, from the resource module. Every message is first offered to
 * FilterDialogKeys. OnInitDialog checks InstanceRunningFlag before setting the icons.
 */
#include "setup/uninstall/wizard/mainmanage.h"

#include "setup/foundation/resstrings.h"
#include "setup/install/keyfilter.h"

int InstanceRunningFlag = 0;

IMPLEMENT_DYNAMIC(CDlg_UnistallMainManage, CDialog)

BEGIN_MESSAGE_MAP(CDlg_UnistallMainManage, CDialog)
END_MESSAGE_MAP()

CDlg_UnistallMainManage::CDlg_UnistallMainManage(CWnd* pParent) : CDialog(IDD, pParent) {
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_SETUP) : LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_SETUP));
}

BOOL CDlg_UnistallMainManage::PreTranslateMessage(MSG* pMsg) {
    // When the filter takes the message, the dialog's own translation is skipped.
    return FilterDialogKeys(IDD, m_hWnd, pMsg) || CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlg_UnistallMainManage::OnInitDialog() {
    CDialog::OnInitDialog();
    if (InstanceRunningFlag) {
        // Another copy holds the program's mutex: say so, with no caption,
        // and end this copy at once.
        WCHAR text[512] = u"";
        LoadResString(0, IDS_ALREADY_RUNNING, nullptr, text);
        MessageBox(text, u"", MB_ICONWARNING);
        // The process ends here, so the icons are never set for a second copy.
        exit(0);
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}
