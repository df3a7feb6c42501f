// What the common dialogs share: the thread's extended error, the module
// their templates come from, and the answers of their modal runs.
#pragma once
#include <commdlg.h>

#include <string>

namespace w32 {

// Sets what CommDlgExtendedError answers on the calling thread.
void SetDialogError(DWORD code);

// The common dialogs' module (comdlg32.dll), whose resources hold the
// dialogs' templates.
HINSTANCE CommonDialogsInstance();

// Logs a line to the debug log, marked as the common dialogs'.
void LogDialogLine(const std::string& line);

// The owner given, checked: false (with CDERR_DIALOGFAILURE set) when it is
// not a window.
bool CheckOwner(HWND owner);

// Centres a dialog over its owner, or on the screen without one.
void CentreDialog(HWND dialog, HWND owner);

}  // namespace w32
