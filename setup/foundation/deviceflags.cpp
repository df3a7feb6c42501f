// The reinstall mark (CONFIGFLAG_REINSTALL in a device's configuration
// flags) on the printer devices of an enumerator, which makes Windows
// install their drivers again when it next looks at them.
#include <windows.h>
#include <devguid.h>
#include <setupapi.h>

#include "setup/foundation/devices.h"
#include "setup/foundation/setupconfig.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr BYTE kReinstall = 0x20;  // CONFIGFLAG_REINSTALL

enum class Walk { Updated, NoDevices, Failed };

// The texts that name the package's printer devices: the models' flag
// identifiers and hardware identifiers.
std::vector<std::u16string> PackageDeviceEntries() {
    std::vector<std::u16string> entries;
    for (const char16_t* path : {u"/SERTUP_INFO/DEVICEFLAG/Flag", u"/SERTUP_INFO/Hardware/Hardware_Info"}) {
        std::vector<XmlNodeText> nodes;
        GetXmlChildValues(path, "ID", nodes);
        for (const XmlNodeText& node : nodes)
            if (foundation::IsDeviceIdPrefix(node.text)) entries.emplace_back(node.text);
    }
    return entries;
}

bool IsPackageDevice(HDEVINFO devices, SP_DEVINFO_DATA& device, const std::vector<std::u16string>& entries) {
    WCHAR id[512] = {};
    if (!SetupDiGetDeviceInstanceIdW(devices, &device, id, 512, nullptr)) return false;
    for (const std::u16string& entry : entries)
        if (foundation::IsDeviceOfEntry(id, entry.c_str())) return true;
    return false;
}

// Sets or clears the mark on the package's devices of the enumerator,
// stopping at the first device that cannot be updated.
Walk UpdateReinstallMark(LPCWSTR enumerator, bool set) {
    // An empty enumerator would take every device of the machine.
    if (!enumerator || !*enumerator) return Walk::Failed;
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PRINTER, enumerator, nullptr, DIGCF_ALLCLASSES);
    if (devices == INVALID_HANDLE_VALUE) return Walk::Failed;
    const std::vector<std::u16string> entries = PackageDeviceEntries();
    Walk result = Walk::NoDevices;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        // Other makers' printers below the same enumerator keep their flags.
        if (!IsPackageDevice(devices, device, entries)) continue;
        DWORD type = 0, needed = 0;
        SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_CONFIGFLAGS, &type, nullptr, 0, &needed);
        if (needed == 0) {
            result = Walk::Failed;
            break;
        }
        std::unique_ptr<BYTE[]> flags(new BYTE[needed]());
        if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_CONFIGFLAGS, &type, flags.get(), needed,
                                               nullptr)) {
            result = Walk::Failed;
            break;
        }
        flags[0] = set ? BYTE(flags[0] | kReinstall) : BYTE(flags[0] & ~kReinstall);
        if (!SetupDiSetDeviceRegistryPropertyW(devices, &device, SPDRP_CONFIGFLAGS, flags.get(), needed)) {
            result = Walk::Failed;
            break;
        }
        result = Walk::Updated;
    }
    SetupDiDestroyDeviceInfoList(devices);
    return result;
}

}  // namespace

BOOL SetPrinterDeviceConfigFlags(LPCWSTR enumerator, BYTE flag) {
    return UpdateReinstallMark(enumerator, flag != 0) != Walk::Failed;
}

BOOL MarkPrinterDevicesForReinstall(LPCWSTR enumerator) {
    return UpdateReinstallMark(enumerator, true) == Walk::Updated;
}
