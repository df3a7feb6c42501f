// The machine's services: the database the service control manager keeps,
// and the state each service is in.
//
// A service is a key below HKLM\SYSTEM\CurrentControlSet\Services, as on
// Windows: Type, Start (2 automatic, 3 on demand, 4 disabled), ImagePath,
// DisplayName and DependOnService (the services it needs running). Deleting
// the key deletes the service.
//
// What a service is doing is the machine's own record, kept in the registry
// too so that every process of the machine sees the same and a service
// stays as it was left when the machine is opened again: below
// HKLM\SYSTEM\CurrentControlSet\Control\ServiceState\<name> the values
//   State       the SERVICE_* state: stopped, start pending, running, stop
//               pending, and for a service that pauses pause pending, paused
//               and continue pending
//   Since       when the pending phase began (FILETIME on the machine clock)
//   Starts      how often it was started (a new run of the service each time)
// and how the service behaves when asked, which a test may change:
//   StartTime, StopTime   milliseconds its start and stop take (0: at once)
//   WaitHint              the wait hint it reports while pending
//   CheckPointInterval    milliseconds between advances of its check point
//   StartFails            1: it stops again at the end of its start
//   AcceptsStop           0: it refuses SERVICE_CONTROL_STOP
//   AcceptsPause          1: it takes SERVICE_CONTROL_PAUSE and _CONTINUE
//   PauseTime             milliseconds its pause and its continue take
// A pending state moves on the machine clock: its check point counts up from
// 1, one step each CheckPointInterval, and once its time has passed the
// service is running (or stopped, or paused). The move is made by whoever
// looks next, and noted in the machine's activity record (activity.h) at
// the tick it was due, as every change of state is.
// A virtual clock starts at the same moment in every opening of the machine
// and every process: a phase that began later than the clock now shows
// began on another such clock, and counts as over.
//
// A new machine has the services a program of this system meets: RpcSs
// (running, never stops), Spooler (needs RpcSs; the print spooler, whose
// running state the spooler functions follow), Fax (needs Spooler, stopped)
// and stisvc (the still-image service, running).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "minwindef.h"

namespace w32 {

// SERVICE_* states and start types.
constexpr DWORD kServiceStopped = 1;
constexpr DWORD kServiceStartPending = 2;
constexpr DWORD kServiceStopPending = 3;
constexpr DWORD kServiceRunning = 4;
constexpr DWORD kServiceContinuePending = 5;
constexpr DWORD kServicePausePending = 6;
constexpr DWORD kServicePaused = 7;
constexpr DWORD kServiceAutoStart = 2;
constexpr DWORD kServiceDemandStart = 3;
constexpr DWORD kServiceDisabled = 4;

struct ServiceDefinition {
    std::u16string name;
    std::u16string displayName;
    DWORD type = 0x10;  // SERVICE_WIN32_OWN_PROCESS
    DWORD start = kServiceDemandStart;
    std::u16string imagePath;
    std::vector<std::u16string> dependencies;
    bool running = false;
    DWORD startTime = 0;
    DWORD stopTime = 0;
    DWORD waitHint = 0;
    DWORD checkPointInterval = 0;
    bool startFails = false;
    bool acceptsStop = true;
    bool acceptsPause = false;
    DWORD pauseTime = 0;
};

// A service's status now (the pending state moved on the clock first).
struct ServiceStatusNow {
    DWORD type = 0;
    DWORD state = kServiceStopped;
    DWORD controlsAccepted = 0;
    DWORD exitCode = 0;
    DWORD checkPoint = 0;
    DWORD waitHint = 0;
    DWORD processId = 0;
    DWORD starts = 0;
};

// The services of the current machine. Names are compared without regard to
// case; each function returns ERROR_SUCCESS or the Win32 error a service
// control function reports.
namespace services {

// Finds a service; `name` gets the spelling of its key.
DWORD Find(std::u16string_view wanted, std::u16string& name);
DWORD Status(std::u16string_view name, ServiceStatusNow& status);
DWORD DisplayName(std::u16string_view name, std::u16string& displayName);
// ERROR_SERVICE_DISABLED, ERROR_SERVICE_ALREADY_RUNNING (also while
// pending), ERROR_SERVICE_DEPENDENCY_FAIL (a service it needs is missing or
// disabled). Services it needs that are stopped are started first.
DWORD Start(std::u16string_view name);
// ERROR_SERVICE_NOT_ACTIVE, ERROR_SERVICE_CANNOT_ACCEPT_CTRL (pending),
// ERROR_INVALID_SERVICE_CONTROL (it does not stop),
// ERROR_DEPENDENT_SERVICES_RUNNING (a service that needs it is active). A
// paused service stops as a running one does.
DWORD Stop(std::u16string_view name);
// Pausing a running service and continuing a paused one: ERROR_SERVICE_NOT_ACTIVE
// (stopped), ERROR_SERVICE_CANNOT_ACCEPT_CTRL (pending),
// ERROR_INVALID_SERVICE_CONTROL (it does not pause). Pausing a paused
// service, or continuing a running one, changes nothing and succeeds.
DWORD Pause(std::u16string_view name);
DWORD Continue(std::u16string_view name);
// The services that need this one, directly or through others, in the order
// they can be stopped (those that need the others first), with their status.
struct Dependant {
    std::u16string name;
    std::u16string displayName;
    ServiceStatusNow status;
};
DWORD Dependants(std::u16string_view name, std::vector<Dependant>& dependants);

// For tests and the layer: adds (or replaces) a service in its given state.
void Add(const ServiceDefinition& service);
// Puts a service at once into the running or the stopped state, as a test
// (or the spooler's own switch) wants it.
void Force(std::u16string_view name, bool running);

}  // namespace services
}  // namespace w32
