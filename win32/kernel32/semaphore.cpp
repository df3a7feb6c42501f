// Semaphores: a count between zero and a maximum; a wait takes one.
#include <mutex>

#include "kernel32/namedobject.h"

namespace w32 {
namespace {

class SemaphoreObject final : public NamedObject {
public:
    // The count lives in the shared state, so every handle to the same name sees the same value.
    bool IsSignalled(DWORD) const override { return Count().load() > 0; }
    // Takes one if the count allows and returns false whatever TryAcquire found.
    bool Acquire(DWORD threadId) override {
        bool abandoned = false;
        TryAcquire(threadId, abandoned);
        return false;
    }
    // A failed compare_exchange_weak reloads count, and the loop retries until it takes one or
    // sees zero.
    bool TryAcquire(DWORD, bool& abandoned) override {
        abandoned = false;
        uint32_t count = Count().load();
        while (count > 0)
            if (Count().compare_exchange_weak(count, count - 1)) return true;
        return false;
    }
    // Putting back a count taken earlier is a release of one.
    void Unacquire(DWORD) override { Release(1, nullptr); }

    DWORD Signal(DWORD) override { return Release(1, nullptr); }
    // With the wait lock held. The count stays as it was when it would pass
    // the maximum.
    DWORD Release(LONG releaseCount, LPLONG previousCount) {
        // Comparing with maximum - count avoids an overflowing sum. For example, with maximum 5,
        // count 3 and a release of 3, 3 > 2 gives ERROR_TOO_MANY_POSTS and the count stays 3.
        const uint32_t maximum = uint32_t(State().maximum);
        uint32_t count = Count().load();
        do {
            if (uint32_t(releaseCount) > maximum - count) return ERROR_TOO_MANY_POSTS;
        } while (!Count().compare_exchange_weak(count, count + uint32_t(releaseCount)));
        // The previous count is the value the successful exchange replaced.
        if (previousCount) *previousCount = LONG(count);
        // Wakes waiters so they can take the new counts.
        Clock::NotifyAll();
        return ERROR_SUCCESS;
    }

private:
    // Reads and updates the state's value atomically.
    std::atomic_ref<uint32_t> Count() const { return Atomic(State().value); }
};

std::shared_ptr<NamedObject> MakeSemaphore() { return std::make_shared<SemaphoreObject>(); }

}  // namespace
}  // namespace w32

HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
    // The maximum must be positive and the initial count must lie between 0 and the maximum.
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Opening an existing semaphore by name keeps its count and maximum.
    return w32::CreateNamedObject(lpName, w32::SyncType::Semaphore, w32::MakeSemaphore, [&](w32::SyncState& state) {
        state.value = uint32_t(lInitialCount);
        state.maximum = lMaximumCount;
    });
}

HANDLE WINAPI OpenSemaphoreW(DWORD, BOOL, LPCWSTR lpName) {
    return w32::OpenNamedObject(lpName, w32::SyncType::Semaphore, w32::MakeSemaphore);
}

BOOL WINAPI ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
    auto semaphore = w32::LookupHandleAs<w32::SemaphoreObject>(hSemaphore);
    if (!semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A count of zero or less is refused before the lock is taken.
    if (lReleaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Release must run with the wait lock held.
    std::lock_guard lock(w32::Clock::Mutex());
    if (DWORD error = semaphore->Release(lReleaseCount, lpPreviousCount)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
