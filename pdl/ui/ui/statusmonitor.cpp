// The printer status monitor: at the start of each document the driver
// wakes the monitor's window (message 1044, then the printer's name in a
// 520-byte WM_COPYDATA record 100 ms later) or, without a window, starts
// the monitor program with the printer's name.
#include <windows.h>
#include <shellapi.h>
#include <strsafe.h>

#include <cstring>

#include "ui/ui/monitor.h"
#include "ui/ui/resdll.h"

BOOL WakeStatusMonitor(LPCWSTR printerName) {
    HWND monitor = FindWindowW(STATUS_MONITOR_CLASS, nullptr);
    if (!monitor) {
        LaunchStatusMonitor(printerName);
        return FALSE;
    }
    // The name, at most 259 characters, NUL-terminated, the rest zero.
    WCHAR name[STATUS_MONITOR_NAME_BYTES / sizeof(WCHAR)];
    std::memset(name, 0, sizeof(name));
    if (printerName) lstrcpynW(name, printerName, 260);
    PostMessageW(monitor, STATUS_MONITOR_WAKE, 0, 0);
    Sleep(STATUS_MONITOR_WAKE_WAIT);
    COPYDATASTRUCT record{0, STATUS_MONITOR_NAME_BYTES, name};
    SendMessageW(monitor, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    return TRUE;
}

void LaunchStatusMonitor(LPCWSTR parameters) {
    WCHAR system[MAX_PATH], prefix[UI_PATH_CHARS], program[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (!length || length >= MAX_PATH || !GetDriverBaseName(prefix)) return;
    if (FAILED(StringCchPrintfW(program, MAX_PATH, u"%s\\%ssm.exe", system, prefix))) return;
    // The program runs in the system folder; the application's own current
    // folder is not the driver's to change.
    ShellExecuteW(nullptr, nullptr, program, parameters, system, SW_HIDE);
    Sleep(STATUS_MONITOR_START_WAIT);
}
