// ChooseColorW: the colour dialog (colordialog.cpp).
//
// lStructSize must be sizeof(CHOOSECOLORW) (else CDERR_STRUCTSIZE) and
// lpCustColors point at the 16 custom colours (else CDERR_INITIALIZATION);
// an owner that is no window fails with CDERR_DIALOGFAILURE. Hooks and
// custom templates (CC_ENABLEHOOK, CC_ENABLETEMPLATE,
// CC_ENABLETEMPLATEHANDLE) are not supported: CDERR_DIALOGFAILURE with the
// last error ERROR_CALL_NOT_IMPLEMENTED and a line in the debug log.
// CC_SOLIDCOLOR and CC_ANYCOLOR change nothing: every colour the dialog
// shows is solid.
//
// OK answers TRUE with rgbResult the colour chosen and the 16 custom
// colours written back as the dialog left them; Cancel answers FALSE with
// CommDlgExtendedError() 0 and changes nothing.
#include <algorithm>

#include "comdlg32/colordialog.h"
#include "comdlg32/commondialogs.h"

BOOL WINAPI ChooseColorW(LPCHOOSECOLORW lpcc) {
    using namespace w32;
    SetDialogError(0);
    if (!lpcc || lpcc->lStructSize != sizeof(CHOOSECOLORW)) {
        SetDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!lpcc->lpCustColors) {
        SetDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (!CheckOwner(lpcc->hwndOwner)) return FALSE;
    constexpr DWORD kUnsupported = CC_ENABLEHOOK | CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE;
    if (lpcc->Flags & kUnsupported) {
        LogDialogLine("flags " + std::to_string(lpcc->Flags & kUnsupported) +
                      " of the colour dialog are not supported");
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        SetDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    ColorDialogRequest request;
    request.record = lpcc;
    request.owner = lpcc->hwndOwner;
    request.flags = lpcc->Flags;
    request.colour = (lpcc->Flags & CC_RGBINIT) ? (lpcc->rgbResult & 0x00FFFFFF) : 0;
    std::copy(lpcc->lpCustColors, lpcc->lpCustColors + request.custom.size(), request.custom.begin());
    const INT_PTR result = RunColorDialog(request);
    if (result == IDOK) {
        lpcc->rgbResult = request.colour;
        std::copy(request.custom.begin(), request.custom.end(), lpcc->lpCustColors);
        return TRUE;
    }
    if (result != IDCANCEL) SetDialogError(CDERR_DIALOGFAILURE);
    return FALSE;
}
