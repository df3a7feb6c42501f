// DiUninstallDevice: uninstalls a device of a device information set and
// removes its device node together with every device it had enumerated
// (where DIF_REMOVE only unplugs those): their Enum keys, driver keys and
// interfaces go in every control set. Devices of the set that went with it
// are marked removed, so that further property calls on them fail with
// ERROR_NO_SUCH_DEVINST. Flags must be 0 (ERROR_INVALID_FLAGS); it needs an
// administrator (ERROR_ACCESS_DENIED); nothing here needs a restart.
#include <newdev.h>

#include "machine/devicetree.h"
#include "setupapi/deviceset.h"

using namespace w32;

BOOL WINAPI DiUninstallDevice(HWND, HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Flags,
                              PBOOL NeedReboot) {
    std::shared_ptr<setup::DeviceInfoSet> set;
    setup::DeviceElement* element = nullptr;
    if (DWORD status = setup::FindElement(DeviceInfoSet, DeviceInfoData, set, element)) return setup::Fail(status);
    if (Flags) return setup::Fail(ERROR_INVALID_FLAGS);
    if (!setup::IsAdministrator()) return setup::Fail(ERROR_ACCESS_DENIED);
    auto tree = devices::DeviceTree::Current();
    if (!tree) return setup::Fail(ERROR_NOT_READY);
    std::lock_guard lock(set->lock);
    if (element->removed) return setup::Fail(ERROR_NO_SUCH_DEVINST);
    if (DWORD status = tree->Remove(element->instanceId, true)) return setup::Fail(status);
    for (auto& other : set->devices)
        if (!tree->DeviceKey(other.instanceId)) other.removed = true;
    if (NeedReboot) *NeedReboot = FALSE;
    return TRUE;
}
