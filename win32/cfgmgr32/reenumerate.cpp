// CM_Reenumerate_DevNode(_Ex): enumerates a device node's subtree again, so
// that the plug-and-play manager installs drivers on the devices that need
// one: those without a driver and those marked for reinstallation
// (CONFIGFLAG_REINSTALL). It is done before the call returns, whether or
// not CM_REENUMERATE_SYNCHRONOUS is given. A device that is not plugged in
// gives CR_NO_SUCH_DEVNODE; it needs an administrator (CR_ACCESS_DENIED).
#include <cfgmgr32.h>

#include "machine/devicetree.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "umpnpmgr/pnp.h"

using namespace w32;

CONFIGRET WINAPI CM_Reenumerate_DevNode_Ex(DEVINST dnDevInst, ULONG ulFlags, HMACHINE hMachine) {
    if (ulFlags & ~ULONG(CM_REENUMERATE_BITS)) return CR_INVALID_FLAG;
    if (hMachine) return CR_INVALID_MACHINENAME;
    auto id = devices::InstanceIdOfDevInst(dnDevInst);
    if (!id) return CR_INVALID_DEVNODE;
    const auto& settings = Machine::Current().Settings();
    if (!settings.administrator || settings.uacFiltered) return CR_ACCESS_DENIED;
    DWORD status = pnp::Reenumerate(*id);
    if (status == ERROR_NO_SUCH_DEVINST) return CR_NO_SUCH_DEVNODE;
    return status ? CR_INVALID_DEVNODE : CR_SUCCESS;
}

CONFIGRET WINAPI CM_Reenumerate_DevNode(DEVINST dnDevInst, ULONG ulFlags) {
    return CM_Reenumerate_DevNode_Ex(dnDevInst, ulFlags, nullptr);
}
