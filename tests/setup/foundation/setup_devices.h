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
inline w32::devices::UsbPrinterSpec KorvanSpec(WORD productId, const char16_t* serial) {
    w32::devices::UsbPrinterSpec spec;
    spec.productId = productId;
    spec.serial = serial;
    spec.multifunction = productId == 0x0046;
    spec.model = productId == 0x0042 ? u"T42 Series" : productId == 0x0045 ? u"T45 Series" : u"T46 Series";
    spec.printerId = productId == 0x0042   ? u"KorvanT42_Series8C1E"
                     : productId == 0x0045 ? u"KorvanT45_Series8C21"
                                           : u"KorvanT46_Series8C22";
    return spec;
}

// Another maker's USB printer.
inline w32::devices::UsbPrinterSpec ForeignPrinterSpec() {
    w32::devices::UsbPrinterSpec spec;
    spec.vendorId = 0x04F9;
    spec.productId = 0x0042;
    spec.serial = u"OTHER01";
    spec.manufacturer = u"Other";
    spec.model = u"Laser 42";
    spec.printerId = u"OtherLaser_422E5A";
    return spec;
}

class SetupDeviceTest : public SetupTest {
protected:
    static std::u16string Attach(const w32::devices::UsbPrinterSpec& spec) {
        std::u16string id;
        EXPECT_EQ(w32::pnp::AttachUsbPrinter(spec, &id), DWORD(ERROR_SUCCESS));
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
