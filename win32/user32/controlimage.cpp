// The images controls show (BM_SETIMAGE, STM_SETIMAGE): their sizes and
// their drawing, shared by the buttons and the statics.
#include <cstdlib>

#include "user32/control.h"
#include "user32/cursoricon.h"

namespace w32 {

bool ControlImageSize(HANDLE image, UINT type, SIZE& size) {
    if (!image) return false;
    if (type == IMAGE_BITMAP) {
        BITMAP bitmap{};
        if (GetObjectType(image) != OBJ_BITMAP || !GetObjectW(image, sizeof(bitmap), &bitmap)) return false;
        size.cx = bitmap.bmWidth;
        // bmHeight is negative for a top-down bitmap, so a height of -32 gives 32 rows.
        size.cy = std::abs(bitmap.bmHeight);
        return true;
    }
    if (type != IMAGE_ICON && type != IMAGE_CURSOR) return false;
    IconImage picture;
    // IconImageOf sets ERROR_INVALID_CURSOR_HANDLE for an unknown handle; the caller's last error
    // is saved here and restored below so that a failed size query leaves it unchanged.
    DWORD error = GetLastError();
    bool known = IconImageOf(static_cast<HICON>(image), picture);
    SetLastError(error);
    if (!known) return false;
    size.cx = picture.width;
    size.cy = picture.height;
    return true;
}

bool DrawControlImage(HDC dc, HANDLE image, UINT type, const RECT& at) {
    const int width = at.right - at.left, height = at.bottom - at.top;
    if (type != IMAGE_BITMAP) {
        // DrawIconEx scales the icon to the rectangle itself, and a zero width or height means the
        // icon's own size.
        return DrawIconEx(dc, at.left, at.top, static_cast<HICON>(image), width, height, 0, nullptr, DI_NORMAL) != 0;
    }
    SIZE size{};
    // The size query also confirms the handle is a bitmap before it is selected into the memory
    // DC.
    if (!ControlImageSize(image, type, size)) return false;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, image);
    // A 16 by 16 bitmap in a 32 by 32 rectangle takes StretchBlt and is doubled; a match copies it
    // with BitBlt.
    BOOL done = (size.cx == width && size.cy == height)
                    ? BitBlt(dc, at.left, at.top, width, height, source, 0, 0, SRCCOPY)
                    : StretchBlt(dc, at.left, at.top, width, height, source, 0, 0, size.cx, size.cy, SRCCOPY);
    // The old object goes back before DeleteDC, so the image is not left selected in a deleted DC.
    SelectObject(source, old);
    DeleteDC(source);
    return done != 0;
}

}  // namespace w32
