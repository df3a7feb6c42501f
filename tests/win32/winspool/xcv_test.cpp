// Port monitors' transceivers: ",XcvMonitor <name>" handles and XcvDataW,
// with the Standard TCP/IP Port monitor's commands and another monitor's
// commands answered by its DLL.
#include <tcpxcv.h>
#include <winsplp.h>

#include <cstring>

#include "machine/registry.h"
#include "modules/testmonitor.h"
#include "spooler_fixture.h"
#include "support/module_install.h"

using tam::test::PrinterSettings;
using tam::test::SpoolerTest;

namespace {

// The registry key under which the TCP/IP port monitor keeps one subkey per port; a port name is
// appended to it.
const std::u16string kTcpPorts = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\";

class Transceivers : public SpoolerTest {
protected:
    // Opens a transceiver handle for the named monitor with administer rights, which the commands
    // that change ports require.
    HANDLE OpenXcv(const std::u16string& monitor) { return Open(u",XcvMonitor " + monitor, SERVER_ACCESS_ADMINISTER); }

    // Builds a raw TCP port record on port 9100 with SNMP turned on. The record is
    // value-initialised and each copy stops one character short of its field, so every string
    // keeps a terminating null.
    static PORT_DATA_1 PortData(const char16_t* name, const char16_t* address) {
        PORT_DATA_1 data{};
        std::u16string(name).copy(data.sztPortName, MAX_PORTNAME_LEN - 1);
        data.dwVersion = 1;
        data.dwProtocol = PROTOCOL_RAWTCP_TYPE;
        data.cbSize = sizeof(PORT_DATA_1);
        std::u16string(address).copy(data.sztHostAddress, MAX_NETWORKNAME_LEN - 1);
        std::u16string(address).copy(data.sztIPAddress, MAX_IPADDR_STR_LEN - 1);
        std::u16string(u"public").copy(data.sztSNMPCommunity, MAX_SNMP_COMMUNITY_STR_LEN - 1);
        data.dwPortNumber = 9100;
        data.dwSNMPEnabled = 1;
        data.dwSNMPDevIndex = 1;
        return data;
    }
    // A version 1 record naming the port to delete, null-terminated in the same way as PortData.
    static DELETE_PORT_DATA_1 DeleteData(const char16_t* name) {
        DELETE_PORT_DATA_1 data{};
        std::u16string(name).copy(data.psztPortName, MAX_PORTNAME_LEN - 1);
        data.dwVersion = 1;
        return data;
    }
    // The monitor's status, or ~0 when XcvDataW itself failed.
    static DWORD Send(HANDLE xcv, const char16_t* command, const void* input, DWORD size) {
        BYTE output[100] = {};
        DWORD needed = 0, status = 0xdeadbeef;
        if (!XcvDataW(xcv, command, static_cast<PBYTE>(const_cast<void*>(input)), size, output, sizeof(output),
                      &needed, &status))
            return ~DWORD(0);
        return status;
    }
    // Whether the Standard TCP/IP Port monitor keeps a key for the port.
    static bool TcpPortKept(const std::u16string& name) {
        HKEY key = nullptr;
        // Any non-zero result from opening the key counts as the port not being kept.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kTcpPorts + name).c_str(), 0, KEY_READ, &key)) return false;
        RegCloseKey(key);
        return true;
    }
    static std::u16string PortString(const std::u16string& port, const char16_t* value) {
        WCHAR text[256] = {};
        DWORD size = sizeof(text);
        // Any failure, including a value of another type, yields "<missing>" so a comparison fails
        // visibly.
        if (RegGetValueW(HKEY_LOCAL_MACHINE, (kTcpPorts + port).c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size))
            return u"<missing>";
        return text;
    }
    static DWORD PortDword(const std::u16string& port, const char16_t* value) {
        DWORD data = 0, size = sizeof(data);
        // Any failure yields ~0, which stands apart from the stored values the tests expect.
        if (RegGetValueW(HKEY_LOCAL_MACHINE, (kTcpPorts + port).c_str(), value, RRF_RT_REG_DWORD, nullptr, &data, &size))
            return ~DWORD(0);
        return data;
    }
};

// AddPort stores each field of the record under the port's key and lists the port with the
// monitor's DLL name. It refuses a name already in use by this or any other monitor, ignoring
// case.
TEST_F(Transceivers, StandardTcpAddPortMakesAPortWithTheRecordsSettingsAndRefusesANameInUse) {
    HANDLE xcv = OpenXcv(u"Standard TCP/IP Port");
    ASSERT_NE(xcv, nullptr) << GetLastError();
    PORT_DATA_1 data = PortData(u"IP_10.0.0.7", u"10.0.0.7");
    EXPECT_EQ(Send(xcv, u"AddPort", &data, sizeof(data)), DWORD(ERROR_SUCCESS));

    const std::u16string port = u"IP_10.0.0.7";
    ASSERT_TRUE(TcpPortKept(port));
    EXPECT_EQ(PortString(port, u"HostName"), u"10.0.0.7");
    EXPECT_EQ(PortString(port, u"IPAddress"), u"10.0.0.7");
    EXPECT_EQ(PortString(port, u"SNMP Community"), u"public");
    EXPECT_EQ(PortDword(port, u"PortNumber"), 9100u);
    EXPECT_EQ(PortDword(port, u"Protocol"), 1u);
    EXPECT_EQ(PortDword(port, u"SNMP Enabled"), 1u);
    EXPECT_EQ(PortDword(port, u"SNMP Index"), 1u);

    // Listed among the machine's ports, under the monitor's DLL name.
    DWORD count = 0;
    // Enumerates at level 2, since only level 2 entries carry the monitor name checked below.
    std::vector<BYTE> ports = Fetch(
        [](LPBYTE b, DWORD n, LPDWORD need, LPDWORD ret) { return EnumPortsW(nullptr, 2, b, n, need, ret); }, &count);
    bool listed = false;
    for (DWORD i = 0; i < count; ++i) {
        const auto& port = reinterpret_cast<PORT_INFO_2W*>(ports.data())[i];
        // `listed` is set only by the entry with the new port's name, and becomes true only if its
        // monitor name matches.
        if (Str(port.pPortName) == u"IP_10.0.0.7") listed = Str(port.pMonitorName) == u"TCPMON.DLL";
    }
    EXPECT_TRUE(listed);

    // A name in use (in any case, also a port of another monitor) is refused.
    PORT_DATA_1 again = PortData(u"ip_10.0.0.7", u"10.0.0.8");
    EXPECT_EQ(Send(xcv, u"AddPort", &again, sizeof(again)), DWORD(ERROR_ALREADY_EXISTS));
    PORT_DATA_1 local = PortData(u"FILE:", u"10.0.0.8");
    // FILE: belongs to another monitor, yet it still counts as a name in use.
    EXPECT_EQ(Send(xcv, u"AddPort", &local, sizeof(local)), DWORD(ERROR_ALREADY_EXISTS));
    // The refused records left the first port's address unchanged.
    EXPECT_EQ(PortString(u"IP_10.0.0.7", u"HostName"), u"10.0.0.7");
}

// Each command accepts only an input of exactly its record's size, and AddPort rejects empty names
// and names containing a backslash. Checks on the status pointer and the handle belong to XcvDataW
// itself and make the call fail.
TEST_F(Transceivers, StandardTcpCommandsRefuseWrongSizesAndBadRecords) {
    HANDLE xcv = OpenXcv(u"Standard TCP/IP Port");
    ASSERT_NE(xcv, nullptr) << GetLastError();
    std::vector<BYTE> big(2000, 0);
    PORT_DATA_1 data = PortData(u"IP_1", u"10.0.0.1");
    std::memcpy(big.data(), &data, sizeof(data));
    DELETE_PORT_DATA_1 remove = DeleteData(u"IP_1");
    // One byte short and one byte over the record size are both refused; the larger buffer makes
    // the extra byte readable.
    EXPECT_EQ(Send(xcv, u"AddPort", big.data(), sizeof(PORT_DATA_1) - 1), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Send(xcv, u"AddPort", big.data(), sizeof(PORT_DATA_1) + 1), DWORD(ERROR_INVALID_PARAMETER));
    // A null input is refused even when the size is right.
    EXPECT_EQ(Send(xcv, u"AddPort", nullptr, sizeof(PORT_DATA_1)), DWORD(ERROR_INVALID_PARAMETER));
    // DeletePort checks its own record size, four bytes short or over.
    EXPECT_EQ(Send(xcv, u"DeletePort", &remove, sizeof(remove) - 4), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Send(xcv, u"DeletePort", big.data(), sizeof(DELETE_PORT_DATA_1) + 4), DWORD(ERROR_INVALID_PARAMETER));
    PORT_DATA_1 unnamed = PortData(u"", u"10.0.0.1");
    EXPECT_EQ(Send(xcv, u"AddPort", &unnamed, sizeof(unnamed)), DWORD(ERROR_INVALID_PARAMETER));
    PORT_DATA_1 slash = PortData(u"IP\\1", u"10.0.0.1");
    EXPECT_EQ(Send(xcv, u"AddPort", &slash, sizeof(slash)), DWORD(ERROR_INVALID_PARAMETER));
    // A name that fills its field without a null is taken to the field's end.
    PORT_DATA_1 full = PortData(u"", u"10.0.0.1");
    // Overwrites every character of the name field, including the one PortData kept null.
    std::fill(std::begin(full.sztPortName), std::end(full.sztPortName), u'P');
    EXPECT_EQ(Send(xcv, u"AddPort", &full, sizeof(full)), DWORD(ERROR_SUCCESS));
    // The stored name runs to the field's full length of MAX_PORTNAME_LEN characters.
    EXPECT_TRUE(TcpPortKept(std::u16string(MAX_PORTNAME_LEN, u'P')));
    EXPECT_EQ(Send(xcv, u"GetConfigInfo", nullptr, 0), DWORD(ERROR_NOT_SUPPORTED));
    // None of the refused AddPort calls above created the port.
    EXPECT_FALSE(TcpPortKept(u"IP_1"));

    // The status pointer and the handle are the call's own checks.
    BYTE output[4];
    DWORD needed = 0;
    SetLastError(0);
    // A null status pointer fails the call itself, so it is checked through the BOOL result and
    // the last error rather than through Send.
    EXPECT_FALSE(XcvDataW(xcv, u"AddPort", reinterpret_cast<PBYTE>(&data), sizeof(data), output, 4, &needed, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DWORD status = 0;
    SetLastError(0);
    // A made-up handle value that was never opened.
    EXPECT_FALSE(XcvDataW(reinterpret_cast<HANDLE>(0x1234), u"AddPort", reinterpret_cast<PBYTE>(&data), sizeof(data),
                          output, 4, &needed, &status));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// DeletePort removes a port no printer uses, matching its name in any case. A port in use is
// refused as busy, and a name the monitor does not own, including another monitor's FILE:, is
// unknown.
TEST_F(Transceivers, StandardTcpDeletePortRemovesAnUnusedPortOnly) {
    HANDLE xcv = OpenXcv(u"Standard TCP/IP Port");
    ASSERT_NE(xcv, nullptr) << GetLastError();
    for (const char16_t* name : {u"IP_A", u"IP_B"}) {
        PORT_DATA_1 data = PortData(name, u"10.0.0.9");
        ASSERT_EQ(Send(xcv, u"AddPort", &data, sizeof(data)), DWORD(ERROR_SUCCESS));
    }
    PrinterSettings settings;
    settings.port = u"IP_B";
    // A printer on IP_B makes that port busy for deletion.
    ASSERT_EQ(AddLaser(settings), DWORD(ERROR_SUCCESS));

    DELETE_PORT_DATA_1 unused = DeleteData(u"ip_a"), used = DeleteData(u"IP_B"), unknown = DeleteData(u"IP_C"),
                       local = DeleteData(u"FILE:");
    EXPECT_EQ(Send(xcv, u"DeletePort", &unused, sizeof(unused)), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(TcpPortKept(u"IP_A"));
    EXPECT_EQ(Send(xcv, u"DeletePort", &used, sizeof(used)), DWORD(ERROR_BUSY));
    EXPECT_TRUE(TcpPortKept(u"IP_B"));
    EXPECT_EQ(Send(xcv, u"DeletePort", &unknown, sizeof(unknown)), DWORD(ERROR_UNKNOWN_PORT));
    EXPECT_EQ(Send(xcv, u"DeletePort", &local, sizeof(local)), DWORD(ERROR_UNKNOWN_PORT));
}

// A transceiver handle opened with enumerate rights only opens, but AddPort is refused through the
// status it returns.
TEST_F(Transceivers, CommandsThatChangePortsNeedAnAdministersHandle) {
    HANDLE xcv = Open(u",XcvMonitor Standard TCP/IP Port", SERVER_ACCESS_ENUMERATE);
    ASSERT_NE(xcv, nullptr) << GetLastError();
    PORT_DATA_1 data = PortData(u"IP_1", u"10.0.0.1");
    EXPECT_EQ(Send(xcv, u"AddPort", &data, sizeof(data)), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(TcpPortKept(u"IP_1"));
}

// A monitor name that is not installed gives an invalid printer name. An empty monitor name and
// other comma names such as ",XcvPort" are not supported.
TEST_F(Transceivers, UnknownMonitorsAndOtherCommaNamesAreNotOpened) {
    const struct {
        const char16_t* name;
        DWORD error;
    } cases[] = {
        {u",XcvMonitor No Such Monitor", ERROR_INVALID_PRINTER_NAME},
        {u",XcvMonitor ", ERROR_NOT_SUPPORTED},
        {u",XcvPort IP_1", ERROR_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(Open(c.name, SERVER_ACCESS_ADMINISTER), nullptr) << w32::ToUtf8(c.name);
        EXPECT_EQ(GetLastError(), c.error) << w32::ToUtf8(c.name);
    }
}

// Installs the test monitor's DLL into the machine and loads it into the test process. This gives
// the test the log that the DLL fills each time the spooler opens it, sends it a command or closes
// it.
class OwnMonitor : public Transceivers {
protected:
    void SetUp() override {
        Transceivers::SetUp();
        // Puts the module on the machine under System32, where the spooler can find it by its bare
        // DLL name.
        tam::test::InstallModule(machine(), "TamTestMonitor.dll", u"C:\\Windows\\System32\\TamTestMonitor.dll");
        module_ = LoadLibraryW(u"TamTestMonitor.dll");
        ASSERT_NE(module_, nullptr);
        // The log is reached through the DLL's exported function, so the test reads the same log
        // the monitor writes.
        auto logFn = reinterpret_cast<tam::test::TestMonitorLogFn>(GetProcAddress(module_, "TestMonitorLog"));
        ASSERT_NE(logFn, nullptr);
        // Cleared at the start so counts left from earlier tests do not carry over.
        log_ = logFn();
        *log_ = {};
    }
    // The base TearDown runs first, and the log is cleared before the module is freed, since log_
    // was handed out by that module.
    void TearDown() override {
        Transceivers::TearDown();
        if (log_) *log_ = {};
        if (module_) FreeLibrary(module_);
    }
    // Adds a monitor at level 2 with no environment, naming its DLL.
    static BOOL AddTestMonitor(const char16_t* name, const char16_t* dll) {
        MONITOR_INFO_2W info{const_cast<LPWSTR>(name), nullptr, const_cast<LPWSTR>(dll)};
        return AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    }
    HMODULE module_ = nullptr;
    tam::test::MonitorLog* log_ = nullptr;
};

// An added monitor refuses a second AddMonitorW of the same name. Each command sent through its
// transceiver reaches the DLL with the handle's name, the command, the input bytes and the output
// size. The status the DLL gives comes back through XcvDataW.
TEST_F(OwnMonitor, AnAddedMonitorAnswersThroughItsDllWithTheStatusItGives) {
    ASSERT_TRUE(AddTestMonitor(u"Korvan Port", u"TamTestMonitor.dll")) << GetLastError();
    SetLastError(0);
    EXPECT_FALSE(AddTestMonitor(u"Korvan Port", u"TamTestMonitor.dll"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_MONITOR_ALREADY_INSTALLED));

    PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    HANDLE xcv = nullptr;
    // Opening the transceiver is expected to open the monitor's DLL once.
    ASSERT_TRUE(OpenPrinterW(u",XcvMonitor Korvan Port", &xcv, &defaults)) << GetLastError();
    EXPECT_EQ(log_->opens, 1);
    // The script sets the status the DLL answers with: the first command gets ERROR_ALREADY_EXISTS
    // and the next one gets success.
    log_->script = {ERROR_ALREADY_EXISTS};
    const char16_t name[] = u"IPP_1";
    EXPECT_EQ(Send(xcv, u"AddPort", name, sizeof(name)), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Send(xcv, u"AddPort", name, sizeof(name)), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(log_->commands.size(), 2u);
    const tam::test::MonitorCommand& first = log_->commands[0];
    EXPECT_EQ(first.object, u",XcvMonitor Korvan Port");
    EXPECT_EQ(first.command, u"AddPort");
    EXPECT_EQ(first.input, std::vector<BYTE>(reinterpret_cast<const BYTE*>(name),
                                             reinterpret_cast<const BYTE*>(name) + sizeof(name)));
    // 100 is the output buffer size that Send always offers.
    EXPECT_EQ(first.outputSize, 100u);

    EXPECT_EQ(log_->closes, 0);
    ASSERT_TRUE(ClosePrinter(xcv));
    // Closing the handle reaches the DLL exactly once.
    EXPECT_EQ(log_->closes, 1);
}

TEST_F(OwnMonitor, AMonitorWhoseDllIsMissingIsNotOpened) {
    // Adding the monitor succeeds even though its DLL does not exist; the missing file only shows
    // when the monitor is opened.
    ASSERT_TRUE(AddTestMonitor(u"Gone Port", u"NoSuchMonitor.dll")) << GetLastError();
    SetLastError(0);
    EXPECT_EQ(OpenXcv(u"Gone Port"), nullptr);
    // The open fails with the loader's module-not-found error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

}  // namespace
