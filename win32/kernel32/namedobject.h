// Events, mutexes and semaphores, and their name space. On a machine with a
// folder the name space is the machine's, shared by every process that uses
// it (sharedobjects.h); on a machine without one it is the process's own.
// "Global\" and "Local\" both lead to it; names compare with regard to case.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kernel32/syncstate.h"
#include "kernel32/waitable.h"

namespace w32 {

class SharedObjectFile;
class MachinePresence;

class NamedObject : public WaitableObject {
public:
    NamedObject();
    ~NamedObject() override;

    // The object's state: its own, or the mapping that the machine's
    // processes share. Changed with the wait lock held (and atomically, for
    // the other processes).
    SyncState& State() const { return *state_; }
    bool IsShared() const { return shared_ != nullptr; }

    bool PollsOtherProcesses() const override { return IsShared(); }
    bool WaitsForOtherProcess() const override;
    // The name goes with the last handle.
    void OnLastHandleClosed() override;

private:
    friend HANDLE CreateNamedObject(LPCWSTR, SyncType, const std::function<std::shared_ptr<NamedObject>()>&,
                                    const std::function<void(SyncState&)>&, bool*);
    friend HANDLE OpenNamedObject(LPCWSTR, SyncType, const std::function<std::shared_ptr<NamedObject>()>&);
    SyncState own_{};
    SyncState* state_ = &own_;
    std::unique_ptr<SharedObjectFile> shared_;
    std::shared_ptr<MachinePresence> presence_;  // of the machine whose object it is
    std::u16string key_;  // in the process's table of names; empty for an unnamed object
};

// Makes a new object of the type `make` returns and lays out its state with
// `layOut` (its type is set already), or, when `name` is taken by one of the
// same type, gives a new handle to that one (`created`, when given, tells
// which). Sets the last error as the Create functions do: ERROR_SUCCESS,
// ERROR_ALREADY_EXISTS, or on failure ERROR_INVALID_HANDLE (a name of
// another type) or ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME,
// ERROR_FILENAME_EXCED_RANGE (a bad name).
HANDLE CreateNamedObject(LPCWSTR name, SyncType type, const std::function<std::shared_ptr<NamedObject>()>& make,
                         const std::function<void(SyncState&)>& layOut, bool* created = nullptr);
// A new handle to the object of that name and type (made by `make` when this
// process has none yet), or null with ERROR_INVALID_PARAMETER (no name),
// ERROR_FILE_NOT_FOUND (none), ERROR_INVALID_HANDLE (another type) or a
// bad-name error.
HANDLE OpenNamedObject(LPCWSTR name, SyncType type, const std::function<std::shared_ptr<NamedObject>()>& make);

}  // namespace w32
