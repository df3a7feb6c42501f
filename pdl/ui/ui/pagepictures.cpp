// Page pictures (pagepictures.h).
#include "ui/ui/pagepictures.h"

#include "ui/ui/resdll.h"

namespace {

// The source strip a right-to-left interface adds.
constexpr int kRightToLeftExtra = 2;

}  // namespace

BOOL GetBitmapSize(HBITMAP bitmap, LONG* width, LONG* height) {
    BITMAP info{};
    const bool known = bitmap && GetObjectW(bitmap, sizeof(info), &info) == int(sizeof(info));
    if (width) *width = known ? info.bmWidth : 0;
    if (height) *height = known ? info.bmHeight : 0;
    return known ? TRUE : FALSE;
}

int DrawBitmapStretched(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom) {
    LONG width = 0, height = 0;
    if (!GetBitmapSize(bitmap, &width, &height)) return 1;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    const int sourceWidth = int(width) + (IsRightToLeftLanguage() ? kRightToLeftExtra : 0);
    StretchBlt(dc, left, top, right - left, bottom - top, memory, 0, 0, sourceWidth, int(height), SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return 1;
}
