// Ports for network printers: the Standard TCP/IP Port monitor's and the
// package's own monitor's, with the records each receives.
#include "setup/install/tcpipport.h"

#include <gtest/gtest.h>
#include <winsplp.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/module_install.h"
#include "support/printer_fixture.h"
#include "win32/winspool/modules/testmonitor.h"

namespace {

// Registry path under HKEY_LOCAL_MACHINE where the Standard TCP/IP Port monitor keeps one subkey
// per port. The trailing backslash lets a port name be appended directly.
const std::u16string kTcpPorts = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\";

// Reads a REG_SZ value from a port's key. Any nonzero status from RegGetValueW yields "<missing>",
// so an absent value fails the comparison visibly instead of matching an empty expectation such as
// the IPv6 IP field. size is in bytes, as RegGetValueW expects: 256 WCHARs give 512.
std::u16string PortString(const std::u16string& port, const char16_t* value) {
    WCHAR text[256] = {};
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, (kTcpPorts + port).c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size))
        return u"<missing>";
    return text;
}
// The REG_DWORD counterpart of PortString. On failure it returns a value with all bits set, which
// none of the expected values equals.
DWORD PortDword(const std::u16string& port, const char16_t* value) {
    DWORD data = 0, size = sizeof(data);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, (kTcpPorts + port).c_str(), value, RRF_RT_REG_DWORD, nullptr, &data, &size))
        return ~DWORD(0);
    return data;
}

// A text field of a record's bytes, read up to its null.
std::u16string TextAt(const std::vector<BYTE>& bytes, size_t offset, size_t chars) {
    // Reads at most chars UTF-16 units starting at byte offset. It stops at a null unit, or when a
    // unit's second byte would lie past the buffer's end. memcpy reads each unit out of the byte
    // vector without casting the buffer.
    std::u16string text;
    for (size_t i = 0; i < chars && offset + 2 * i + 1 < bytes.size(); ++i) {
        char16_t c;
        std::memcpy(&c, bytes.data() + offset + 2 * i, 2);
        if (!c) break;
        text += c;
    }
    return text;
}
// Reads four bytes at offset with no bounds check, so it relies on the offsets the tests pass
// lying inside the record sizes they expect.
DWORD DwordAt(const std::vector<BYTE>& bytes, size_t offset) {
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
// Copies the raw bytes of a struct or string into a vector, so whole records can be compared with
// == or read by offset.
std::vector<BYTE> Bytes(const void* data, size_t size) {
    const BYTE* p = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(p, p + size);
}

// --- The Standard TCP/IP Port monitor ---

struct StandardCase {
    const char* name;
    const char16_t* address;
    const char16_t* port;
    const char16_t* ipField;  // what the IP address field holds
    // Expected for both "SNMP Enabled" and "SNMP Index": 1 where the community "vesper" is
    // written, and 0 with an empty community for the IPv6 addresses.
    DWORD snmp;
    const char16_t* community;
    friend void PrintTo(const StandardCase& c, std::ostream* os) { *os << c.name; }
};

class StandardTcpPort : public tam::test::MachineTest, public ::testing::WithParamInterface<StandardCase> {};

// AddTcpIpPort names the port IPP_<address>_<n> with n starting at 1. It writes a raw record on
// port 9100 with double spooling off. The cases show the IP address field filled only when the
// whole address is IPv4 text, and SNMP off for IPv6 addresses.
TEST_P(StandardTcpPort, MakesTheFirstFreeNumberWithTheAddressClassifiedWhole) {
    const StandardCase& c = GetParam();
    WCHAR port[256];
    AddTcpIpPort(c.address, port, 256);
    EXPECT_EQ(std::u16string(port), c.port);
    EXPECT_EQ(PortString(port, u"HostName"), c.address);
    EXPECT_EQ(PortString(port, u"IPAddress"), c.ipField);
    EXPECT_EQ(PortDword(port, u"Protocol"), DWORD(PROTOCOL_RAWTCP_TYPE));
    EXPECT_EQ(PortDword(port, u"PortNumber"), 9100u);
    EXPECT_EQ(PortDword(port, u"Double Spool"), 0u);
    EXPECT_EQ(PortDword(port, u"SNMP Enabled"), c.snmp);
    EXPECT_EQ(PortDword(port, u"SNMP Index"), c.snmp);
    EXPECT_EQ(PortString(port, u"SNMP Community"), c.community);
}

const StandardCase kStandardCases[] = {
    {"Ipv4", u"192.168.1.20", u"IPP_192.168.1.20_1", u"192.168.1.20", 1, u"vesper"},
    {"Ipv6", u"fe80::2f1a:42ff:fe00:1", u"IPP_fe80::2f1a:42ff:fe00:1_1", u"", 0, u""},
    // Its first 15 characters are no IPv6 address: the whole text decides.
    {"LongIpv6", u"fe80:0000:0000:0000:2f1a:42ff:fe00:0001", u"IPP_fe80:0000:0000:0000:2f1a:42ff:fe00:0001_1", u"",
     0, u""},
    // A host name is no IPv4 text: the IP field stays empty rather than cut.
    {"HostName", u"korvan-printer.office", u"IPP_korvan-printer.office_1", u"", 1, u"vesper"},
};
INSTANTIATE_TEST_SUITE_P(Addresses, StandardTcpPort, ::testing::ValuesIn(kStandardCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Creates a port directly through the monitor's transceiver with the "AddPort" command, using
// MakeRawPortData's record. The open asks for server administer access. status starts at 1, so a
// call that never sets it fails the final assertion.
class StandardTcpPortNames : public tam::test::MachineTest {
protected:
    static void MakePort(const char16_t* name) {
        PORT_DATA_1 data = MakeRawPortData(name, u"10.0.0.5");
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
        HANDLE xcv = nullptr;
        // The leading comma and "XcvMonitor" address the local server's transceiver for the named
        // monitor rather than a printer.
        ASSERT_TRUE(OpenPrinterW(u",XcvMonitor Standard TCP/IP Port", &xcv, &defaults));
        DWORD needed = 0, status = 1;
        ASSERT_TRUE(XcvDataW(xcv, u"AddPort", reinterpret_cast<PBYTE>(&data), sizeof(data), nullptr, 0, &needed,
                             &status));
        ClosePrinter(xcv);
        // ClosePrinter runs before the status check, so a refused AddPort still releases the
        // handle.
        ASSERT_EQ(status, 0u);
    }
};

// Port _1 is used by the printer "Busy", while _2 exists with no printer. AddTcpIpPort skips _1
// and takes _2, rewriting _2's record. Port _1 keeps its own host name.
TEST_F(StandardTcpPortNames, APortAPrinterUsesIsSkippedAndAStaleOneReplaced) {
    MakePort(u"IPP_10.0.0.5_1");
    MakePort(u"IPP_10.0.0.5_2");
    tam::test::PrinterSettings settings;
    settings.port = u"IPP_10.0.0.5_1";
    ASSERT_EQ(tam::test::InstallPrinter(machine(), tam::test::DriverFiles{}, u"Busy", settings), DWORD(ERROR_SUCCESS));

    WCHAR port[256];
    AddTcpIpPort(u"10.0.0.5", port, 256);
    EXPECT_EQ(std::u16string(port), u"IPP_10.0.0.5_2");
    EXPECT_EQ(PortDword(u"IPP_10.0.0.5_2", u"SNMP Enabled"), 1u);  // the stale port's record was replaced
    EXPECT_EQ(PortString(u"IPP_10.0.0.5_1", u"HostName"), u"10.0.0.5");
}

TEST_F(StandardTcpPortNames, TheNameStaysWithinTheCallersCapacity) {
    WCHAR port[10];
    std::fill(std::begin(port), std::end(port), u'#');
    AddTcpIpPort(u"192.168.1.20", port, 8);
    EXPECT_EQ(std::u16string(port), u"IPP_192");
    EXPECT_EQ(port[8], u'#');
    EXPECT_EQ(PortDword(u"IPP_192.168.1.20_1", u"PortNumber"), 9100u);
}

// Each text field's width in bytes is twice its character count. The 64 characters from 0 end at
// 128, the 49 from 144 end at 242, the 33 from 242 end at 308, and the 16 from 378 end at 410. The
// DWORDs at 952 to 960 close the 964 bytes.
TEST(RawPortData, IsTheMonitorsPublishedLayout) {
    PORT_DATA_1 data = MakeRawPortData(u"IPP_192.168.1.20_1", u"192.168.1.20");
    EnableVesperSnmp(data);
    const std::vector<BYTE> bytes = Bytes(&data, sizeof(data));
    // sizeof must be exactly 964, the same value the record carries in its own size field at
    // offset 136.
    ASSERT_EQ(bytes.size(), 964u);
    EXPECT_EQ(TextAt(bytes, 0, 64), u"IPP_192.168.1.20_1");
    EXPECT_EQ(DwordAt(bytes, 128), 1u);    // version
    EXPECT_EQ(DwordAt(bytes, 132), 1u);    // raw
    EXPECT_EQ(DwordAt(bytes, 136), 964u);  // size
    EXPECT_EQ(TextAt(bytes, 144, 49), u"192.168.1.20");
    EXPECT_EQ(TextAt(bytes, 242, 33), u"vesper");
    EXPECT_EQ(DwordAt(bytes, 308), 0u);  // double spool
    EXPECT_EQ(TextAt(bytes, 378, 16), u"192.168.1.20");
    EXPECT_EQ(DwordAt(bytes, 952), 9100u);
    EXPECT_EQ(DwordAt(bytes, 956), 1u);  // SNMP on
    EXPECT_EQ(DwordAt(bytes, 960), 1u);  // device index
}

// --- The package's own monitor ---

class OwnMonitorPort : public tam::test::MachineTest {
protected:
    // Installs the test monitor into the machine's System32 before loading it, then reaches the
    // log the monitor keeps through the exported TestMonitorLog. Clearing the log here keeps
    // commands and counters of earlier tests from counting.
    void SetUp() override {
        MachineTest::SetUp();
        tam::test::InstallModule(machine(), "TamTestMonitor.dll", u"C:\\Windows\\System32\\TamTestMonitor.dll");
        module_ = LoadLibraryW(u"TamTestMonitor.dll");
        ASSERT_NE(module_, nullptr);
        log_ = reinterpret_cast<tam::test::TestMonitorLogFn>(GetProcAddress(module_, "TestMonitorLog"))();
        *log_ = {};
    }
    // Each step is guarded, so TearDown also works after a SetUp that stopped at a failed
    // assertion. The log is cleared before the module is freed.
    void TearDown() override {
        if (log_) *log_ = {};
        if (module_) FreeLibrary(module_);
        MachineTest::TearDown();
    }
    // Every port is added under the monitor name "Korvan Port" with a fixed capacity of 256,
    // matching the buffers the tests declare.
    bool Add(const char16_t* address, WCHAR* port, const char16_t* dll = u"TamTestMonitor.dll") {
        return AddPortThroughMonitor(address, u"Korvan Port", dll, port, 256);
    }
    // Only the command names, in the order the monitor received them, so a whole sequence can be
    // compared in one assertion.
    std::vector<std::u16string> Commands() const {
        std::vector<std::u16string> names;
        for (const auto& c : log_->commands) names.push_back(c.command);
        return names;
    }
    HMODULE module_ = nullptr;
    tam::test::MonitorLog* log_ = nullptr;
};

// The monitor answers each command with the next status of its script. AddPort for _1 and _2 gets
// ERROR_ALREADY_EXISTS, and _3 gets 0. The port is then configured with the 964-byte record and
// finished with a 424-byte SetConfigExData record, each expecting 4 bytes of output.
TEST_F(OwnMonitorPort, NamesInUseAreSkippedAndTheRecordsSentAsReceived) {
    log_->script = {ERROR_ALREADY_EXISTS, ERROR_ALREADY_EXISTS, 0};
    WCHAR port[256] = u"untouched";
    EXPECT_TRUE(Add(u"192.168.1.20", port));
    EXPECT_EQ(std::u16string(port), u"IPP_192.168.1.20_3");
    using Names = std::vector<std::u16string>;
    ASSERT_EQ(Commands(), (Names{u"AddPort", u"AddPort", u"AddPort", u"ConfigurePort", u"SetConfigExData"}));
    for (int n = 0; n < 3; ++n) {
        const auto& add = log_->commands[n];
        // Adds n to '1' to get "1" to "3". This suffices because n stays a single digit.
        const std::u16string name = u"IPP_192.168.1.20_" + std::u16string(1, char16_t(u'1' + n));
        // AddPort's input is the port name itself with its null, (size + 1) * 2 bytes, and it
        // expects no output.
        EXPECT_EQ(add.input, Bytes(name.c_str(), (name.size() + 1) * 2));
        EXPECT_EQ(add.outputSize, 0u);
        EXPECT_EQ(add.object, u",XcvMonitor Korvan Port");
    }
    const std::vector<BYTE>& configure = log_->commands[3].input;
    ASSERT_EQ(configure.size(), 964u);
    EXPECT_EQ(log_->commands[3].outputSize, 4u);
    EXPECT_EQ(TextAt(configure, 0, 64), u"IPP_192.168.1.20_3");
    EXPECT_EQ(TextAt(configure, 144, 49), u"192.168.1.20");
    EXPECT_EQ(TextAt(configure, 242, 33), u"vesper");
    EXPECT_EQ(TextAt(configure, 378, 16), u"192.168.1.20");
    EXPECT_EQ(DwordAt(configure, 952), 9100u);
    EXPECT_EQ(DwordAt(configure, 956), 1u);
    EXPECT_EQ(DwordAt(configure, 960), 1u);
    // The SetConfigExData record carries the name at 0, 1 at 128, its own size 424 at 132, and the
    // 128-character address from 136 to 392. The flag at 392 is 0 for this IPv4 address, and the
    // last 28 bytes are zero.
    const std::vector<BYTE>& extra = log_->commands[4].input;
    ASSERT_EQ(extra.size(), 424u);
    EXPECT_EQ(log_->commands[4].outputSize, 4u);
    EXPECT_EQ(TextAt(extra, 0, 64), u"IPP_192.168.1.20_3");
    EXPECT_EQ(DwordAt(extra, 128), 1u);
    EXPECT_EQ(DwordAt(extra, 132), 424u);
    EXPECT_EQ(TextAt(extra, 136, 128), u"192.168.1.20");
    EXPECT_EQ(DwordAt(extra, 392), 0u);
    EXPECT_EQ(std::vector<BYTE>(extra.begin() + 396, extra.end()), std::vector<BYTE>(28, 0));
    // One transceiver open and one close serve all five commands.
    EXPECT_EQ(log_->opens, 1);
    EXPECT_EQ(log_->closes, 1);
}

// With an empty script every command succeeds, so _1 is taken at once and three commands follow.
// For IPv6 the community "vesper" is kept, the IP address field at 378 stays empty, and the flag
// at 392 becomes 1.
TEST_F(OwnMonitorPort, AnIpv6AddressKeepsTheCommunityAndIsFlagged) {
    WCHAR port[256];
    EXPECT_TRUE(Add(u"fe80::2f1a:42ff:fe00:1", port));
    EXPECT_EQ(std::u16string(port), u"IPP_fe80::2f1a:42ff:fe00:1_1");
    ASSERT_EQ(log_->commands.size(), 3u);
    EXPECT_EQ(TextAt(log_->commands[1].input, 242, 33), u"vesper");
    EXPECT_EQ(TextAt(log_->commands[1].input, 378, 16), u"");
    EXPECT_EQ(DwordAt(log_->commands[2].input, 392), 1u);
}

// The monitor is added beforehand under the same name and DLL, and Add must still succeed and make
// the port.
TEST_F(OwnMonitorPort, AMonitorAlreadyInstalledIsNoFailure) {
    MONITOR_INFO_2W info{const_cast<LPWSTR>(u"Korvan Port"), nullptr, const_cast<LPWSTR>(u"TamTestMonitor.dll")};
    ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)));
    WCHAR port[256];
    EXPECT_TRUE(Add(u"10.1.1.1", port));
    EXPECT_EQ(std::u16string(port), u"IPP_10.1.1.1_1");
}

// Each way the port is not made and set up is reported.
struct FailureCase {
    // script lists the statuses the monitor gives, dll names the monitor's DLL, and port is what
    // the buffer must hold afterwards.
    const char* name;
    std::vector<DWORD> script;
    const char16_t* dll;
    const char16_t* port;  // the base name, or the port made before the failure
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};
class OwnMonitorFailure : public OwnMonitorPort, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OwnMonitorFailure, IsReported) {
    log_->script = GetParam().script;
    WCHAR port[256];
    EXPECT_FALSE(Add(u"10.2.2.2", port, GetParam().dll));
    EXPECT_EQ(std::u16string(port), GetParam().port);
}

// An access denial on the first name stops at once, leaving the base name. 99 answers of
// ERROR_ALREADY_EXISTS also end in failure with the base name. ConfigureRefused makes _1 and fails
// at configuration, so the buffer names _1. A DLL that does not exist leaves the base name.
const FailureCase kFailures[] = {
    {"RefusedName", {ERROR_ACCESS_DENIED}, u"TamTestMonitor.dll", u"IPP_10.2.2.2"},
    {"AllNamesInUse", std::vector<DWORD>(99, ERROR_ALREADY_EXISTS), u"TamTestMonitor.dll", u"IPP_10.2.2.2"},
    {"ConfigureRefused", {0, ERROR_INVALID_PARAMETER}, u"TamTestMonitor.dll", u"IPP_10.2.2.2_1"},
    {"TransceiverNotOpened", {}, u"NoSuchMonitor.dll", u"IPP_10.2.2.2"},
};
INSTANTIATE_TEST_SUITE_P(Ways, OwnMonitorFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

class OwnMonitorStandardUser : public OwnMonitorPort {
protected:
    // Runs the same fixture as a standard user by turning off the machine's administrator setting.
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = OwnMonitorPort::MakeSettings();
        settings.administrator = false;
        return settings;
    }
};

TEST_F(OwnMonitorStandardUser, AMonitorThatCannotBeInstalledLeavesTheBuffer) {
    WCHAR port[256] = u"untouched";
    // The last error is cleared first, so the check below sees only what this call set. The
    // expected result is ERROR_ACCESS_DENIED with the buffer untouched and no command sent.
    SetLastError(0);
    EXPECT_FALSE(Add(u"10.3.3.3", port));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(std::u16string(port), u"untouched");
    EXPECT_TRUE(log_->commands.empty());
}

}  // namespace
