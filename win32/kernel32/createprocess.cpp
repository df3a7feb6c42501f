// CreateProcessW: starts a program of the machine.
//
// The image is found as Windows finds it: lpApplicationName as given (a
// relative path from the current folder, no search, no extension added);
// else the command line's first word, in quotation marks or, unquoted, the
// shortest run of its blank-separated words that names a file. A name
// without a folder is looked for in the running program's folder, the
// current folder, the system folder, the Windows folder and the folders of
// the Path variable; ".exe" is added to a name without an extension. A
// missing file is ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when its folder
// is missing too), a working folder that is not one ERROR_DIRECTORY.
//
// What runs (machine/programimage.h): an image that names a host executable
// starts it as a host process with
//   - argv: the executable, then the command line's words after the first;
//   - the environment of this process, with the machine's folder, the image
//     path, the command line and the working folder (processes.h names the
//     variables) and the descriptors of the record and the presence on the
//     machine this process made for it (3 and 4);
//   - as standard input, output and error the host descriptors of
//     STARTUPINFOW's handles (STARTF_USESTDHANDLES with bInheritHandles),
//     else of this process's own standard handles; a handle without one
//     (null, invalid, not a stream) reads and writes nothing.
// rundll32 runs in this process (rundll32.h). Another image is not run: the
// request goes to the shell log and the call fails with ERROR_BAD_EXE_FORMAT.
#include <windows.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "kernel32/hoststream.h"
#include "kernel32/process.h"
#include "kernel32/rundll32.h"
#include "kernel32/thread.h"
#include "machine/commandwords.h"
#include "machine/hostprocess.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/processes.h"
#include "machine/programimage.h"
#include "machine/shelllog.h"
#include "machine/unicode.h"

extern char** environ;

namespace w32 {

namespace {

constexpr DWORD kRefusedFlags = CREATE_SUSPENDED | DEBUG_PROCESS | DEBUG_ONLY_THIS_PROCESS;
// Where a started program finds its record and its presence on the machine.
constexpr int kRecordDescriptor = 3;
constexpr int kPresenceDescriptor = 4;

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool HasFolderPart(std::u16string_view name) { return name.find_first_of(u"\\/:") != std::u16string_view::npos; }

bool HasExtension(std::u16string_view name) {
    const size_t slash = name.find_last_of(u"\\/");
    const size_t dot = name.rfind(u'.');
    return dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
}

// A file of the drive: its full path, or an error.
DWORD FindFile(const Machine& machine, const std::u16string& path, std::u16string& full, std::filesystem::path& host) {
    if (!machine.HasDrive()) return ERROR_PATH_NOT_FOUND;
    const std::u16string normalized = NormalizeWindowsPath(path, machine.WorkingDirectory());
    if (normalized.empty() || ClassifyPath(normalized) != PathKind::File) return ERROR_FILE_NOT_FOUND;
    const ResolvedPath resolved = ResolveOnDrive(machine.DriveRoot(), normalized);
    if (resolved.error) return resolved.error;
    std::error_code ec;
    if (!resolved.exists || !std::filesystem::is_regular_file(resolved.host, ec)) return ERROR_FILE_NOT_FOUND;
    full = resolved.windows;
    host = resolved.host;
    return ERROR_SUCCESS;
}

// A name looked for where Windows looks for a program.
DWORD SearchProgram(const Machine& machine, std::u16string name, std::u16string& full, std::filesystem::path& host) {
    if (!HasExtension(name)) name += u".exe";
    if (HasFolderPart(name)) return FindFile(machine, name, full, host);
    std::vector<std::u16string> folders = {machine.ProgramDirectory(), machine.WorkingDirectory(),
                                           machine.SystemDirectory(), machine.WindowsDirectory()};
    std::u16string path;
    if (machine.GetEnvironment(u"Path", path)) {
        for (size_t start = 0; start <= path.size();) {
            size_t end = path.find(u';', start);
            if (end == std::u16string::npos) end = path.size();
            if (end > start) folders.push_back(path.substr(start, end - start));
            start = end + 1;
        }
    }
    for (const auto& folder : folders) {
        if (FindFile(machine, folder + u"\\" + name, full, host) == ERROR_SUCCESS) return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

// The image a command line names.
DWORD ImageOfCommandLine(const Machine& machine, const std::u16string& line, std::u16string& full,
                         std::filesystem::path& host) {
    size_t start = 0;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t')) ++start;
    if (start < line.size() && line[start] == u'"') {
        const size_t end = line.find(u'"', start + 1);
        return SearchProgram(machine, line.substr(start + 1, end == std::u16string::npos ? end : end - start - 1),
                             full, host);
    }
    DWORD error = ERROR_FILE_NOT_FOUND;
    for (size_t end = start;;) {
        end = line.find_first_of(u" \t", end);
        const std::u16string candidate = line.substr(start, end == std::u16string::npos ? end : end - start);
        if (!candidate.empty()) {
            error = SearchProgram(machine, candidate, full, host);
            if (error == ERROR_SUCCESS || end == std::u16string::npos) return error;
        }
        if (end == std::u16string::npos) return error;
        ++end;
    }
}

// A handle's host descriptor, or -1.
int DescriptorOf(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return -1;
    auto stream = LookupHandleAs<IoObject>(handle);
    return stream ? stream->HostDescriptor() : -1;
}

std::vector<std::string> ChildEnvironment(const Machine& machine, const std::u16string& image,
                                          const std::u16string& commandLine, const std::u16string& directory) {
    const char* ours[] = {kMachineVariable, kProgramVariable, kCommandLineVariable, kDirectoryVariable,
                          kRecordVariable, kPresenceVariable};
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const char* name : ours) replaced = replaced || text.rfind(std::string(name) + "=", 0) == 0;
        if (!replaced) env.push_back(text);
    }
    env.push_back(std::string(kMachineVariable) + "=" + machine.Folder().string());
    env.push_back(std::string(kProgramVariable) + "=" + ToUtf8(image));
    env.push_back(std::string(kCommandLineVariable) + "=" + ToUtf8(commandLine));
    env.push_back(std::string(kDirectoryVariable) + "=" + ToUtf8(directory));
    env.push_back(std::string(kRecordVariable) + "=" + std::to_string(kRecordDescriptor));
    env.push_back(std::string(kPresenceVariable) + "=" + std::to_string(kPresenceDescriptor));
    return env;
}

// A read lock on machine.lock for the new process (machine.h's presence),
// on a descriptor above the ones the new process is given.
int PresenceFor(const Machine& machine) {
    const int fd = open((machine.Folder() / "machine.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    struct flock hold {};
    hold.l_type = F_RDLCK;
    hold.l_whence = SEEK_SET;
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    if (high < 0 || fcntl(high, F_OFD_SETLK, &hold) != 0) {
        if (high >= 0) close(high);
        return -1;
    }
    return high;
}

struct Started {
    std::shared_ptr<ProcessObject> process;
    std::shared_ptr<ProcessObject> thread;
    DWORD id = 0;
};

DWORD StartHost(Machine& machine, const std::string& executable, const std::u16string& image,
                const std::u16string& commandLine, const std::u16string& directory, const int stdFds[3],
                Started& started) {
    auto record = StartingRecord::Make(machine, image, commandLine);
    if (!record) return ERROR_ACCESS_DENIED;
    const int recordFd = fcntl(record->Descriptor(), F_DUPFD_CLOEXEC, 10);
    const int presenceFd = PresenceFor(machine);
    if (recordFd < 0 || presenceFd < 0) {
        if (recordFd >= 0) close(recordFd);
        if (presenceFd >= 0) close(presenceFd);
        return ERROR_NOT_ENOUGH_MEMORY;
    }

    std::vector<std::string> env = ChildEnvironment(machine, image, commandLine, directory);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{executable};
    const std::vector<std::u16string> split = SplitCommandLine(commandLine);
    for (size_t i = 1; i < split.size(); ++i) words.push_back(ToUtf8(split[i]));
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int i = 0; i < 3; ++i) {
        if (stdFds[i] >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdFds[i], i);
        else
            posix_spawn_file_actions_addopen(&actions, i, "/dev/null", O_RDWR, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, recordFd, kRecordDescriptor);
    posix_spawn_file_actions_adddup2(&actions, presenceFd, kPresenceDescriptor);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(recordFd);
    close(presenceFd);
    if (result != 0) return result == EACCES ? DWORD(ERROR_ACCESS_DENIED) : DWORD(ERROR_FILE_NOT_FOUND);

    record->Started(DWORD(pid), HostProcessStart(pid));
    // The handles' files are opened while this process still holds the
    // record too: a program that has ended already would otherwise leave it
    // unheld, and another process opening the machine could sweep it away
    // first.
    auto file = ProcessRecordFile::Open(machine.Folder(), DWORD(pid));
    auto threadFile = ProcessRecordFile::Open(machine.Folder(), DWORD(pid));
    record.reset();  // the new process alone holds its record now
    if (!file || !threadFile) {
        // No handle can be given: the program is ended, and reaped here.
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    started.id = DWORD(pid);
    started.process = ProcessObject::Of(std::move(file), PROCESS_ALL_ACCESS, true);
    started.thread = ProcessObject::Of(std::move(threadFile), PROCESS_ALL_ACCESS, false);
    return ERROR_SUCCESS;
}

}  // namespace
}  // namespace w32

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                           LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
    using namespace w32;
    if (!lpStartupInfo || !lpProcessInformation) return Fail(ERROR_NOACCESS);
    if ((!lpApplicationName || !*lpApplicationName) && (!lpCommandLine || !*lpCommandLine))
        return Fail(ERROR_PATH_NOT_FOUND);
    if ((dwCreationFlags & kRefusedFlags) || lpEnvironment) return Fail(ERROR_NOT_SUPPORTED);
    Machine& machine = Machine::Current();

    std::u16string image;
    std::filesystem::path host;
    const DWORD found = lpApplicationName && *lpApplicationName ? FindFile(machine, lpApplicationName, image, host)
                                                               : ImageOfCommandLine(machine, lpCommandLine, image, host);
    if (found) return Fail(found);
    const std::u16string commandLine = lpCommandLine && *lpCommandLine ? lpCommandLine : lpApplicationName;

    std::u16string directory = machine.WorkingDirectory();
    if (lpCurrentDirectory && *lpCurrentDirectory) {
        directory = NormalizeWindowsPath(lpCurrentDirectory, machine.WorkingDirectory());
        const ResolvedPath resolved = ResolveOnDrive(machine.DriveRoot(), directory);
        std::error_code ec;
        if (resolved.error || !resolved.exists || !std::filesystem::is_directory(resolved.host, ec))
            return Fail(ERROR_DIRECTORY);
        directory = resolved.windows;
    }

    Started started;
    const ProgramImage program = ReadProgramImage(host);
    if (program.kind == ProgramImage::Kind::Layer && program.target == kRundll32Program) {
        const DWORD code = RunRundll32(commandLine, lpStartupInfo);
        started.id = NewInProcessProgramId();
        started.process = ProcessObject::Finished(started.id, image, code);
        started.thread = ProcessObject::Finished(started.id, image, code);
    } else if (program.kind == ProgramImage::Kind::Host) {
        const bool given = (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES) && bInheritHandles;
        const HANDLE handles[3] = {
            given ? lpStartupInfo->hStdInput : GetStdHandle(STD_INPUT_HANDLE),
            given ? lpStartupInfo->hStdOutput : GetStdHandle(STD_OUTPUT_HANDLE),
            given ? lpStartupInfo->hStdError : GetStdHandle(STD_ERROR_HANDLE),
        };
        const int fds[3] = {DescriptorOf(handles[0]), DescriptorOf(handles[1]), DescriptorOf(handles[2])};
        if (DWORD error = StartHost(machine, program.target, image, commandLine, directory, fds, started))
            return Fail(error);
    } else {
        RecordShellRequest({u"CreateProcessW", u"", image, commandLine, directory});
        return Fail(ERROR_BAD_EXE_FORMAT);
    }
    lpProcessInformation->hProcess = InsertHandle(started.process);
    lpProcessInformation->hThread = InsertHandle(started.thread);
    lpProcessInformation->dwProcessId = started.id;
    lpProcessInformation->dwThreadId = kFirstThreadId;
    return TRUE;
}
