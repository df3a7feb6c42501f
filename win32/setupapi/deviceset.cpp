// Device information sets: SetupDiGetClassDevs(Ex)W, SetupDiEnumDeviceInfo,
// SetupDiGetDeviceInstanceIdW and SetupDiDestroyDeviceInfoList.
//
// SetupDiGetClassDevsW chooses devices as Windows does:
// - DIGCF_ALLCLASSES takes the devices of every setup class; the class GUID
//   passed beside it is ignored. Without it the GUID is required
//   (ERROR_INVALID_PARAMETER) and only devices of that setup class are taken.
// - DIGCF_DEVICEINTERFACE makes the GUID a device interface class: the
//   devices that expose an interface of it (of any class with
//   DIGCF_ALLCLASSES); the enumerator may then also be a device instance
//   identifier, which takes that one device.
// - DIGCF_PRESENT keeps only devices that are plugged in.
// - An enumerator names a key below Enum: an enumerator ("USB") or an
//   enumerator and device identifier ("USBPRINT\KorvanT42_Series8C1E").
//   A text that names none fails with ERROR_INVALID_DATA, as Windows does for
//   an enumerator it has never seen. An empty text is taken as no enumerator
//   (every device), as a null one is.
// - Unknown flags fail with ERROR_INVALID_FLAGS; a machine name other than
//   this computer's with ERROR_INVALID_MACHINENAME.
// The root of the device tree is never part of a set.
//
// Instance identifiers are given in the spelling of their registry keys; the
// size protocol counts characters with the terminator.
#include "setupapi/deviceset.h"

#include "kernel32/handletable.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/registryvalues.h"

using namespace w32;
using namespace w32::setup;

namespace {

HandleTable<DeviceInfoSet> gSets(0x60000000);

constexpr DWORD kKnownFlags = DIGCF_DEFAULT | DIGCF_PRESENT | DIGCF_ALLCLASSES | DIGCF_PROFILE | DIGCF_DEVICEINTERFACE;

bool IsThisMachine(PCWSTR name) {
    if (!name || !*name) return true;
    std::u16string_view text(name);
    if (text.size() > 2 && text.substr(0, 2) == u"\\\\") text.remove_prefix(2);
    return NamesEqual(text, Machine::Current().Settings().computerName);
}

// A device's setup class: its ClassGUID, a REG_SZ value.
GUID ClassOf(const RegistryKeyPtr& key) {
    GUID guid{};
    const RegistryValue* value = key ? key->FindValue(u"ClassGUID") : nullptr;
    if (value && value->type == REG_SZ) devices::ParseGuid(ReadString(key, u"ClassGUID"), guid);
    return guid;
}

// The devices a request takes; ERROR_INVALID_DATA for an enumerator that is none.
DWORD Candidates(devices::DeviceTree& tree, PCWSTR enumerator, DWORD flags, std::vector<std::u16string>& out) {
    if (!enumerator || !*enumerator) {
        out = tree.Devices();
        return ERROR_SUCCESS;
    }
    std::u16string_view text(enumerator);
    if ((flags & DIGCF_DEVICEINTERFACE) && devices::IsInstanceId(text)) {
        std::u16string spelling = tree.Spelling(text);
        if (!spelling.empty()) {
            out = {spelling};
            return ERROR_SUCCESS;
        }
    }
    auto devices = tree.DevicesOf(text);
    if (!devices) return ERROR_INVALID_DATA;
    out = std::move(*devices);
    return ERROR_SUCCESS;
}

HDEVINFO FailHandle(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

namespace w32::setup {

std::shared_ptr<DeviceInfoSet> FindDeviceInfoSet(HDEVINFO handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
    return gSets.Find(handle);
}

DWORD FindElement(HDEVINFO handle, const SP_DEVINFO_DATA* data, std::shared_ptr<DeviceInfoSet>& set,
                  DeviceElement*& element) {
    set = FindDeviceInfoSet(handle);
    if (!set) return ERROR_INVALID_HANDLE;
    if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA)) return ERROR_INVALID_PARAMETER;
    for (auto& candidate : set->devices)
        if (candidate.devInst == data->DevInst) {
            element = &candidate;
            return ERROR_SUCCESS;
        }
    return ERROR_INVALID_PARAMETER;
}

void FillDevInfoData(const DeviceElement& element, SP_DEVINFO_DATA& data) {
    data.ClassGuid = element.classGuid;
    data.DevInst = element.devInst;
    data.Reserved = 0;
}

bool IsAdministrator() {
    const auto& settings = Machine::Current().Settings();
    return settings.administrator && !settings.uacFiltered;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace w32::setup

HDEVINFO WINAPI SetupDiGetClassDevsExW(const GUID* ClassGuid, PCWSTR Enumerator, HWND, DWORD Flags,
                                       HDEVINFO DeviceInfoSet, PCWSTR MachineName, PVOID Reserved) {
    if (Flags & ~kKnownFlags) return FailHandle(ERROR_INVALID_FLAGS);
    if (Reserved) return FailHandle(ERROR_INVALID_PARAMETER);
    if (!IsThisMachine(MachineName)) return FailHandle(ERROR_INVALID_MACHINENAME);
    if (!ClassGuid && !(Flags & DIGCF_ALLCLASSES)) return FailHandle(ERROR_INVALID_PARAMETER);
    std::shared_ptr<w32::setup::DeviceInfoSet> set;
    if (DeviceInfoSet && DeviceInfoSet != INVALID_HANDLE_VALUE) {
        set = FindDeviceInfoSet(DeviceInfoSet);
        if (!set) return FailHandle(ERROR_INVALID_HANDLE);
    }
    auto tree = devices::DeviceTree::Current();
    if (!tree) return FailHandle(ERROR_NOT_READY);
    // The registry's lock is let go before a set's is taken: calls on a set
    // take the set's lock first and the registry's after.
    std::vector<DeviceElement> chosen;
    {
        w32::Registry::Batch registryBatch(tree->registry());
        std::vector<std::u16string> candidates;
        if (DWORD status = Candidates(*tree, Enumerator, Flags, candidates)) return FailHandle(status);
        for (const auto& id : candidates) {
            if (NamesEqual(id, devices::kRootInstanceId)) continue;
            const bool present = tree->IsPresent(id);
            if ((Flags & DIGCF_PRESENT) && !present) continue;
            GUID deviceClass = ClassOf(tree->DeviceKey(id));
            if (Flags & DIGCF_DEVICEINTERFACE) {
                bool exposes = false;
                for (const auto& interface : tree->InterfacesOf(id))
                    exposes = exposes || (Flags & DIGCF_ALLCLASSES) || interface.classGuid == *ClassGuid;
                if (!exposes) continue;
            } else if (!(Flags & DIGCF_ALLCLASSES) && deviceClass != *ClassGuid) {
                continue;
            }
            chosen.push_back(DeviceElement{id, deviceClass, devices::DevInstOf(id), false});
        }
    }

    if (!set) {
        set = std::make_shared<w32::setup::DeviceInfoSet>();
        set->hasClass = ClassGuid && !(Flags & (DIGCF_ALLCLASSES | DIGCF_DEVICEINTERFACE));
        if (set->hasClass) set->classGuid = *ClassGuid;
        set->presentOnly = (Flags & DIGCF_PRESENT) != 0;
        set->devices = std::move(chosen);
        return gSets.Insert<HDEVINFO>(set);
    }
    std::lock_guard lock(set->lock);
    for (auto& element : chosen) {
        bool known = false;
        for (const auto& other : set->devices) known = known || other.devInst == element.devInst;
        if (!known) set->devices.push_back(std::move(element));
    }
    return DeviceInfoSet;
}

HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* ClassGuid, PCWSTR Enumerator, HWND hwndParent, DWORD Flags) {
    return SetupDiGetClassDevsExW(ClassGuid, Enumerator, hwndParent, Flags, nullptr, nullptr, nullptr);
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
    if (!DeviceInfoSet || DeviceInfoSet == INVALID_HANDLE_VALUE || !gSets.Remove(DeviceInfoSet))
        return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, PSP_DEVINFO_DATA DeviceInfoData) {
    auto set = FindDeviceInfoSet(DeviceInfoSet);
    if (!set) return Fail(ERROR_INVALID_HANDLE);
    if (!DeviceInfoData) return Fail(ERROR_INVALID_PARAMETER);
    if (DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
    std::lock_guard lock(set->lock);
    if (MemberIndex >= set->devices.size()) return Fail(ERROR_NO_MORE_ITEMS);
    FillDevInfoData(set->devices[MemberIndex], *DeviceInfoData);
    return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInstanceIdW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                        PWSTR DeviceInstanceId, DWORD DeviceInstanceIdSize, PDWORD RequiredSize) {
    std::shared_ptr<w32::setup::DeviceInfoSet> set;
    DeviceElement* element = nullptr;
    if (DWORD status = FindElement(DeviceInfoSet, DeviceInfoData, set, element)) return Fail(status);
    if (!DeviceInstanceId && DeviceInstanceIdSize) return Fail(ERROR_INVALID_USER_BUFFER);
    std::lock_guard lock(set->lock);
    const std::u16string& id = element->instanceId;
    const DWORD needed = DWORD(id.size() + 1);
    if (RequiredSize) *RequiredSize = needed;
    if (DeviceInstanceIdSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    id.copy(DeviceInstanceId, id.size());
    DeviceInstanceId[id.size()] = 0;
    return TRUE;
}
