/*
 * Checks the spooler's port, monitor and print-processor calls on a fresh fixture machine. The
 * fixture's static helpers each run one Enum call through Fetch. Fetch returns the filled buffer
 * and sets the record count, and each helper copies the records into plain values so a test can
 * compare whole lists. The tests then add and remove ports, monitors and processors. They check
 * the last error of every refused call, and that the Monitors registry key and the enumerations
 * agree.
 */
#include "spooler_fixture.h"

using tam::test::PrinterSettings;
using tam::test::SpoolerTest;
using Names = std::vector<std::u16string>;

namespace {

// Each monitor has a subkey here, and its ports sit under that subkey's Ports key. The tests open
// and delete port keys here directly to see how the spooler follows the registry.
const std::u16string kMonitorsKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors";

class PortsAndMonitors : public SpoolerTest {
protected:
    // One PORT_INFO_2W record copied into owned strings. The defaulted == lets a whole list be
    // checked in one EXPECT_EQ.
    struct Port {
        std::u16string name, monitor, description;
        DWORD type;
        bool operator==(const Port&) const = default;
    };
    // The level 2 records form an array at the start of the buffer, and their string pointers
    // point into that same buffer. Each string is copied into a Port before the buffer is freed on
    // return.
    static std::vector<Port> Ports() {
        DWORD count = 0;
        std::vector<BYTE> buffer =
            Fetch([](LPBYTE b, DWORD n, LPDWORD need, LPDWORD ret) { return EnumPortsW(nullptr, 2, b, n, need, ret); },
                  &count);
        std::vector<Port> ports;
        auto* info = reinterpret_cast<PORT_INFO_2W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i)
            ports.push_back(Port{info[i].pPortName, info[i].pMonitorName, info[i].pDescription, info[i].fPortType});
        return ports;
    }
    // Level 1 carries only the port name, read with the same array-at-the-front layout as level 2.
    static Names PortNames() {
        DWORD count = 0;
        std::vector<BYTE> buffer =
            Fetch([](LPBYTE b, DWORD n, LPDWORD need, LPDWORD ret) { return EnumPortsW(nullptr, 1, b, n, need, ret); },
                  &count);
        Names names;
        for (DWORD i = 0; i < count; ++i) names.push_back(reinterpret_cast<PORT_INFO_1W*>(buffer.data())[i].pName);
        return names;
    }
    // Monitor name and DLL, from level 2.
    static std::vector<std::pair<std::u16string, std::u16string>> Monitors() {
        DWORD count = 0;
        std::vector<BYTE> buffer = Fetch(
            [](LPBYTE b, DWORD n, LPDWORD need, LPDWORD ret) { return EnumMonitorsW(nullptr, 2, b, n, need, ret); },
            &count);
        std::vector<std::pair<std::u16string, std::u16string>> monitors;
        auto* info = reinterpret_cast<MONITOR_INFO_2W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            // The environment is checked on each record while the list is being copied, so a test
            // that only wants names still checks every monitor's environment.
            EXPECT_EQ(Str(info[i].pEnvironment), u"Windows x64");
            monitors.emplace_back(info[i].pName, info[i].pDLLName);
        }
        return monitors;
    }
    // A null environment asks for the processors of the machine's own environment, at level 1
    // (names only).
    static Names Processors() {
        DWORD count = 0;
        std::vector<BYTE> buffer =
            Fetch([](LPBYTE b, DWORD n, LPDWORD need,
                     LPDWORD ret) { return EnumPrintProcessorsW(nullptr, nullptr, 1, b, n, need, ret); },
                  &count);
        Names names;
        for (DWORD i = 0; i < count; ++i)
            names.push_back(reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(buffer.data())[i].pName);
        return names;
    }
    // Adds a port without any dialog and returns the BOOL, so a caller can read GetLastError right
    // after a refusal.
    static BOOL NewPort(const char16_t* monitor, const char16_t* name) {
        PORT_INFO_1W info{const_cast<LPWSTR>(name)};
        return AddPortExW(nullptr, 1, reinterpret_cast<LPBYTE>(&info), monitor);
    }
    // The environment is left null unless a test passes one to see it refused.
    static BOOL NewMonitor(const char16_t* name, const char16_t* dll, const char16_t* environment = nullptr) {
        MONITOR_INFO_2W info{const_cast<LPWSTR>(name), const_cast<LPWSTR>(environment), const_cast<LPWSTR>(dll)};
        return AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    }
};

// On a fresh machine there are four local ports, each writable and each reported by "Local Port".
// Three monitors come back in name order.
TEST_F(PortsAndMonitors, FreshMachineHasTheStandardLocalPortsAndMonitors) {
    const std::vector<Port> expected = {
        {u"COM1:", u"Local Port", u"Local Port", PORT_TYPE_WRITE},
        {u"FILE:", u"Local Port", u"Local Port", PORT_TYPE_WRITE},
        {u"LPT1:", u"Local Port", u"Local Port", PORT_TYPE_WRITE},
        {u"PORTPROMPT:", u"Local Port", u"Local Port", PORT_TYPE_WRITE},
    };
    EXPECT_EQ(Ports(), expected);
    EXPECT_EQ(PortNames(), (Names{u"COM1:", u"FILE:", u"LPT1:", u"PORTPROMPT:"}));
    auto monitors = Monitors();
    ASSERT_EQ(monitors.size(), 3u);
    EXPECT_EQ(monitors[0], std::make_pair(std::u16string(u"Local Port"), std::u16string(u"localspl.dll")));
    EXPECT_EQ(monitors[1], std::make_pair(std::u16string(u"Standard TCP/IP Port"), std::u16string(u"tcpmon.dll")));
    EXPECT_EQ(monitors[2], std::make_pair(std::u16string(u"USB Monitor"), std::u16string(u"usbmon.dll")));
    EXPECT_EQ(Processors(), Names{u"winprint"});

    // Bad arguments are refused with an error rather than a crash. Level 3 is not a port level,
    // and EnumMonitorsW with no place for the returned count fails with RPC_X_NULL_REF_POINTER.
    DWORD needed = 0, returned = 0;
    SetLastError(0);
    EXPECT_FALSE(EnumPortsW(nullptr, 3, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
    SetLastError(0);
    EXPECT_FALSE(EnumMonitorsW(nullptr, 1, nullptr, 0, &needed, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(RPC_X_NULL_REF_POINTER));
}

// Level 2 names the monitor of each port as programs that tell network and
// USB ports apart read it: the USB monitor's ports under its display name,
// other makers' monitors under their own names.
TEST_F(PortsAndMonitors, Level2NamesEachPortsMonitor) {
    // The two extra monitors must exist before ports can be added to them. "USB Monitor" is one of
    // the three standard monitors and needs no add.
    ASSERT_TRUE(NewMonitor(u"Korvan TCP MON", u"korvantcp.dll")) << GetLastError();
    ASSERT_TRUE(NewMonitor(u"WSD Port", u"wsdmon.dll")) << GetLastError();
    ASSERT_TRUE(NewPort(u"Korvan TCP MON", u"KTCP_10.0.0.9")) << GetLastError();
    ASSERT_TRUE(NewPort(u"WSD Port", u"WSD-0001")) << GetLastError();
    ASSERT_TRUE(NewPort(u"USB Monitor", u"USB001")) << GetLastError();
    struct Case {
        const char16_t* port;
        const char16_t* monitor;
    };
    const Case cases[] = {
        {u"KTCP_10.0.0.9", u"Korvan TCP MON"},
        {u"WSD-0001", u"WSD Port"},
        {u"USB001", u"Vozodav Eveza Vizeruv"},
        {u"LPT1:", u"Local Port"},
    };
    // The list is fetched once, and each case looks its port up by name. Only the monitor name is
    // checked, not the order, and a missing port fails its case with the port's name.
    const std::vector<Port> ports = Ports();
    for (const auto& c : cases) {
        auto it = std::find_if(ports.begin(), ports.end(), [&](const Port& p) { return p.name == c.port; });
        ASSERT_NE(it, ports.end()) << w32::ToUtf8(c.port);
        EXPECT_EQ(it->monitor, c.monitor) << w32::ToUtf8(c.port);
    }
}

TEST_F(PortsAndMonitors, PortsAddedAndRemovedWithTheirMonitors) {
    // One TCP/IP port and one file-path local port join the four standard ports, making six.
    ASSERT_TRUE(NewPort(u"Standard TCP/IP Port", u"IP_10.0.0.7")) << GetLastError();
    ASSERT_TRUE(NewPort(u"Local Port", u"C:\\Output\\job.prn")) << GetLastError();
    std::vector<Port> ports = Ports();
    ASSERT_EQ(ports.size(), 6u);
    // The five Local Port ports come first, and the file path sorts ahead of COM1: because ':' is
    // below 'O'. The TCP/IP port is last, at index 5.
    EXPECT_EQ(ports[0], (Port{u"C:\\Output\\job.prn", u"Local Port", u"Local Port", PORT_TYPE_WRITE}));
    // The Standard TCP/IP Port monitor reports its DLL as its ports' monitor.
    EXPECT_EQ(ports[5], (Port{u"IP_10.0.0.7", u"TCPMON.DLL", u"Standard TCP/IP Port", PORT_TYPE_WRITE}));
    HKEY key = nullptr;
    // Adding the port also made its key under the monitor's Ports key. The key is opened only to
    // prove that it exists.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kMonitorsKey + u"\\Standard TCP/IP Port\\Ports\\IP_10.0.0.7").c_str(),
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);

    struct Case {
        const char16_t* monitor;
        const char16_t* port;
        DWORD error;
    };
    const Case refused[] = {
        {u"Standard TCP/IP Port", u"ip_10.0.0.7", ERROR_ALREADY_EXISTS},
        {u"Local Port", u"LPT1:", ERROR_ALREADY_EXISTS},
        {u"No Such Monitor", u"X:", ERROR_UNKNOWN_PRINT_MONITOR},
        {u"Local Port", u"", ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : refused) {
        SetLastError(0);
        EXPECT_FALSE(NewPort(c.monitor, c.port)) << w32::ToUtf8(c.port);
        EXPECT_EQ(GetLastError(), c.error) << w32::ToUtf8(c.port);
    }
    SetLastError(0);
    EXPECT_FALSE(AddPortW(nullptr, nullptr, u"Local Port"));  // it would ask the user
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));

    // A port a printer prints to stays; a free one goes.
    PrinterSettings settings;
    // While a printer prints to the TCP/IP port, deleting that port fails with ERROR_BUSY. The
    // free file port goes, and a second delete of it finds no such port. That leaves 5: the four
    // standard ports plus the busy one.
    settings.port = u"IP_10.0.0.7";
    ASSERT_EQ(AddLaser(settings), DWORD(ERROR_SUCCESS));
    SetLastError(0);
    EXPECT_FALSE(DeletePortW(nullptr, nullptr, u"IP_10.0.0.7"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUSY));
    EXPECT_TRUE(DeletePortW(nullptr, nullptr, u"C:\\Output\\job.prn")) << GetLastError();
    SetLastError(0);
    EXPECT_FALSE(DeletePortW(nullptr, nullptr, u"C:\\Output\\job.prn"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PORT));
    EXPECT_EQ(Ports().size(), 5u);

    // A port's key deleted directly is gone.
    ASSERT_EQ(
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (kMonitorsKey + u"\\Standard TCP/IP Port\\Ports\\IP_10.0.0.7").c_str()),
        ERROR_SUCCESS);
    // Once the key is removed, only the four standard names are listed, even though the printer
    // still names IP_10.0.0.7. The enumeration follows the registry.
    EXPECT_EQ(PortNames(), (Names{u"COM1:", u"FILE:", u"LPT1:", u"PORTPROMPT:"}));
}

TEST_F(PortsAndMonitors, MonitorsAreRecordsInTheRegistry) {
    // The new monitor sorts ahead of "Local Port", which makes it first of four.
    ASSERT_TRUE(NewMonitor(u"Korvan Port Monitor", u"korvanmon.dll")) << GetLastError();
    auto monitors = Monitors();
    ASSERT_EQ(monitors.size(), 4u);
    EXPECT_EQ(monitors[0], std::make_pair(std::u16string(u"Korvan Port Monitor"), std::u16string(u"korvanmon.dll")));

    SetLastError(0);
    // The same name differing only in case counts as already installed. An unknown environment
    // string and level 1 are both refused.
    EXPECT_FALSE(NewMonitor(u"korvan port monitor", u"other.dll"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_MONITOR_ALREADY_INSTALLED));
    SetLastError(0);
    EXPECT_FALSE(NewMonitor(u"Other Monitor", u"other.dll", u"Windows 95"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ENVIRONMENT));
    MONITOR_INFO_1W level1{const_cast<LPWSTR>(u"Level One")};
    SetLastError(0);
    EXPECT_FALSE(AddMonitorW(nullptr, 1, reinterpret_cast<LPBYTE>(&level1)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));

    // In use while a printer prints to one of its ports.
    ASSERT_TRUE(NewPort(u"Korvan Port Monitor", u"KOR1:"));
    // A printer on KOR1: makes the monitor of that port in use. Deleting the printer first is what
    // lets the monitor go.
    PrinterSettings settings;
    settings.port = u"KOR1:";
    ASSERT_EQ(AddLaser(settings), DWORD(ERROR_SUCCESS));
    SetLastError(0);
    EXPECT_FALSE(DeleteMonitorW(nullptr, nullptr, u"Korvan Port Monitor"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_MONITOR_IN_USE));
    HANDLE printer = Open(u"Korvan Laser");
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(DeletePrinter(printer));
    ASSERT_TRUE(DeleteMonitorW(nullptr, nullptr, u"Korvan Port Monitor")) << GetLastError();
    EXPECT_EQ(Monitors().size(), 3u);
    EXPECT_EQ(PortNames(), (Names{u"COM1:", u"FILE:", u"LPT1:", u"PORTPROMPT:"}));  // its ports went with it
    SetLastError(0);
    // A second delete of the same monitor fails, because the name is no longer known.
    EXPECT_FALSE(DeleteMonitorW(nullptr, nullptr, u"Korvan Port Monitor"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PRINT_MONITOR));
}

TEST_F(PortsAndMonitors, PrintProcessorsNeedTheirFileAndAreKeptWhileUsed) {
    // AddPrintProcessorW needs the DLL to exist in spool\prtprocs\x64 first. Once the file is put
    // there, the same call succeeds, and adding it again is refused as already installed.
    SetLastError(0);
    EXPECT_FALSE(AddPrintProcessorW(nullptr, nullptr, u"korproc.dll", u"Korvan Processor"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    tam::test::PutMachineFile(machine(), u"C:\\Windows\\System32\\spool\\prtprocs\\x64\\korproc.dll");
    ASSERT_TRUE(AddPrintProcessorW(nullptr, nullptr, u"korproc.dll", u"Korvan Processor")) << GetLastError();
    // Listed by name, so "Korvan Processor" comes before "winprint".
    EXPECT_EQ(Processors(), (Names{u"Korvan Processor", u"winprint"}));
    SetLastError(0);
    EXPECT_FALSE(AddPrintProcessorW(nullptr, nullptr, u"korproc.dll", u"Korvan Processor"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED));

    // The fixture's printer uses winprint, so deleting winprint is refused with
    // ERROR_CAN_NOT_COMPLETE. The unused new processor deletes, and only once.
    ASSERT_EQ(AddLaser(), DWORD(ERROR_SUCCESS));  // prints with winprint
    SetLastError(0);
    EXPECT_FALSE(DeletePrintProcessorW(nullptr, nullptr, u"winprint"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CAN_NOT_COMPLETE));
    ASSERT_TRUE(DeletePrintProcessorW(nullptr, nullptr, u"Korvan Processor")) << GetLastError();
    SetLastError(0);
    EXPECT_FALSE(DeletePrintProcessorW(nullptr, nullptr, u"Korvan Processor"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PRINTPROCESSOR));
    EXPECT_EQ(Processors(), Names{u"winprint"});
}

}  // namespace
