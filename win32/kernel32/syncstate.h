// The state of an event, mutex or semaphore, in 64 bytes that either the
// object itself holds or, for a named object of a machine with a folder,
// the file that every process with a handle to it maps (sharedobjects.h).
// Its changing fields are read and written as atomics, so that processes
// that share the state need no lock to take and release the object.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace w32 {

enum class SyncType : uint32_t { None = 0, Mutex = 1, Event = 2, Semaphore = 3 };

struct SyncState {
    uint32_t magic;        // kSyncMagic once laid out
    SyncType type;
    uint32_t manualReset;  // an event's kind
    int32_t maximum;       // a semaphore's maximum count
    uint32_t value;        // atomic: an event's signal (0 or 1), a semaphore's count
    uint32_t recursion;    // a mutex's takes by its owner; only the owner touches it
    uint64_t owner;        // atomic: a mutex's owner, MutexOwner(); 0 when free
    uint64_t ownerStart;   // atomic: its owner process's start (hostprocess.h); 0 while it changes hands
    uint32_t abandoned;    // atomic: the last owner ended without releasing it
    uint32_t nameLength;   // of a shared object: the UTF-16 units of its name, which follows the state
    char reserved[16];
};
static_assert(sizeof(SyncState) == 64);

constexpr uint32_t kSyncMagic = 0x4F4D4154;  // "TAMO"

template <class T>
std::atomic_ref<T> Atomic(T& field) {
    return std::atomic_ref<T>(field);
}

// A mutex owner: a process of the host and a thread of the layer in it.
inline uint64_t MutexOwner(uint32_t processId, DWORD threadId) { return (uint64_t(processId) << 32) | threadId; }
inline uint32_t OwnerProcess(uint64_t owner) { return uint32_t(owner >> 32); }

}  // namespace w32
