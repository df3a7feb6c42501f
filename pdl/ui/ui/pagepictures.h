// Pictures on the pages: a bitmap's size, a bitmap stretched into an
// owner-drawn control, and the help icon of the notes.
#pragma once
#include <windows.h>

// The bitmap's width and height in pixels; FALSE (both 0) for no bitmap.
BOOL GetBitmapSize(HBITMAP bitmap, LONG* width, LONG* height);
// Stretches the whole bitmap into the rectangle (white background, black
// text colour left set on the DC); with a right-to-left user interface the
// source is taken 2 pixels wider. 1.
int DrawBitmapStretched(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom);
// Puts the help icon (18 x 18, loaded from the dialog's language DLL the
// first time and kept for the process) on the static note control, and
// hides the control until its page shows it.
void ShowHelpIcon(HWND dialog, int controlId);
