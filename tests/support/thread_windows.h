// Windows and message queues belong to the process, not to the machine: a
// window a test leaves, or a message it leaves posted, would still be there
// for the next test of the program. Including this header makes every
// machine test of the program end them when it ends, before its machine
// closes, as the end of a test's own process would: the windows the thread
// still has are destroyed (the program's main window, which the process
// starts with, stays) and its queue is emptied.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "support/machine_fixture.h"
#include "user32/window.h"

namespace tam::test {

// Destroys the calling thread's top-level and message-only windows other
// than the program's main window, then takes every message left in its
// queue without dispatching it (but WM_PAINT, which is no message in the
// queue but the state of a window that still has something to paint).
inline void EndThreadWindows() {
    const DWORD thread = GetCurrentThreadId();
    std::vector<HWND> windows;
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); hwnd;
         hwnd = FindWindowExW(HWND_MESSAGE, hwnd, nullptr, nullptr)) {
        if (GetWindowThreadProcessId(hwnd, nullptr) == thread) windows.push_back(hwnd);
    }
    for (HWND hwnd : windows) {
        if (hwnd != w32::ProgramWindowHandle() && IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, WM_PAINT - 1, PM_REMOVE) ||
           PeekMessageW(&message, nullptr, WM_PAINT + 1, ~0u, PM_REMOVE)) {
    }
}

inline const bool kEndsThreadWindows = (TestEndActions().push_back(EndThreadWindows), true);

}  // namespace tam::test
