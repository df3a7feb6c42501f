// The tooltip of a note icon: a topmost tooltip window owned by the dialog,
// 300 pixels wide at most on a pale yellow background, whose text the
// dialog supplies when it shows (TTN_GETDISPINFO).
#pragma once
#include <windows.h>

// Tooltip background colour (pale yellow).
constexpr COLORREF kNoteTipColor = 0x00D8F6FF;
constexpr int kNoteTipWidth = 300;

// The tooltip for the dialog's control, or null when it cannot be made.
HWND CreateToolTip(HWND dialog, int controlId);

// Describes the note control to its tooltip again (its rectangle in the
// dialog, the text on demand from the dialog, the dialog's language DLL)
// and re-activates the tooltip; nothing while the note is disabled. The
// pages call it on every mouse move, each tooltip with its own note.
void RefreshNoteTooltip(HWND dialog, HWND tooltip, UINT mouseMessage, int noteId);
