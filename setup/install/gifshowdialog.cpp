/*
 * Each time the guide is shown, it plays the animation from the host's bitmap module and takes its
 * texts from the language module, switching the current resource module between the two in that
 * order. The first erase lays the translucent shade. Every control is drawn on a white brush, and
 * the close button ends the run through the host's pointer.
 */
#include "setup/install/gifshowdialog.h"

#include <iterator>

#include "setup/foundation/resstrings.h"
#include "setup/install/keyfilter.h"
#include "setup/install/setupwizard.h"

namespace {

constexpr int kShadeWidth = 720;
constexpr int kShadeHeight = 540;

// The instructions of each connection mode; other modes show none.
constexpr UINT kModeTexts[] = {IDS_GUIDE_USB, IDS_GUIDE_WIRED, IDS_GUIDE_WIFI_OVER_USB};

}  // namespace

IMPLEMENT_DYNAMIC(GifShowDialog, CDialog)

BEGIN_MESSAGE_MAP(GifShowDialog, CDialog)
    ON_WM_SHOWWINDOW()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_GUIDE_CLOSE, &GifShowDialog::OnCloseClicked)
END_MESSAGE_MAP()

GifShowDialog::GifShowDialog(SetupWizard* pOwner) : CDialog(IDD, pOwner), m_pOwner(pOwner) {}

void GifShowDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GUIDE_PICTURE, m_picture);
    DDX_Control(pDX, IDC_GUIDE_CLOSE, m_close);
    DDX_Control(pDX, IDC_GUIDE_HEADING, m_heading);
    DDX_Control(pDX, IDC_GUIDE_TEXT, m_instructions);
}

BOOL GifShowDialog::PreTranslateMessage(MSG* pMsg) {
    // The shared key filter runs first; a message it swallows never reaches the framework.
    return FilterDialogKeys(IDD, m_hWnd, pMsg) || CDialog::PreTranslateMessage(pMsg);
}

BOOL GifShowDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(0xFFFFFF);
    return TRUE;
}

void GifShowDialog::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow) return;
    // Skin and animation from the bitmap module.
    if (m_pOwner && m_pOwner->m_bPageResource) AfxSetResourceHandle(m_pOwner->m_hPageResource);
    m_close.SetSkin(IDB_GUIDE_CLOSE, IDB_GUIDE_CLOSE_DOWN, IDB_GUIDE_CLOSE_DOWN, IDB_GUIDE_CLOSE_DOWN, 0, 0, 1, 0, 0);
    if (m_picture.LoadFromResource(MAKEINTRESOURCEW(m_gifId), u"GIF")) m_picture.Draw();

    // Texts from the language module.
    if (m_pOwner && m_pOwner->m_hDefaultResource) AfxSetResourceHandle(m_pOwner->m_hDefaultResource);
    const ControlTextEntry texts[] = {
        {this, IDS_PRODUCT_SERIES}, {&m_heading, IDS_GUIDE_HEADING}, {&m_instructions, IDS_GUIDE_USB}};
    // The instructions first get the USB text here; the mode's text below then replaces it.
    LoadControlTexts(texts, 3);
    m_heading.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(DialogFontBold14.m_hObject), TRUE);

    WCHAR text[512] = u"";
    // Mode 1 takes kModeTexts[1], IDS_GUIDE_WIRED. Mode 3 or a negative mode is out of range, and
    // any load result other than 2 also leaves the text empty.
    if (m_mode < 0 || size_t(m_mode) >= std::size(kModeTexts) || LoadResString(0, kModeTexts[m_mode], nullptr, text) != 2)
        text[0] = 0;
    m_instructions.SetWindowText(text);
}

BOOL GifShowDialog::OnEraseBkgnd(CDC* pDC) {
    // The flag is set before drawing, so a failed DC or bitmap below is not tried again on later
    // erases.
    if (m_bBackgroundPainted) return TRUE;
    m_bBackgroundPainted = 1;
    CDC shade;
    CBitmap picture;
    if (!shade.CreateCompatibleDC(pDC) || !picture.CreateCompatibleBitmap(pDC, kShadeWidth, kShadeHeight)) return TRUE;
    CBitmap* replaced = shade.SelectObject(&picture);
    shade.FillSolidRect(0, 0, kShadeWidth, kShadeHeight, kShadeColour);
    OutputDebugStringW(u"Create CDC.");
    CRect client;
    GetClientRect(&client);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, kShadeAlpha, 0};
    // The 720 x 540 picture is stretched over the whole client area.
    const BOOL blended =
        pDC->AlphaBlend(0, 0, client.Width(), client.Height(), &shade, 0, 0, kShadeWidth, kShadeHeight, blend);
    OutputDebugStringW(blended ? u"AlphaBlend Set Success." : u"AlphaBlend Set Fail.");
    // The old bitmap is selected back before `shade` and `picture` are destroyed.
    shade.SelectObject(replaced);
    return TRUE;
}

HBRUSH GifShowDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT /*nCtlColor*/) {
    // The heading's text is red (COLORREF 0x0000FF); all other controls get black.
    pDC->SetTextColor(pWnd && pWnd->GetDlgCtrlID() == IDC_GUIDE_HEADING ? 0x0000FF : 0);
    return static_cast<HBRUSH>(m_brush.m_hObject);
}

void GifShowDialog::OnCloseClicked() {
    // EndDialog runs only while the host still holds its pointer, and the pointer is cleared right
    // after.
    if (m_pOwner && m_pOwner->m_pGifShowDialog) {
        EndDialog(0);
        m_pOwner->m_pGifShowDialog = nullptr;
    }
}
