// A service's status, starting, stopping, pausing and continuing it, and
// the services that need it, over the machine's service database
// (machine/services.h): states that move on the machine clock, with wait
// hints and check points while pending. ControlService gives the status back
// whether it took the control or refused it as the service's state demands.
#include <windows.h>
#include <winsvc.h>

#include <cstring>

#include "advapi32/servicehandle.h"
#include "machine/services.h"

namespace {

using w32::ServiceStatusNow;

// Only the status fields of the service database are copied. The service-specific exit code is
// always 0.
void Fill(const ServiceStatusNow& now, SERVICE_STATUS& status) {
    status.dwServiceType = now.type;
    status.dwCurrentState = now.state;
    status.dwControlsAccepted = now.controlsAccepted;
    status.dwWin32ExitCode = now.exitCode;
    status.dwServiceSpecificExitCode = 0;
    status.dwCheckPoint = now.checkPoint;
    status.dwWaitHint = now.waitHint;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

using namespace w32;

BOOL WINAPI QueryServiceStatus(SC_HANDLE hService, LPSERVICE_STATUS lpServiceStatus) {
    // A handle that is bad or lacks the right returns FALSE here, before the output pointer is
    // checked.
    auto service = scm::ServiceWithRights(hService, SERVICE_QUERY_STATUS);
    if (!service) return FALSE;
    if (!lpServiceStatus) return Fail(ERROR_INVALID_ADDRESS);
    ServiceStatusNow now;
    if (DWORD error = services::Status(service->name, now)) return Fail(error);
    Fill(now, *lpServiceStatus);
    return TRUE;
}

BOOL WINAPI QueryServiceStatusEx(SC_HANDLE hService, SC_STATUS_TYPE InfoLevel, LPBYTE lpBuffer, DWORD cbBufSize,
                                 LPDWORD pcbBytesNeeded) {
    auto service = scm::ServiceWithRights(hService, SERVICE_QUERY_STATUS);
    if (!service) return FALSE;
    // Checks run in this order: level, then the size pointer, then the buffer. Only the buffer
    // check reports a needed size.
    if (InfoLevel != SC_STATUS_PROCESS_INFO) return Fail(ERROR_INVALID_LEVEL);
    if (!pcbBytesNeeded) return Fail(ERROR_INVALID_ADDRESS);
    if (!lpBuffer || cbBufSize < sizeof(SERVICE_STATUS_PROCESS)) {
        *pcbBytesNeeded = sizeof(SERVICE_STATUS_PROCESS);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    ServiceStatusNow now;
    if (DWORD error = services::Status(service->name, now)) return Fail(error);
    SERVICE_STATUS_PROCESS status{};
    SERVICE_STATUS basic{};
    Fill(now, basic);
    // SERVICE_STATUS_PROCESS begins with SERVICE_STATUS's fields in the same order, so copying
    // basic fills them. The result is copied into the byte buffer with memcpy, so lpBuffer need
    // not be aligned.
    std::memcpy(&status, &basic, sizeof(basic));
    status.dwProcessId = now.processId;
    status.dwServiceFlags = 0;
    std::memcpy(lpBuffer, &status, sizeof(status));
    return TRUE;
}

// The service's arguments are ignored.
BOOL WINAPI StartServiceW(SC_HANDLE hService, DWORD, LPCWSTR*) {
    auto service = scm::ServiceWithRights(hService, SERVICE_START);
    if (!service) return FALSE;
    if (DWORD error = services::Start(service->name)) return Fail(error);
    return TRUE;
}

BOOL WINAPI ControlService(SC_HANDLE hService, DWORD dwControl, LPSERVICE_STATUS lpServiceStatus) {
    // The access right depends on the control, so an unknown control fails before the handle is
    // checked at all.
    DWORD right = 0;
    switch (dwControl) {
        case SERVICE_CONTROL_STOP: right = SERVICE_STOP; break;
        case SERVICE_CONTROL_PAUSE:
        case SERVICE_CONTROL_CONTINUE: right = SERVICE_PAUSE_CONTINUE; break;
        case SERVICE_CONTROL_INTERROGATE: right = SERVICE_INTERROGATE; break;
        case SERVICE_CONTROL_SHUTDOWN: return Fail(ERROR_INVALID_PARAMETER);  // only the system sends it
        default:
            // Only codes from 128 to 255 are user-defined controls.
            if (dwControl < 128 || dwControl > 255) return Fail(ERROR_INVALID_PARAMETER);
            right = SERVICE_USER_DEFINED_CONTROL;
    }
    auto service = scm::ServiceWithRights(hService, right);
    if (!service) return FALSE;
    if (!lpServiceStatus) return Fail(ERROR_INVALID_ADDRESS);
    DWORD error = ERROR_SUCCESS;
    ServiceStatusNow now;
    // This first read confirms that the service exists and gives the state that the custom and
    // interrogate branches test.
    if (DWORD missing = services::Status(service->name, now)) return Fail(missing);
    if (dwControl == SERVICE_CONTROL_STOP) {
        error = services::Stop(service->name);
    } else if (dwControl == SERVICE_CONTROL_PAUSE) {
        error = services::Pause(service->name);
    } else if (dwControl == SERVICE_CONTROL_CONTINUE) {
        error = services::Continue(service->name);
    } else if (dwControl != SERVICE_CONTROL_INTERROGATE) {
        // No service of this machine takes controls of its own.
        error = now.state == kServiceStopped ? ERROR_SERVICE_NOT_ACTIVE : ERROR_INVALID_SERVICE_CONTROL;
    } else if (now.state == kServiceStopped) {
        error = ERROR_SERVICE_NOT_ACTIVE;
    }
    // The status is given back whether the control was taken or refused.
    if (error == ERROR_SUCCESS || error == ERROR_SERVICE_NOT_ACTIVE || error == ERROR_SERVICE_CANNOT_ACCEPT_CTRL ||
        error == ERROR_INVALID_SERVICE_CONTROL) {
        // The status is read again after the action, so a pending state or check point that the
        // control caused is what the caller sees.
        if (DWORD missing = services::Status(service->name, now)) return Fail(missing);
        Fill(now, *lpServiceStatus);
    }
    // On a refusal the status is already filled in, yet the call still returns FALSE with the
    // error.
    if (error) return Fail(error);
    return TRUE;
}

BOOL WINAPI EnumDependentServicesW(SC_HANDLE hService, DWORD dwServiceState, LPENUM_SERVICE_STATUSW lpServices,
                                   DWORD cbBufSize, LPDWORD pcbBytesNeeded, LPDWORD lpServicesReturned) {
    auto service = scm::ServiceWithRights(hService, SERVICE_ENUMERATE_DEPENDENTS);
    if (!service) return FALSE;
    if (!pcbBytesNeeded || !lpServicesReturned) return Fail(ERROR_INVALID_ADDRESS);
    // The state filter must be nonzero and use only the SERVICE_STATE_ALL bits.
    if (dwServiceState == 0 || (dwServiceState & ~SERVICE_STATE_ALL)) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<services::Dependant> all;
    if (DWORD error = services::Dependants(service->name, all)) return Fail(error);
    std::vector<const services::Dependant*> listed;
    for (const auto& dependant : all) {
        // Any state except stopped counts as active, pending states included.
        const bool active = dependant.status.state != kServiceStopped;
        if ((active && (dwServiceState & SERVICE_ACTIVE)) || (!active && (dwServiceState & SERVICE_INACTIVE)))
            listed.push_back(&dependant);
    }
    // The entries first, then their names and display names.
    size_t needed = listed.size() * sizeof(ENUM_SERVICE_STATUSW);
    // Each name and display name is counted with its terminator. One dependant named "Abc" with
    // the display name "Abc Svc" adds (3 + 1 + 7 + 1) × 2 = 24 bytes to its entry.
    for (const auto* dependant : listed)
        needed += (dependant->name.size() + 1 + dependant->displayName.size() + 1) * sizeof(WCHAR);
    *lpServicesReturned = 0;
    // A null buffer is accepted when nothing is listed, and the call returns TRUE with zero
    // services.
    if (needed > cbBufSize || (!lpServices && needed > 0)) {
        *pcbBytesNeeded = DWORD(needed);
        return Fail(ERROR_MORE_DATA);
    }
    *pcbBytesNeeded = 0;
    // The strings start right after the array of entries, and each entry's name pointers point
    // into the caller's own buffer.
    auto* text = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(lpServices) + listed.size() * sizeof(ENUM_SERVICE_STATUSW));
    // Each string is copied with its terminator, and the write position moves past it.
    auto put = [&text](const std::u16string& value) {
        WCHAR* at = text;
        std::memcpy(at, value.c_str(), (value.size() + 1) * sizeof(WCHAR));
        text += value.size() + 1;
        return at;
    };
    for (size_t i = 0; i < listed.size(); ++i) {
        ENUM_SERVICE_STATUSW entry{};
        entry.lpServiceName = put(listed[i]->name);
        entry.lpDisplayName = put(listed[i]->displayName);
        Fill(listed[i]->status, entry.ServiceStatus);
        // Each finished entry is copied into the caller's array with memcpy.
        std::memcpy(&lpServices[i], &entry, sizeof(entry));
    }
    *lpServicesReturned = DWORD(listed.size());
    return TRUE;
}
