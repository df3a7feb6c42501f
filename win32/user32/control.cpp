// Routines the system's controls share (control.h).
#include "user32/control.h"

#include <mutex>

#include "user32/window.h"

namespace w32 {

// Nothing is sent when the control has no parent, so a top-level control notifies no one.
void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT SendParentNotify(HWND control, UINT code, NMHDR& header) {
    // The header is filled before the parent check, so the caller's header carries the sender, id
    // and code even when nothing is sent.
    header.hwndFrom = control;
    header.idFrom = UINT_PTR(GetDlgCtrlID(control));
    header.code = code;
    HWND parent = GetParent(control);
    if (!parent) return 0;
    return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void NotifyParentScroll(HWND control, bool vertical, WORD request, int position) {
    HWND parent = GetParent(control);
    if (!parent) return;
    // WORD(position) keeps only the low 16 bits: a position of 70000 arrives as 4464.
    SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, WORD(position)),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT NotImplemented() {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

DWORD ControlStyle(HWND control) {
    return DWORD(GetWindowLongW(control, GWL_STYLE));
}

void ChangeOwnStyle(HWND control, DWORD set, DWORD clear) {
    // The manager lock is held while the window record is found and written, and the style changes
    // without any style-change messages.
    std::lock_guard lock(ManagerLock());
    if (Window* window = FindWindowLocked(control)) window->style = (window->style & ~clear) | set;
}

std::u16string ControlText(HWND control) {
    int length = GetWindowTextLengthW(control);
    if (length <= 0) return {};
    // One extra character leaves room for the terminator GetWindowTextW writes.
    std::u16string text(size_t(length) + 1, u'\0');
    // The string is cut to the count actually copied, so it ends with no trailing null characters.
    text.resize(size_t(GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

void PaintControl(HWND control, WPARAM dc, void (*paint)(HWND, HDC)) {
    // A nonzero wParam is a DC from WM_PRINTCLIENT, drawn into directly without BeginPaint, so the
    // update region is left as it is.
    if (dc) {
        paint(control, reinterpret_cast<HDC>(dc));
        return;
    }
    PAINTSTRUCT ps;
    HDC painting = BeginPaint(control, &ps);
    if (painting) paint(control, painting);
    EndPaint(control, &ps);
}

HGDIOBJ ControlFont(HFONT font) { return font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT); }

}  // namespace w32
