// Named events, mutexes and semaphores of a machine with a folder, shared
// by the processes that use the machine as those of one Windows session
// share them.
//
// Each named object is a file in <machine>/objects/, named by a hash of the
// object's name: the object's state (syncstate.h) followed by the name
// itself. Every process with a handle to the object maps the file and holds
// a read lock on it (an open-file-description lock, which the kernel lets
// go when the process ends however it ends). Creating and opening go
// through an exclusive lock of objects/.lock, under which a file that no
// process holds is no object any more: an open does not find it, a create
// lays it out afresh. So a name goes with the last handle to it, as on
// Windows. The last process to let go of an object removes its file.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kernel32/syncstate.h"

namespace w32 {

class SharedObjectFile {
public:
    // Opens the object `name` of `type` on the machine in `machineFolder`.
    // With `layOut`, an object that no process has open is made, laid out
    // by layOut (`created` set); without, it is ERROR_FILE_NOT_FOUND.
    // Gives 0, ERROR_INVALID_HANDLE for an object of another type (or a
    // name whose file another name holds), or the host's failure as a
    // Win32 error.
    static DWORD Open(const std::filesystem::path& machineFolder, std::u16string_view name, SyncType type,
                      const std::function<void(SyncState&)>* layOut, std::unique_ptr<SharedObjectFile>& file,
                      bool& created);

    ~SharedObjectFile();
    SharedObjectFile(const SharedObjectFile&) = delete;
    SharedObjectFile& operator=(const SharedObjectFile&) = delete;

    SyncState& State() const { return *state_; }

private:
    SharedObjectFile() = default;
    int fd_ = -1;
    SyncState* state_ = nullptr;
    size_t size_ = 0;
    std::filesystem::path path_;
    std::filesystem::path lockPath_;
};

}  // namespace w32
