// Objects a thread can wait for (threads, events, mutexes, semaphores,
// processes and whatever other module of the layer adds): their state is
// guarded by the process-wide wait lock, Clock::Mutex(), and whoever changes
// it calls Clock::NotifyAll() before letting go of the lock. An object that
// another process can change too (a named object of a machine with a
// folder, a process) says so, and waits for it poll (machine/clock.h); its
// state is then changed atomically, and taking it can fail when another
// process took it first.
#pragma once
#include <memory>

#include "kernel32/handles.h"
#include "machine/clock.h"

namespace w32 {

class WaitableObject : public KernelObject {
public:
    // Both with the wait lock held. Whether `threadId` could take the object
    // now; this must not change anything (it also answers for other threads).
    virtual bool IsSignalled(DWORD threadId) const = 0;
    // Takes the object for `threadId` (resets an auto-reset event, counts a
    // semaphore down, owns a mutex). True when the object was a mutex whose
    // owner ended without releasing it.
    virtual bool Acquire(DWORD threadId) {
        (void)threadId;
        return false;
    }
    // Takes the object if it can be taken now; false when another process
    // took it first. `abandoned` as Acquire returns it.
    virtual bool TryAcquire(DWORD threadId, bool& abandoned) {
        abandoned = Acquire(threadId);
        return true;
    }
    // Gives back one take, for a wait for all that could not take them all.
    virtual void Unacquire(DWORD threadId) { (void)threadId; }
    // Whether the handle's rights let a thread wait for it (SYNCHRONIZE); a
    // wait fails with ERROR_ACCESS_DENIED otherwise.
    virtual bool MayBeWaitedFor() const { return true; }
    // Whether another process can change the object: a wait for it polls.
    virtual bool PollsOtherProcesses() const { return false; }
    // Whether another process may change it now: a wait for it is then not
    // idle. Follows the rules of IsSignalled.
    virtual bool WaitsForOtherProcess() const { return false; }
    // With the wait lock held: what SignalObjectAndWait does to the object
    // (sets an event, releases a mutex, releases one count of a semaphore).
    // Returns ERROR_SUCCESS or the Win32 error of the refusal.
    virtual DWORD Signal(DWORD threadId) {
        (void)threadId;
        return ERROR_INVALID_HANDLE;
    }
};

// The waitable object behind a handle, with GetCurrentThread() and
// GetCurrentProcess() as objects that never signal (the caller cannot
// outlive itself). Null when the handle is not open or not waitable.
std::shared_ptr<WaitableObject> LookupWaitable(HANDLE handle);

// The clock of the current machine.
Clock& CurrentClock();

}  // namespace w32
