// Starting, stopping and pausing the print spooler service for driver
// removal, with bounded waits on the machine clock.
#include "setup/foundation/spoolercontrol.h"

#include <memory>

namespace foundation {
namespace {

// However long the spooler says it needs, a wait ends after this long.
constexpr ULONGLONG kLongestWait = 30000;
// A wait hint of 0 would have the status asked for without a pause.
constexpr DWORD kShortestSleep = 100;

bool IsPending(DWORD state) {
    return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_PAUSE_PENDING ||
           state == SERVICE_CONTINUE_PENDING;
}

bool QueryService(SC_HANDLE service, SERVICE_STATUS& status) { return QueryServiceStatus(service, &status) != FALSE; }

}  // namespace

SpoolerControl::~SpoolerControl() {
    if (spooler_) CloseServiceHandle(spooler_);
    if (manager_) CloseServiceHandle(manager_);
}

bool SpoolerControl::Open() {
    manager_ = OpenSCManagerW(nullptr, nullptr, GENERIC_EXECUTE);
    if (!manager_) return false;
    spooler_ = OpenServiceW(manager_, u"spooler",
                            SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP | SERVICE_PAUSE_CONTINUE |
                                SERVICE_ENUMERATE_DEPENDENTS);
    return spooler_ != nullptr;
}

bool SpoolerControl::Query(SERVICE_STATUS& status) { return QueryService(spooler_, status); }

DWORD SpoolerControl::WaitWhilePending(SC_HANDLE service, SERVICE_STATUS& status) {
    const ULONGLONG start = GetTickCount64();
    while (IsPending(status.dwCurrentState)) {
        const ULONGLONG spent = GetTickCount64() - start;
        if (spent >= kLongestWait) break;
        ULONGLONG sleep = status.dwWaitHint < kShortestSleep ? kShortestSleep : status.dwWaitHint;
        if (sleep > kLongestWait - spent) sleep = kLongestWait - spent;
        Sleep(DWORD(sleep));
        if (!QueryService(service, status)) return 0;
    }
    return status.dwCurrentState;
}

DWORD SpoolerControl::Settle() {
    SERVICE_STATUS status{};
    if (!Query(status)) return 0;
    return WaitWhilePending(spooler_, status);
}

bool SpoolerControl::Start() {
    const DWORD state = Settle();
    if (state == SERVICE_RUNNING || state == SERVICE_PAUSED) return true;
    // Still pending after the longest wait: not ours to force. A status that
    // could not be read does not keep a spooler we stopped from starting.
    if (state != SERVICE_STOPPED && state != 0) return false;
    if (!StartServiceW(spooler_, 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) return false;
    SERVICE_STATUS status{};
    if (!Query(status)) return false;
    const DWORD now = WaitWhilePending(spooler_, status);
    return now == SERVICE_RUNNING || now == SERVICE_PAUSED;
}

bool SpoolerControl::Stop() {
    // The services that need the spooler (the fax service) stop first.
    DWORD needed = 0, count = 0;
    if (!EnumDependentServicesW(spooler_, SERVICE_ACTIVE, nullptr, 0, &needed, &count) &&
        GetLastError() == ERROR_MORE_DATA && needed) {
        std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
        auto* dependants = reinterpret_cast<LPENUM_SERVICE_STATUSW>(buffer.get());
        if (!EnumDependentServicesW(spooler_, SERVICE_ACTIVE, dependants, needed, &needed, &count)) count = 0;
        for (DWORD i = 0; i < count; ++i) {
            SC_HANDLE dependant =
                OpenServiceW(manager_, dependants[i].lpServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS);
            if (!dependant) continue;
            SERVICE_STATUS status{};
            if (ControlService(dependant, SERVICE_CONTROL_STOP, &status)) {
                stoppedDependants_.insert(stoppedDependants_.begin(), dependants[i].lpServiceName);
                WaitWhilePending(dependant, status);
            }
            CloseServiceHandle(dependant);
        }
    }
    SERVICE_STATUS status{};
    if (!ControlService(spooler_, SERVICE_CONTROL_STOP, &status)) return false;
    return WaitWhilePending(spooler_, status) == SERVICE_STOPPED;
}

void SpoolerControl::StartDependants() {
    // In the reverse order of their stop: what they need first.
    for (const std::u16string& name : stoppedDependants_) {
        SC_HANDLE dependant = OpenServiceW(manager_, name.c_str(), SERVICE_START | SERVICE_QUERY_STATUS);
        if (!dependant) continue;
        SERVICE_STATUS status{};
        if (StartServiceW(dependant, 0, nullptr) && QueryService(dependant, status)) WaitWhilePending(dependant, status);
        CloseServiceHandle(dependant);
    }
    stoppedDependants_.clear();
}

bool SpoolerControl::Pause() {
    SERVICE_STATUS status{};
    if (!ControlService(spooler_, SERVICE_CONTROL_PAUSE, &status)) return false;
    return WaitWhilePending(spooler_, status) == SERVICE_PAUSED;
}

}  // namespace foundation
