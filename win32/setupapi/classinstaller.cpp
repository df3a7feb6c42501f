// The class installer's functions for a device of a set:
// SetupDiCallClassInstaller and SetupDiGetDeviceInstallParamsW.
//
// DIF_REMOVE removes the device as the default class installer does: its
// Enum key, its driver key and its interfaces go (in every control set);
// the devices it had enumerated are unplugged but keep their keys. The
// device stays in the set, named by its identifier, and further property
// calls on it fail with ERROR_NO_SUCH_DEVINST. It needs an administrator
// (ERROR_ACCESS_DENIED) and a device (ERROR_INVALID_PARAMETER without one).
// Other installer functions are not carried out on this system and fail
// with ERROR_CALL_NOT_IMPLEMENTED.
//
// The install parameters carry no flags here: nothing this system does
// needs a restart.
#include <cstring>

#include "setupapi/deviceset.h"

using namespace w32;
using namespace w32::setup;

BOOL WINAPI SetupDiCallClassInstaller(DI_FUNCTION InstallFunction, HDEVINFO DeviceInfoSet,
                                      PSP_DEVINFO_DATA DeviceInfoData) {
    if (!FindDeviceInfoSet(DeviceInfoSet)) return Fail(ERROR_INVALID_HANDLE);
    if (InstallFunction != DIF_REMOVE) return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    std::shared_ptr<w32::setup::DeviceInfoSet> set;
    DeviceElement* element = nullptr;
    if (DWORD status = FindElement(DeviceInfoSet, DeviceInfoData, set, element)) return Fail(status);
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    auto tree = devices::DeviceTree::Current();
    if (!tree) return Fail(ERROR_NOT_READY);
    std::lock_guard lock(set->lock);
    if (element->removed) return Fail(ERROR_NO_SUCH_DEVINST);
    if (DWORD status = tree->Remove(element->instanceId, false)) return Fail(status);
    element->removed = true;
    return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInstallParamsW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                           PSP_DEVINSTALL_PARAMS_W DeviceInstallParams) {
    std::shared_ptr<w32::setup::DeviceInfoSet> set;
    if (DeviceInfoData) {
        DeviceElement* element = nullptr;
        if (DWORD status = FindElement(DeviceInfoSet, DeviceInfoData, set, element)) return Fail(status);
    } else if (!FindDeviceInfoSet(DeviceInfoSet)) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (!DeviceInstallParams) return Fail(ERROR_INVALID_PARAMETER);
    if (DeviceInstallParams->cbSize != sizeof(SP_DEVINSTALL_PARAMS_W)) return Fail(ERROR_INVALID_USER_BUFFER);
    std::memset(reinterpret_cast<BYTE*>(DeviceInstallParams) + sizeof(DWORD), 0,
                sizeof(SP_DEVINSTALL_PARAMS_W) - sizeof(DWORD));
    return TRUE;
}
