// The machine's keyboard and mouse, and the key state threads see:
// SendInput, keybd_event, mouse_event, SetCursorPos, GetCursorPos,
// GetKeyState, GetAsyncKeyState, GetKeyboardState, SetKeyboardState.
//
// SendInput plays its events in order and answers how many it played; a
// size other than sizeof(INPUT) fails with ERROR_INVALID_PARAMETER, and
// INPUT_HARDWARE (a device other than keyboard and mouse) with
// ERROR_NOT_SUPPORTED.
//  keys      wVk is the key (VK_SHIFT, VK_CONTROL and VK_MENU stand for the
//            left one, VK_L*/VK_R* for a side); KEYEVENTF_SCANCODE takes the
//            key from wScan instead, KEYEVENTF_UNICODE types the character
//            wScan as VK_PACKET, which TranslateMessage turns into that
//            character. The key message is WM_SYSKEYDOWN/WM_SYSKEYUP for
//            F10, for Alt itself, and for any key while Alt is held without
//            Ctrl; its lParam carries the repeat count 1, the scan code, the
//            extended flag, Alt (bit 29), whether the key was down (bit 30)
//            and whether it goes up (bit 31). Each press toggles the key's
//            low bit (Caps Lock's and Num Lock's light).
//  mouse     MOUSEEVENTF_MOVE moves the pointer by dx, dy pixels (no
//            acceleration), or with MOUSEEVENTF_ABSOLUTE to dx, dy in
//            0..65535 across the screen; the pointer stays on the screen.
//            Then the buttons (left, right, middle, in that order of the
//            flags), then the wheel (mouseData, a multiple of WHEEL_DELTA).
//            Each becomes a mouse message whose wParam holds the buttons
//            and Shift and Ctrl as they are after it.
// GetKeyState answers a key as the calling thread saw it with the last key
// or mouse message it took from its queue (high bit down, low bit toggled);
// GetAsyncKeyState as the keyboard has it now.
#include <array>
#include <atomic>
#include <mutex>

#include "kernel32/thread.h"
#include "kernel32/waitable.h"
#include "user32/input.h"
#include "user32/msgqueue.h"

namespace w32 {

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

struct Hardware {
    std::mutex lock;
    std::array<BYTE, 256> keys{};  // kDown, kToggled
    bool pointerPlaced = false;
    POINT pointer{};
};

Hardware& TheHardware() {
    static auto* hardware = new Hardware;
    return *hardware;
}

// The keys as the calling thread saw them with the last input it took.
thread_local std::array<BYTE, 256> tKeys{};

// With the hardware lock held: the pointer starts in the middle of the screen.
POINT& PointerLocked(Hardware& hardware) {
    if (!hardware.pointerPlaced) {
        hardware.pointerPlaced = true;
        hardware.pointer = POINT{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
    }
    return hardware.pointer;
}

POINT ClampToScreen(LONG x, LONG y) {
    const LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    return POINT{x < 0 ? 0 : x >= width ? width - 1 : x, y < 0 ? 0 : y >= height ? height - 1 : y};
}

// The side of a modifier a key event means, and the key its messages name.
struct KeyNames {
    UINT sided;    // the key that goes down (VK_LSHIFT for VK_SHIFT ...)
    UINT generic;  // wParam of its messages (VK_SHIFT for VK_LSHIFT ...)
};

KeyNames NamesOf(UINT vk, WORD scan, bool extended) {
    switch (vk) {
        case VK_SHIFT: return {scan == 0x36 ? UINT(VK_RSHIFT) : UINT(VK_LSHIFT), VK_SHIFT};
        case VK_CONTROL: return {extended ? UINT(VK_RCONTROL) : UINT(VK_LCONTROL), VK_CONTROL};
        case VK_MENU: return {extended ? UINT(VK_RMENU) : UINT(VK_LMENU), VK_MENU};
        case VK_LSHIFT:
        case VK_RSHIFT: return {vk, VK_SHIFT};
        case VK_LCONTROL:
        case VK_RCONTROL: return {vk, VK_CONTROL};
        case VK_LMENU:
        case VK_RMENU: return {vk, VK_MENU};
        default: return {vk, vk};
    }
}

// Sets a key down or up in a key state; a press toggles it. A side of a
// modifier keeps the modifier itself down while either side is.
void SetKey(std::array<BYTE, 256>& keys, UINT sided, UINT generic, bool down) {
    auto set = [&](UINT key) {
        if (down && !(keys[key] & kDown)) keys[key] ^= kToggled;
        keys[key] = BYTE(down ? keys[key] | kDown : keys[key] & ~kDown);
    };
    set(sided);
    if (generic == sided) return;
    UINT left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    bool anyDown = ((keys[left] | keys[left + 1]) & kDown) != 0;
    if (down && !(keys[generic] & kDown)) keys[generic] ^= kToggled;
    keys[generic] = BYTE(anyDown ? keys[generic] | kDown : keys[generic] & ~kDown);
}

WPARAM MouseKeysLocked(const std::array<BYTE, 256>& keys) {
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & kDown) flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & kDown) flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & kDown) flags |= MK_MBUTTON;
    if (keys[VK_XBUTTON1] & kDown) flags |= MK_XBUTTON1;
    if (keys[VK_XBUTTON2] & kDown) flags |= MK_XBUTTON2;
    if (keys[VK_SHIFT] & kDown) flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & kDown) flags |= MK_CONTROL;
    return flags;
}

// The thread that keys go to: the foreground window's, else the caller's.
DWORD KeyboardThread() {
    HWND foreground = GetForegroundWindow();
    DWORD thread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    if (!thread) {
        CurrentQueue();
        thread = CurrentThreadId();
    }
    return thread;
}

MSG RawEvent(UINT message, WPARAM wParam, LPARAM lParam, POINT point, DWORD privateBits = 0) {
    MSG raw{};
    raw.message = message;
    raw.wParam = wParam;
    raw.lParam = lParam;
    raw.time = DWORD(GetTickCount());
    raw.pt = point;
    raw.lPrivate = kRawInputEvent | privateBits;
    return raw;
}

void PostRawMouse(const MSG& raw) {
    DWORD thread = raw.message == WM_MOUSEWHEEL || raw.message == WM_MOUSEHWHEEL ? KeyboardThread()
                                                                                 : ThreadForMouseEvent(raw.pt);
    if (!thread) {
        PointerLeftAllWindows();
        return;
    }
    PostToThread(thread, raw, true);
}

void PlayKey(const KEYBDINPUT& key) {
    const bool up = key.dwFlags & KEYEVENTF_KEYUP;
    bool extended = key.dwFlags & KEYEVENTF_EXTENDEDKEY;
    UINT vk = key.wVk;
    WORD scan = key.wScan;
    DWORD character = 0;
    if (key.dwFlags & KEYEVENTF_UNICODE) {
        vk = VK_PACKET;
        character = key.wScan;
    } else if (key.dwFlags & KEYEVENTF_SCANCODE) {
        vk = MapVirtualKeyW(scan | (extended ? 0xE000u : 0u), MAPVK_VSC_TO_VK_EX);
    }
    if (vk == 0 || vk > 0xFE) return;
    const KeyNames names = NamesOf(vk, scan, extended);
    if (names.sided == VK_RCONTROL || names.sided == VK_RMENU) extended = true;
    Hardware& hardware = TheHardware();
    bool wasDown, altBefore, altNow, ctrlNow;
    POINT pointer;
    {
        std::lock_guard lock(hardware.lock);
        wasDown = hardware.keys[names.sided] & kDown;
        altBefore = hardware.keys[VK_MENU] & kDown;
        if (vk != VK_PACKET) SetKey(hardware.keys, names.sided, names.generic, !up);
        altNow = hardware.keys[VK_MENU] & kDown;
        ctrlNow = hardware.keys[VK_CONTROL] & kDown;
        pointer = PointerLocked(hardware);
    }
    const bool alt = altBefore || altNow;
    const bool system = names.generic == VK_F10 || names.generic == VK_MENU || (alt && !ctrlNow);
    UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    LPARAM lParam = 1 | (LPARAM(scan & 0xFF) << 16) | (extended ? LPARAM(1) << 24 : 0) |
                    (system && alt && !(up && names.generic == VK_MENU) ? LPARAM(1) << 29 : 0) |
                    (wasDown || up ? LPARAM(1) << 30 : 0) | (up ? LPARAM(1) << 31 : 0);
    PostToThread(KeyboardThread(), RawEvent(message, names.generic, LPARAM(DWORD(lParam)), pointer, character << 16),
                 true);
}

void PlayMouse(const MOUSEINPUT& mouse) {
    struct ButtonFlag {
        DWORD flag;
        UINT key;
        bool down;
        UINT message;
    };
    static constexpr ButtonFlag kButtons[] = {
        {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, true, WM_LBUTTONDOWN},
        {MOUSEEVENTF_LEFTUP, VK_LBUTTON, false, WM_LBUTTONUP},
        {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, true, WM_RBUTTONDOWN},
        {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, false, WM_RBUTTONUP},
        {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, true, WM_MBUTTONDOWN},
        {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, false, WM_MBUTTONUP},
    };
    std::vector<MSG> events;
    Hardware& hardware = TheHardware();
    {
        std::lock_guard lock(hardware.lock);
        POINT& pointer = PointerLocked(hardware);
        if (mouse.dwFlags & MOUSEEVENTF_MOVE) {
            if (mouse.dwFlags & MOUSEEVENTF_ABSOLUTE) {
                // 0..65535 spans the screen: each unit is width/65536 pixels.
                const LONGLONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
                pointer = ClampToScreen(LONG(LONGLONG(mouse.dx) * width / 65536),
                                        LONG(LONGLONG(mouse.dy) * height / 65536));
            } else {
                pointer = ClampToScreen(pointer.x + mouse.dx, pointer.y + mouse.dy);
            }
            events.push_back(RawEvent(WM_MOUSEMOVE, MouseKeysLocked(hardware.keys), 0, pointer));
        }
        for (const ButtonFlag& button : kButtons) {
            if (!(mouse.dwFlags & button.flag)) continue;
            SetKey(hardware.keys, button.key, button.key, button.down);
            events.push_back(RawEvent(button.message, MouseKeysLocked(hardware.keys), 0, pointer));
        }
        for (DWORD flag : {DWORD(MOUSEEVENTF_XDOWN), DWORD(MOUSEEVENTF_XUP)}) {
            if (!(mouse.dwFlags & flag)) continue;
            if (mouse.mouseData & 1) SetKey(hardware.keys, VK_XBUTTON1, VK_XBUTTON1, flag == MOUSEEVENTF_XDOWN);
            if (mouse.mouseData & 2) SetKey(hardware.keys, VK_XBUTTON2, VK_XBUTTON2, flag == MOUSEEVENTF_XDOWN);
        }
        for (auto [flag, message] : {std::pair{DWORD(MOUSEEVENTF_WHEEL), UINT(WM_MOUSEWHEEL)},
                                     std::pair{DWORD(MOUSEEVENTF_HWHEEL), UINT(WM_MOUSEHWHEEL)}}) {
            if (!(mouse.dwFlags & flag)) continue;
            WPARAM wParam = MAKEWPARAM(WORD(MouseKeysLocked(hardware.keys)), WORD(mouse.mouseData));
            events.push_back(RawEvent(message, wParam, 0, pointer));
        }
    }
    for (const MSG& raw : events) PostRawMouse(raw);
}

}  // namespace

POINT PointerPosition() {
    Hardware& hardware = TheHardware();
    std::lock_guard lock(hardware.lock);
    return PointerLocked(hardware);
}

bool FilterTakesInput(UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    auto overlaps = [&](UINT low, UINT high) {
        if (first <= last) return first <= high && low <= last;
        return high >= first || low <= last;  // a reversed range takes what lies outside it
    };
    return overlaps(WM_KEYFIRST, WM_KEYLAST) || overlaps(WM_MOUSEFIRST, WM_MOUSELAST) ||
           overlaps(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
}

std::vector<MSG> CookInput(const MSG& raw) {
    if (raw.message < WM_KEYFIRST || raw.message > WM_KEYLAST) return CookMouseInput(raw);
    // Keys go to the focus window; with nothing focused, to the active
    // window as system keys.
    MSG cooked = raw;
    cooked.lPrivate = raw.lPrivate & ~kRawInputEvent;
    cooked.hwnd = GetFocus();
    if (!cooked.hwnd) {
        cooked.hwnd = GetActiveWindow();
        if (!cooked.hwnd) return {};
        if (cooked.message == WM_KEYDOWN) cooked.message = WM_SYSKEYDOWN;
        if (cooked.message == WM_KEYUP) cooked.message = WM_SYSKEYUP;
    }
    return {cooked};
}

void NoteInputTaken(const MSG& message) {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            if (message.wParam == VK_PACKET || message.wParam > 0xFE) return;
            const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
            KeyNames names = NamesOf(UINT(message.wParam), WORD((message.lParam >> 16) & 0xFF),
                                     (message.lParam >> 24) & 1);
            SetKey(tKeys, names.sided, names.generic, !up);
            return;
        }
        default: break;
    }
    // A mouse message: the button it names goes down or up.
    UINT kind = message.message;
    if (kind >= WM_NCMOUSEMOVE && kind <= WM_NCMBUTTONDBLCLK) kind = kind - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    switch (kind) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: SetKey(tKeys, VK_LBUTTON, VK_LBUTTON, true); break;
        case WM_LBUTTONUP: SetKey(tKeys, VK_LBUTTON, VK_LBUTTON, false); break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: SetKey(tKeys, VK_RBUTTON, VK_RBUTTON, true); break;
        case WM_RBUTTONUP: SetKey(tKeys, VK_RBUTTON, VK_RBUTTON, false); break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: SetKey(tKeys, VK_MBUTTON, VK_MBUTTON, true); break;
        case WM_MBUTTONUP: SetKey(tKeys, VK_MBUTTON, VK_MBUTTON, false); break;
        default: break;
    }
}

}  // namespace w32

UINT WINAPI SendInput(UINT count, LPINPUT inputs, int size) {
    using namespace w32;
    if (size != int(sizeof(INPUT))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (count && !inputs) {
        SetLastError(ERROR_NOACCESS);
        return 0;
    }
    for (UINT i = 0; i < count; ++i) {
        switch (inputs[i].type) {
            case INPUT_KEYBOARD: PlayKey(inputs[i].ki); break;
            case INPUT_MOUSE: PlayMouse(inputs[i].mi); break;
            case INPUT_HARDWARE: SetLastError(ERROR_NOT_SUPPORTED); return i;
            default: SetLastError(ERROR_INVALID_PARAMETER); return i;
        }
    }
    return count;
}

VOID WINAPI keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extraInfo) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki = KEYBDINPUT{vk, scan, flags, 0, extraInfo};
    SendInput(1, &input, sizeof(input));
}

VOID WINAPI mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extraInfo) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi = MOUSEINPUT{LONG(dx), LONG(dy), data, flags, 0, extraInfo};
    SendInput(1, &input, sizeof(input));
}

// Moves the pointer (kept on the screen); the window under it gets a
// WM_MOUSEMOVE as for a move of the mouse.
BOOL WINAPI SetCursorPos(int x, int y) {
    using namespace w32;
    Hardware& hardware = TheHardware();
    MSG raw;
    {
        std::lock_guard lock(hardware.lock);
        POINT& pointer = PointerLocked(hardware);
        pointer = ClampToScreen(x, y);
        raw = RawEvent(WM_MOUSEMOVE, MouseKeysLocked(hardware.keys), 0, pointer);
    }
    PostRawMouse(raw);
    return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    *point = w32::PointerPosition();
    return TRUE;
}

SHORT WINAPI GetKeyState(int key) {
    if (key < 0 || key > 255) return 0;
    // 0x80 down, 0x01 toggled, as a signed byte widened: down reads negative.
    return SHORT(static_cast<signed char>(w32::tKeys[size_t(key)] & (w32::kDown | w32::kToggled)));
}

SHORT WINAPI GetAsyncKeyState(int key) {
    using namespace w32;
    if (key < 0 || key > 255) return 0;
    Hardware& hardware = TheHardware();
    std::lock_guard lock(hardware.lock);
    return (hardware.keys[size_t(key)] & kDown) ? SHORT(0x8000) : SHORT(0);
}

BOOL WINAPI GetKeyboardState(PBYTE state) {
    if (!state) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    for (size_t i = 0; i < 256; ++i) state[i] = w32::tKeys[i];
    return TRUE;
}

BOOL WINAPI SetKeyboardState(LPBYTE state) {
    if (!state) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    for (size_t i = 0; i < 256; ++i) w32::tKeys[i] = BYTE(state[i] & (w32::kDown | w32::kToggled));
    return TRUE;
}
