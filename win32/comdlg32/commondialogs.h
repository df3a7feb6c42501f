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

// The Help button (helpbutton.cpp): hidden unless `shown`; answers the
// message a click sends the owner (the registered HELPMSGSTRING), 0 when
// the button is hidden.
UINT SetUpHelpButton(HWND dialog, bool shown);

// A click on the Help button: sends the owner `helpMessage` with the dialog
// and the caller's structure; nothing without a message or an owner.
void PressHelp(HWND dialog, UINT helpMessage, HWND owner, const void* record);

}  // namespace w32
