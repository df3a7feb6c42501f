// The still-image service "stisvc", which holds scanner files open while
// they are replaced or deleted: stopped with the services that depend on it,
// started again, and required running for a multifunction model. Every wait
// sleeps on the machine clock and is bounded.
#include <windows.h>
#include <winsvc.h>

#include "setup/foundation/systemops.h"

#include <memory>

namespace {

constexpr WCHAR kStillImage[] = u"stisvc";
// What StopStiService spends at most, from the start of the call.
constexpr DWORD kStopBudget = 3000;
// A service that gives no wait hint is looked at again after this long.
constexpr DWORD kShortestSleep = 100;
// However a start goes on reporting progress, it is not waited for longer.
constexpr DWORD kLongestStart = 120000;

// Closes a service or manager handle when it goes.
struct ServiceHandle {
    SC_HANDLE handle;
    explicit ServiceHandle(SC_HANDLE h) : handle(h) {}
    ~ServiceHandle() {
        if (handle) CloseServiceHandle(handle);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    explicit operator bool() const { return handle != nullptr; }
};

bool QueryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) {
    DWORD needed = 0;
    return QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<LPBYTE>(&status), sizeof(status),
                                &needed) != FALSE;
}

// Sleeps the wait hint (at least a little) without passing the deadline;
// false once the deadline has passed.
bool SleepWithin(DWORD waitHint, DWORD start, DWORD budget) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= budget) return false;
    DWORD sleep = waitHint < kShortestSleep ? kShortestSleep : waitHint;
    if (sleep > budget - spent) sleep = budget - spent;
    Sleep(sleep);
    return true;
}

// Waits until the service is stopped; false on a failed query or when the
// budget is spent first.
bool WaitStopped(SC_HANDLE service, SERVICE_STATUS_PROCESS& status, DWORD start) {
    while (status.dwCurrentState != SERVICE_STOPPED) {
        if (!SleepWithin(status.dwWaitHint, start, kStopBudget) || !QueryStatus(service, status)) return false;
    }
    return true;
}

// Stops the running services that need the service, deepest first (the
// order the list comes in), adding each stopped one to `stopped`.
bool StopDependents(SC_HANDLE manager, SC_HANDLE service, DWORD start, StoppedServices& stopped) {
    DWORD needed = 0, count = 0;
    if (EnumDependentServicesW(service, SERVICE_ACTIVE, nullptr, 0, &needed, &count)) return true;  // none
    if (GetLastError() != ERROR_MORE_DATA || needed == 0) return false;
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
    auto* dependents = reinterpret_cast<LPENUM_SERVICE_STATUSW>(buffer.get());
    if (!EnumDependentServicesW(service, SERVICE_ACTIVE, dependents, needed, &needed, &count)) return false;
    for (DWORD i = 0; i < count; ++i) {
        ServiceHandle dependent(OpenServiceW(manager, dependents[i].lpServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS));
        if (!dependent) return false;
        SERVICE_STATUS_PROCESS status{};
        if (!ControlService(dependent.handle, SERVICE_CONTROL_STOP, reinterpret_cast<LPSERVICE_STATUS>(&status)))
            return false;
        stopped.emplace_back(dependents[i].lpServiceName);
        if (!WaitStopped(dependent.handle, status, start)) return false;
    }
    return true;
}

// Waits while a start reports progress: a check point that does not move
// for longer than the wait hint ends the wait, as does the longest start.
void WaitWhileStarting(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) {
    const DWORD begun = GetTickCount();
    DWORD lastProgress = begun, checkPoint = status.dwCheckPoint;
    while (status.dwCurrentState == SERVICE_START_PENDING) {
        DWORD sleep = status.dwWaitHint / 10;
        sleep = sleep < 1000 ? 1000 : sleep > 10000 ? 10000 : sleep;
        Sleep(sleep);
        if (!QueryStatus(service, status)) return;
        const DWORD now = GetTickCount();
        if (status.dwCheckPoint > checkPoint) {
            lastProgress = now;
            checkPoint = status.dwCheckPoint;
        } else if (now - lastProgress > status.dwWaitHint) {
            return;
        }
        if (now - begun > kLongestStart) return;
    }
}

// Starts again the services that were stopped with "stisvc", those that
// need fewest first; one that runs already, or no longer exists, is passed
// over.
void StartStopped(SC_HANDLE manager, const StoppedServices& stopped) {
    for (auto name = stopped.rbegin(); name != stopped.rend(); ++name) {
        ServiceHandle service(OpenServiceW(manager, name->c_str(), SERVICE_START | SERVICE_QUERY_STATUS));
        if (!service || !StartServiceW(service.handle, 0, nullptr)) continue;
        SERVICE_STATUS_PROCESS status{};
        if (QueryStatus(service.handle, status)) WaitWhileStarting(service.handle, status);
    }
}

}  // namespace

BOOL StopStiService(StoppedServices& stopped) {
    const DWORD start = GetTickCount();
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return FALSE;
    ServiceHandle service(
        OpenServiceW(manager.handle, kStillImage, SERVICE_STOP | SERVICE_QUERY_STATUS | SERVICE_ENUMERATE_DEPENDENTS));
    SERVICE_STATUS_PROCESS status{};
    if (!service || !QueryStatus(service.handle, status) || status.dwCurrentState == SERVICE_STOPPED) return FALSE;
    if (status.dwCurrentState == SERVICE_STOP_PENDING) {
        WaitStopped(service.handle, status, start);
        return FALSE;
    }
    if (!StopDependents(manager.handle, service.handle, start, stopped)) return FALSE;
    if (!ControlService(service.handle, SERVICE_CONTROL_STOP, reinterpret_cast<LPSERVICE_STATUS>(&status)))
        return FALSE;
    WaitStopped(service.handle, status, start);
    return FALSE;
}

BOOL StartStiService(const StoppedServices& stopped) {
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return FALSE;
    ServiceHandle service(OpenServiceW(manager.handle, kStillImage, SERVICE_ALL_ACCESS));
    if (!service) return FALSE;
    if (!StartServiceW(service.handle, 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) return FALSE;
    SERVICE_STATUS_PROCESS status{};
    if (!QueryStatus(service.handle, status)) return FALSE;
    WaitWhileStarting(service.handle, status);
    if (status.dwCurrentState != SERVICE_RUNNING) return FALSE;
    // Starting the service does not start what needs it: what the stop took
    // down is brought back, or the services that need it stay stopped.
    StartStopped(manager.handle, stopped);
    return TRUE;
}

int EnsureStiServiceRunning() {
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, GENERIC_EXECUTE));
    if (!manager) return 1;
    ServiceHandle service(OpenServiceW(manager.handle, kStillImage, SERVICE_START | SERVICE_STOP | SERVICE_QUERY_STATUS));
    if (!service) return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? 0 : 1;
    SERVICE_STATUS_PROCESS status{};
    if (!QueryStatus(service.handle, status)) return 1;
    if (status.dwCurrentState == SERVICE_STOPPED) {
        if (!StartServiceW(service.handle, 0, nullptr)) return GetLastError() == ERROR_SERVICE_DISABLED ? 0 : 1;
        if (QueryStatus(service.handle, status)) WaitWhileStarting(service.handle, status);
    }
    return 1;
}
