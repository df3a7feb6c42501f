// The registry shared by the processes of one machine.
//
// Each process keeps its own tree (the handles it gave out point into it),
// and the hive files are the registry all of them share. The file
// <machine>/registry/lock, mapped by every process of the machine, holds a
// lock and two counts of the times HKLM and HKU were written. The outermost
// Batch of a process takes the lock (the registry's mutex already keeps the
// threads of one process to one batch at a time) and reads the counts: a
// count that moved on since this process last looked means another process
// wrote that hive, which is then read again and merged into the live tree
// by name:
//
//   - a key that is gone from the file is deleted here too (a handle to it
//     then fails with ERROR_KEY_DELETED, as on Windows);
//   - a key new in the file is added;
//   - a key in both takes the file's values, class and last-write time, and
//     its subkeys are merged the same way;
//   - volatile keys, which no hive holds, stay as they are.
//
// A batch that wrote a hive counts it before it lets the lock go.
//
// The lock is a robust process-shared mutex in the mapping: taking and
// leaving it costs no system call while no other process holds it, so a
// registry call costs hardly more than in a process alone (the print path
// makes several a page), and a hive is read again only after another
// process wrote it. A process that dies holding the lock lets it go; the
// next taker then reads both hives again, not knowing what was written.
//
// A key that another process deleted and made again under the same name is
// the same key here: a handle to it stays valid, where on Windows it would
// refer to the deleted key.
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "machine/debuglog.h"
#include "machine/machine.h"
#include "machine/registry.h"
#include "machine/registryhive.h"

namespace w32 {

namespace {

constexpr const char* kLockFile = "lock";
constexpr char kMagic[8] = {'T', 'A', 'M', 'R', 'E', 'G', 'L', '1'};

}  // namespace

// The lock file's layout. It is laid out afresh (with the machine's making
// lock held, so that no process can be starting to use it) when it is new or
// of another layout, and whenever no other process uses the machine: a lock
// left taken in the file by a process of a host that went down, or in a
// copy of the folder, names a thread the kernel does not know, which would
// otherwise keep every later process waiting for it.
struct Registry::SharedBlock {
    char magic[8];
    uint64_t counts[2];  // read and written through atomic_ref
    char reserved[40];
    alignas(64) pthread_mutex_t lock;
};

void Registry::OpenShared(const std::filesystem::path& folder, bool alone) {
    const auto path = folder / kLockFile;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw MachineError("cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat info {};
    const bool fresh = fstat(fd, &info) != 0 || size_t(info.st_size) != sizeof(SharedBlock);
    if (fresh && ftruncate(fd, sizeof(SharedBlock)) != 0) {
        const int error = errno;
        close(fd);
        throw MachineError("cannot size " + path.string() + ": " + std::strerror(error));
    }
    void* mapping = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int error = errno;
    close(fd);
    if (mapping == MAP_FAILED) throw MachineError("cannot map " + path.string() + ": " + std::strerror(error));
    auto* block = static_cast<SharedBlock*>(mapping);
    if (fresh || alone || std::memcmp(block->magic, kMagic, sizeof(kMagic)) != 0) {
        std::memset(block, 0, sizeof(SharedBlock));
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        pthread_mutex_init(&block->lock, &attributes);
        pthread_mutexattr_destroy(&attributes);
        std::memcpy(block->magic, kMagic, sizeof(kMagic));
    }
    shared_ = block;
}

void Registry::CloseShared() {
    if (shared_) munmap(shared_, sizeof(SharedBlock));
    shared_ = nullptr;
}

void Registry::LockShared() {
    if (!shared_) return;
    const int result = pthread_mutex_lock(&shared_->lock);
    if (result == EOWNERDEAD) {
        pthread_mutex_consistent(&shared_->lock);
        // Whatever the dead process wrote, its counts may not say.
        seenGeneration_[0] = seenGeneration_[1] = ~uint64_t(0);
    }
}

void Registry::UnlockShared() {
    if (shared_) pthread_mutex_unlock(&shared_->lock);
}

void Registry::ReadGenerations() {
    for (int i = 0; i < 2; ++i) generation_[i] = std::atomic_ref<uint64_t>(shared_->counts[i]).load();
}

void Registry::BeginShared() {
    if (!shared_) return;
    LockShared();
    ReadGenerations();
    generationMoved_ = false;
    for (int i = 0; i < 2; ++i) {
        if (generation_[i] != seenGeneration_[i] && loaded_ && ReloadHive(i)) seenGeneration_[i] = generation_[i];
    }
}

void Registry::EndShared() {
    if (!shared_) return;
    if (generationMoved_) {
        for (int i = 0; i < 2; ++i) {
            std::atomic_ref<uint64_t>(shared_->counts[i]).store(generation_[i]);
            seenGeneration_[i] = generation_[i];
        }
        generationMoved_ = false;
    }
    UnlockShared();
}

bool Registry::ReloadHive(int index) {
    HiveFile& file = files_[index];
    std::ifstream in(file.path, std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return false;
    auto fresh = NewRoot(index == 0 ? RegistryHive::Machine : RegistryHive::Users);
    try {
        DecodeHive(image, file.path.string(), fresh);
    } catch (const MachineError& e) {
        DebugLogAppend(std::string("Registry: another process's hive cannot be read: ") + e.what() + "\n");
        return false;
    }
    MergeKey(roots_[index], *fresh);
    // The file is the registry now; changes this process could not write
    // (whose calls reported ERROR_REGISTRY_IO_FAILED) are gone.
    file.dirty = false;
    file.failed = false;
    return true;
}

void Registry::MergeKey(const RegistryKeyPtr& live, RegistryKey& fresh) {
    live->name_ = fresh.name_.empty() ? live->name_ : fresh.name_;
    live->className_ = std::move(fresh.className_);
    live->lastWrite_ = fresh.lastWrite_;
    live->values_.swap(fresh.values_);

    bool changed = false;
    std::vector<std::u16string> gone;
    for (const auto& [folded, child] : live->subkeys_) {
        if (child->volatile_) continue;
        auto match = fresh.subkeys_.find(folded);
        if (match == fresh.subkeys_.end()) {
            gone.push_back(folded);
            continue;
        }
        MergeKey(child, *match->second);
        fresh.subkeys_.erase(match);
    }
    for (const auto& folded : gone) {
        auto it = live->subkeys_.find(folded);
        RegistryKeyPtr child = it->second;
        live->subkeys_.erase(it);
        MarkDeleted(child);
        changed = true;
    }
    // What is left of the file's subkeys is new here (unless this process
    // has a volatile key of that name, which stays).
    for (const auto& [folded, child] : fresh.subkeys_) {
        if (live->subkeys_.find(folded) != live->subkeys_.end()) continue;
        child->parent_ = live;
        live->subkeys_.insert({folded, child});
        changed = true;
    }
    if (changed) ++live->subkeyGeneration_;
}

}  // namespace w32
