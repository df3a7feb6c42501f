// The Windows version class that chooses the style node of the setup
// description and the steps of installation, and the 64-bit test.
#include <windows.h>

#include "setup/foundation/systemops.h"

// Maps the platform, major and minor version and, with extended data, the product type to a class
// number. Any platform other than NT and any version not listed give 0. For example, 6.1 gives
// kWorkstation[1] = 11 on a workstation and kServer[1] = 13 on a server.
UINT ClassifyOsVersion(const OSVERSIONINFOEXW& version, bool extended, int serverR2) {
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
    // Without extended data the product type is unknown, so workstation stays false.
    const bool workstation = extended && version.wProductType == VER_NT_WORKSTATION;
    const DWORD major = version.dwMajorVersion, minor = version.dwMinorVersion;
    if (major == 5 && minor == 1) return 7;
    if (major == 5 && minor == 2) {
        // Basic data cannot tell a workstation from a server, so 5.2 falls back to 8.
        if (!extended) return 8;
        if (workstation) return 14;
        return serverR2 ? 12 : 8;
    }
    // A minor of at most 3 keeps the index inside the four-entry tables below.
    if (major == 6 && minor <= 3) {
        if (!extended) return 0;
        static const UINT kWorkstation[] = {9, 11, 15, 17};
        static const UINT kServer[] = {10, 13, 16, 18};
        return workstation ? kWorkstation[minor] : kServer[minor];
    }
    if (major == 10 && minor == 0) {
        if (!extended) return 0;
        return workstation ? 19 : 20;
    }
    return 0;
}

// Sets id to the class, or leaves it 0. Returns 2 only when neither version query succeeds, and 0
// otherwise, even when the class is 0.
int GetOsVersionId(UINT& id) {
    id = 0;
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    bool extended = GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version)) != FALSE;
    // The retry with the basic size clears the fields the failed call may have left, and
    // classifying then goes on without a product type.
    if (!extended) {
        version = OSVERSIONINFOEXW{};
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        if (!GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version))) return 2;
    }
    // SM_SERVERR2 is asked for only on a 5.2 server with extended data; every other case passes 0.
    const bool server52 = extended && version.dwMajorVersion == 5 && version.dwMinorVersion == 2 &&
                          version.wProductType != VER_NT_WORKSTATION;
    id = ClassifyOsVersion(version, extended, server52 ? GetSystemMetrics(SM_SERVERR2) : 0);
    OutputDebugStringW(u" ======= 系统ID =======");
    WCHAR line[160];
    wsprintfW(line, u" ==== 返回：%d ,  OS PlatformID：%d, OS MaxID：%d , OS MinID：%d =====", int(id),
              int(version.dwPlatformId), int(version.dwMajorVersion), int(version.dwMinorVersion));
    OutputDebugStringW(line);
    return 0;
}

// GetNativeSystemInfo reports the machine's architecture even to a 32-bit process. It is looked up
// at run time, so a kernel32 without it gives 0 instead of failing to load.
int Is64BitWindows() {
    typedef void(WINAPI * NativeSystemInfo)(LPSYSTEM_INFO);
    const HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
    const auto query = kernel ? reinterpret_cast<NativeSystemInfo>(GetProcAddress(kernel, "GetNativeSystemInfo")) : nullptr;
    if (!query) return 0;
    SYSTEM_INFO info{};
    query(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                   info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64
               ? 1
               : 0;
}
