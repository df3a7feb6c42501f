// Events: manual-reset ones stay signalled until reset; auto-reset ones let
// exactly one wait through and reset themselves as it takes them (of two
// processes waiting, the one whose take comes first).
#include <mutex>

#include "kernel32/namedobject.h"

namespace w32 {
namespace {

class EventObject final : public NamedObject {
public:
    bool IsSignalled(DWORD) const override { return Atomic(State().value).load() != 0; }
    bool Acquire(DWORD threadId) override {
        bool abandoned = false;
        TryAcquire(threadId, abandoned);
        return false;
    }
    bool TryAcquire(DWORD, bool& abandoned) override {
        abandoned = false;
        if (State().manualReset) return IsSignalled(0);
        uint32_t signalled = 1;
        return Atomic(State().value).compare_exchange_strong(signalled, 0);
    }
    void Unacquire(DWORD) override {
        if (!State().manualReset) Set(true);
    }
    DWORD Signal(DWORD) override {
        Set(true);
        return ERROR_SUCCESS;
    }
    // With the wait lock held.
    void Set(bool signalled) {
        Atomic(State().value).store(signalled ? 1 : 0);
        if (signalled) Clock::NotifyAll();
    }
};

std::shared_ptr<NamedObject> MakeEvent() { return std::make_shared<EventObject>(); }

BOOL SetState(HANDLE handle, bool signalled) {
    auto event = LookupHandleAs<EventObject>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(Clock::Mutex());
    event->Set(signalled);
    return TRUE;
}

}  // namespace
}  // namespace w32

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
    return w32::CreateNamedObject(lpName, w32::SyncType::Event, w32::MakeEvent, [&](w32::SyncState& state) {
        state.manualReset = bManualReset ? 1 : 0;
        state.value = bInitialState ? 1 : 0;
    });
}

HANDLE WINAPI OpenEventW(DWORD, BOOL, LPCWSTR lpName) {
    return w32::OpenNamedObject(lpName, w32::SyncType::Event, w32::MakeEvent);
}

BOOL WINAPI SetEvent(HANDLE hEvent) { return w32::SetState(hEvent, true); }

BOOL WINAPI ResetEvent(HANDLE hEvent) { return w32::SetState(hEvent, false); }
