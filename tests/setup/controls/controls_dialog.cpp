/*
 * Builds the controls test dialog in three steps: DoDataExchange binds the template's controls,
 * OnInitDialog sets picture ids, skins and texts, and InitPicturesAndLinks sets up the companion
 * button, the GIFs and the link list. Skins and GIFs are looked up in the bitmap module by
 * switching the framework's resource handle and then switching it back, so strings still come from
 * the language module. OnCommand records every command before normal handling, and Heard counts
 * the records. The background is the backdrop bitmap stretched over the client area.
 */
#include "controls_dialog.h"

#include "setup/foundation/resstrings.h"
#include "setup/res/resource.h"

namespace tam::test {

// The dialog handles only background erasing itself; commands arrive through the OnCommand
// override.
BEGIN_MESSAGE_MAP(CControlsTestDlg, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CControlsTestDlg::CControlsTestDlg(HMODULE bitmaps, UINT templateId) : CDialog(templateId), m_bitmaps(bitmaps) {}

int CControlsTestDlg::Heard(UINT id, UINT code) const {
    int count = 0;
    // Each match adds the bool as 1, so two clicks recorded with the same id and code give 2.
    for (const Command& command : m_commands) count += command.id == id && command.code == code;
    return count;
}

void CControlsTestDlg::DoDataExchange(CDataExchange* pDX) {
    // The uncaptioned dialog has only the close picture.
    DDX_Control(pDX, IDC_TEST_CLOSE, m_close);
    // The full template is recognised by its play button, and the other controls are bound only
    // when it is present.
    if (!GetDlgItem(IDC_TEST_PLAY)) return;
    DDX_Control(pDX, IDC_TEST_PLAY, m_play);
    DDX_Control(pDX, IDC_TEST_BITMAP, m_bitmap);
    DDX_Control(pDX, IDC_TEST_NO_PRESS, m_noPress);
    DDX_Control(pDX, IDC_TEST_DIMMED, m_dimmed);
    DDX_Control(pDX, IDC_TEST_PUSH, m_push);
    DDX_Control(pDX, IDC_TEST_PUSH_DISABLED, m_pushDisabled);
    DDX_Control(pDX, IDC_TEST_NO_FACES, m_noFaces);
    DDX_Control(pDX, IDC_TEST_CHECK, m_check);
    DDX_Control(pDX, IDC_TEST_RADIO1, m_radio1);
    DDX_Control(pDX, IDC_TEST_RADIO2, m_radio2);
    DDX_Control(pDX, IDC_TEST_RADIO3, m_radio3);
    DDX_Control(pDX, IDC_TEST_HEADING, m_heading);
    DDX_Control(pDX, IDC_TEST_TEXT, m_text);
    DDX_Control(pDX, IDC_TEST_STILL, m_still);
    DDX_Control(pDX, IDC_TEST_ANIMATION, m_animation);
    DDX_Control(pDX, IDC_TEST_COMPANION, m_companion);
}

BOOL CControlsTestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The uninstall wizard's close button.
    m_close.m_nImageKind = 0;
    m_close.m_nNormalImage = IDR_CLOSE_PNG;
    m_close.m_nHoverImage = m_close.m_nPressedImage = IDR_CLOSE_HOVER_PNG;
    // In the uncaptioned dialog m_play was never bound and has no window, so setup ends after the
    // close button.
    if (!m_play.GetSafeHwnd()) return TRUE;
    // The one-key page's play buttons.
    for (CPicButton* button : {&m_play, &m_noPress, &m_dimmed}) {
        button->m_nImageKind = 0;
        button->m_nNormalImage = IDR_PLAY_PNG;
        button->m_nHoverImage = button->m_nPressedImage = IDR_PLAY_HOVER_PNG;
    }
    // A pressed id of zero gives this button no pressed picture.
    m_noPress.m_nPressedImage = 0;
    m_bitmap.m_nNormalImage = IDB_TEST_PICTURE;
    m_bitmap.m_nHoverImage = m_bitmap.m_nPressedImage = IDB_TEST_PICTURE_HOVER;

    const HINSTANCE language = AfxGetResourceHandle();
    // SetSkin finds its bitmaps through the current resource handle, which is pointed at the
    // bitmap module only for these calls.
    AfxSetResourceHandle(m_bitmaps);
    for (CSkinButton* button : {&m_push, &m_pushDisabled, &m_check, &m_radio1, &m_radio2, &m_radio3}) {
        button->SetSkin(IDB_SKIN_NORMAL, IDB_SKIN_DOWN, IDB_SKIN_OVER, IDB_SKIN_DISABLED, 0, 0, 1, 0, 0);
    }
    AfxSetResourceHandle(language);

    const ControlTextEntry texts[] = {
        {&m_push, IDS_NEXT},
        {&m_pushDisabled, IDS_BACK},
        {&m_noFaces, IDS_QUIT},
        {&m_check, IDS_SHOW_PASSWORD},
        {&m_radio1, IDS_WIRED_PRINTER},
        {&m_radio2, IDS_WIRELESS_PRINTER},
        {&m_radio3, IDS_WIFI_OVER_USB},
        {&m_heading, IDS_GUIDE_HEADING},
        {&m_text, IDS_GUIDE_USB},
    };
    // This runs after the handle is restored, so the strings come from the language module.
    LoadControlTexts(texts, int(std::size(texts)));
    InitPicturesAndLinks();
    return TRUE;
}

void CControlsTestDlg::InitPicturesAndLinks() {
    m_companion.m_nImageKind = 0;
    m_companion.m_nNormalImage = IDR_PLAY_PNG;
    m_companion.m_nHoverImage = m_companion.m_nPressedImage = IDR_PLAY_HOVER_PNG;
    CRect home;
    m_companion.GetWindowRect(&home);
    // The companion's home point, in dialog client coordinates, is passed to the animation along
    // with offsets of 0 and kCompanionRise (8).
    ScreenToClient(&home);
    m_animation.m_pCompanion = &m_companion;
    m_animation.m_companionHomeX = home.left;
    m_animation.m_companionHomeY = home.top;
    m_animation.m_companionDx = 0;
    m_animation.m_companionDy = kCompanionRise;

    const HINSTANCE language = AfxGetResourceHandle();
    AfxSetResourceHandle(m_bitmaps);
    // Draw is called only when the GIF resource loaded.
    if (m_still.LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_WIFI), u"GIF")) m_still.Draw();
    if (m_animation.LoadFromResource(MAKEINTRESOURCEW(IDR_GIF_GUIDE_USB), u"GIF")) m_animation.Draw();
    AfxSetResourceHandle(language);

    // Printers as the network pages list them: a name, and an address that
    // opens the printer's pages.
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
    // The list view class must be registered before Create.
    InitCommonControlsEx(&classes);
    CRect area(8, 180, 268, 262);
    // Converts dialog units to pixels so the list follows the dialog's font.
    MapDialogRect(&area);
    m_links.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, area, this, IDC_TEST_LINKS);
    WCHAR name[64] = u"", address[64] = u"";
    LoadResString(0, IDS_PRINTER_NAME, nullptr, name);
    LoadResString(0, IDS_IP_ADDRESS, nullptr, address);
    m_links.InsertColumn(0, name, LVCFMT_LEFT, 200);
    m_links.InsertColumn(1, address, LVCFMT_LEFT, 160);
    m_links.InsertLinkItem(0, u"Korvan T42 (3F2A01)");
    m_links.InsertLinkItem(1, u"Korvan T46 (77B310)");
    // Called after the rows exist; the tests show it selects and focuses row 0.
    m_links.InitLinkStyle();
    m_links.SetLinkItemText(0, 1, u"192.168.1.20", u"http://192.168.1.20/");
    m_links.SetLinkItemText(1, 1, u"192.168.1.21", u"http://192.168.1.21/");
}

BOOL CControlsTestDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The command is recorded before the base class handles it, so commands that end the dialog
    // are still counted.
    m_commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CControlsTestDlg::OnEraseBkgnd(CDC* pDC) {
    CBitmap backdrop;
    // Loaded from the program's own module, whatever the current resource handle is; the CBitmap
    // frees it when it goes out of scope.
    backdrop.Attach(::LoadBitmapW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDB_TEST_BACKDROP)));
    BITMAP info{};
    // If the bitmap fails to load, FALSE is returned and the background stays unerased.
    if (!backdrop.GetBitmap(&info)) return FALSE;
    CDC source;
    source.CreateCompatibleDC(pDC);
    CBitmap* old = source.SelectObject(&backdrop);
    RECT client;
    GetClientRect(&client);
    pDC->SetStretchBltMode(COLORONCOLOR);
    // The whole bitmap is stretched to the client size, and COLORONCOLOR drops pixels instead of
    // blending them.
    pDC->StretchBlt(0, 0, client.right, client.bottom, &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The old bitmap is selected back before the memory DC and the backdrop are destroyed.
    source.SelectObject(old);
    return TRUE;
}

}  // namespace tam::test
