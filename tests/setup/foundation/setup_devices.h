// A Setup machine with USB devices to plug in: the package's printers (the
// T42 and T45 printers and the T46 multifunction device) and other makers'
// devices, as the USB bus reports them.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "machine/devicetree.h"
#include "machine/simdevices.h"
#include "setup_fixture.h"
#include "umpnpmgr/pnp.h"

namespace tam::test {

// The package's models as their USB devices identify themselves.
inline w32::devices::UsbPrinterTraits KorvanDevice(WORD productId, const char16_t* serial) {
    w32::devices::UsbPrinterTraits traits;
    traits.productId = productId;
    traits.serial = serial;
    traits.multifunction = productId == 0x0046;
    traits.model = productId == 0x0042 ? u"T42 Series" : productId == 0x0045 ? u"T45 Series" : u"T46 Series";
    traits.printerId = productId == 0x0042   ? u"KorvanT42_Series8C1E"
                     : productId == 0x0045 ? u"KorvanT45_Series8C21"
                                           : u"KorvanT46_Series8C22";
    return traits;
}

// Another maker's USB printer.
inline w32::devices::UsbPrinterTraits ForeignPrinter() {
    w32::devices::UsbPrinterTraits traits;
    traits.vendorId = 0x04F9;
    traits.productId = 0x0042;
    traits.serial = u"OTHER01";
    traits.manufacturer = u"Other";
    traits.model = u"Laser 42";
    traits.printerId = u"OtherLaser_422E5A";
    return traits;
}

class SetupDeviceTest : public SetupTest {
protected:
    static std::u16string Attach(const w32::devices::UsbPrinterTraits& traits) {
        std::u16string id;
        EXPECT_EQ(w32::pnp::AttachUsbPrinter(traits, &id), DWORD(ERROR_SUCCESS));
        return id;
    }
    static std::u16string AttachKeyboard() {
        std::u16string id;
        EXPECT_EQ(w32::pnp::AttachUsbKeyboard(0x046D, 0xC31C, &id), DWORD(ERROR_SUCCESS));
        return id;
    }
    static std::u16string AttachHub() {
        std::u16string id;
        EXPECT_EQ(w32::pnp::AttachUsbHub(0x05E3, 0x0610, &id), DWORD(ERROR_SUCCESS));
        return id;
    }
    static w32::devices::DeviceTree Tree() { return *w32::devices::DeviceTree::Current(); }
    static bool DeviceExists(const std::u16string& id) { return Tree().DeviceKey(id) != nullptr; }
};

}  // namespace tam::test
