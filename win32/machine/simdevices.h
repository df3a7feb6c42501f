// Simulated devices to plug into the machine: what the USB bus reports for
// a USB printer (and the printer its printing interface enumerates), a
// multifunction device with a printer and a scanner interface, a keyboard
// and a hub, each with the in-box drivers Windows binds at once. The
// plug-and-play manager (umpnpmgr) attaches them and installs drivers from
// the driver store on what has none.
#pragma once
#include <string>

#include "machine/devicetree.h"
#include "machine/usbprinter.h"

namespace w32::devices {

// The device interface class a USB printing interface registers, and the
// one of an IPP-over-USB printer.
inline constexpr GUID kUsbPrintInterfaceClass = {0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};
inline constexpr GUID kIppUsbInterfaceClass = {0xF2F40381, 0xF46D, 0x4E51, {0xBC, 0xE7, 0x62, 0xDE, 0x6C, 0xF2, 0xD0, 0x98}};

struct UsbPrinterTraits {
    WORD vendorId = 0x2F1A;
    WORD productId = 0x0042;
    // Empty: the device reports none, and its instance is named by the hub's
    // prefix and the hub port it is plugged into.
    std::u16string serial = u"SN0001";
    // The IEEE 1284 identity the printer reports.
    std::u16string manufacturer = u"Korvan";
    std::u16string model = u"T42 Series";
    // The device identifier below USBPRINT (the Korvan T42's by default);
    // empty: the manufacturer and model with blanks made "_" and a
    // four-digit checksum of them.
    std::u16string printerId = u"KorvanT42_Series8C1E";
    // A multifunction device: the printer is interface 00 of a composite
    // device, and a scanner interface 01 follows.
    bool multifunction = false;
    // The printing interface also registers the IPP-over-USB interface class.
    bool ippOverUsb = false;
    // How the printer answers the requests sent to it (its ippOverUsb is
    // taken from the traits).
    UsbPrinterDescription description;
};

// `portNumber` is the USB printer port (1 for USB001) and `hubPort` the
// position on the hub; `hubPrefix` the hub's ParentIdPrefix.
DeviceTraits MakeUsbPrinter(const UsbPrinterTraits& traits, DWORD portNumber, std::u16string_view hubPrefix, DWORD hubPort);
// The printer device a USB printing function enumerates below USBPRINT:
// its instance carries the function's ParentIdPrefix and the port's name.
DeviceTraits MakeUsbPrintDevice(const UsbPrinterTraits& traits, std::u16string_view functionPrefix, DWORD portNumber);
DeviceTraits MakeUsbKeyboard(WORD vendorId, WORD productId, std::u16string_view hubPrefix, DWORD hubPort);
DeviceTraits MakeUsbHub(WORD vendorId, WORD productId, std::u16string_view hubPrefix, DWORD hubPort);

// The USBPRINT device identifier of a printer traits.
std::u16string UsbPrinterId(const UsbPrinterTraits& traits);
// "USB001" for 1.
std::u16string UsbPortName(DWORD portNumber);

}  // namespace w32::devices
