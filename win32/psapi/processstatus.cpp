// EnumProcesses, EnumProcessModules, GetModuleBaseNameW and
// GetModuleFileNameExW over the machine's process table
// (machine/processes.h). A process of the machine other than the caller
// shows one module, its program's image, at the address a program's image
// is loaded at; the caller shows the modules it has loaded.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <vector>

#include "kernel32/loader.h"
#include "kernel32/process.h"
#include "machine/hostprocess.h"
#include "machine/machine.h"
#include "machine/processes.h"

namespace {

// The idle and system ids always open the list EnumProcesses returns, ahead of the machine's
// running processes.
constexpr DWORD kIdleProcessId = 0;
constexpr DWORD kSystemProcessId = 4;
// The one module another process shows; ModulePathOf takes only this or null as a module of such a
// process.
const HMODULE kImageBase = reinterpret_cast<HMODULE>(ULONG_PTR(0x400000));

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

DWORD FailCount(DWORD error) {
    SetLastError(error);
    return 0;
}

// The path of a module of a process, or an error.
DWORD ModulePathOf(HANDLE process, HMODULE module, std::u16string& path) {
    // A failed lookup gives GetLastError() as the error.
    auto object = w32::LookupProcess(process, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
    if (!object) return GetLastError();
    // For the caller, the module is looked up among its own loaded modules; a length of 0 means no
    // such module.
    if (object->IsSelf()) {
        WCHAR buffer[32768];
        const DWORD length = GetModuleFileNameW(module, buffer, 32768);
        if (length == 0) return ERROR_INVALID_HANDLE;
        path.assign(buffer, length);
        return ERROR_SUCCESS;
    }
    // Both null and kImageBase name the program's image.
    if (module && module != kImageBase) return ERROR_INVALID_HANDLE;
    if (object->Ended()) return ERROR_PARTIAL_COPY;  // nothing left to read
    path = object->Image();
    return ERROR_SUCCESS;
}

// GetModuleBaseNameW's protocol: at most `size` characters, a terminator
// when there is room for one.
DWORD CopyName(const std::u16string& name, LPWSTR buffer, DWORD size) {
    // With room to spare a terminator follows: "app.exe" with size 8 copies 7 characters and a 0
    // and returns 7; with size 4 it copies "app." unterminated and returns 4.
    if (!buffer || size == 0) return FailCount(ERROR_INSUFFICIENT_BUFFER);
    const DWORD count = DWORD(std::min<size_t>(name.size(), size));
    std::copy(name.begin(), name.begin() + count, buffer);
    if (count < size) buffer[count] = 0;
    return count;
}

}  // namespace

BOOL WINAPI EnumProcesses(DWORD* lpidProcess, DWORD cb, LPDWORD lpcbNeeded) {
    // A null list is allowed only with cb 0.
    if (!lpcbNeeded || (!lpidProcess && cb)) return Fail(ERROR_NOACCESS);
    std::vector<DWORD> ids{kIdleProcessId, kSystemProcessId};
    std::vector<DWORD> running = w32::RunningProcessIds(w32::Machine::Current().Folder());
    const DWORD own = DWORD(w32::OwnProcessId());
    // The caller's id is added when the table lacks it, so the caller is always listed.
    if (std::find(running.begin(), running.end(), own) == running.end()) running.push_back(own);
    std::sort(running.begin(), running.end());
    ids.insert(ids.end(), running.begin(), running.end());
    // Only whole DWORDs fit: cb 10 holds 2 ids, and lpcbNeeded then reports 8, the bytes written.
    const size_t count = std::min<size_t>(ids.size(), cb / sizeof(DWORD));
    std::copy(ids.begin(), ids.begin() + count, lpidProcess);
    *lpcbNeeded = DWORD(count * sizeof(DWORD));
    return TRUE;
}

BOOL WINAPI EnumProcessModules(HANDLE hProcess, HMODULE* lphModule, DWORD cb, LPDWORD lpcbNeeded) {
    // The handle is checked before the pointers, so a bad handle fails first.
    auto object = w32::LookupProcess(hProcess, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
    if (!object) return FALSE;
    if (!lpcbNeeded || (!lphModule && cb)) return Fail(ERROR_NOACCESS);
    std::vector<HMODULE> modules;
    if (object->IsSelf()) {
        modules = w32::LoadedModules();
    } else {
        if (object->Ended()) return Fail(ERROR_PARTIAL_COPY);
        modules.push_back(kImageBase);
    }
    // lpcbNeeded reports every module, not just those copied, so a call with cb 0 learns the size
    // needed.
    const size_t count = std::min<size_t>(modules.size(), cb / sizeof(HMODULE));
    std::copy(modules.begin(), modules.begin() + count, lphModule);
    *lpcbNeeded = DWORD(modules.size() * sizeof(HMODULE));
    return TRUE;
}

DWORD WINAPI GetModuleBaseNameW(HANDLE hProcess, HMODULE hModule, LPWSTR lpBaseName, DWORD nSize) {
    std::u16string path;
    if (DWORD error = ModulePathOf(hProcess, hModule, path)) return FailCount(error);
    // The name after the last backslash or slash: "C:\dir/app.exe" gives "app.exe"; a path with
    // neither is used whole.
    const size_t slash = path.find_last_of(u"\\/");
    return CopyName(slash == std::u16string::npos ? path : path.substr(slash + 1), lpBaseName, nSize);
}

DWORD WINAPI GetModuleFileNameExW(HANDLE hProcess, HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::u16string path;
    if (DWORD error = ModulePathOf(hProcess, hModule, path)) return FailCount(error);
    return CopyName(path, lpFilename, nSize);
}
