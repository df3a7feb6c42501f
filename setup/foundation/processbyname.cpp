// Processes by the file name of their program: the uninstall engine ends the
// programs it is about to remove, and the pages ask whether a tool runs.
// Both walk the process list, open each process for query and memory read,
// take the base name of its first module (its program) and compare it with
// the name asked for without regard to case. A process that cannot be opened
// or read is passed over.
#include <windows.h>
#include <psapi.h>

#include "setup/foundation/systemops.h"

#include <vector>

namespace {

// The rights the walk opens a process with, and those it ends one with.
constexpr DWORD kLookAtProcess = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;  // 0x410
constexpr DWORD kEndProcess = PROCESS_TERMINATE | PROCESS_VM_READ;             // 0x11
// The table starts with room for 256 processes and doubles while the list
// comes back full; it never grows beyond this many.
constexpr size_t kFirstTable = 256;
constexpr size_t kLargestTable = size_t(1) << 20;
constexpr DWORD kNameCharacters = 1024;

// The ids of the running processes; false when the list cannot be read.
bool RunningProcesses(std::vector<DWORD>& ids) {
    ids.assign(kFirstTable, 0);
    for (;;) {
        DWORD filled = 0;
        const DWORD bytes = DWORD(ids.size() * sizeof(DWORD));
        if (!EnumProcesses(ids.data(), bytes, &filled)) return false;
        if (filled < bytes || ids.size() >= kLargestTable) {
            ids.resize(filled / sizeof(DWORD));
            return true;
        }
        ids.assign(ids.size() * 2, 0);
    }
}

// Whether the program of the process is `name`, compared without case.
bool RunsProgram(DWORD id, LPCWSTR name) {
    HANDLE process = OpenProcess(kLookAtProcess, FALSE, id);
    if (!process) return false;
    HMODULE program = nullptr;
    DWORD needed = 0;
    WCHAR baseName[kNameCharacters] = {};
    const bool named = EnumProcessModules(process, &program, sizeof(program), &needed) &&
                       GetModuleBaseNameW(process, program, baseName, kNameCharacters - 1) > 0;
    CloseHandle(process);
    return named && lstrcmpiW(baseName, name) == 0;
}

// The first process, in the order of the list, whose program is `name`;
// 0 when none is (the idle process, id 0, is never looked at).
DWORD FirstProcessNamed(LPCWSTR name) {
    std::vector<DWORD> ids;
    if (!name || !RunningProcesses(ids)) return 0;
    for (DWORD id : ids) {
        if (id != 0 && RunsProgram(id, name)) return id;
    }
    return 0;
}

}  // namespace

int KillProcessByName(LPCWSTR name) {
    const DWORD id = FirstProcessNamed(name);
    if (id == 0) return 0;
    HANDLE process = OpenProcess(kEndProcess, FALSE, id);
    if (!process) return 0;
    TerminateProcess(process, 0);
    CloseHandle(process);
    return 0;
}

int IsProcessRunning(LPCWSTR name) { return FirstProcessNamed(name) != 0 ? 0 : 3; }
