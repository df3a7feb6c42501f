// Device nodes by their instance handles: CM_Locate_DevNode(_Ex)W,
// CM_Get_Device_ID(_Ex)W, CM_Get_Device_ID_Size, CM_Get_Parent and
// CM_Get_DevNode_Status.
//
// A DEVINST is the number this process gives a device's instance identifier
// (machine/devicetree.h); the root of the tree is located with no
// identifier. CM_Locate_DevNodeW finds plugged-in devices, and with
// CM_LOCATE_DEVNODE_PHANTOM also those that are not; others give
// CR_NO_SUCH_DEVNODE, a text that is no instance identifier
// CR_INVALID_DEVICE_ID. Only the local machine is served: a machine handle
// gives CR_INVALID_MACHINENAME.
//
// CM_Get_Device_ID_ExW copies the identifier (in the spelling of its
// registry keys) into a buffer counted in characters. As on Windows, an
// identifier exactly as long as the buffer is copied without a terminator
// and the call succeeds; a longer one is cut to the buffer with
// CR_BUFFER_SMALL. A handle whose device has been removed gives
// CR_INVALID_DEVNODE.
#include <cfgmgr32.h>

#include <optional>

#include "machine/devicetree.h"
#include "machine/paths.h"

using namespace w32;

namespace {

// A handle's device: the machine's device tree and the identifier of the
// device, which must still exist.
struct DevNode {
    std::optional<devices::DeviceTree> tree;
    std::u16string id;
};

CONFIGRET Resolve(DEVINST devInst, DevNode& node) {
    node.tree = devices::DeviceTree::Current();
    if (!node.tree) return CR_INVALID_DEVNODE;
    auto known = devices::InstanceIdOfDevInst(devInst);
    if (!known) return CR_INVALID_DEVNODE;
    if (NamesEqual(*known, devices::kRootInstanceId)) {
        node.id = devices::kRootInstanceId;
        return CR_SUCCESS;
    }
    node.id = node.tree->Spelling(*known);
    return node.id.empty() ? CR_INVALID_DEVNODE : CR_SUCCESS;
}

}  // namespace

CONFIGRET WINAPI CM_Locate_DevNode_ExW(PDEVINST pdnDevInst, DEVINSTID_W pDeviceID, ULONG ulFlags, HMACHINE hMachine) {
    if (!pdnDevInst) return CR_INVALID_POINTER;
    *pdnDevInst = 0;
    if (ulFlags & ~ULONG(CM_LOCATE_DEVNODE_BITS)) return CR_INVALID_FLAG;
    if (hMachine) return CR_INVALID_MACHINENAME;
    auto tree = devices::DeviceTree::Current();
    if (!tree) return CR_NO_SUCH_DEVNODE;
    if (!pDeviceID || !*pDeviceID) {
        *pdnDevInst = devices::DevInstOf(devices::kRootInstanceId);
        return CR_SUCCESS;
    }
    std::u16string_view wanted(pDeviceID);
    if (NamesEqual(wanted, devices::kRootInstanceId)) {
        *pdnDevInst = devices::DevInstOf(devices::kRootInstanceId);
        return CR_SUCCESS;
    }
    if (!devices::IsInstanceId(wanted)) return CR_INVALID_DEVICE_ID;
    std::u16string id = tree->Spelling(wanted);
    if (id.empty()) return CR_NO_SUCH_DEVNODE;
    if (!(ulFlags & CM_LOCATE_DEVNODE_PHANTOM) && !tree->IsPresent(id)) return CR_NO_SUCH_DEVNODE;
    *pdnDevInst = devices::DevInstOf(id);
    return CR_SUCCESS;
}

CONFIGRET WINAPI CM_Locate_DevNodeW(PDEVINST pdnDevInst, DEVINSTID_W pDeviceID, ULONG ulFlags) {
    return CM_Locate_DevNode_ExW(pdnDevInst, pDeviceID, ulFlags, nullptr);
}

CONFIGRET WINAPI CM_Get_Device_ID_ExW(DEVINST dnDevInst, PWSTR Buffer, ULONG BufferLen, ULONG ulFlags,
                                      HMACHINE hMachine) {
    if (!Buffer) return CR_INVALID_POINTER;
    if (ulFlags) return CR_INVALID_FLAG;
    if (hMachine) return CR_INVALID_MACHINENAME;
    DevNode node;
    if (CONFIGRET result = Resolve(dnDevInst, node)) return result;
    size_t copied = std::min<size_t>(node.id.size(), BufferLen);
    node.id.copy(Buffer, copied);
    if (copied < BufferLen) Buffer[copied] = 0;
    return node.id.size() > BufferLen ? CR_BUFFER_SMALL : CR_SUCCESS;
}

CONFIGRET WINAPI CM_Get_Device_IDW(DEVINST dnDevInst, PWSTR Buffer, ULONG BufferLen, ULONG ulFlags) {
    return CM_Get_Device_ID_ExW(dnDevInst, Buffer, BufferLen, ulFlags, nullptr);
}

CONFIGRET WINAPI CM_Get_Device_ID_Size(PULONG pulLen, DEVINST dnDevInst, ULONG ulFlags) {
    if (!pulLen) return CR_INVALID_POINTER;
    *pulLen = 0;
    if (ulFlags) return CR_INVALID_FLAG;
    DevNode node;
    if (CONFIGRET result = Resolve(dnDevInst, node)) return result;
    *pulLen = ULONG(node.id.size());
    return CR_SUCCESS;
}

CONFIGRET WINAPI CM_Get_Parent(PDEVINST pdnDevInst, DEVINST dnDevInst, ULONG ulFlags) {
    if (!pdnDevInst) return CR_INVALID_POINTER;
    *pdnDevInst = 0;
    if (ulFlags) return CR_INVALID_FLAG;
    DevNode node;
    if (CONFIGRET result = Resolve(dnDevInst, node)) return result;
    std::u16string parent = node.tree->IsPresent(node.id) ? node.tree->Parent(node.id) : std::u16string();
    if (parent.empty()) return CR_NO_SUCH_DEVNODE;
    *pdnDevInst = devices::DevInstOf(parent);
    return CR_SUCCESS;
}

CONFIGRET WINAPI CM_Get_DevNode_Status(PULONG pulStatus, PULONG pulProblemNumber, DEVINST dnDevInst, ULONG ulFlags) {
    if (!pulStatus || !pulProblemNumber) return CR_INVALID_POINTER;
    *pulStatus = 0;
    *pulProblemNumber = 0;
    if (ulFlags) return CR_INVALID_FLAG;
    DevNode node;
    if (CONFIGRET result = Resolve(dnDevInst, node)) return result;
    if (!node.tree->IsPresent(node.id)) return CR_NO_SUCH_DEVINST;
    const DWORD problem = node.tree->Problem(node.id);
    ULONG status = DN_ENUM_LOADED;
    std::u16string_view enumerator = std::u16string_view(node.id).substr(0, node.id.find(u'\\'));
    if (NamesEqual(enumerator, u"ROOT") || NamesEqual(enumerator, u"HTREE")) status |= DN_ROOT_ENUMERATED;
    if (NamesEqual(enumerator, u"USB") || NamesEqual(enumerator, u"USBPRINT") || NamesEqual(enumerator, u"HID"))
        status |= DN_REMOVABLE;
    if (problem) {
        status |= DN_HAS_PROBLEM;
    } else {
        status |= DN_DRIVER_LOADED | DN_STARTED | DN_DISABLEABLE;
    }
    *pulStatus = status;
    *pulProblemNumber = problem;
    return CR_SUCCESS;
}
