/*
 * Maps the state of each named event, mutex or semaphore into a file under the machine's objects
 * folder, so that processes sharing the machine share one state. Open hashes the name to pick the
 * file and takes an exclusive lock on the folder's lock file. While holding it, Open asks whether
 * any other open file description holds a read lock on the object's file. If none does, the file's
 * contents are a leftover: a create truncates and lays it out again, and a plain open deletes it.
 * Otherwise the size, magic, name and type must all match. Each successful Open leaves a
 * whole-file read lock on its own descriptor, and the destructor deletes the file under the same
 * folder lock once no other holder remains.
 */
#include "kernel32/sharedobjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace w32 {

namespace {

constexpr const char* kFolder = "objects";
constexpr const char* kLockFile = ".lock";

// The file of a name: a 64-bit FNV-1a hash of its UTF-16 units.
std::string FileName(std::u16string_view name) {
    // FNV-1a 64-bit offset basis; the multiplier below is its 64-bit prime.
    uint64_t hash = 14695981039346656037ull;
    for (char16_t unit : name) {
        // Low byte first, then high byte, so u'A' (0x0041) feeds 0x41 then 0x00 and the file name
        // does not depend on host byte order.
        for (int shift = 0; shift < 16; shift += 8) {
            hash ^= uint8_t(unit >> shift);
            hash *= 1099511628211ull;
        }
    }
    char text[17];
    // Always 16 zero-padded hex digits, which fill text[17] with its terminator. Two names whose
    // hashes collide share a file, and Open's stored-name comparison turns the second one away.
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Any errno not listed here, ENOENT included, becomes ERROR_GEN_FAILURE, so callers that need a
// different code for a missing file check ENOENT themselves.
DWORD HostError(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOSPC: return ERROR_DISK_FULL;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_GEN_FAILURE;
    }
}

struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // A start and length of 0 cover the whole file, however far it grows. An l_pid of 0 is what
    // open-file-description lock calls require.
    lock.l_len = 0;
    lock.l_pid = 0;
    return lock;
}

// Whether a process other than the caller holds a read lock on the file.
// In doubt (the query fails), another does.
bool HeldElsewhere(int fd) {
    // Probing with a write lock reports any read lock that conflicts. This includes one held by a
    // separate open of the file in this same process, but not the lock held by this descriptor.
    struct flock probe = WholeFile(F_WRLCK);
    // When the query fails, the file counts as live: Open checks its contents instead of resetting
    // it, and the destructor leaves the file in place.
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return true;
    return probe.l_type != F_UNLCK;
}

// Holds objects/.lock for a create, an open or a last close.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& path) {
        // The first user creates the lock file. Closing the descriptor in the destructor releases
        // the flock.
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) return;
        // Blocks until the lock is exclusive, and retries when a signal interrupts the wait.
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

DWORD SharedObjectFile::Open(const std::filesystem::path& machineFolder, std::u16string_view name, SyncType type,
                             const std::function<void(SyncState&)>* layOut, std::unique_ptr<SharedObjectFile>& file,
                             bool& created) {
    // Cleared first, so every failing return reports that nothing was created.
    created = false;
    const std::filesystem::path folder = machineFolder / kFolder;
    std::error_code ec;
    if (layOut) std::filesystem::create_directory(folder, ec);  // never the machine's own folder again
    std::unique_ptr<SharedObjectFile> object(new SharedObjectFile);
    object->path_ = folder / FileName(name);
    object->lockPath_ = folder / kLockFile;
    // A plain open of a name with no file stops here, without taking the folder lock or creating
    // the lock file.
    if (!layOut && !std::filesystem::exists(object->path_, ec)) return ERROR_FILE_NOT_FOUND;

    FolderLock lock(object->lockPath_);
    if (!lock.Held()) return layOut ? HostError(errno) : DWORD(ERROR_FILE_NOT_FOUND);
    object->fd_ = open(object->path_.c_str(), O_RDWR | O_CLOEXEC | (layOut ? O_CREAT : 0), 0644);
    // ENOENT here means the file was removed between the existence check and taking the lock, for
    // example by another process's last close.
    if (object->fd_ < 0) return errno == ENOENT ? DWORD(ERROR_FILE_NOT_FOUND) : HostError(errno);
    const bool live = HeldElsewhere(object->fd_);
    // For example, a 2-unit name gives 64 + 2 * 2 = 68 bytes. A live file of any other length
    // belongs to a name of a different length.
    const size_t size = sizeof(SyncState) + name.size() * sizeof(char16_t);
    if (!live) {
        // No process has it open: whatever the file holds is no object.
        if (!layOut) {
            unlink(object->path_.c_str());
            return ERROR_FILE_NOT_FOUND;
        }
        // Truncating to 0 first discards stale bytes, so the regrown file reads as zeros and its
        // magic stays unset until the layout finishes.
        if (ftruncate(object->fd_, 0) != 0 || ftruncate(object->fd_, off_t(size)) != 0) return HostError(errno);
    } else {
        struct stat info {};
        if (fstat(object->fd_, &info) != 0 || size_t(info.st_size) != size) return ERROR_INVALID_HANDLE;
    }
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, object->fd_, 0);
    if (mapping == MAP_FAILED) return HostError(errno);
    object->state_ = static_cast<SyncState*>(mapping);
    object->size_ = size;
    SyncState& state = *object->state_;
    // The name's UTF-16 units start right after the 64-byte state.
    auto* storedName = reinterpret_cast<char16_t*>(object->state_ + 1);
    if (!live) {
        state.type = type;
        state.nameLength = uint32_t(name.size());
        std::memcpy(storedName, name.data(), name.size() * sizeof(char16_t));
        (*layOut)(state);
        // Stored last, after layOut has run, so a state whose magic is set has been fully laid
        // out.
        Atomic(state.magic).store(kSyncMagic);
        created = true;
    } else if (Atomic(state.magic).load() != kSyncMagic || state.nameLength != name.size() ||
               std::memcmp(storedName, name.data(), name.size() * sizeof(char16_t)) != 0 || state.type != type) {
        return ERROR_INVALID_HANDLE;
    }
    struct flock hold = WholeFile(F_RDLCK);
    // Non-blocking. This read lock is what HeldElsewhere in later opens and closes counts as a
    // holder.
    if (fcntl(object->fd_, F_OFD_SETLK, &hold) != 0) return HostError(errno);
    // The caller gets the object only on success; on every earlier return, the unique_ptr destroys
    // the partly built object.
    file = std::move(object);
    return ERROR_SUCCESS;
}

SharedObjectFile::~SharedObjectFile() {
    if (state_) munmap(state_, size_);
    // fd_ is negative only when Open failed before opening the object's file.
    if (fd_ < 0) return;
    // state_ is set only once the file is mapped, that is, after it was laid out or verified.
    if (state_) {
        // The last process to let go removes the file.
        FolderLock lock(lockPath_);
        // The check runs before close, so this descriptor's own read lock is still in place.
        // Because that lock does not conflict, only other holders keep the file. If the folder
        // lock cannot be taken, the file is left in place.
        if (lock.Held() && !HeldElsewhere(fd_)) unlink(path_.c_str());
        close(fd_);
        return;
    }
    // Closing the descriptor also releases any read lock it holds.
    close(fd_);
}

}  // namespace w32
