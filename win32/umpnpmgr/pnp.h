// The machine's plug-and-play manager: devices plugged in and out, and the
// installation of drivers from the driver store on devices that need one,
// as Windows' plug-and-play service does when a device arrives or the tree
// is enumerated again.
//
// Tests and tools plug simulated devices in with these functions. A device
// arrives below a present parent (the USB root hub when none is named) with
// the devices it enumerates; every arrived device that has no driver, or is
// marked for reinstallation (CONFIGFLAG_REINSTALL), gets the best driver of
// the published packages. A device for which none is found is marked as a
// failed installation (CONFIGFLAG_FAILEDINSTALL, problem 28); one that is
// marked for reinstallation but keeps an in-box driver just loses the mark.
#pragma once
#include <windows.h>

#include <string>

#include "machine/devicetree.h"
#include "machine/simdevices.h"

namespace w32::pnp {

// Plugs a device in below `parent` (the root hub when empty) and installs
// drivers on it and its children. ERROR_INVALID_PARAMETER for a malformed
// identifier, ERROR_NO_SUCH_DEVINST for a parent that is not present.
DWORD Attach(const devices::DeviceTraits& traits, std::u16string_view parent = {});

// A USB printer on the next free USB port (USB001 first), in the next free
// position of the hub; `instanceId` receives the USB device's identifier.
DWORD AttachUsbPrinter(const devices::UsbPrinterTraits& traits, std::u16string* instanceId = nullptr,
                       std::u16string_view hub = {});
DWORD AttachUsbKeyboard(WORD vendorId, WORD productId, std::u16string* instanceId = nullptr,
                        std::u16string_view hub = {});
DWORD AttachUsbHub(WORD vendorId, WORD productId, std::u16string* instanceId = nullptr, std::u16string_view hub = {});

// Unplugs a device and everything below it; they keep their keys and drivers.
DWORD Detach(std::u16string_view instanceId);

// Installs drivers on the present devices of a subtree (the whole tree for
// its root) that need one.
DWORD Reenumerate(std::u16string_view instanceId);

// The printer device (below USBPRINT) that a USB printer's device enumerated,
// plugged in or not; empty when it has none.
std::u16string PrinterOf(std::u16string_view usbInstanceId);

}  // namespace w32::pnp
