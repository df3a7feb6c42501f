// Wizard pages on their host dialog, and the dialog fonts.
#include <windows.h>

#include "setup/foundation/resstrings.h"

CFont DialogFontBold12;
CFont DialogFontBold14;
CFont DialogFontNormal14;

namespace {

// The host templates' frame that a page covers.
constexpr int kPageFrameId = 1100;

void MakeDialogFont(CFont& font, int height, int weight) {
    font.DeleteObject();
    font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, u"MS Shell Dlg");
}

}  // namespace

void PlaceDialogInFrame(CWnd* host, CWnd* page) {
    if (!host || !page) return;
    if (CWnd* frame = host->GetDlgItem(kPageFrameId)) {
        RECT area;
        frame->GetWindowRect(&area);
        host->ScreenToClient(&area);
        page->MoveWindow(&area, TRUE);
    }
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
}

void CreateDialogFonts() {
    MakeDialogFont(DialogFontBold12, 12, FW_BOLD);
    MakeDialogFont(DialogFontBold14, 14, FW_BOLD);
    MakeDialogFont(DialogFontNormal14, 14, FW_NORMAL);
}
