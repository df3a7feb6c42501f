// Process handles and what is done with them: OpenProcess opens a process of
// the machine by its id, with the rights asked for (every process of the
// machine runs as its one user, so any right is granted); a handle is
// signalled when its process has ended; GetExitCodeProcess gives STILL_ACTIVE
// until then, and the code the process ended with after; TerminateProcess
// writes the code it is given into the process's record and ends the
// process at once.
//
// A process that this one started is a child of this one on the host, which
// this process reaps (as the host wants) once it has ended: whichever of its
// handles sees it end first, or, when the last is closed while it runs, a
// thread that waits for it. A child that ended without writing its code (a
// signal ended it) gets the code Windows reports for a process that ended
// that way.
#include "kernel32/process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kernel32/exithook.h"
#include "machine/hostprocess.h"
#include "machine/machine.h"

namespace w32 {

namespace {

constexpr ULONG_PTR kCurrentProcessPseudo = ULONG_PTR(-1);
constexpr DWORD kIdleProcessId = 0;
constexpr DWORD kSystemProcessId = 4;

// The rights a request stands for.
DWORD MapProcessAccess(DWORD access) {
    if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) access |= PROCESS_ALL_ACCESS;
    if (access & GENERIC_READ) access |= PROCESS_VM_READ | PROCESS_QUERY_INFORMATION;
    if (access & GENERIC_WRITE) access |= PROCESS_VM_WRITE | PROCESS_VM_OPERATION | PROCESS_CREATE_THREAD;
    if (access & GENERIC_EXECUTE) access |= SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE;
    // The full query right includes the limited one.
    if (access & PROCESS_QUERY_INFORMATION) access |= PROCESS_QUERY_LIMITED_INFORMATION;
    return access & ~(GENERIC_ALL | MAXIMUM_ALLOWED | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE);
}

// The code a child's wait status gives when it did not write one.
DWORD CodeOfStatus(int status) {
    if (WIFEXITED(status)) return DWORD(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return ExitCodeOfSignal(WTERMSIG(status));
    return 1;
}

// A process writes its exit code into its record as it ends through
// ExitProcess or the exit hook.
const bool gExitObserved = (SetExitObserver([](UINT code) { RecordOwnExitCode(code); }), true);

HANDLE FailHandle(DWORD error) {
    SetLastError(error);
    return nullptr;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

DWORD ExitCodeOfSignal(int signal) {
    switch (signal) {
        case SIGSEGV:
        case SIGBUS: return 0xC0000005;  // an access violation
        case SIGILL: return 0xC000001D;  // an illegal instruction
        case SIGFPE: return 0xC0000094;  // a division by zero
        case SIGABRT: return 3;          // abort()
        default: return 1;
    }
}

std::shared_ptr<ProcessObject> ProcessObject::Self(DWORD access) {
    std::shared_ptr<ProcessObject> object(new ProcessObject);
    object->id_ = DWORD(OwnProcessId());
    object->access_ = MapProcessAccess(access);
    object->self_ = true;
    return object;
}

std::shared_ptr<ProcessObject> ProcessObject::Of(std::unique_ptr<ProcessRecordFile> record, DWORD access,
                                                 bool child) {
    std::shared_ptr<ProcessObject> object(new ProcessObject);
    object->id_ = record->Record().id;
    object->access_ = MapProcessAccess(access);
    object->child_ = child;
    object->image_ = record->Record().image;
    object->record_ = std::move(record);
    return object;
}

std::shared_ptr<ProcessObject> ProcessObject::Finished(DWORD id, const std::u16string& image, DWORD exitCode) {
    std::shared_ptr<ProcessObject> object(new ProcessObject);
    object->id_ = id;
    object->access_ = MapProcessAccess(PROCESS_ALL_ACCESS);
    object->finished_ = true;
    object->finishedCode_ = exitCode;
    object->image_ = image;
    object->ended_ = true;
    return object;
}

std::u16string ProcessObject::Image() const { return self_ ? Machine::Current().ProgramPath() : image_; }

bool ProcessObject::Ended() const {
    if (ended_) return true;
    if (self_ || !record_ || record_->Runs()) return false;
    ended_ = true;
    Reap(false);
    return true;
}

void ProcessObject::Reap(bool wait) const {
    if (!child_ || reaped_) return;
    // A child that let go of its record is ending: it is reaped within moments.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait ? 200 : 0);
    for (;;) {
        int status = 0;
        const pid_t reaped = waitpid(pid_t(id_), &status, WNOHANG);
        if (reaped == pid_t(id_)) {
            if (record_->ExitCode() == kStillActive) record_->WriteExitCode(CodeOfStatus(status));
            reaped_ = true;
            return;
        }
        if (reaped < 0) {  // reaped elsewhere
            reaped_ = true;
            return;
        }
        if (std::chrono::steady_clock::now() >= end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

DWORD ProcessObject::ExitCode() const {
    if (finished_) return finishedCode_;
    if (!Ended()) return kStillActive;
    Reap(true);
    const DWORD code = record_->ExitCode();
    // A process that ended without a word of its code (a signal from
    // outside the machine ended it).
    return code == kStillActive ? 1 : code;
}

DWORD ProcessObject::Terminate(DWORD code) {
    if (Ended()) return ERROR_ACCESS_DENIED;
    record_->WriteExitCode(code);
    if (HostProcessRuns(pid_t(id_), record_->Record().hostStart) && kill(pid_t(id_), SIGKILL) != 0 && errno != ESRCH)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

void ProcessObject::OnLastHandleClosed() {
    if (!child_ || reaped_ || !record_) return;
    // Nobody will look at it any more: a thread waits for it to end.
    const pid_t pid = pid_t(id_);
    const int fd = record_->Duplicate();
    std::thread([pid, fd] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && fd >= 0) {
            uint32_t code = kStillActive;
            if (pread(fd, &code, sizeof(code), 8) == ssize_t(sizeof(code)) && code == kStillActive) {
                code = CodeOfStatus(status);
                (void)!pwrite(fd, &code, sizeof(code), 8);
            }
        }
        if (fd >= 0) close(fd);
    }).detach();
    reaped_ = true;
}

std::shared_ptr<ProcessObject> LookupProcess(HANDLE handle, DWORD rights) {
    std::shared_ptr<ProcessObject> process;
    if (reinterpret_cast<ULONG_PTR>(handle) == kCurrentProcessPseudo) {
        process = ProcessObject::Self(PROCESS_ALL_ACCESS);
    } else {
        process = LookupHandleAs<ProcessObject>(handle);
    }
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if ((process->Access() & rights) != rights) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return process;
}

}  // namespace w32

HANDLE WINAPI OpenProcess(DWORD dwDesiredAccess, BOOL, DWORD dwProcessId) {
    using namespace w32;
    if (dwProcessId == kIdleProcessId) return FailHandle(ERROR_INVALID_PARAMETER);
    if (dwProcessId == kSystemProcessId) return FailHandle(ERROR_ACCESS_DENIED);
    if (dwProcessId == DWORD(OwnProcessId())) return InsertHandle(ProcessObject::Self(dwDesiredAccess));
    auto record = ProcessRecordFile::Open(Machine::Current().Folder(), dwProcessId);
    if (!record || !record->Runs()) return FailHandle(ERROR_INVALID_PARAMETER);
    const bool child = record->Record().parentId == DWORD(OwnProcessId());
    return InsertHandle(ProcessObject::Of(std::move(record), dwDesiredAccess, child));
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    auto process = w32::LookupProcess(hProcess, PROCESS_TERMINATE);
    if (!process) return FALSE;
    if (process->IsSelf()) w32::EndProcess(uExitCode);
    if (DWORD error = process->Terminate(uExitCode)) return w32::Fail(error);
    return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    auto process = w32::LookupProcess(hProcess, 0);
    if (!process) return FALSE;
    if (!(process->Access() & PROCESS_QUERY_LIMITED_INFORMATION)) return w32::Fail(ERROR_ACCESS_DENIED);
    if (!lpExitCode) return w32::Fail(ERROR_NOACCESS);
    *lpExitCode = process->IsSelf() ? w32::kStillActive : process->ExitCode();
    return TRUE;
}

DWORD WINAPI GetProcessId(HANDLE Process) {
    auto process = w32::LookupProcess(Process, 0);
    if (!process) return 0;
    if (!(process->Access() & PROCESS_QUERY_LIMITED_INFORMATION)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return process->Id();
}
