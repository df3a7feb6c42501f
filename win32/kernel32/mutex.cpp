// Mutexes: owned by one thread at a time, which may take it again (each take
// needs a release). When the owner ends without releasing it, the mutex is
// abandoned: the next wait takes it and returns WAIT_ABANDONED. An owner in
// another process (a named mutex of a machine with a folder) has ended
// when its process has: the next wait then takes it from that process.
#include "kernel32/mutex.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "kernel32/namedobject.h"
#include "kernel32/thread.h"
#include "machine/hostprocess.h"

namespace w32 {
namespace {

class MutexObject;

// The mutexes the thread owns (each once, however often it took it). Only
// the owning thread touches its list, always with the wait lock held.
struct OwnedMutexes {
    std::vector<std::shared_ptr<MutexObject>> list;
    ~OwnedMutexes() {
        if (list.empty()) return;
        std::lock_guard lock(Clock::Mutex());
        AbandonMutexesOfCurrentThread();
    }
};
thread_local OwnedMutexes tOwned;

uint64_t Me(DWORD threadId) { return MutexOwner(uint32_t(OwnProcessId()), threadId); }

class MutexObject final : public NamedObject, public std::enable_shared_from_this<MutexObject> {
public:
    // An owner in another process whose process has ended. The owner's
    // start is written just after it took the mutex (and cleared just before
    // it lets it go): without it, the owner has ended only when no process
    // of its id is left, so that one that died between taking the mutex and
    // writing its start does not hold it for ever.
    bool OwnerEnded(uint64_t owner) const {
        if (owner == 0 || OwnerProcess(owner) == uint32_t(OwnProcessId())) return false;
        const uint64_t start = Atomic(State().ownerStart).load();
        const pid_t process = pid_t(OwnerProcess(owner));
        if (start == 0) return HostProcessStart(process) == 0;
        return !HostProcessRuns(process, start);
    }

    bool IsSignalled(DWORD threadId) const override {
        const uint64_t owner = Atomic(State().owner).load();
        return owner == 0 || owner == Me(threadId) || OwnerEnded(owner);
    }

    bool Acquire(DWORD threadId) override {
        bool abandoned = false;
        TryAcquire(threadId, abandoned);
        return abandoned;
    }

    bool TryAcquire(DWORD threadId, bool& abandoned) override {
        SyncState& state = State();
        const uint64_t me = Me(threadId);
        uint64_t owner = Atomic(state.owner).load();
        abandoned = false;
        if (owner == me) {
            ++state.recursion;
            return true;
        }
        const bool ended = OwnerEnded(owner);
        if (owner != 0 && !ended) return false;
        if (!Atomic(state.owner).compare_exchange_strong(owner, me)) return false;
        Atomic(state.ownerStart).store(OwnProcessStart());
        state.recursion = 1;
        abandoned = Atomic(state.abandoned).exchange(0) != 0 || ended;
        tOwned.list.push_back(shared_from_this());
        return true;
    }

    void Unacquire(DWORD threadId) override { Signal(threadId); }

    DWORD Signal(DWORD threadId) override {
        SyncState& state = State();
        if (Atomic(state.owner).load() != Me(threadId)) return ERROR_NOT_OWNER;
        if (--state.recursion > 0) return ERROR_SUCCESS;
        Free(false);
        auto& list = tOwned.list;
        list.erase(std::find(list.begin(), list.end(), shared_from_this()));
        Clock::NotifyAll();
        return ERROR_SUCCESS;
    }

    // The owner ended.
    void Abandon() { Free(true); }

private:
    void Free(bool abandoned) {
        SyncState& state = State();
        state.recursion = 0;
        Atomic(state.abandoned).store(abandoned ? 1 : 0);
        Atomic(state.ownerStart).store(0);
        Atomic(state.owner).store(0);
    }
};

std::shared_ptr<NamedObject> MakeMutex() { return std::make_shared<MutexObject>(); }

}  // namespace

void AbandonMutexesOfCurrentThread() {
    auto owned = std::move(tOwned.list);
    tOwned.list.clear();
    for (auto& mutex : owned) mutex->Abandon();
    if (!owned.empty()) Clock::NotifyAll();
}

}  // namespace w32

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
    // The caller owns only a mutex it made: opening an existing one by name
    // ignores bInitialOwner.
    bool created = false;
    const DWORD threadId = w32::CurrentThreadId();
    HANDLE handle = w32::CreateNamedObject(
        lpName, w32::SyncType::Mutex, w32::MakeMutex,
        [&](w32::SyncState& state) {
            if (!bInitialOwner) return;
            state.owner = w32::Me(threadId);
            state.ownerStart = w32::OwnProcessStart();
            state.recursion = 1;
        },
        &created);
    if (handle && created && bInitialOwner) {
        const DWORD error = GetLastError();
        std::lock_guard lock(w32::Clock::Mutex());
        w32::tOwned.list.push_back(w32::LookupHandleAs<w32::MutexObject>(handle));
        SetLastError(error);
    }
    return handle;
}

HANDLE WINAPI OpenMutexW(DWORD, BOOL, LPCWSTR lpName) {
    return w32::OpenNamedObject(lpName, w32::SyncType::Mutex, w32::MakeMutex);
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
    auto mutex = w32::LookupHandleAs<w32::MutexObject>(hMutex);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(w32::Clock::Mutex());
    if (DWORD error = mutex->Signal(w32::CurrentThreadId())) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
