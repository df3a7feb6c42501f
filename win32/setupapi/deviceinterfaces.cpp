// Device interfaces of a set's devices: SetupDiEnumDeviceInterfaces and
// SetupDiGetDeviceInterfaceDetailW.
//
// SetupDiEnumDeviceInterfaces counts the interfaces of one class, of one
// device or of every device of the set in the set's order, from index 0
// until ERROR_NO_MORE_ITEMS. A set made with DIGCF_PRESENT lists only the
// interfaces of plugged-in devices, which are active (SPINT_ACTIVE).
//
// SetupDiGetDeviceInterfaceDetailW's size protocol: the required size is
// the size of the record's cbSize member plus the path with its terminator,
// in bytes; with no buffer (size 0) or too small a one the call fails with
// ERROR_INSUFFICIENT_BUFFER after giving that size (and the device's
// SP_DEVINFO_DATA when asked). The record's cbSize must be the size of
// SP_DEVICE_INTERFACE_DETAIL_DATA_W (8 on 64-bit Windows) and a buffer must
// hold at least cbSize and one character; otherwise, or with a buffer size
// but no buffer, ERROR_INVALID_USER_BUFFER.
#include <cstddef>

#include "machine/paths.h"
#include "setupapi/deviceset.h"

using namespace w32;
using namespace w32::setup;

namespace {

constexpr DWORD kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);

}  // namespace

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                        const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                        PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) {
    std::shared_ptr<w32::setup::DeviceInfoSet> set;
    DeviceElement* only = nullptr;
    if (DeviceInfoData) {
        if (DWORD status = FindElement(DeviceInfoSet, DeviceInfoData, set, only)) return Fail(status);
    } else {
        set = FindDeviceInfoSet(DeviceInfoSet);
        if (!set) return Fail(ERROR_INVALID_HANDLE);
    }
    if (!InterfaceClassGuid || !DeviceInterfaceData) return Fail(ERROR_INVALID_PARAMETER);
    if (DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
    auto tree = devices::DeviceTree::Current();
    if (!tree) return Fail(ERROR_NOT_READY);

    std::lock_guard lock(set->lock);
    DWORD index = 0;
    for (const auto& element : set->devices) {
        if (only && &element != only) continue;
        if (element.removed) continue;
        const bool present = tree->IsPresent(element.instanceId);
        if (set->presentOnly && !present) continue;
        for (auto& record : tree->InterfacesOf(element.instanceId)) {
            if (record.classGuid != *InterfaceClassGuid) continue;
            if (index++ != MemberIndex) continue;
            size_t slot = 0;
            while (slot < set->interfaces.size() && !NamesEqual(set->interfaces[slot].path, record.path)) ++slot;
            if (slot == set->interfaces.size()) set->interfaces.push_back(record);
            DeviceInterfaceData->InterfaceClassGuid = record.classGuid;
            DeviceInterfaceData->Flags = present ? SPINT_ACTIVE : 0;
            DeviceInterfaceData->Reserved = slot + 1;
            return TRUE;
        }
    }
    return Fail(ERROR_NO_MORE_ITEMS);
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailW(HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_W DeviceInterfaceDetailData,
                                             DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize,
                                             PSP_DEVINFO_DATA DeviceInfoData) {
    auto set = FindDeviceInfoSet(DeviceInfoSet);
    if (!set) return Fail(ERROR_INVALID_HANDLE);
    if (!DeviceInterfaceData || DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return Fail(ERROR_INVALID_PARAMETER);
    if (DeviceInterfaceDetailData) {
        if (DeviceInterfaceDetailData->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) ||
            DeviceInterfaceDetailDataSize < kPathOffset + sizeof(WCHAR))
            return Fail(ERROR_INVALID_USER_BUFFER);
    } else if (DeviceInterfaceDetailDataSize) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    if (DeviceInfoData && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);

    std::lock_guard lock(set->lock);
    const ULONG_PTR slot = DeviceInterfaceData->Reserved;
    if (slot == 0 || slot > set->interfaces.size()) return Fail(ERROR_INVALID_PARAMETER);
    const devices::InterfaceRecord& record = set->interfaces[slot - 1];
    if (record.classGuid != DeviceInterfaceData->InterfaceClassGuid) return Fail(ERROR_INVALID_PARAMETER);

    const DWORD needed = DWORD(kPathOffset + (record.path.size() + 1) * sizeof(WCHAR));
    if (RequiredSize) *RequiredSize = needed;
    if (DeviceInfoData) {
        for (const auto& element : set->devices)
            if (NamesEqual(element.instanceId, record.instanceId)) FillDevInfoData(element, *DeviceInfoData);
    }
    if (!DeviceInterfaceDetailData || DeviceInterfaceDetailDataSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    record.path.copy(DeviceInterfaceDetailData->DevicePath, record.path.size());
    DeviceInterfaceDetailData->DevicePath[record.path.size()] = 0;
    return TRUE;
}
