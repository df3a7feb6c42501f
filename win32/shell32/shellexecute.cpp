// ShellExecuteW: opens a file with a verb, for a program its start with a
// command line, a working folder and a show command.
//
// The file is looked for as the shell looks for it: a path as given (a
// relative one from the working folder); a bare name in the working folder,
// then the system folder, then the Windows folder. The working folder is
// the one given, else the caller's current folder; the caller's own current
// folder is never changed. Answers, as the shell's are: above 32 for a
// request carried out; SE_ERR_FNF (ERROR_FILE_NOT_FOUND) for a file that is
// not there, SE_ERR_PNF (ERROR_PATH_NOT_FOUND) for a working folder or a
// path whose folder is not there, SE_ERR_NOASSOC (ERROR_NO_ASSOCIATION) for
// a verb other than "open" and "runas".
//
// A name that names no file as given is tried with the extensions of
// executable files (.com, .exe, .bat, .cmd), as the shell tries them, so
// that "rundll32" finds rundll32.exe.
//
// A program the machine knows (machine/programimage.h) is started with
// CreateProcessW, its command line the program's path in quotation marks
// and the parameters; a failure to start it answers the shell's error for
// CreateProcessW's. Anything else (a batch file, a document, another
// program) is not run: the request is written to the machine's shell log
// (machine/shelllog.h). Either way, every request carried out is kept for
// the process's own tests (shellexecute.h).
//
// An http or https address names no file: the shell hands it to the
// machine's browser. Here it is written to the shell log and kept as a
// request (its path the address as given), and answered above 32.
#include "shell32/shellexecute.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <mutex>

#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/programimage.h"
#include "machine/shelllog.h"

namespace w32 {
namespace {

struct Requests {
    std::mutex lock;
    std::vector<ShellExecuteRequest> list;
};

Requests& TheRequests() {
    static auto* requests = new Requests;
    return *requests;
}

// The value a request carried out answers: any value above 32 will do.
HINSTANCE const kStarted = reinterpret_cast<HINSTANCE>(ULONG_PTR(42));

HINSTANCE Fail(int answer, DWORD error) {
    SetLastError(error);
    return reinterpret_cast<HINSTANCE>(LONG_PTR(answer));
}

bool IsFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string Join(const std::u16string& folder, LPCWSTR file) {
    WCHAR joined[MAX_PATH];
    return PathCombineW(joined, folder.c_str(), file) ? std::u16string(joined) : std::u16string();
}

std::u16string FullPath(const std::u16string& path) {
    WCHAR full[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return length && length < MAX_PATH ? std::u16string(full) : path;
}

// A name without any folder part.
bool IsBareName(LPCWSTR file) {
    for (LPCWSTR c = file; *c; ++c)
        if (*c == u'\\' || *c == u'/' || *c == u':') return false;
    return true;
}

// The file as named, or, for a name without an extension, with the first
// executable extension that names a file.
std::u16string WithProgramExtension(const std::u16string& candidate) {
    if (candidate.empty() || IsFile(candidate)) return candidate;
    if (*PathFindExtensionW(candidate.c_str())) return candidate;
    for (const char16_t* extension : {u".com", u".exe", u".bat", u".cmd"}) {
        if (IsFile(candidate + extension)) return candidate + extension;
    }
    return candidate;
}

// Whether a file of the drive is a program the machine knows.
bool IsMachineProgram(const std::u16string& path) {
    const w32::Machine& machine = w32::Machine::Current();
    if (!machine.HasDrive()) return false;
    const w32::ResolvedPath resolved =
        w32::ResolveOnDrive(machine.DriveRoot(), w32::NormalizeWindowsPath(path, machine.WorkingDirectory()));
    return resolved.exists && w32::ReadProgramImage(resolved.host).kind != w32::ProgramImage::Kind::Unknown;
}

// CreateProcessW's failures as the shell answers them.
HINSTANCE ShellAnswerOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return Fail(SE_ERR_FNF, error);
        case ERROR_PATH_NOT_FOUND: return Fail(SE_ERR_PNF, error);
        case ERROR_ACCESS_DENIED: return Fail(SE_ERR_ACCESSDENIED, error);
        case ERROR_NOT_ENOUGH_MEMORY: return Fail(SE_ERR_OOM, error);
        default: return Fail(ERROR_BAD_FORMAT, error);
    }
}

// An address the shell hands to the browser: "http://" or "https://", in
// any case of letters.
bool IsWebAddress(LPCWSTR file) {
    for (const char16_t* scheme : {u"http://", u"https://"}) {
        const int length = lstrlenW(scheme);
        if (lstrlenW(file) >= length && CompareStringOrdinal(file, length, scheme, length, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

void Keep(const ShellExecuteRequest& request) {
    std::lock_guard lock(TheRequests().lock);
    TheRequests().list.push_back(request);
}

std::u16string SystemFolder(UINT (WINAPI *query)(LPWSTR, UINT)) {
    WCHAR folder[MAX_PATH];
    const UINT length = query(folder, MAX_PATH);
    return length && length < MAX_PATH ? std::u16string(folder) : std::u16string();
}

}  // namespace

std::vector<ShellExecuteRequest> ShellExecuteRequests() {
    std::lock_guard lock(TheRequests().lock);
    return TheRequests().list;
}

void ClearShellExecuteRequests() {
    std::lock_guard lock(TheRequests().lock);
    TheRequests().list.clear();
}

}  // namespace w32

HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                               LPCWSTR lpDirectory, INT nShowCmd) {
    using namespace w32;
    if (!lpFile || !*lpFile) return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    const std::u16string verb = lpOperation ? lpOperation : u"";
    if (!verb.empty() && lstrcmpiW(verb.c_str(), u"open") != 0 && lstrcmpiW(verb.c_str(), u"runas") != 0)
        return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);

    if (IsWebAddress(lpFile)) {
        ShellExecuteRequest request;
        request.window = hwnd;
        request.verb = verb;
        request.file = lpFile;
        request.path = lpFile;
        request.parameters = lpParameters ? lpParameters : u"";
        request.directory = lpDirectory ? lpDirectory : u"";
        request.show = nShowCmd;
        Keep(request);
        RecordShellRequest({u"ShellExecuteW", verb.empty() ? u"open" : verb, request.path, request.parameters,
                            request.directory});
        SetLastError(ERROR_SUCCESS);
        return kStarted;
    }

    std::u16string directory;
    if (lpDirectory && *lpDirectory) {
        directory = FullPath(lpDirectory);
        if (!IsFolder(directory)) return Fail(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
    } else {
        WCHAR current[MAX_PATH];
        const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
        if (length && length < MAX_PATH) directory = current;
    }

    std::u16string found;
    if (IsBareName(lpFile)) {
        for (const std::u16string& folder :
             {directory, SystemFolder(GetSystemDirectoryW), SystemFolder(GetWindowsDirectoryW)}) {
            if (folder.empty()) continue;
            std::u16string candidate = WithProgramExtension(Join(folder, lpFile));
            if (!candidate.empty() && IsFile(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.empty()) return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    } else {
        std::u16string candidate =
            WithProgramExtension(PathIsRelativeW(lpFile) ? Join(directory, lpFile) : FullPath(lpFile));
        if (!IsFile(candidate)) {
            const bool folderThere = PathRemoveFileSpecW(candidate.data()) && IsFolder(candidate.c_str());
            return folderThere ? Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND) : Fail(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
        }
        found = FullPath(candidate);
    }

    ShellExecuteRequest request;
    request.window = hwnd;
    request.verb = verb;
    request.file = lpFile;
    request.path = found;
    request.parameters = lpParameters ? lpParameters : u"";
    request.directory = directory;
    request.show = nShowCmd;
    Keep(request);
    if (IsMachineProgram(found)) {
        std::u16string commandLine = u"\"" + found + u"\"";
        if (!request.parameters.empty()) commandLine += u" " + request.parameters;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = WORD(nShowCmd);
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(found.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            directory.empty() ? nullptr : directory.c_str(), &startup, &started))
            return ShellAnswerOf(GetLastError());
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    } else {
        RecordShellRequest({u"ShellExecuteW", verb.empty() ? u"open" : verb, found, request.parameters, directory});
    }
    SetLastError(ERROR_SUCCESS);
    return kStarted;
}
