// Device information sets: what an HDEVINFO holds. A set is a list of
// devices taken from the machine's device tree when it is made; each device
// keeps its instance identifier, so that it can still be named (and its
// identifier read) after the device has been removed. Properties and
// interfaces are read from the tree at each call.
//
// A caller names a device of a set by an SP_DEVINFO_DATA whose DevInst is
// that device's instance handle; interfaces are named by the
// SP_DEVICE_INTERFACE_DATA the set handed out (its Reserved member counts
// them).
#pragma once
#include <setupapi.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "machine/devicetree.h"

namespace w32::setup {

struct DeviceElement {
    std::u16string instanceId;
    GUID classGuid{};
    DWORD devInst = 0;
    bool removed = false;  // by DIF_REMOVE or DiUninstallDevice
};

struct DeviceInfoSet {
    std::mutex lock;
    bool hasClass = false;
    GUID classGuid{};
    bool presentOnly = false;  // made with DIGCF_PRESENT: only active interfaces are listed
    std::vector<DeviceElement> devices;
    std::vector<devices::InterfaceRecord> interfaces;  // handed out; Reserved is the position + 1
};

std::shared_ptr<DeviceInfoSet> FindDeviceInfoSet(HDEVINFO handle);

// The device an SP_DEVINFO_DATA names: ERROR_INVALID_HANDLE for a handle
// that is no set; ERROR_INVALID_PARAMETER for no record, a record of another
// size or a device that is not in the set. The element's address stays valid
// while the caller holds `set` and its lock.
DWORD FindElement(HDEVINFO handle, const SP_DEVINFO_DATA* data, std::shared_ptr<DeviceInfoSet>& set,
                  DeviceElement*& element);

// Fills a caller's SP_DEVINFO_DATA for an element.
void FillDevInfoData(const DeviceElement& element, SP_DEVINFO_DATA& data);

// Whether the user may install and remove devices: an elevated administrator.
bool IsAdministrator();

// FALSE with the last error set.
BOOL Fail(DWORD error);

}  // namespace w32::setup
