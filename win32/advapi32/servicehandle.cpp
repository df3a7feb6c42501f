// Opening the service control manager and its services (servicehandle.h).
// Connecting to the manager and reading a service's status and
// configuration are open to every user; starting, stopping, changing and
// creating services need an elevated administrator, as on Windows where
// only the Administrators group has those rights on the system's services.
#include "advapi32/servicehandle.h"

#include "kernel32/handletable.h"
#include "machine/accounts.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/services.h"

namespace w32::scm {

namespace {

HandleTable<ServiceObject> gTable(0x50000000);

constexpr DWORD kManagerRead = STANDARD_RIGHTS_READ | SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_QUERY_LOCK_STATUS;
constexpr DWORD kManagerWrite = STANDARD_RIGHTS_WRITE | SC_MANAGER_CREATE_SERVICE | SC_MANAGER_MODIFY_BOOT_CONFIG;
constexpr DWORD kManagerExecute = STANDARD_RIGHTS_EXECUTE | SC_MANAGER_CONNECT | SC_MANAGER_LOCK;
// What any user may have on the manager.
constexpr DWORD kManagerAnyone = kManagerRead | SC_MANAGER_CONNECT | SYNCHRONIZE;

constexpr DWORD kServiceRead =
    STANDARD_RIGHTS_READ | SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_INTERROGATE | SERVICE_ENUMERATE_DEPENDENTS;
constexpr DWORD kServiceWrite = STANDARD_RIGHTS_WRITE | SERVICE_CHANGE_CONFIG;
constexpr DWORD kServiceExecute =
    STANDARD_RIGHTS_EXECUTE | SERVICE_START | SERVICE_STOP | SERVICE_PAUSE_CONTINUE | SERVICE_USER_DEFINED_CONTROL;
// What any user may have on a service.
constexpr DWORD kServiceAnyone = kServiceRead | SYNCHRONIZE;

DWORD Map(DWORD access, DWORD read, DWORD write, DWORD execute, DWORD all) {
    if (access & GENERIC_READ) access |= read;
    if (access & GENERIC_WRITE) access |= write;
    if (access & GENERIC_EXECUTE) access |= execute;
    if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) access |= all;
    return access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

// The rights granted, or false when a right asked for is not the user's.
// MAXIMUM_ALLOWED gives what the user may have.
bool Grant(DWORD asked, DWORD mapped, DWORD anyone, DWORD all, DWORD& granted) {
    const bool elevated = IsElevated(Machine::Current().Settings());
    const DWORD allowed = elevated ? all : anyone;
    if (asked & MAXIMUM_ALLOWED) mapped &= allowed;
    if (mapped & ~allowed) return false;
    granted = mapped;
    return true;
}

}  // namespace

std::shared_ptr<ServiceObject> FindService(SC_HANDLE handle) { return gTable.Find(handle); }

std::shared_ptr<ServiceObject> ServiceWithRights(SC_HANDLE handle, DWORD rights) {
    auto object = gTable.Find(handle);
    if (!object || object->manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if ((object->access & rights) != rights) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return object;
}

}  // namespace w32::scm

using namespace w32;
using namespace w32::scm;

SC_HANDLE WINAPI OpenSCManagerW(LPCWSTR lpMachineName, LPCWSTR lpDatabaseName, DWORD dwDesiredAccess) {
    if (lpMachineName && *lpMachineName) {
        std::u16string_view name(lpMachineName);
        if (name.substr(0, 2) == u"\\\\") name.remove_prefix(2);
        if (!NamesEqual(name, Machine::Current().Settings().computerName)) {
            SetLastError(RPC_S_SERVER_UNAVAILABLE);
            return nullptr;
        }
    }
    if (lpDatabaseName && *lpDatabaseName && !NamesEqual(lpDatabaseName, SERVICES_ACTIVE_DATABASEW)) {
        SetLastError(NamesEqual(lpDatabaseName, SERVICES_FAILED_DATABASEW) ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);
        return nullptr;
    }
    auto object = std::make_shared<ServiceObject>();
    object->manager = true;
    // Every handle to the manager can connect.
    const DWORD mapped = Map(dwDesiredAccess, kManagerRead, kManagerWrite, kManagerExecute, SC_MANAGER_ALL_ACCESS) |
                         SC_MANAGER_CONNECT;
    if (!Grant(dwDesiredAccess, mapped, kManagerAnyone, SC_MANAGER_ALL_ACCESS | SYNCHRONIZE, object->access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return gTable.Insert<SC_HANDLE>(object);
}

SC_HANDLE WINAPI OpenServiceW(SC_HANDLE hSCManager, LPCWSTR lpServiceName, DWORD dwDesiredAccess) {
    auto manager = FindService(hSCManager);
    if (!manager || !manager->manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!(manager->access & SC_MANAGER_CONNECT)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (!lpServiceName) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    auto object = std::make_shared<ServiceObject>();
    if (DWORD error = services::Find(lpServiceName, object->name)) {
        SetLastError(*lpServiceName ? error : ERROR_INVALID_NAME);
        return nullptr;
    }
    const DWORD mapped = Map(dwDesiredAccess, kServiceRead, kServiceWrite, kServiceExecute, SERVICE_ALL_ACCESS);
    if (!Grant(dwDesiredAccess, mapped, kServiceAnyone, SERVICE_ALL_ACCESS | SYNCHRONIZE, object->access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return gTable.Insert<SC_HANDLE>(object);
}

BOOL WINAPI CloseServiceHandle(SC_HANDLE hSCObject) {
    if (!gTable.Remove(hSCObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
