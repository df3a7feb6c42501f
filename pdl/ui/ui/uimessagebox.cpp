// The user interface's message box.
#include "ui/ui/uimessagebox.h"

#include "ui/ui/resdll.h"

// Right to left, right alignment and right-to-left reading are added to whatever style the caller
// passed.
int UiMessageBox(HWND window, LPCWSTR text, LPCWSTR caption, UINT style) {
    if (IsRightToLeftLanguage()) style |= MB_RIGHT | MB_RTLREADING;
    return MessageBoxW(window, text, caption, style);
}
