// Pictures on the pages: a bitmap's size and a bitmap stretched into an
// owner-drawn control.
#pragma once
#include <windows.h>

// The bitmap's width and height in pixels; FALSE (both 0) for no bitmap.
BOOL GetBitmapSize(HBITMAP bitmap, LONG* width, LONG* height);
// Stretches the whole bitmap into the rectangle (white background, black
// text colour left set on the DC); with a right-to-left user interface the
// source is taken 2 pixels wider. 1.
int DrawBitmapStretched(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom);
