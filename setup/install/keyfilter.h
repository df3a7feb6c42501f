// The key filter the install and uninstall wizards' dialogs share: the
// pre-translation that keeps a person's keys from closing, confirming or
// scrolling a page behind the wizard's back. One table holds a row per
// dialog (by its template): the key codes it swallows and the edit
// controls of the dialog in which Space types a space. A dialog's
// PreTranslateMessage asks FilterDialogKeys first and leaves to the
// framework what it does not swallow; a page adds its row to the table and
// builds no filter of its own.
//
// Only key messages are looked at (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN,
// WM_SYSKEYUP); a swallowed key-down is never translated, so no character
// follows it. Swallowed are:
//  - a key-down of Enter, Esc or Space;
//  - a key message whose lParam is 0x2000;
//  - a key message of one of the row's key codes (Alt+F4 among them).
// Space in one of the row's edits passes all three.
#pragma once
#include <windows.h>

#include <cstddef>

struct DialogKeyRow {
    UINT templateId;
    const char* dialog;      // the dialog's class, for the reader
    const BYTE* keys;        // virtual-key codes swallowed in any key message
    size_t keyCount;
    const WORD* spaceEdits;  // ids of the edits where Space is typed
    size_t spaceEditCount;
};

// The row of the dialog made from this template, or null.
const DialogKeyRow* FindDialogKeyRow(UINT templateId);

// Whether the row swallows the message; `dialog` is the dialog's window.
BOOL SwallowsDialogKey(const DialogKeyRow& row, HWND dialog, const MSG& msg);

// The row of the template's dialog applied to the message; FALSE for a
// dialog without a row, or no message.
BOOL FilterDialogKeys(UINT templateId, HWND dialog, const MSG* msg);
