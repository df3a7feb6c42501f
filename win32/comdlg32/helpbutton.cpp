// The Help button of the common dialogs (pshHelp). It shows only when the
// caller's flags ask for it (CC_SHOWHELP, OFN_SHOWHELP); a click then sends
// the owner window the message registered as HELPMSGSTRING, with the
// dialog's window as wParam and the caller's structure (CHOOSECOLORW,
// OPENFILENAMEW) as lParam, so that the program can show its own help. A
// dialog without an owner sends nothing.
#include <dlgs.h>

#include "comdlg32/commondialogs.h"

namespace w32 {

UINT SetUpHelpButton(HWND dialog, bool shown) {
    if (!shown) {
        ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
        return 0;
    }
    return RegisterWindowMessageW(HELPMSGSTRINGW);
}

void PressHelp(HWND dialog, UINT helpMessage, HWND owner, const void* record) {
    if (helpMessage && owner)
        SendMessageW(owner, helpMessage, reinterpret_cast<WPARAM>(dialog), reinterpret_cast<LPARAM>(record));
}

}  // namespace w32
