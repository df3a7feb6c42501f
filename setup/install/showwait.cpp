/*
 * Loads its text from the language module, then a one-second timer advances the progress bar.
 * Every control is drawn on a white brush.
 */
#include "setup/install/showwait.h"

#include "setup/foundation/resstrings.h"
#include "setup/install/keyfilter.h"
#include "setup/install/setupwizard.h"

namespace {

constexpr UINT_PTR kStepTimer = 1;
constexpr UINT kStepMs = 1000;

}  // namespace

IMPLEMENT_DYNAMIC(CDlg_ShowWait, CDialog)

BEGIN_MESSAGE_MAP(CDlg_ShowWait, CDialog)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlg_ShowWait::CDlg_ShowWait(SetupWizard* pOwner) : CDialog(IDD, pOwner), m_pOwner(pOwner) {}

void CDlg_ShowWait::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WAIT_TEXT, m_text);
    DDX_Control(pDX, IDC_WAIT_PROGRESS, m_progress);
}

BOOL CDlg_ShowWait::PreTranslateMessage(MSG* pMsg) {
    return FilterDialogKeys(IDD, m_hWnd, pMsg) || CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlg_ShowWait::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(0xFFFFFF);
    if (m_pOwner && m_pOwner->m_hDefaultResource) AfxSetResourceHandle(m_pOwner->m_hDefaultResource);
    const ControlTextEntry texts[] = {{&m_text, IDS_CONNECTING_PRINTER}};
    LoadControlTexts(texts, 1);
    // Range 0 to 100: the low word holds 0 and the high word 0x64.
    m_progress.SendMessage(PBM_SETRANGE, 0, 0x640000);
    m_progress.SendMessage(PBM_SETSTEP, 1);
    m_progress.SendMessage(PBM_SETPOS, 0);
    m_timer = SetTimer(kStepTimer, kStepMs);
    return TRUE;
}

void CDlg_ShowWait::OnTimer(UINT_PTR nIDEvent) {
    CDialog::OnTimer(nIDEvent);
    m_step += 10;
    // Taking the step modulo 110 rather than 100 lets 100 show before 0, so the bar fills
    // completely and then starts over (110 % 110 = 0).
    m_progress.SendMessage(PBM_SETPOS, WPARAM(m_step % 110));
}

HBRUSH CDlg_ShowWait::OnCtlColor(CDC* pDC, CWnd* /*pWnd*/, UINT nCtlColor) {
    // Only static controls get black text; every control gets the white brush.
    if (nCtlColor == CTLCOLOR_STATIC) pDC->SetTextColor(0);
    return static_cast<HBRUSH>(m_brush.m_hObject);
}
