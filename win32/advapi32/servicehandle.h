// The handles of the service control manager: one to the manager, one per
// opened service, each with the rights it was opened with. They are the
// manager's own (CloseServiceHandle), not kernel handles.
#pragma once
#include <windows.h>
#include <winsvc.h>

#include <memory>
#include <string>

namespace w32::scm {

struct ServiceObject {
    bool manager = false;
    DWORD access = 0;
    std::u16string name;  // a service's key name; empty for the manager
};

// Finds a handle of the right kind: ERROR_INVALID_HANDLE otherwise.
std::shared_ptr<ServiceObject> FindService(SC_HANDLE handle);
// A service handle holding `rights`: ERROR_INVALID_HANDLE or ERROR_ACCESS_DENIED otherwise.
std::shared_ptr<ServiceObject> ServiceWithRights(SC_HANDLE handle, DWORD rights);

}  // namespace w32::scm
