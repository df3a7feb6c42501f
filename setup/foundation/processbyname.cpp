// Processes by the file name of their program: the uninstall engine ends the
// programs it is about to remove, and the pages ask whether a tool runs.
// Both walk the process list, open each process for query and memory read,
// take the path of its first module (its program) and compare the path's
// file name with the name asked for without regard to case. A process that
// cannot be opened or read is passed over.
//
// Ending a process asks more than its name: another maker's program may
// bear the same name, so only a program that runs from one of the
// product's own folders is ended, and never the calling process.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>
#include <winspool.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"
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
constexpr DWORD kPathCharacters = 1024;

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

// The full path of the process's program; empty when it cannot be read.
CString ProgramPath(DWORD id) {
    HANDLE process = OpenProcess(kLookAtProcess, FALSE, id);
    if (!process) return CString();
    HMODULE program = nullptr;
    DWORD needed = 0;
    WCHAR path[kPathCharacters] = {};
    const bool read = EnumProcessModules(process, &program, sizeof(program), &needed) &&
                      GetModuleFileNameExW(process, program, path, kPathCharacters - 1) > 0;
    CloseHandle(process);
    return read ? CString(path) : CString();
}

// A folder that holds the product's programs, and whether the programs may
// also lie in folders below it.
struct ProgramFolder {
    CString path;  // tidy, as NormalizeAbsolutePath gives it
    bool withSubfolders;
};

void AddFolder(std::vector<ProgramFolder>& folders, const CString& path, bool withSubfolders) {
    CString tidy;
    if (!foundation::NormalizeAbsolutePath(path, tidy)) return;
    // A folder tree of Windows' own, or one that holds such folders, is no
    // product's tree, whatever the description says.
    if (withSubfolders && foundation::IsProtectedFolder(tidy)) return;
    folders.push_back({tidy, withSubfolders});
}

// The folders the description gives for the product's programs: the
// product's folder below Program Files (the tools and the program-file
// groups) and below the system folder (the uninstaller), the groups'
// folders of Program/Dst, the printer-driver folder (the driver's
// dependent programs, such as its status monitor) and the install source
// folder (the tools run from there while installation lasts).
std::vector<ProgramFolder> ProductProgramFolders() {
    std::vector<ProgramFolder> folders;
    WCHAR programFiles[MAX_PATH] = {}, system[MAX_PATH] = {};
    const bool haveProgramFiles =
        SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles));
    CString levels;
    if (foundation::GetProductFolderPath(levels)) {
        if (haveProgramFiles) AddFolder(folders, foundation::JoinPath(programFiles, levels), true);
        if (GetSystemDirectoryW(system, MAX_PATH)) AddFolder(folders, foundation::JoinPath(system, levels), true);
    }
    if (haveProgramFiles) {
        std::vector<XmlNodeText> groups;
        SelectXmlValues(u"/SERTUP_INFO/Program/Dst/x64", "ID", groups);
        for (const XmlNodeText& group : groups)
            if (foundation::IsDriveFolderText(group.text))
                AddFolder(folders, CString(programFiles) + foundation::WithSystemBit(group.text), true);
    }
    WCHAR drivers[MAX_PATH] = {};
    DWORD needed = 0;
    if (GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(drivers), sizeof(drivers), &needed))
        AddFolder(folders, foundation::JoinPath(drivers, u"3"), false);
    if (InstallSourceFolder[0]) AddFolder(folders, InstallSourceFolder, true);
    return folders;
}

bool LiesInProgramFolder(const CString& program, const std::vector<ProgramFolder>& folders) {
    CString tidy;
    if (!foundation::NormalizeAbsolutePath(program, tidy)) return false;
    const int slash = tidy.ReverseFind(u'\\');
    if (slash < 0) return false;
    const CString folder = tidy.Left(slash);
    for (const ProgramFolder& candidate : folders) {
        if (lstrcmpiW(folder, candidate.path) == 0) return true;
        if (candidate.withSubfolders && foundation::IsInsideFolder(tidy, candidate.path)) return true;
    }
    return false;
}

// The processes, in the order of the list, whose program is `name` (and,
// with `folders`, lies in one of them); only the first with `firstOnly`.
// The idle process (id 0) is never looked at, nor, with `folders`, the
// caller.
std::vector<DWORD> ProcessesNamed(LPCWSTR name, const std::vector<ProgramFolder>* folders, bool firstOnly) {
    std::vector<DWORD> ids, found;
    if (!name || !*name || !RunningProcesses(ids)) return found;
    const DWORD self = GetCurrentProcessId();
    for (DWORD id : ids) {
        if (id == 0 || (folders && id == self)) continue;
        const CString program = ProgramPath(id);
        const int slash = program.ReverseFind(u'\\');
        if (program.IsEmpty() || lstrcmpiW(program.Mid(slash + 1), name) != 0) continue;
        if (folders && !LiesInProgramFolder(program, *folders)) continue;
        found.push_back(id);
        if (firstOnly) break;
    }
    return found;
}

bool EndProcess(DWORD id) {
    HANDLE process = OpenProcess(kEndProcess, FALSE, id);
    if (!process) return false;
    const bool ended = TerminateProcess(process, 0) != FALSE;
    CloseHandle(process);
    return ended;
}

}  // namespace

int KillProcessByName(LPCWSTR name) {
    const std::vector<ProgramFolder> folders = ProductProgramFolders();
    for (DWORD id : ProcessesNamed(name, &folders, true)) EndProcess(id);
    return 0;
}

int KillProcessesByName(LPCWSTR name) {
    const std::vector<ProgramFolder> folders = ProductProgramFolders();
    int ended = 0;
    for (DWORD id : ProcessesNamed(name, &folders, false)) ended += EndProcess(id) ? 1 : 0;
    return ended;
}

int IsProcessRunning(LPCWSTR name) { return ProcessesNamed(name, nullptr, true).empty() ? 3 : 0; }
