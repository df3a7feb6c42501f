// Asking a USB printer over its device file for its addresses and host
// name: the jobs byte for byte, the replies of printers that answer well
// and badly (each request ends, on the machine's virtual clock, within a
// bound), the ports that are not asked, the idle-queue check and the
// installer's IPP-over-USB device-path lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "setup/foundation/machine_snapshot.h"
#include "setup/install/discovery/usbrequests.h"
#include "setup/install/discovery/discoverytiming.h"
#include "support/acl_stream.h"
#include "support/case_names.h"
#include "usb_fixture.h"

namespace tam::test {
namespace {

using Q = dev::UsbPrinterQuirk;

// A rule for the requests of `command` (0: every request).
dev::UsbPrinterRule Rule(Q quirk, DWORD value = 0, std::string text = {}, DWORD count = 1, WORD command = 0) {
    dev::UsbPrinterRule rule;
    rule.quirk = quirk;
    rule.value = value;
    rule.text = std::move(text);
    rule.count = count;
    rule.command = command;
    return rule;
}
// `count` stale replies to the other request before the answer to `request`.
dev::UsbPrinterRule StaleBefore(WORD request, DWORD count = 1) {
    return request == 0xFF0F ? Rule(Q::StaleFirst, 0xFF21, "OldName", count, 0xFF0F)
                             : Rule(Q::StaleFirst, 0xFF0F, std::string(240, 'x'), count, 0xFF21);
}

// The jobs as the format gives them: the exit sequence, the PJL line, the
// 16-byte header (00 AC, the command, the payload's length, ten zeros),
// the payload, the exit sequence.
TEST(UsbRequestJobs, AreTheFramedRequestsByteForByte) {
    const std::string exit = "\x1b%-12345X";
    const std::string enter = exit + "@PJL ENTER LANGUAGE=ACL\r\n";
    const std::string addresses = AclAddressJob();
    EXPECT_EQ(addresses.size(), 59u);
    EXPECT_EQ(addresses, enter + std::string("\x00\xAC\xFF\x0F\x00\x00", 6) + std::string(10, '\0') + exit);
    const std::string hostName = AclHostNameJob();
    EXPECT_EQ(hostName.size(), 97u);
    EXPECT_EQ(hostName, enter + std::string("\x00\xAC\xFF\x21\x00\x26", 6) + std::string(10, '\0') +
                            "<!--#ssi IDr OID_NETWORK_HOST_NAME -->" + exit);
    const AclRequestHeader header = AclMakeHeader(0xFF21, 0x0026);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header), sizeof(header)),
              std::string("\x00\xAC\xFF\x21\x00\x26", 6) + std::string(10, '\0'));
    // The test support's own framing agrees.
    EXPECT_EQ(addresses, kAclEnter + AclFrame(0xFF0F, 0) + kAclExit);
}

// What GetPrinterIP and GetPrinterHostName give for a printer described so.
// "-" in a field: the buffer keeps what it held before the call.
struct ReplyCase {
    const char* name;
    std::vector<dev::UsbPrinterRule> rules;
    std::map<std::string, std::string> oids;
    BOOL addressResult;
    std::string ipv4, ipv6;
    BOOL hostResult;
    std::string hostName;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

const std::string kBody240 = [] {
    // 16 bytes of IPv4 text with no zero, then a 64-byte IPv6 text at 48.
    std::string body(240, '\0');
    const std::string v4 = "192.168.100.2005", v6 = "2001:db8:0:0:0:0:0:1" + std::string(44, '1');
    std::copy(v4.begin(), v4.end(), body.begin());
    std::copy(v6.begin(), v6.end(), body.begin() + 48);
    return body;
}();

const ReplyCase kReplies[] = {
    {"Good", {}, {}, TRUE, "192.168.1.20", "fe80::2f1a:42ff:fe00:1", TRUE, "KorvanT42"},
    {"StaleReplyOfTheOtherRequestFirst", {StaleBefore(0xFF0F), StaleBefore(0xFF21)}, {},
     TRUE, "192.168.1.20", "fe80::2f1a:42ff:fe00:1", TRUE, "KorvanT42"},
    {"StaleReplyWithALyingLength", {StaleBefore(0xFF0F), StaleBefore(0xFF21), Rule(Q::StaleLength, 65535)}, {},
     TRUE, "192.168.1.20", "fe80::2f1a:42ff:fe00:1", TRUE, "KorvanT42"},
    {"ThreeStaleReplies", {StaleBefore(0xFF0F, 3), StaleBefore(0xFF21, 3)}, {},
     TRUE, "192.168.1.20", "fe80::2f1a:42ff:fe00:1", TRUE, "KorvanT42"},
    {"BusyFirst", {Rule(Q::StaleFirst, 0xFF80, {}, 2)}, {}, TRUE, "192.168.1.20", "fe80::2f1a:42ff:fe00:1", TRUE,
     "KorvanT42"},
    {"BusyWithoutEnd", {Rule(Q::StaleFirst, 0xFF80, {}, 0)}, {}, FALSE, "-", "-", FALSE, "-"},
    {"Silence", {Rule(Q::Silence)}, {}, FALSE, "-", "-", FALSE, "-"},
    {"FailedRead", {Rule(Q::FailRead)}, {}, FALSE, "-", "-", FALSE, "-"},
    {"FailedWrite", {Rule(Q::FailWrite)}, {}, FALSE, "-", "-", FALSE, "-"},
    {"UnpluggedByTheRequest", {Rule(Q::Unplug)}, {}, FALSE, "-", "-", FALSE, "-"},
    {"Garbage", {Rule(Q::Garbage, 0, std::string(8, 'z'))}, {}, FALSE, "-", "-", FALSE, "-"},
    {"LongTexts", {Rule(Q::Text, 0, kBody240, 1, 0xFF0F)},
     {{"OID_NETWORK_HOST_NAME", std::string(300, 'h')}}, TRUE, "192.168.100.200", "", TRUE, std::string(31, 'h')},
    {"TextsThatAreNoAddresses", {}, {{"OID_NETWORK_IPV4_ADDRESS", "printer"}, {"OID_NETWORK_IPV6_ADDRESS", "10.1.1.1"}},
     TRUE, "", "", TRUE, "KorvanT42"},
    {"AnUnnamedCommandsReply", {Rule(Q::WrongEcho, 0xFF83), Rule(Q::Text, 0, "a=1\rb=2")}, {}, TRUE, "", "", TRUE,
     "a=1\rb=2"},
    {"ShortBody", {Rule(Q::ShortAnswer, 20)}, {}, TRUE, "192.168.1.20", "", TRUE, "KorvanT42"},
};

class UsbReplies : public UsbSearchTest, public testing::WithParamInterface<ReplyCase> {
protected:
    // A T42 on USB001 whose printer answers as the case says.
    std::u16string Printer() {
        const ReplyCase& c = GetParam();
        w32::devices::UsbPrinterTraits traits = KorvanDevice(0x0042, u"SN0001");
        traits.description.oids = c.oids;
        traits.description.rules = c.rules;
        return Attach(traits);
    }
};

TEST_P(UsbReplies, GiveTheRightFieldsInBoundedTime) {
    const ReplyCase& c = GetParam();
    Printer();
    const DiscoveryTiming& timing = CurrentDiscoveryTiming();
    // Each reply header waits the pause and then at most the device's read
    // time-out; a request reads at most the stale replies it drops and one more.
    const DWORD bound = (timing.aclMostStaleReplies + 1) * (timing.aclReplyPause + 5000);

    char ipv4[16], ipv6[64];
    std::fill(std::begin(ipv4), std::end(ipv4), '-');
    std::fill(std::begin(ipv6), std::end(ipv6), '-');
    ipv4[1] = ipv6[1] = 0;
    DWORD before = GetTickCount();
    EXPECT_EQ(GetPrinterIP(u"USB001", ipv4, ipv6), c.addressResult);
    EXPECT_LE(GetTickCount() - before, bound);
    EXPECT_EQ(std::string(ipv4), c.ipv4);
    EXPECT_EQ(std::string(ipv6), c.ipv6);
    EXPECT_EQ(ipv4[15], c.ipv4 == "-" ? '-' : '\0');
    EXPECT_EQ(ipv6[63], c.ipv6 == "-" ? '-' : '\0');

    char hostName[32];
    std::fill(std::begin(hostName), std::end(hostName), '-');
    hostName[1] = 0;
    before = GetTickCount();
    EXPECT_EQ(GetPrinterHostName(u"USB001", hostName), c.hostResult);
    EXPECT_LE(GetTickCount() - before, bound);
    EXPECT_EQ(std::string(hostName), c.hostName);
    EXPECT_EQ(hostName[31], c.hostName == "-" ? '-' : '\0');
}

INSTANTIATE_TEST_SUITE_P(Printers, UsbReplies, testing::ValuesIn(kReplies), CaseNames());

// The pause and the number of stale replies dropped come from the timing
// record: a printer that only ever answers "busy" is read limit + 1 times.
class UsbRequestTiming : public UsbSearchTest {
protected:
    void TearDown() override {
        SetDiscoveryTiming(DiscoveryTiming{});
        UsbSearchTest::TearDown();
    }
};

TEST_F(UsbRequestTiming, TheRequestsTakeTheirWaitsAndBoundFromTheTimingRecord) {
    DiscoveryTiming timing;
    timing.aclReplyPause = 50;
    timing.aclMostStaleReplies = 2;
    SetDiscoveryTiming(timing);
    w32::devices::UsbPrinterTraits traits = KorvanDevice(0x0042, u"SN0001");
    traits.description.rules = {Rule(Q::StaleFirst, 0xFF80, {}, 0, 0xFF0F), StaleBefore(0xFF21, 3)};
    Attach(traits);
    char ipv4[16] = "x", ipv6[64] = "y", hostName[32] = "z";
    DWORD before = GetTickCount();
    EXPECT_FALSE(GetPrinterIP(u"USB001", ipv4, ipv6));
    EXPECT_EQ(GetTickCount() - before, 3 * 50u);
    // Three stale replies are more than two.
    before = GetTickCount();
    EXPECT_FALSE(GetPrinterHostName(u"USB001", hostName));
    EXPECT_EQ(GetTickCount() - before, 3 * 50u);
    EXPECT_EQ(std::string(ipv4) + ipv6 + hostName, "xyz");
}

// Each job goes to the printer in one write.
TEST_F(UsbSearchTest, EachRequestIsOneWriteOfItsJob) {
    const std::u16string function = Attach(KorvanDevice(0x0042, u"SN0001"));
    char ipv4[16] = {}, ipv6[64] = {}, hostName[32] = {};
    ASSERT_TRUE(GetPrinterIP(u"USB001", ipv4, ipv6));
    ASSERT_TRUE(GetPrinterHostName(u"USB001", hostName));
    EXPECT_EQ(Writes(function), (std::vector<std::string>{AclAddressJob(), AclHostNameJob()}));
    EXPECT_EQ(Requests(function), (std::vector<WORD>{0xFF0F, 0xFF21}));
}

// A silent printer: one header read, which the device ends at its read
// time-out, after the pause before it.
TEST_F(UsbSearchTest, ASilentPrinterEndsTheRequestAtTheReadTimeOut) {
    w32::devices::UsbPrinterTraits traits = KorvanDevice(0x0042, u"SN0001");
    traits.description.rules = {Rule(Q::Silence)};
    traits.description.readTimeout = 3000;
    Attach(traits);
    char ipv4[16] = {}, ipv6[64] = {};
    const DWORD before = GetTickCount();
    EXPECT_FALSE(GetPrinterIP(u"USB001", ipv4, ipv6));
    EXPECT_EQ(GetTickCount() - before, CurrentDiscoveryTiming().aclReplyPause + 3000);
    EXPECT_NE(w32::DebugLogText().find("GetPrinterIP ReadFile: GetLastError = 121\r"), std::string::npos);
}

// Ports that are no USB ports of a printer are not opened.
TEST_F(UsbSearchTest, OnlyUsbPortsAreAsked) {
    const std::u16string function = Attach(KorvanDevice(0x0042, u"SN0001"));
    struct Case {
        const char16_t* port;
        BOOL result;
    };
    for (const Case& c : {Case{u"", 0}, Case{u"LPT1:", FALSE}, Case{u"usb001", FALSE}, Case{u"USB002", FALSE}}) {
        char ipv4[16] = "x", ipv6[64] = "y", hostName[32] = "z";
        EXPECT_EQ(GetPrinterIP(c.port, ipv4, ipv6), c.result) << w32::ToUtf8(c.port);
        EXPECT_EQ(GetPrinterHostName(c.port, hostName), c.result) << w32::ToUtf8(c.port);
        EXPECT_EQ(std::string(ipv4) + ipv6 + hostName, "xyz");
    }
    EXPECT_EQ(Writes(function), std::vector<std::string>{});
}

// The first queue on the port decides, its port name compared with case.
TEST_F(UsbSearchTest, AQueueWithJobsOnThePortIsNotAvailable) {
    for (DWORD port = 1; port <= 2; ++port)
        AttachDevice(u"USB\\VID_2F1A&PID_0042\\SN000" + std::u16string(1, char16_t(u'0' + port)), port, false, true);
    HANDLE busy = Queue(u"Busy", u"USB001");
    Queue(u"Idle", u"USB002");
    DOC_INFO_1W document{const_cast<LPWSTR>(u"page"), nullptr, const_cast<LPWSTR>(u"RAW")};
    ASSERT_NE(StartDocPrinterW(busy, 1, reinterpret_cast<LPBYTE>(&document)), 0u);
    EXPECT_FALSE(IsPrinterAvailable(u"USB001"));
    EXPECT_TRUE(IsPrinterAvailable(u"usb001"));
    EXPECT_TRUE(IsPrinterAvailable(u"USB002"));
    EXPECT_TRUE(IsPrinterAvailable(u"USB003"));  // no queue
    EXPECT_TRUE(EndDocPrinter(busy));
}

// The installer's IPP-over-USB lookup: interfaces whose path holds "pi_" or
// lacks "mi_00" (either case) and DOT4 ones are passed over; every
// interface is looked at and the last match wins.
TEST_F(UsbSearchTest, TheInstallersIppLookupTakesTheLastInterface00OfThePort) {
    AttachDevice(u"USB\\VID_2F1A&PID_0045&MI_01\\7&1&0&1", 5, true, false);
    AttachDevice(u"USB\\VID_2F1A&PID_0045&MI_00&PI_01\\7&1&0&2", 5, true, false);
    AttachDevice(u"USB\\VID_2F1A&PID_0045&MI_00\\DOT4", 5, true, false);
    const std::u16string first = AttachDevice(u"USB\\VID_2F1A&PID_0045&mi_00\\7&1&0&3", 5, true, false);
    const std::u16string last = AttachDevice(u"USB\\VID_2F1A&PID_0045&MI_00\\7&1&0&4", 5, true, false);
    AttachDevice(u"USB\\VID_2F1A&PID_0046&MI_00\\7&1&0&5", 6, false, true);  // another class
    ASSERT_NE(InterfacePathOf(first, dev::kIppUsbInterfaceClass).find(u"mi_00"), std::u16string::npos);
    const MachineSnapshot before = TakeSnapshot();
    struct Case {
        const char16_t* port;
        std::u16string expected;
    };
    const Case cases[] = {{u"USB005", InterfacePathOf(last, dev::kIppUsbInterfaceClass)},
                          {u"usb005", InterfacePathOf(last, dev::kIppUsbInterfaceClass)},
                          {u"USB006", u""},
                          {u"USB5", u""},
                          {u"", u""}};
    for (const Case& c : cases) {
        WCHAR path[520];
        lstrcpyW(path, u"previous");
        EXPECT_EQ(discovery::GetPrinterDeviceName_IPP(c.port, path) != FALSE, !c.expected.empty())
            << w32::ToUtf8(c.port);
        EXPECT_EQ(std::u16string(path), c.expected) << w32::ToUtf8(c.port);
    }
    // Looking never makes a key.
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
    // Unplugged, the last one is no longer found; the one before it is.
    ASSERT_EQ(w32::pnp::Detach(last), DWORD(ERROR_SUCCESS));
    WCHAR path[520];
    ASSERT_TRUE(discovery::GetPrinterDeviceName_IPP(u"USB005", path));
    EXPECT_EQ(std::u16string(path), InterfacePathOf(first, dev::kIppUsbInterfaceClass));
    // A path that does not fit the buffer with its terminator is not given cut.
    const size_t size = lstrlenW(path);
    std::vector<WCHAR> exact(size + 1), shortOne(size);
    EXPECT_TRUE(discovery::GetPrinterDeviceName_IPP(u"USB005", exact.data(), exact.size()));
    EXPECT_FALSE(discovery::GetPrinterDeviceName_IPP(u"USB005", shortOne.data(), shortOne.size()));
    EXPECT_EQ(shortOne[0], 0);
}

// A request to an IPP-over-USB printer goes through its IPP interface.
TEST_F(UsbSearchTest, ARequestReachesAnIppPrinterThroughItsIppInterface) {
    const std::u16string function = AttachDevice(u"USB\\VID_2F1A&PID_0045&MI_00\\7&1&0&1", 7, true, false);
    char ipv4[16] = {}, ipv6[64] = {};
    w32::DebugLogClear();
    ASSERT_TRUE(GetPrinterIP(u"USB007", ipv4, ipv6));
    EXPECT_EQ(std::string(ipv4), "192.168.1.20");
    EXPECT_NE(w32::DebugLogText().find("GetPrinterDeviceName_IPP achPrintDeviceName-------->"), std::string::npos);
    EXPECT_EQ(Requests(function), std::vector<WORD>{0xFF0F});
}

}  // namespace
}  // namespace tam::test
