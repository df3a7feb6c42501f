// TranslateMessage: the characters that key presses type.
//
// WM_KEYDOWN posts WM_CHAR, and WM_SYSKEYDOWN (Alt held) WM_SYSCHAR, with
// the character the key makes on the keyboard layout (keylayout.cpp) with
// the keys the thread saw held when it took the message (GetKeyState), and
// the key message's lParam; a VK_PACKET press (KEYEVENTF_UNICODE) posts the
// character it carries. The character is the next message the thread
// takes. F1 pressed without Shift, Ctrl or Alt posts the help key message
// (kKeyF1Message, input.h) to the key's window instead, which
// DefWindowProcW turns into WM_HELP. The answer is TRUE for every key message, translated or not, and
// FALSE for other messages.
#include "kernel32/waitable.h"
#include "user32/input.h"
#include "user32/msgqueue.h"
#include "user32/window.h"

BOOL WINAPI TranslateMessage(const MSG* message) {
    using namespace w32;
    if (!message) return FALSE;
    switch (message->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            WCHAR ch;
            if (message->wParam == VK_PACKET) {
                ch = WCHAR(message->lPrivate >> 16);
            } else {
                BYTE state[256];
                GetKeyboardState(state);
                ch = CharacterOfKey(UINT(message->wParam), state);
            }
            if (message->message == WM_KEYDOWN && message->wParam == VK_F1 && !(GetKeyState(VK_SHIFT) & 0x8000) &&
                !(GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)) {
                MSG help = *message;
                help.message = kKeyF1Message;
                help.wParam = 0;
                help.lParam = 0;
                help.lPrivate = 0;
                auto queue = CurrentQueue();
                std::lock_guard lock(Clock::Mutex());
                queue->posted.push_front(help);
                Clock::NotifyAll();
                return TRUE;
            }
            if (ch) {
                MSG typed = *message;
                typed.message = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
                typed.wParam = ch;
                typed.lPrivate = 0;
                auto queue = CurrentQueue();
                std::lock_guard lock(Clock::Mutex());
                queue->posted.push_front(typed);
                Clock::NotifyAll();
            }
            return TRUE;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return TRUE;
        default:
            return FALSE;
    }
}
