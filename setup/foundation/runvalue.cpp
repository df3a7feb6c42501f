// Programs started at every log-on: values under the machine's Run key.
#include <windows.h>

#include "setup/foundation/restart.h"
#include "setup/foundation/textcopy.h"

int SetRunValue(LPCWSTR name, LPCWSTR commandLine) {
    // An empty name would set the Run key's own default value.
    if (!name || !*name) return 3;
    WCHAR command[1024];
    foundation::CopyCut(command, 1024, commandLine);
    HKEY run = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_READ | KEY_WRITE | KEY_WOW64_64KEY, &run) != ERROR_SUCCESS)
        return 3;
    const DWORD size = DWORD((lstrlenW(command) + 1) * sizeof(WCHAR));
    const LSTATUS written = RegSetValueExW(run, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(command), size);
    RegCloseKey(run);
    return written == ERROR_SUCCESS ? 0 : 3;
}
