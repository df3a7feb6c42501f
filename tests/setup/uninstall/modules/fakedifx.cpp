// A driver-package library that answers the store's path as a test tells
// it to (the machine's value HKLM\SOFTWARE\TamFakeDifx "Mode"), and writes
// each call to the debug output:
//   0  the size protocol: no buffer, or too small a one, gives
//      ERROR_INSUFFICIENT_BUFFER and the length the path needs;
//   1  a first call without a buffer answers ERROR_SUCCESS with the length;
//   2  every call answers ERROR_DRIVER_PACKAGE_NOT_IN_STORE, with a length.
// The path is always C:\Windows\INF\oem7.inf.
#include <windows.h>
#include <difxapi.h>

namespace {

constexpr WCHAR kStorePath[] = u"C:\\Windows\\INF\\oem7.inf";

DWORD Mode() {
    DWORD mode = 0, size = sizeof(mode);
    RegGetValueW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TamFakeDifx", u"Mode", RRF_RT_REG_DWORD, nullptr, &mode, &size);
    return mode;
}

}  // namespace

extern "C" DWORD WINAPI DriverPackageGetPathW(PCWSTR inf, PWSTR path, DWORD* length) {
    OutputDebugStringW(u"[fake GetPath]");
    OutputDebugStringW(inf);
    const DWORD needed = DWORD(lstrlenW(kStorePath) + 1);
    const DWORD mode = Mode();
    const DWORD given = *length;
    *length = needed;
    if (mode == 2) return ERROR_DRIVER_PACKAGE_NOT_IN_STORE;
    if (!path) return mode == 1 ? ERROR_SUCCESS : ERROR_INSUFFICIENT_BUFFER;
    if (given < needed) return ERROR_INSUFFICIENT_BUFFER;
    lstrcpyW(path, kStorePath);
    return ERROR_SUCCESS;
}

extern "C" DWORD WINAPI DriverPackageUninstallW(PCWSTR path, DWORD flags, PCINSTALLERINFO_W, BOOL* reboot) {
    OutputDebugStringW(u"[fake Uninstall]");
    OutputDebugStringW(path);
    WCHAR text[32];
    wsprintfW(text, u"[flags %d]", int(flags));
    OutputDebugStringW(text);
    if (reboot) *reboot = FALSE;
    return ERROR_SUCCESS;
}
