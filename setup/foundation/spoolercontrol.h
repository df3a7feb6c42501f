// The print spooler service as driver removal drives it: found settled,
// started, stopped (with the services that need it) and paused again, each
// wait sleeping the spooler's wait hint on the machine clock, at least a
// little each time and never longer than half a minute in all.
#pragma once
#include <windows.h>
#include <winsvc.h>

#include <string>
#include <vector>

namespace foundation {

class SpoolerControl {
public:
    SpoolerControl() = default;
    ~SpoolerControl();
    SpoolerControl(const SpoolerControl&) = delete;
    SpoolerControl& operator=(const SpoolerControl&) = delete;

    // Opens the service manager and the service "spooler"; false when
    // either cannot be opened.
    bool Open();
    // The spooler's state once it is no longer pending (or the wait is
    // over); 0 when its status cannot be read.
    DWORD Settle();
    // Brings the spooler to running: true when it runs (or is paused) at
    // the end.
    bool Start();
    // Stops the spooler and, before it, the services that need it and run;
    // true when it is stopped at the end. Those services start again with
    // StartDependants.
    bool Stop();
    void StartDependants();
    // Pauses the spooler again; true when it is paused at the end.
    bool Pause();

private:
    bool Query(SERVICE_STATUS& status);
    // Waits while `service` is pending; its last state, or 0 when a query
    // failed.
    DWORD WaitWhilePending(SC_HANDLE service, SERVICE_STATUS& status);

    SC_HANDLE manager_ = nullptr;
    SC_HANDLE spooler_ = nullptr;
    std::vector<std::u16string> stoppedDependants_;
};

}  // namespace foundation
