// Page pictures (pagepictures.h).
#include "ui/ui/pagepictures.h"

#include <mutex>

#include "ui/res/uires.h"
#include "ui/ui/resdll.h"
#include "ui/ui/resstrings.h"

namespace {

// The help icon's width and height in pixels, passed to LoadImageW when the icon is first loaded.
constexpr int kHelpIconSize = 18;
// The source strip a right-to-left interface adds.
constexpr int kRightToLeftExtra = 2;

}  // namespace

// Both outputs are written even on failure, as 0, so a caller may read them without checking the
// result. A bitmap counts as known only when GetObjectW fills the whole BITMAP structure.
BOOL GetBitmapSize(HBITMAP bitmap, LONG* width, LONG* height) {
    BITMAP info{};
    const bool known = bitmap && GetObjectW(bitmap, sizeof(info), &info) == int(sizeof(info));
    if (width) *width = known ? info.bmWidth : 0;
    if (height) *height = known ? info.bmHeight : 0;
    return known ? TRUE : FALSE;
}

// Returns 1 whether or not anything was drawn; an unreadable bitmap draws nothing. The bitmap is
// selected into a memory DC only for the blit, and the DC's previous object is put back before the
// DC is deleted, so the bitmap stays the caller's to free.
int DrawBitmapStretched(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom) {
    LONG width = 0, height = 0;
    if (!GetBitmapSize(bitmap, &width, &height)) return 1;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    // With a right-to-left interface the source is read wider than the bitmap: a 40-pixel bitmap
    // is read as 42 source columns.
    const int sourceWidth = int(width) + (IsRightToLeftLanguage() ? kRightToLeftExtra : 0);
    StretchBlt(dc, left, top, right - left, bottom - top, memory, 0, 0, sourceWidth, int(height), SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return 1;
}

void ShowHelpIcon(HWND dialog, int controlId) {
    // One icon for the process, used only on the thread that runs the sheet.
    static std::once_flag loaded;
    static HICON icon = nullptr;
    // call_once runs the load only the first time. Later calls, even for another dialog, reuse
    // that icon and do not consult their own language DLL.
    std::call_once(loaded, [dialog] {
        icon = static_cast<HICON>(LoadImageW(WindowLanguageDll(dialog), MAKEINTRESOURCEW(IDI_HELP_NOTE), IMAGE_ICON,
                                             kHelpIconSize, kHelpIconSize, 0));
    });
    HWND note = GetDlgItem(dialog, controlId);
    SendMessageW(note, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    ShowWindow(note, SW_HIDE);
}
