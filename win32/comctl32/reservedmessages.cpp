// What a common control answers to a message it does not handle. Messages
// of the control's own range (from WM_USER) and of the range every common
// control shares (CCM_FIRST to CCM_FIRST + 0x200) are requests a program
// makes of the control; one the layer's control does not do fails the Win32
// way, with ERROR_CALL_NOT_IMPLEMENTED and 0, rather than being ignored.
// Every other message goes to DefWindowProcW.
#include <commctrl.h>

#include "comctl32/commoncontrols.h"
#include "user32/control.h"

namespace w32 {

LRESULT DefCommonControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT ownFirst, UINT ownEnd) {
    if ((message >= ownFirst && message < ownEnd) || (message >= CCM_FIRST && message < CCM_FIRST + 0x200))
        return NotImplemented();
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace w32
