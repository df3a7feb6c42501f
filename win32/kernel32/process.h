// Process handles: what OpenProcess, CreateProcessW and GetCurrentProcess
// give, for the calls that look at or end a process (here and in psapi).
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "kernel32/waitable.h"
#include "machine/processes.h"

namespace w32 {

class ProcessObject final : public WaitableObject {
public:
    // The calling process itself.
    static std::shared_ptr<ProcessObject> Self(DWORD access);
    // A process of the machine as its record says.
    static std::shared_ptr<ProcessObject> Of(std::unique_ptr<ProcessRecordFile> record, DWORD access, bool child);
    // A program that ran within this process and has ended.
    static std::shared_ptr<ProcessObject> Finished(DWORD id, const std::u16string& image, DWORD exitCode);

    DWORD Id() const { return id_; }
    DWORD Access() const { return access_; }
    bool IsSelf() const { return self_; }
    std::u16string Image() const;
    bool Ended() const;
    // STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    // Ends it (not the caller itself) with that code; an error when it had ended.
    DWORD Terminate(DWORD code);

    bool IsSignalled(DWORD) const override { return Ended(); }
    bool MayBeWaitedFor() const override { return (access_ & SYNCHRONIZE) != 0; }
    bool PollsOtherProcesses() const override { return record_ != nullptr; }
    bool WaitsForOtherProcess() const override { return !Ended(); }
    void OnLastHandleClosed() override;

private:
    ProcessObject() = default;
    // A child of this process that has ended is reaped here, and, if it
    // ended without writing its exit code (a signal), the code is written.
    void Reap(bool wait) const;

    DWORD id_ = 0;
    DWORD access_ = 0;
    bool self_ = false;
    bool child_ = false;
    bool finished_ = false;  // ran within this process
    DWORD finishedCode_ = 0;
    std::u16string image_;
    std::unique_ptr<ProcessRecordFile> record_;
    mutable std::atomic<bool> ended_{false};
    mutable std::atomic<bool> reaped_{false};
};

// The process behind a handle (GetCurrentProcess() too), if it holds all of
// `rights`: null with ERROR_INVALID_HANDLE or ERROR_ACCESS_DENIED set.
std::shared_ptr<ProcessObject> LookupProcess(HANDLE handle, DWORD rights);

// The exit code of a process that a signal ended, as Windows reports one
// that ended the same way.
DWORD ExitCodeOfSignal(int signal);

}  // namespace w32
