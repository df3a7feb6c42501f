// The reinstall mark (CONFIGFLAG_REINSTALL in a device's configuration
// flags) on the printer devices of an enumerator, which makes Windows
// install their drivers again when it next looks at them.
#include <windows.h>
#include <devguid.h>
#include <setupapi.h>

#include "setup/foundation/devices.h"

#include <memory>

namespace {

constexpr BYTE kReinstall = 0x20;  // CONFIGFLAG_REINSTALL

enum class Walk { Updated, NoDevices, Failed };

// Sets or clears the mark on every device of the enumerator, stopping at
// the first device that cannot be updated.
Walk UpdateReinstallMark(LPCWSTR enumerator, bool set) {
    // An empty enumerator would take every device of the machine.
    if (!enumerator || !*enumerator) return Walk::Failed;
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PRINTER, enumerator, nullptr, DIGCF_ALLCLASSES);
    if (devices == INVALID_HANDLE_VALUE) return Walk::Failed;
    Walk result = Walk::NoDevices;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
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
