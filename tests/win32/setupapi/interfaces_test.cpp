// Device interfaces: SetupDiEnumDeviceInterfaces, the size protocol of
// SetupDiGetDeviceInterfaceDetailW, and the USB printer ports kept beside
// each USB printing interface, as a program finds a printer's device path
// from its port.
#include <cstddef>

#include "device_fixture.h"

namespace tam::test {
namespace {

// The device path the first attached printer's interface gets, as the enumeration in
// EachPrinterKeepsItsPortBesideItsInterface checks.
constexpr char16_t kKorvanPath[] = u"\\\\?\\usb#vid_2f1a&pid_0042#sn0001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";

class Interfaces : public DeviceTest {
protected:
    // The present USB printing interfaces, as a program walks them.
    std::vector<std::u16string> PresentPaths() {
        // Collects only present interfaces. A detached printer drops out of the list while its
        // registry entries stay.
        HDEVINFO set = Set(&kUsbPrintGuid, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        EXPECT_NE(set, INVALID_HANDLE_VALUE);
        std::vector<std::u16string> paths;
        SP_DEVICE_INTERFACE_DATA data = InterfaceData();
        // Walks indexes 0, 1, 2 and so on until the enumeration fails. The check after the loop
        // requires that failure to be ERROR_NO_MORE_ITEMS.
        for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrintGuid, i, &data); ++i) {
            EXPECT_EQ(data.Flags, DWORD(SPINT_ACTIVE));
            DWORD size = 0;
            // First call only learns the size. Then cbSize is set to the structure's own size, not
            // the buffer's, as the detail call requires.
            SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
            std::vector<BYTE> buffer(size);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
            detail->cbSize = sizeof(*detail);
            EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr));
            paths.emplace_back(detail->DevicePath);
        }
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
        return paths;
    }

    // The port number kept for an interface path, read-only as a program looks it up.
    static std::optional<DWORD> PortNumber(const std::u16string& path, std::u16string_view controlSet = u"CurrentControlSet") {
        std::u16string altered = path;
        std::replace(altered.begin(), altered.end(), u'\\', u'#');
        return ReadDword(u"SYSTEM\\" + std::u16string(controlSet) +
                             u"\\Control\\DeviceClasses\\{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\\" + altered +
                             u"\\#\\Device Parameters",
                         u"Port Number");
    }
};

TEST_F(Interfaces, DetailFollowsTheSizeProtocol) {
    AttachPrinter();
    HDEVINFO set = Set(&kUsbPrintGuid, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    SP_DEVICE_INTERFACE_DATA data = InterfaceData();
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrintGuid, 0, &data));
    EXPECT_EQ(data.InterfaceClassGuid, kUsbPrintGuid);
    EXPECT_EQ(data.Flags, DWORD(SPINT_ACTIVE));

    const std::u16string expected = kKorvanPath;
    // The offset of DevicePath plus two bytes per character with the terminator. The 71-character
    // path gives 4 + 72 × 2 = 148 bytes.
    const DWORD needed = DWORD(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (expected.size() + 1) * 2);
    DWORD required = 0;
    SP_DEVINFO_DATA device = DevInfoData();
    SetLastError(0xdeadbeef);
    // The size query fails yet fills the device record, whose DevInst must be the USB device's.
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, &device));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(required, needed);
    EXPECT_EQ(device.DevInst, w32::devices::DevInstOf(kKorvanUsb));

    // The buffer is 16 bytes longer than needed and filled with 0xCC, so a write past the record
    // would show at buffer[needed].
    std::vector<BYTE> buffer(needed + 16, 0xCC);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    struct BadRecord {
        DWORD cbSize;
        DWORD size;
    };
    // The record's own size is checked as on 64-bit Windows (8, not 6 nor
    // the buffer's size), and the buffer must hold cbSize and one character.
    for (BadRecord bad : {BadRecord{6, needed}, BadRecord{needed, needed}, BadRecord{0, needed}, BadRecord{8, 5}}) {
        detail->cbSize = bad.cbSize;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, bad.size, nullptr, nullptr)) << bad.cbSize;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_USER_BUFFER)) << bad.cbSize << " " << bad.size;
    }
    detail->cbSize = sizeof(*detail);
    // One character short gives ERROR_INSUFFICIENT_BUFFER and repeats the size needed.
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed - 2, &required, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(required, needed);
    // A null record with a nonzero size is treated as a bad buffer, not as a size query.
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, needed, &required, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_USER_BUFFER));

    EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed, &required, nullptr));
    EXPECT_EQ(std::u16string(detail->DevicePath), expected);
    EXPECT_EQ(buffer[needed], 0xCC);  // nothing past the record

    SetLastError(0xdeadbeef);
    // Only one printer is attached, so index 1 is past the end.
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrintGuid, 1, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
}

TEST_F(Interfaces, BadInterfaceRecordsAreRefused) {
    AttachPrinter();
    HDEVINFO set = Set(&kUsbPrintGuid, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SP_DEVICE_INTERFACE_DATA data = InterfaceData();
    // A cbSize that is not this structure's size is refused before anything is enumerated.
    data.cbSize = 28;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrintGuid, 0, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_USER_BUFFER));
    data = InterfaceData();
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, nullptr, 0, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(INVALID_HANDLE_VALUE, nullptr, &kUsbPrintGuid, 0, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // An interface record this set never handed out.
    data.Reserved = 77;
    data.InterfaceClassGuid = kUsbPrintGuid;
    DWORD required = 0;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Interfaces of another class: none.
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kPrinterClassGuid, 0, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
}

TEST_F(Interfaces, EachPrinterKeepsItsPortBesideItsInterface) {
    AttachPrinter();
    // The second printer differs from the default only in its serial, which gives a distinct
    // device path and the next port.
    w32::devices::UsbPrinterTraits second;
    second.serial = u"SN0002";
    std::u16string secondId = AttachPrinter(second);
    std::vector<std::u16string> paths = PresentPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], kKorvanPath);
    EXPECT_EQ(PortNumber(paths[0]), 1u);
    EXPECT_EQ(PortNumber(paths[1]), 2u);
    // The port number is present under the same key in both numbered control sets.
    for (const char16_t* set : {u"ControlSet001", u"ControlSet002"}) EXPECT_EQ(PortNumber(paths[1], set), 2u);
    EXPECT_EQ(ReadString(u"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\\"
                         u"##?#usb#vid_2f1a&pid_0042#sn0002#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}\\#",
                         u"SymbolicLink"),
              paths[1]);
    // The spooler's USB monitor has a port for each.
    EXPECT_TRUE(KeyExists(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\USB Monitor\\Ports\\USB001"));
    EXPECT_TRUE(KeyExists(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\USB Monitor\\Ports\\USB002"));
    DWORD needed = 0, count = 0;
    // The first call only reports the size, which sizes the buffer for the real call at level 2.
    EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count));
    auto* ports = reinterpret_cast<PORT_INFO_2W*>(buffer.data());
    std::vector<std::u16string> usbPorts;
    for (DWORD i = 0; i < count; ++i) {
        // Keeps only ports whose monitor name matches; ports of other monitors are skipped.
        if (std::u16string(ports[i].pMonitorName) != u"Vozodav Eveza Vizeruv") continue;
        usbPorts.emplace_back(ports[i].pPortName);
        EXPECT_EQ(std::u16string(ports[i].pDescription), u"Virtual printer port for USB");
    }
    EXPECT_EQ(usbPorts, (std::vector<std::u16string>{u"USB001", u"USB002"}));

    // Unplugged, the second printer's interface is no longer present; plugged
    // in again it keeps its port, and a third printer gets the next one.
    ASSERT_EQ(w32::pnp::Detach(secondId), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(PresentPaths(), std::vector<std::u16string>{kKorvanPath});
    w32::devices::UsbPrinterTraits third;
    third.serial = u"SN0003";
    // The third printer is attached before the second returns, yet the second keeps port 2 and the
    // third gets port 3, so port numbers are not reused.
    AttachPrinter(third);
    AttachPrinter(second);
    paths = PresentPaths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(PortNumber(paths[1]), 2u);
    EXPECT_EQ(PortNumber(paths[2]), 3u);
}

TEST_F(Interfaces, MultifunctionPrinterInterfaceIsInterfaceZero) {
    w32::devices::UsbPrinterTraits traits;
    traits.productId = 0x0046;
    traits.serial = u"MF46";
    traits.model = u"T46 Series";
    traits.printerId = u"KorvanT46_Series8C22";
    traits.multifunction = true;
    std::u16string id = AttachPrinter(traits);
    // The returned id is the composite USB device, with no interface suffix.
    EXPECT_EQ(id, u"USB\\VID_2F1A&PID_0046\\MF46");
    std::vector<std::u16string> paths = PresentPaths();
    ASSERT_EQ(paths.size(), 1u);
    // On a multifunction device the printing interface sits on function mi_00.
    EXPECT_NE(paths[0].find(u"usb#vid_2f1a&pid_0046&mi_00#"), std::u16string::npos) << w32::ToUtf8(paths[0]);
    // The scanner function on MI_01 is found across all classes, as a separate present device.
    HDEVINFO scanners = Set(nullptr, u"USB\\VID_2F1A&PID_0046&MI_01", DIGCF_ALLCLASSES | DIGCF_PRESENT);
    ASSERT_NE(scanners, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Ids(scanners).size(), 1u);
    EXPECT_NE(w32::pnp::PrinterOf(id).find(u"USBPRINT\\KorvanT46_Series8C22\\"), std::u16string::npos);
}

TEST_F(Interfaces, DeviceKeysAreMirroredInEveryControlSet) {
    // The printer child's id comes from the attached USB device, for reading its Device Parameters
    // key below.
    std::u16string printer = w32::pnp::PrinterOf(AttachPrinter());
    for (const char16_t* set : {u"CurrentControlSet", u"ControlSet001", u"ControlSet002"}) {
        const std::u16string root = u"SYSTEM\\" + std::u16string(set);
        // The USB device's Driver value names instance 0001 under its class key. Each control set
        // must hold the same value.
        EXPECT_EQ(ReadString(root + u"\\Enum\\" + kKorvanUsb, u"Driver"),
                  u"{36FC9E60-C465-11CF-8056-444553540000}\\0001")
            << w32::ToUtf8(set);
        EXPECT_EQ(ReadString(root + u"\\Control\\Class\\{36FC9E60-C465-11CF-8056-444553540000}\\0001", u"DriverDesc"),
                  u"USB Printing Support");
        // The printer child's PortName is USB001, the port the first printer gets.
        EXPECT_EQ(ReadString(root + u"\\Enum\\" + printer + u"\\Device Parameters", u"PortName"), u"USB001");
        EXPECT_EQ(ReadString(root + u"\\Control\\Class\\{4D36E979-E325-11CE-BFC1-08002BE10318}", u"Class"), u"Printer");
    }
}

}  // namespace
}  // namespace tam::test
