// The device path of a USB printer by its port: the interfaces of the USB
// printing class on a machine with printers plugged in, their "Port Number"
// parameters, and the interfaces the lookup must pass over.
#include <gtest/gtest.h>

#include "setup/foundation/machine_snapshot.h"
#include "support/case_names.h"
#include "ui/ui/devicepath.h"
#include "win32/setupapi/device_fixture.h"

namespace tam::test {
namespace {

constexpr char16_t kHubPrefix[] = u"5&1D3B8C2A&0";

class DevicePath : public DeviceTest {
protected:
    // The path of the printing interface of a USB printer's device.
    std::u16string PrintingPath(const std::u16string& usbInstance) {
        for (const auto& record : Tree().InterfacesOf(usbInstance))
            if (record.classGuid == kUsbPrintGuid) return record.path;
        ADD_FAILURE() << "no printing interface on " << w32::ToUtf8(usbInstance);
        return {};
    }
    // Another printer whose interface names port `portNumber`, with this serial.
    std::u16string AttachOnPort(const char16_t* serial, DWORD portNumber, WORD productId = 0x0042) {
        w32::devices::UsbPrinterTraits traits;
        traits.serial = serial;
        traits.productId = productId;
        w32::devices::DeviceTraits device = w32::devices::MakeUsbPrinter(traits, portNumber, kHubPrefix, 9);
        EXPECT_EQ(w32::pnp::Attach(device), DWORD(ERROR_SUCCESS));
        return device.instanceId;
    }
    // A device of the IEEE 1284.4 bus that registers a printing interface.
    std::u16string AttachDot4(DWORD portNumber) {
        w32::devices::DeviceTraits device;
        device.instanceId = u"DOT4\\Vid_2F1A&Pid_0042&Rev_0100_PRINT\\1&2F1A&0&0";
        device.hardwareIds = {u"DOT4\\Vid_2F1A&Pid_0042&Rev_0100_PRINT"};
        device.deviceDesc = u"IEEE-1284.4 Print Function";
        w32::devices::InterfaceTraits printing;
        printing.classGuid = kUsbPrintGuid;
        w32::RegistryValue port;
        port.name = u"Port Number";
        port.type = REG_DWORD;
        port.data = {BYTE(portNumber), 0, 0, 0};
        printing.parameters = {port};
        device.interfaces = {printing};
        EXPECT_EQ(w32::pnp::Attach(device), DWORD(ERROR_SUCCESS));
        return device.instanceId;
    }
    static std::u16string ParametersKey(const std::u16string& path) {
        return std::u16string(w32::devices::kDeviceClassesKey) + u"\\" + w32::devices::GuidText(kUsbPrintGuid) +
               u"\\" + w32::devices::InterfaceKeyName(path) + u"\\#\\Device Parameters";
    }
};

TEST_F(DevicePath, APortFindsItsPrinterWithoutRegardToCase) {
    const std::u16string first = AttachPrinter();  // USB001
    w32::devices::UsbPrinterTraits second;
    second.serial = u"SN0002";
    const std::u16string other = AttachPrinter(second);  // USB002
    struct Case {
        const char16_t* port;
        std::u16string expected;
    };
    const Case cases[] = {{u"USB001", PrintingPath(first)}, {u"usb002", PrintingPath(other)},
                          {u"USB1", u""},                   {u"USB003", u""},
                          {u"LPT1:", u""},                  {u"", u""}};
    for (const Case& c : cases) {
        WCHAR path[520];
        lstrcpyW(path, u"previous");
        EXPECT_EQ(GetPrinterDeviceName(c.port, path) != FALSE, !c.expected.empty()) << w32::ToUtf8(c.port);
        EXPECT_EQ(std::u16string(path), c.expected) << w32::ToUtf8(c.port);
    }
    // The path keeps its backslashes, as CreateFileW takes it.
    EXPECT_EQ(PrintingPath(first).substr(0, 4), u"\\\\?\\");
}

TEST_F(DevicePath, TheFirstOfTwoInterfacesOnOnePortWins) {
    const std::u16string first = AttachOnPort(u"SN0001", 4);
    AttachOnPort(u"SN0002", 4);
    WCHAR path[520];
    ASSERT_TRUE(GetPrinterDeviceName(u"USB004", path));
    EXPECT_EQ(std::u16string(path), PrintingPath(first));
}

// Interfaces before the printer on the same port that must be passed over:
// a DOT4 function's, an unplugged printer's, and printers whose parameters
// lost their port number or hold it as bytes rather than a number.
enum class Blocker { Dot4, Unplugged, NoPortNumber, PortNumberAsBytes };
void PrintTo(Blocker blocker, std::ostream* os) {
    switch (blocker) {
        case Blocker::Dot4:
            *os << "Dot4";
            break;
        case Blocker::Unplugged:
            *os << "Unplugged";
            break;
        case Blocker::NoPortNumber:
            *os << "NoPortNumber";
            break;
        case Blocker::PortNumberAsBytes:
            *os << "PortNumberAsBytes";
            break;
    }
}

class DevicePathBlockers : public DevicePath, public testing::WithParamInterface<Blocker> {};

TEST_P(DevicePathBlockers, ArePassedOver) {
    if (GetParam() == Blocker::Dot4) {
        AttachDot4(1);
    } else {
        const std::u16string blocker = AttachOnPort(u"SN0001", 1);
        const std::u16string parameters = ParametersKey(PrintingPath(blocker));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, parameters.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        if (GetParam() == Blocker::Unplugged) {
            ASSERT_EQ(w32::pnp::Detach(blocker), DWORD(ERROR_SUCCESS));
        }
        if (GetParam() == Blocker::NoPortNumber) {
            ASSERT_EQ(RegDeleteValueW(key, u"Port Number"), ERROR_SUCCESS);
        }
        if (GetParam() == Blocker::PortNumberAsBytes) {
            const BYTE one[4] = {1, 0, 0, 0};
            ASSERT_EQ(RegSetValueExW(key, u"Port Number", 0, REG_BINARY, one, 4), ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
    const std::u16string found = AttachOnPort(u"SN0009", 1);
    WCHAR path[520];
    ASSERT_TRUE(GetPrinterDeviceName(u"USB001", path));
    EXPECT_EQ(std::u16string(path), PrintingPath(found));
}

INSTANTIATE_TEST_SUITE_P(All, DevicePathBlockers,
                         testing::Values(Blocker::Dot4, Blocker::Unplugged, Blocker::NoPortNumber,
                                         Blocker::PortNumberAsBytes),
                         tam::test::CaseNames());

// Looking up never makes a key, even for an interface whose parameters are gone.
TEST_F(DevicePath, TheRegistryIsOnlyRead) {
    const std::u16string printer = AttachPrinter();
    const std::u16string parameters = ParametersKey(PrintingPath(printer));
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, parameters.c_str()), ERROR_SUCCESS);
    const MachineSnapshot before = TakeSnapshot();
    WCHAR path[520];
    EXPECT_FALSE(GetPrinterDeviceName(u"USB001", path));
    EXPECT_EQ(std::u16string(path), u"");
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

TEST_F(DevicePath, APathLongerThanTheBufferIsNotGivenCut) {
    const std::u16string printer = AttachPrinter();
    const std::u16string whole = PrintingPath(printer);
    std::vector<WCHAR> exact(whole.size() + 1), short1(whole.size());
    EXPECT_TRUE(GetPrinterDeviceName(u"USB001", exact.data(), exact.size()));
    EXPECT_EQ(std::u16string(exact.data()), whole);
    EXPECT_FALSE(GetPrinterDeviceName(u"USB001", short1.data(), short1.size()));
    EXPECT_EQ(short1[0], 0);
    EXPECT_FALSE(GetPrinterDeviceName(u"USB001", nullptr, 0));
}

TEST_F(DevicePath, NoPrintersNoPath) {
    WCHAR path[260];
    lstrcpyW(path, u"previous");
    EXPECT_FALSE(GetPrinterDeviceName(u"USB001", path));
    EXPECT_EQ(std::u16string(path), u"");
}

}  // namespace
}  // namespace tam::test
