// The user interface's message box. Every box of TamsheetUI goes through
// UiMessageBox, which adds right-to-left reading when the user interface
// runs right to left.
#pragma once
#include <windows.h>

// Shows `text` with `caption` and `style` over `window` (MessageBoxW);
// answers the button chosen (IDOK, IDYES, IDNO ...), 0 when the box cannot
// be shown.
int UiMessageBox(HWND window, LPCWSTR text, LPCWSTR caption, UINT style);
