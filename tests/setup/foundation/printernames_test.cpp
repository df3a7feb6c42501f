// Names of new printers and standard TCP/IP ports, numbered after what the
// spooler has: printers by the last four characters of the names that hold
// the model's name, ports by the last three of the TCP/IP ports that hold
// the prefix.
#include <gtest/gtest.h>

#include "setup/foundation/printernames.h"
#include "setup_fixture.h"
#include "support/case_names.h"
#include "support/printer_fixture.h"
#include "user32/scripteduser.h"
#include "winspool/spooler.h"

#include <vector>

namespace tam::test {
namespace {

// Base name that GetNextPrinterSuffix numbers; every expected printer name below is this base, a
// space, and a number of at least four digits.
constexpr char16_t kNamesBase[] = u"Korvan T42 Series";

// Fixture for both the printer and the port tests; its helpers put the listed printers or ports on
// the spooler before a name is asked for, so each case starts from exactly the state it lists.
class NewNames : public SetupTest {
protected:
    // An ASSERT inside a helper only leaves the helper, so a failed add stops at that printer; the
    // printer's name is streamed into the failure message.
    void AddPrinters(const std::vector<std::u16string>& names) {
        // One driver is installed first, even for an empty list, because every added printer must
        // name an installed driver.
        DriverFiles driver;
        ASSERT_EQ(InstallDriver(machine(), driver), DWORD(ERROR_SUCCESS));
        for (const std::u16string& name : names)
            ASSERT_EQ(AddTestPrinter(name, driver.name), DWORD(ERROR_SUCCESS)) << w32::ToUtf8(name);
    }
    // Static because it uses nothing of the fixture; the monitor decides what kind of port each
    // name becomes, so one helper makes both TCP/IP and local ports.
    static void AddPorts(const std::vector<std::u16string>& names, const char16_t* monitor) {
        // Taken by value because PORT_INFO_1W holds a writable LPWSTR, which data() of a non-const
        // copy gives without a cast.
        for (std::u16string name : names) {
            PORT_INFO_1W port{name.data()};
            ASSERT_TRUE(AddPortExW(nullptr, 1, reinterpret_cast<LPBYTE>(&port), const_cast<LPWSTR>(monitor)))
                << w32::ToUtf8(name) << " " << GetLastError();
        }
    }
};

// One row of the printer table: the printers added first, the offset passed in, and the full name
// expected back.
struct PrinterNameCase {
    const char* name;
    std::vector<std::u16string> printers;
    // Added on top of the next number; with no printers and offset 2 the number is 0 + 1 + 2 = 3,
    // so "0003", and highest 1 with offset 3 gives 5.
    int offset;
    const char16_t* expected;
};
// Lets gtest show the row's name instead of a byte dump of the struct.
void PrintTo(const PrinterNameCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// In "BaseInTheMiddle" the last four characters are "020)", which count as 20, so the next is 21;
// a name equal to the base has no ending and counts for nothing, and 9999 + 1 keeps all five
// digits.
const PrinterNameCase kPrinterNames[] = {
    {"NoPrintersAndOffset2", {}, 2, u"Korvan T42 Series 0003"},
    {"AboveTheHighestEnding", {u"Korvan T42 Series 0001", u"Korvan T42 Series 0007"}, 0, u"Korvan T42 Series 0008"},
    {"OffsetAddsToTheHighest", {u"Korvan T42 Series 0001"}, 3, u"Korvan T42 Series 0005"},
    // The base anywhere in a name counts, by the name's last four characters.
    {"BaseInTheMiddle", {u"Office Korvan T42 Series 0012 (copy 0020)"}, 0, u"Korvan T42 Series 0021"},
    {"NameEqualToTheBaseDoesNotCount", {u"Korvan T42 Series"}, 0, u"Korvan T42 Series 0001"},
    {"CaseMatters", {u"KORVAN T42 SERIES 0009"}, 0, u"Korvan T42 Series 0001"},
    {"EndingWithoutDigitsIsZero", {u"Korvan T42 Series (Office)"}, 0, u"Korvan T42 Series 0001"},
    {"MoreThanFourDigitsKeepThemAll", {u"Korvan T42 Series 9999"}, 0, u"Korvan T42 Series 10000"},
    {"OtherModelsDoNotCount", {u"Korvan T45 Series 0004", u"Other Laser 0030"}, 0, u"Korvan T42 Series 0001"},
};

// Pairs the fixture with the row type so that each table row runs as its own test.
class PrinterNames : public NewNames, public testing::WithParamInterface<PrinterNameCase> {};

TEST_P(PrinterNames, FollowTheHighestNumber) {
    AddPrinters(GetParam().printers);
    // The CString is turned into a u16string so gtest compares text and prints both sides on
    // failure.
    EXPECT_EQ(std::u16string(GetNextPrinterSuffix(kNamesBase, GetParam().offset)), GetParam().expected);
}

// Instances are named by the rows' name fields, so those must be unique and valid test-name
// characters.
INSTANTIATE_TEST_SUITE_P(All, PrinterNames, testing::ValuesIn(kPrinterNames),
                         [](const auto& info) { return info.param.name; });

// Numbering is stateless: the same name comes twice until the first printer
// is added, which is why callers pass each printer's index as the offset.
TEST_F(NewNames, APrinterNameComesAgainUntilItIsUsed) {
    // On the empty spooler this is "Korvan T42 Series 0001".
    const CString first = GetNextPrinterSuffix(kNamesBase, 0);
    EXPECT_EQ(std::u16string(GetNextPrinterSuffix(kNamesBase, 0)), std::u16string(first));
    AddPrinters({std::u16string(first)});
    // Once that printer exists its number 1 is the highest, so the next is 2.
    EXPECT_EQ(std::u16string(GetNextPrinterSuffix(kNamesBase, 0)), u"Korvan T42 Series 0002");
}

TEST_F(NewNames, AStoppedSpoolerCountsAsNoPrinters) {
    AddPrinters({u"Korvan T42 Series 0004"});
    w32::SetSpoolerRunning(false);
    // The stopped spooler hides printer 0004: highest 0, plus 1, plus offset 1 gives 0002 rather
    // than 0006.
    EXPECT_EQ(std::u16string(GetNextPrinterSuffix(kNamesBase, 1)), u"Korvan T42 Series 0002");
}

// tcpPorts are added through the Standard TCP/IP Port monitor and localPorts through the Local
// Port monitor.
struct PortNameCase {
    const char* name;
    std::vector<std::u16string> tcpPorts;
    std::vector<std::u16string> localPorts;
    const char16_t* expected;
};
void PrintTo(const PortNameCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Unlike a printer name ending without digits, which gives 0001, a TCP/IP port whose tail after
// the prefix has no digits makes the next name 002.
const PortNameCase kPortNames[] = {
    {"NoPortOfThePrefix", {u"IP_192.168.1.20"}, {}, u"KorvanT45_IP_001"},
    {"AboveTheHighestEnding", {u"KorvanT45_IP_001", u"KorvanT45_IP_010"}, {}, u"KorvanT45_IP_011"},
    {"ATailWithoutDigitsGives002", {u"KorvanT45_IP_abc"}, {}, u"KorvanT45_IP_002"},
    {"ThePrefixAloneDoesNotCount", {u"KorvanT45_IP_"}, {}, u"KorvanT45_IP_001"},
    {"CaseMatters", {u"KORVANT45_IP_005"}, {}, u"KorvanT45_IP_001"},
    // Ports of another monitor are not counted, whatever their names.
    {"OtherMonitorsAreIgnored", {u"KorvanT45_IP_002"}, {u"KorvanT45_IP_009"}, u"KorvanT45_IP_003"},
};

class PortNames : public NewNames, public testing::WithParamInterface<PortNameCase> {};

TEST_P(PortNames, FollowTheHighestNumberOfTheTcpPorts) {
    AddPorts(GetParam().tcpPorts, u"Standard TCP/IP Port");
    AddPorts(GetParam().localPorts, u"Local Port");
    const ULONGLONG start = GetTickCount64();
    // Expects each monitor's pause to take place inside GetNextTcpPortNumber, so the measured time
    // is that call alone.
    EXPECT_EQ(std::u16string(GetNextTcpPortNumber(u"KorvanT45_IP_")), GetParam().expected);
    EXPECT_EQ(GetTickCount64() - start, 400u);  // two pauses of 200 ms for the monitors
}

INSTANTIATE_TEST_SUITE_P(All, PortNames, testing::ValuesIn(kPortNames),
                         [](const auto& info) { return info.param.name; });

// A caller that names several ports creates each before it asks again.
TEST_F(NewNames, APortNameComesAgainUntilThePortIsMade) {
    // On a spooler without ports of this prefix this is "KorvanT46_IP_001".
    const CString first = GetNextTcpPortNumber(u"KorvanT46_IP_");
    EXPECT_EQ(std::u16string(GetNextTcpPortNumber(u"KorvanT46_IP_")), std::u16string(first));
    AddPorts({std::u16string(first)}, u"Standard TCP/IP Port");
    // With port 001 made, the next asked for is 002.
    EXPECT_EQ(std::u16string(GetNextTcpPortNumber(u"KorvanT46_IP_")), u"KorvanT46_IP_002");
}

TEST_F(NewNames, MoreThan256TcpPortsAreRefusedWithAMessage) {
    std::vector<std::u16string> ports;
    for (int i = 1; i <= 257; ++i) ports.push_back(u"IP_10.0.0." + w32::FromUtf8(std::to_string(i)));
    AddPorts(ports, u"Standard TCP/IP Port");
    // Any dialog the script does not expect is reported as a test failure.
    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    // The error box is matched by its title and answered with OK.
    user.AnswerMessageBox(u"Find Net Port Error", IDOK);
    // Past 256 TCP/IP ports no name comes back, only the empty string.
    EXPECT_EQ(std::u16string(GetNextTcpPortNumber(u"KorvanT45_IP_")), u"");
    EXPECT_EQ(user.UnansweredDialogs(), std::vector<std::u16string>{});
    // 256 are still counted.
    DeletePortW(nullptr, nullptr, const_cast<LPWSTR>(u"IP_10.0.0.1"));
    // With 256 left and none holding the prefix, numbering starts again at 001.
    EXPECT_EQ(std::u16string(GetNextTcpPortNumber(u"KorvanT45_IP_")), u"KorvanT45_IP_001");
}

TEST_F(NewNames, NoPortNameWhileTheSpoolerIsStopped) {
    w32::SetSpoolerRunning(false);
    // No answers are scripted, so any dialog shown while the spooler is stopped fails the test.
    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    EXPECT_EQ(std::u16string(GetNextTcpPortNumber(u"KorvanT45_IP_")), u"");
}

}  // namespace
}  // namespace tam::test
