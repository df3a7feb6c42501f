// Device registry properties: SetupDiGetDeviceRegistryPropertyW and
// SetupDiSetDeviceRegistryPropertyW.
//
// Most properties are values of the device's Enum key, handed out with the
// type and bytes they are stored with (strings with their terminator,
// multi-strings with the extra one). A few are made from the device's state:
// SPDRP_ENUMERATOR_NAME, SPDRP_PHYSICAL_DEVICE_OBJECT_NAME (plugged-in
// devices only) and SPDRP_INSTALL_STATE. A property the device does not have
// fails with ERROR_INVALID_DATA; a number that is no property (the unused
// ones, SPDRP_MAXIMUM_PROPERTY and above) with ERROR_INVALID_REG_PROPERTY; a
// device that has been removed with ERROR_NO_SUCH_DEVINST.
//
// The size protocol is in bytes: the required size and the type are given
// whenever the property exists, and too small a buffer (or none, with size
// 0) fails with ERROR_INSUFFICIENT_BUFFER; a size with no buffer is
// ERROR_INVALID_PARAMETER.
//
// The properties that can be set are those Windows lets a program set:
// SPDRP_CONFIGFLAGS (4 bytes), SPDRP_FRIENDLYNAME, SPDRP_LOCATION_INFORMATION,
// SPDRP_UPPERFILTERS, SPDRP_LOWERFILTERS, SPDRP_UI_NUMBER_DESC_FORMAT, and
// the hardware and compatible identifiers of root-enumerated devices only;
// any other fails with ERROR_INVALID_REG_PROPERTY. No buffer and size 0
// deletes the property. Setting needs an administrator (ERROR_ACCESS_DENIED).
#include <cstdio>
#include <cstring>

#include "machine/paths.h"
#include "setupapi/deviceset.h"

using namespace w32;
using namespace w32::setup;

namespace {

struct StoredProperty {
    DWORD property;
    const char16_t* valueName;
    DWORD type;
    bool settable;
};

const StoredProperty kStored[] = {
    {SPDRP_DEVICEDESC, u"DeviceDesc", REG_SZ, false},
    {SPDRP_HARDWAREID, u"HardwareID", REG_MULTI_SZ, false},
    {SPDRP_COMPATIBLEIDS, u"CompatibleIDs", REG_MULTI_SZ, false},
    {SPDRP_SERVICE, u"Service", REG_SZ, false},
    {SPDRP_CLASS, u"Class", REG_SZ, false},
    {SPDRP_CLASSGUID, u"ClassGUID", REG_SZ, false},
    {SPDRP_DRIVER, u"Driver", REG_SZ, false},
    {SPDRP_CONFIGFLAGS, u"ConfigFlags", REG_DWORD, true},
    {SPDRP_MFG, u"Mfg", REG_SZ, false},
    {SPDRP_FRIENDLYNAME, u"FriendlyName", REG_SZ, true},
    {SPDRP_LOCATION_INFORMATION, u"LocationInformation", REG_SZ, true},
    {SPDRP_CAPABILITIES, u"Capabilities", REG_DWORD, false},
    {SPDRP_UI_NUMBER, u"UINumber", REG_DWORD, false},
    {SPDRP_UPPERFILTERS, u"UpperFilters", REG_MULTI_SZ, true},
    {SPDRP_LOWERFILTERS, u"LowerFilters", REG_MULTI_SZ, true},
    {SPDRP_UI_NUMBER_DESC_FORMAT, u"UINumberDescFormat", REG_SZ, true},
    {SPDRP_BASE_CONTAINERID, u"ContainerID", REG_SZ, false},
};

const StoredProperty* FindStored(DWORD property) {
    for (const auto& stored : kStored)
        if (stored.property == property) return &stored;
    return nullptr;
}

bool IsProperty(DWORD property) {
    return property < SPDRP_MAXIMUM_PROPERTY && property != SPDRP_UNUSED0 && property != SPDRP_UNUSED1 &&
           property != SPDRP_UNUSED2;
}

std::vector<BYTE> StringBytes(std::u16string_view text) {
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
        bytes.push_back(BYTE(c & 0xFF));
        bytes.push_back(BYTE(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// The property's type and bytes; ERROR_INVALID_DATA when the device has none.
DWORD ReadProperty(devices::DeviceTree& tree, const std::u16string& id, DWORD property, DWORD& type,
                   std::vector<BYTE>& data) {
    RegistryKeyPtr key = tree.DeviceKey(id);
    if (!key) return ERROR_NO_SUCH_DEVINST;
    if (const StoredProperty* stored = FindStored(property)) {
        const RegistryValue* value = key->FindValue(stored->valueName);
        if (!value) return ERROR_INVALID_DATA;
        type = value->type;
        data = value->data;
        return ERROR_SUCCESS;
    }
    switch (property) {
        case SPDRP_ENUMERATOR_NAME: {
            std::u16string spelling = tree.Spelling(id);
            type = REG_SZ;
            data = StringBytes(spelling.substr(0, spelling.find(u'\\')));
            return ERROR_SUCCESS;
        }
        case SPDRP_PHYSICAL_DEVICE_OBJECT_NAME: {
            if (!tree.IsPresent(id)) return ERROR_INVALID_DATA;
            char name[32];
            int length = std::snprintf(name, sizeof(name), "\\Device\\%08x", unsigned(devices::DevInstOf(id)));
            type = REG_SZ;
            data = StringBytes(std::u16string(name, name + length));
            return ERROR_SUCCESS;
        }
        case SPDRP_INSTALL_STATE: {
            // 0 installed, 1 needs reinstalling, 2 failed.
            DWORD problem = tree.Problem(id);
            DWORD state = problem == devices::kProblemReinstall         ? 1
                          : problem == devices::kProblemFailedInstall ? 2
                                                                       : 0;
            type = REG_DWORD;
            data = {BYTE(state), 0, 0, 0};
            return ERROR_SUCCESS;
        }
    }
    return ERROR_INVALID_DATA;
}

}  // namespace

BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Property,
                                              PDWORD PropertyRegDataType, PBYTE PropertyBuffer,
                                              DWORD PropertyBufferSize, PDWORD RequiredSize) {
    std::shared_ptr<w32::setup::DeviceInfoSet> set;
    DeviceElement* element = nullptr;
    if (DWORD status = FindElement(DeviceInfoSet, DeviceInfoData, set, element)) return Fail(status);
    if (!IsProperty(Property)) return Fail(ERROR_INVALID_REG_PROPERTY);
    if (!PropertyBuffer && PropertyBufferSize) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string id;
    {
        std::lock_guard lock(set->lock);
        if (element->removed) return Fail(ERROR_NO_SUCH_DEVINST);
        id = element->instanceId;
    }
    auto tree = devices::DeviceTree::Current();
    if (!tree) return Fail(ERROR_NOT_READY);
    DWORD type = 0;
    std::vector<BYTE> data;
    {
        w32::Registry::Batch batch(tree->registry());
        if (DWORD status = ReadProperty(*tree, id, Property, type, data)) return Fail(status);
    }
    if (PropertyRegDataType) *PropertyRegDataType = type;
    if (RequiredSize) *RequiredSize = DWORD(data.size());
    if (PropertyBufferSize < data.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (!data.empty()) std::memcpy(PropertyBuffer, data.data(), data.size());
    return TRUE;
}

BOOL WINAPI SetupDiSetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Property,
                                              const BYTE* PropertyBuffer, DWORD PropertyBufferSize) {
    std::shared_ptr<w32::setup::DeviceInfoSet> set;
    DeviceElement* element = nullptr;
    if (DWORD status = FindElement(DeviceInfoSet, DeviceInfoData, set, element)) return Fail(status);
    std::u16string id;
    {
        std::lock_guard lock(set->lock);
        if (element->removed) return Fail(ERROR_NO_SUCH_DEVINST);
        id = element->instanceId;
    }
    const StoredProperty* stored = IsProperty(Property) ? FindStored(Property) : nullptr;
    const bool identifiers = Property == SPDRP_HARDWAREID || Property == SPDRP_COMPATIBLEIDS;
    if (!stored || (!stored->settable && !identifiers)) return Fail(ERROR_INVALID_REG_PROPERTY);
    // Only root-enumerated devices take identifiers from a program.
    if (identifiers && !NamesEqual(std::u16string_view(id).substr(0, id.find(u'\\')), u"ROOT"))
        return Fail(ERROR_INVALID_REG_PROPERTY);
    if (!PropertyBuffer && PropertyBufferSize) return Fail(ERROR_INVALID_PARAMETER);
    if (PropertyBuffer && stored->type == REG_DWORD && PropertyBufferSize != sizeof(DWORD))
        return Fail(ERROR_INVALID_DATA);
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    auto tree = devices::DeviceTree::Current();
    if (!tree) return Fail(ERROR_NOT_READY);
    DWORD status = tree->SetDeviceValue(id, stored->valueName, stored->type, PropertyBuffer, PropertyBufferSize);
    return status ? Fail(status) : TRUE;
}
