// Keyboard and mouse input: how a person's keys and clicks reach windows
// (input.cpp, mouseinput.cpp, keylayout.cpp, translate.cpp).
//
// SendInput (and keybd_event, mouse_event, SetCursorPos) plays each event on
// the keyboard and the mouse of the machine: the keys down now
// (GetAsyncKeyState) and the pointer's position change at once, and the
// event goes, raw, into the input messages of one thread: a key into the
// thread of the foreground window, a mouse event into the thread of the
// window holding the mouse capture, else of the window under the pointer.
// The thread decides which of its windows gets the event when it takes the
// event from its queue, as Windows does: a key goes to the focus window
// (WM_SYSKEY* to the active window when nothing has the focus); a mouse
// event goes to the capture window, else to the window under the point
// (WM_NCHITTEST, with HTTRANSPARENT windows letting it through), after
// WM_MOUSEACTIVATE (a click on an inactive window) and WM_SETCURSOR. So a
// click's button-up finds the capture its button-down set. The thread's own
// key state (GetKeyState) follows the key and mouse messages it takes.
#pragma once
#include <windows.h>

#include <vector>

namespace w32 {

// The message F1 pressed on its own posts to the window the key went to
// (TranslateMessage); DefWindowProcW answers it with WM_HELP.
constexpr UINT kKeyF1Message = 0x004D;

// MSG::lPrivate of an input event not yet given to a window. Its message is
// the raw one (WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP, or a
// client-area mouse message), `pt` the pointer's position in screen
// coordinates; a key's wParam is the virtual key and lParam the key
// message's lParam, a mouse event's wParam the MK_ flags (and the wheel's
// delta in the high word).
constexpr DWORD kRawInputEvent = 1;

// Called by the thread that took a raw event from its queue, outside every
// lock: the messages the event becomes, for the thread's windows (none when
// it is dropped: a click on a disabled window, a key with no active window,
// a click eaten by WM_MOUSEACTIVATE).
std::vector<MSG> CookInput(const MSG& raw);
std::vector<MSG> CookMouseInput(const MSG& raw);
// Whether a GetMessageW filter range can take a key or mouse message.
bool FilterTakesInput(UINT first, UINT last);
// The calling thread took a key or mouse message from its queue: its key
// state (GetKeyState) follows.
void NoteInputTaken(const MSG& message);

// The pointer's position in screen coordinates.
POINT PointerPosition();
// The thread a raw mouse event at a screen point goes to (0 for none).
DWORD ThreadForMouseEvent(POINT point);
// The pointer is over no window: tracked windows get their WM_MOUSELEAVE.
void PointerLeftAllWindows();

// The window under a screen point and its hit-test code, as mouse input
// finds it: visible windows, topmost first, children before their parent;
// a disabled window answers HTERROR; a window of the calling thread that
// answers WM_NCHITTEST with HTTRANSPARENT lets the point through to the
// windows below it. With `askWindows` false no WM_NCHITTEST is sent
// (every window answers HTCLIENT). Null and HTNOWHERE when there is none.
struct PointHit {
    HWND hwnd = nullptr;
    LRESULT hit = HTNOWHERE;
};
PointHit WindowUnderPoint(POINT screen, bool askWindows);

// The character a key makes with the keys of `state` held (256 entries, as
// GetKeyboardState), on the US English layout; 0 for none.
WCHAR CharacterOfKey(UINT virtualKey, const BYTE* state);

}  // namespace w32
