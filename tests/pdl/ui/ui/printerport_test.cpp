// How a printer is attached: its port's monitor (network, USB or neither),
// the IPP-over-USB interface of its USB port, the driver's version and the
// copyright line the device settings page shows.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "machine/debuglog.h"
#include "machine/simdevices.h"
#include "machinesetup/machinesetup.h"
#include "ui/ui/devicepath.h"
#include "ui/ui/printerport.h"
#include "ui/ui/resdll.h"
#include "ui/ui/uicontext.h"
#include "win32/setupapi/device_fixture.h"

namespace tam::test {
namespace {

namespace dev = w32::devices;

constexpr char16_t kPrinterName[] = u"Korvan T42";

// Fixture that installs the one test queue, opens it, and can build a page window whose context
// points at that queue. TearDown releases things in reverse order: the window, then its class,
// then the printer handle, and only then DeviceTest's own teardown.
class PrinterPort : public DeviceTest {
protected:
    // The window is destroyed before its class is unregistered, because UnregisterClassW fails
    // while a window of the class still exists. The printer handle is closed before the base
    // fixture tears down the machine it lives on.
    void TearDown() override {
        if (page_) DestroyWindow(page_);
        UnregisterClassW(u"PrinterPortPage", nullptr);
        if (printer_) ClosePrinter(printer_);
        DeviceTest::TearDown();
    }
    // Installs kPrinterName on `port`, with the driver files given or the default, and opens it
    // with use access. Failures are EXPECTs, so the test goes on and printer_ may stay null. The
    // handle is kept in printer_ so that TearDown closes it.
    HANDLE Queue(const char16_t* port, const setup::DriverFiles& driver = {}) {
        setup::PrinterSettings settings;
        settings.port = port;
        EXPECT_EQ(setup::InstallPrinter(machine(), driver, kPrinterName, settings), DWORD(ERROR_SUCCESS));
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &printer_, &defaults));
        return printer_;
    }
    // Adds `port` on the local machine (null server) under `monitor` at level 1. The raw BOOL is
    // returned so callers can report GetLastError.
    static BOOL NewPort(const char16_t* monitor, const char16_t* port) {
        PORT_INFO_1W info{const_cast<LPWSTR>(port)};
        return AddPortExW(nullptr, 1, reinterpret_cast<LPBYTE>(&info), monitor);
    }
    // Registers `monitor` at level 2 with a null environment and "monitor.dll" as its module. It
    // is needed only for monitors the test machine does not already carry.
    static BOOL NewMonitor(const char16_t* name) {
        MONITOR_INFO_2W info{const_cast<LPWSTR>(name), nullptr, const_cast<LPWSTR>(u"monitor.dll")};
        return AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    }
    // A device page window whose context names the printer.
    HWND Page(HANDLE printer) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        // The extra window bytes reach up to kContextWindowWord plus one pointer. This keeps the
        // SetWindowLongPtrW below inside the window's storage.
        windowClass.cbWndExtra = kContextWindowWord + sizeof(LONG_PTR);
        windowClass.lpszClassName = u"PrinterPortPage";
        RegisterClassW(&windowClass);
        page_ = CreateWindowW(u"PrinterPortPage", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // context_ owns the UiContext and the window holds only its address. Members are destroyed
        // after TearDown has destroyed page_, so the window never outlives the context.
        context_ = std::make_unique<UiContext>();
        context_->printer = printer;
        // The code under test finds the printer through this window word, which is why
        // IsNetworkPort is handed the page and not a printer handle.
        SetWindowLongPtrW(page_, kContextWindowWord, reinterpret_cast<LONG_PTR>(context_.get()));
        return page_;
    }
    HANDLE printer_ = nullptr;
    HWND page_ = nullptr;
    std::unique_ptr<UiContext> context_;
};

// --- The port's monitor ---------------------------------------------------------

struct MonitorCase {
    // Used as the test-name suffix by the instantiation and as the printed label by PrintTo.
    const char* name;
    const char16_t* monitor;    // added with the port; null: a monitor of every machine
    const char16_t* port;       // the port added (null: none)
    const char16_t* queuePort;  // the printer's port
    // The expected results of IsNetworkPort and IsUsbMonitorPort, compared as int 0 or 1.
    int network;
    int usb;
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const MonitorCase& c, std::ostream* out) { *out << c.name; }

// Each TCP or WSD monitor expects network 1, and the USB monitor expects usb 1. LPT1: and FILE:
// already exist on every machine, so those cases add no port and expect neither flag.
const MonitorCase kMonitors[] = {
    {"StandardTcpIp", u"Standard TCP/IP Port", u"IP_10.0.0.7", u"IP_10.0.0.7", 1, 0},
    {"KorvanTcp", u"Korvan TCP MON", u"KTCP_10.0.0.8", u"KTCP_10.0.0.8", 1, 0},
    {"Wsd", u"Microsoft WSD Port Monitor", u"WSD-0001", u"WSD-0001", 1, 0},
    {"Usb", u"USB Monitor", u"USB001", u"USB001", 0, 1},
    {"Parallel", nullptr, nullptr, u"LPT1:", 0, 0},
    {"LocalFile", nullptr, nullptr, u"FILE:", 0, 0},
};

class PortMonitors : public PrinterPort, public testing::WithParamInterface<MonitorCase> {};

TEST_P(PortMonitors, NetworkAndUsbPortsAreToldApart) {
    const MonitorCase& c = GetParam();
    // Standard TCP/IP Port and USB Monitor are already on the test machine. Only the other named
    // monitors are registered before their port is added.
    if (c.monitor && std::u16string(c.monitor) != u"Standard TCP/IP Port" && std::u16string(c.monitor) != u"USB Monitor") {
        ASSERT_TRUE(NewMonitor(c.monitor)) << GetLastError();
    }
    // A null port marks the built-in ports, which the queue uses as they are.
    if (c.port) {
        ASSERT_TRUE(NewPort(c.monitor, c.port)) << GetLastError();
    }
    HANDLE printer = Queue(c.queuePort);
    // IsNetworkPort reads the printer through the page's context, while IsUsbMonitorPort takes the
    // handle directly. Both see the same queue.
    EXPECT_EQ(IsNetworkPort(Page(printer)), c.network);
    EXPECT_EQ(IsUsbMonitorPort(printer), c.usb);
}

// The generator names each instance after its case, e.g.
// Ports/PortMonitors.NetworkAndUsbPortsAreToldApart/Wsd.
INSTANTIATE_TEST_SUITE_P(Ports, PortMonitors, testing::ValuesIn(kMonitors),
                         [](const testing::TestParamInfo<MonitorCase>& info) { return std::string(info.param.name); });

// The printer's port is compared with the port list's names with case.
TEST_F(PrinterPort, APortNamedInAnotherCaseIsNoNetworkPort) {
    ASSERT_TRUE(NewPort(u"Standard TCP/IP Port", u"IP_10.0.0.7"));
    // The queue's port differs from the added port in letter case only, so the expected 0 comes
    // from the name match alone.
    HANDLE printer = Queue(u"ip_10.0.0.7");
    EXPECT_EQ(IsNetworkPort(Page(printer)), 0);
}

// --- The IPP-over-USB interface of a port ---------------------------------------

TEST_F(PrinterPort, TheIppInterfaceOfAPortIsFoundOnlyOnAnIppPrinter) {
    dev::UsbPrinterTraits plain;
    // Attaching the plain printer first fixes the port numbers: it takes USB001 and the IPP
    // printer takes USB002.
    AttachPrinter(plain);  // USB001, printing interface only
    dev::UsbPrinterTraits ipp;
    ipp.serial = u"SN0002";
    ipp.ippOverUsb = true;
    const std::u16string ippDevice = AttachPrinter(ipp);  // USB002
    std::u16string ippPath;
    // The IPP printer's interface of the IPP-over-USB class gives the symbolic path that the
    // lookup must return for its port.
    for (const auto& face : Tree().InterfacesOf(ippDevice))
        if (face.classGuid == dev::kIppUsbInterfaceClass) ippPath = face.path;
    ASSERT_FALSE(ippPath.empty());
    struct Case {
        const char16_t* port;
        std::u16string expected;
    };
    // USB001 has no IPP interface and finds nothing. "usb002" in lower case still reaches the IPP
    // printer. "USB2", which lacks the three-digit form, is not matched to USB002.
    const Case cases[] = {{u"USB001", u""}, {u"usb002", ippPath}, {u"USB2", u""}};
    for (const auto& c : cases) {
        WCHAR path[520];
        // The buffer is pre-filled so the test shows that a failed lookup leaves it empty rather
        // than keeping the old text.
        lstrcpyW(path, u"previous");
        // The BOOL is compared as a truth value: the lookup succeeds exactly when a path is
        // expected.
        EXPECT_EQ(GetPrinterDeviceName_IPP(c.port, path) != FALSE, !c.expected.empty()) << w32::ToUtf8(c.port);
        EXPECT_EQ(std::u16string(path), c.expected) << w32::ToUtf8(c.port);
    }
}

// An IPP interface without "MI_00" whose 22nd character is "&" is passed over
// with a trace; one whose 22nd character is another is looked at.
TEST_F(PrinterPort, TheIppBuildPassesOverPathsWithAnAmpersandAt21) {
    struct Case {
        const char* name;
        const char16_t* instanceId;
        DWORD port;
        bool found;
    };
    // The first instance id has the short "PID4" form, which puts "&" at index 21 of the interface
    // path. The second, with "PID_0042", puts a digit there.
    const Case cases[] = {
        {"ampersand at 21", u"USB\\VID_2F1A&PID4&MI_01\\7&1&0&1", 5, false},
        {"digit at 21", u"USB\\VID_2F1A&PID_0042&MI_01\\7&1&0&1", 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev::DeviceTraits device;
        device.instanceId = c.instanceId;
        device.hardwareIds = {u"USB\\VID_2F1A&PID_0042"};
        dev::InterfaceTraits face;
        face.classGuid = dev::kIppUsbInterfaceClass;
        w32::RegistryValue number;
        number.name = u"Port Number";
        number.type = REG_DWORD;
        // The port number is stored as a little-endian REG_DWORD filled from its low byte only;
        // ports 5 and 6 fit in one byte.
        number.data = {BYTE(c.port), 0, 0, 0};
        face.parameters = {number};
        device.interfaces = {face};
        ASSERT_EQ(w32::pnp::Attach(device), DWORD(ERROR_SUCCESS));
        const std::u16string path = dev::InterfacePath(c.instanceId, dev::kIppUsbInterfaceClass);
        ASSERT_GT(path.size(), 21u);
        // This checks the setup itself: "&" sits at index 21 only in the case that is expected to
        // be skipped.
        EXPECT_EQ(path[21] == u'&', !c.found);
        WCHAR port[16], found[520];
        // "%03lu" pads to three digits, so port 5 becomes "USB005" and port 6 becomes "USB006".
        wsprintfW(port, u"USB%03lu", c.port);
        // The log is cleared so the trace search below sees only this lookup's output.
        w32::DebugLogClear();
        EXPECT_EQ(GetPrinterDeviceName_IPP(port, found) != FALSE, c.found);
        EXPECT_EQ(w32::DebugLogText().find("No MI_00 continue") != std::string::npos, !c.found);
        // Detaching keeps each case's device alone in the tree for the next lookup.
        ASSERT_EQ(w32::pnp::Detach(c.instanceId), DWORD(ERROR_SUCCESS));
    }
}

// A path of fewer than 22 characters has no 22nd character to be "&": the
// interface is looked at like any other. The interface's registered link
// is made that short, with the parameters key its path names.
TEST_F(PrinterPort, AnIppPathShorterThan22CharactersIsLookedAt) {
    const std::u16string instanceId = u"USB\\VID_2F1A&PID_0042&MI_01\\7&1&0&1";
    dev::DeviceTraits device;
    device.instanceId = instanceId;
    device.hardwareIds = {u"USB\\VID_2F1A&PID_0042"};
    dev::InterfaceTraits face;
    face.classGuid = dev::kIppUsbInterfaceClass;
    device.interfaces = {face};
    ASSERT_EQ(w32::pnp::Attach(device), DWORD(ERROR_SUCCESS));
    // The device-class registry key of the IPP interface class, with a trailing backslash so key
    // names can be appended.
    const std::u16string classKey =
        std::u16string(dev::kDeviceClassesKey) + u"\\" + dev::GuidText(dev::kIppUsbInterfaceClass) + u"\\";
    // The key name under which the attached interface's real path is registered; its link value is
    // overwritten below.
    const std::u16string registered = dev::InterfaceKeyName(dev::InterfacePath(instanceId, dev::kIppUsbInterfaceClass));
    // Both paths are under 22 characters, one with "&" early and one without, so neither has an
    // index 21 to test.
    for (const char16_t* shortPath : {u"\\\\?\\usb&mi_01&x", u"\\\\?\\usb#vid_2f1a&pid_"}) {
        SCOPED_TRACE(w32::ToUtf8(shortPath));
        ASSERT_LT(lstrlenW(shortPath), 22);
        // Creates or opens an HKLM key with full access and writes one value. An ASSERT inside the
        // lambda returns only from the lambda.
        auto setValue = [](const std::u16string& key, const char16_t* name, DWORD type, const void* data, DWORD size) {
            HKEY handle = nullptr;
            ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                                      nullptr),
                      ERROR_SUCCESS);
            ASSERT_EQ(RegSetValueExW(handle, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
            RegCloseKey(handle);
        };
        // Overwrites the SymbolicLink under the registered interface's "#" subkey, so enumeration
        // reports the short path. The size is in bytes and includes the terminator.
        setValue(classKey + registered + u"\\#", u"SymbolicLink", REG_SZ, shortPath,
                 DWORD((lstrlenW(shortPath) + 1) * sizeof(WCHAR)));
        const DWORD port = 7;
        // Port 7 is written under the key that the short path itself names, so looking up "USB007"
        // reads it back.
        setValue(classKey + dev::InterfaceKeyName(shortPath) + u"\\#\\Device Parameters", u"Port Number", REG_DWORD,
                 &port, sizeof(port));
        WCHAR found[520];
        w32::DebugLogClear();
        EXPECT_TRUE(GetPrinterDeviceName_IPP(u"USB007", found));
        EXPECT_EQ(std::u16string(found), shortPath);
        // No skip trace is expected, which shows the short path went through the normal check.
        EXPECT_EQ(w32::DebugLogText().find("No MI_00 continue"), std::string::npos);
    }
}

// --- Version and copyright ------------------------------------------------------

TEST_F(PrinterPort, TheDriverVersionMostSignificantWordFirstAndEmptyOnFailure) {
    // An LPT1: queue gets the default driver, whose level-6 info is read and re-added with each
    // version.
    HANDLE printer = Queue(u"LPT1:");
    struct Case {
        DWORDLONG version;
        const char16_t* text;
    };
    // The 64-bit version is read as four 16-bit words from high to low: 0x0001000200030004 gives
    // 1.2.3.4. In 0xFFFF000A00000001 the top word prints unsigned as 65535.
    const Case cases[] = {{0x0001000200030004ull, u"1.2.3.4"}, {0xFFFF000A00000001ull, u"65535.10.0.1"}};
    for (const auto& c : cases) {
        // The driver again, with this version.
        DWORD needed = 0;
        // The first call, with no buffer, only reports the size needed for level 6.
        GetPrinterDriverW(printer, nullptr, 6, nullptr, 0, &needed);
        std::vector<BYTE> block(needed);
        ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 6, block.data(), needed, &needed));
        auto* info = reinterpret_cast<DRIVER_INFO_6W*>(block.data());
        info->dwlDriverVersion = c.version;
        // Re-adds the same driver with only dwlDriverVersion changed, so the queue's driver now
        // reports that version.
        ASSERT_TRUE(AddPrinterDriverExW(nullptr, 6, block.data(), APD_COPY_NEW_FILES)) << GetLastError();
        WCHAR text[MAX_PATH];
        // Pre-filling the buffer shows that FormatDriverVersion overwrites it on every call.
        lstrcpyW(text, u"stale");
        FormatDriverVersion(text, printer);
        EXPECT_EQ(std::u16string(text), c.text);
    }
    WCHAR text[MAX_PATH];
    lstrcpyW(text, u"stale");
    // A null printer cannot give a driver, so the text becomes empty rather than staying "stale".
    FormatDriverVersion(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"");
}

}  // namespace
}  // namespace tam::test
