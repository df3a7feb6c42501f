// The application window a test's dialogs, sheets and controls belong to: a
// visible top-level window of a class of its own, whose procedure the test
// gives to watch what the window is sent.
#pragma once
#include <windows.h>

namespace tam::test {

// Registers the class (once; registering again is harmless) and makes the
// window at (0, 0); null when it cannot be made.
inline HWND MakeOwnerWindow(LPCWSTR className, WNDPROC proc, LPCWSTR title, int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace tam::test
