// The PC's network checks and the address and MAC tests: the IPv6 address
// text, the maker's MAC prefixes, the echo request's bytes, and in
// namespaces the IPv6-only check, the wireless adapter and the ping.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "net_fixture.h"
#include "setup/install/discovery/netchecks.h"
#include "setup/install/discovery/winsockguard.h"
#include "support/case_names.h"

namespace {

using tam::test::SpeltName;

struct Ipv6TextCase {
    const char16_t* text;
    bool ipv6;
};

class Ipv6AddressText : public testing::TestWithParam<Ipv6TextCase> {};

TEST_P(Ipv6AddressText, IsRecognised) {
    EXPECT_EQ(IsIpv6Address(GetParam().text), GetParam().ipv6);
}

const Ipv6TextCase kIpv6Texts[] = {
    {u"fe80::1", true},
    {u"::ffff:192.168.0.1", true},
    {u"::1", true},
    {u"1::", true},
    {u"1:2:3:4:5:6:7::", true},
    {u"1:2:3:4:5:6:7:8", true},
    {u"2001:DB8::AB:1", true},
    {u"fe80::21a:2bff:fe3c:4d5e", true},
    {u"1:2:3:4:5:6:192.0.2.1", true},
    {u"1::2:192.0.2.1", true},
    {u"192.168.0.1", false},
    {u"1:2:3:4:5:6:7:8:9", false},
    {u"12345::", false},
    {u"::", false},  // no group at all: the patterns need one
    {u"1:2:3:4:5:6:7:8:192.0.2.1", false},
    {u"::ffff:192.168.0.256", false},
    {u"fe80::1%eth0", false},
    {u"g::1", false},
    {u"", false},
};

INSTANTIATE_TEST_SUITE_P(Table, Ipv6AddressText, testing::ValuesIn(kIpv6Texts),
                         [](const testing::TestParamInfo<Ipv6TextCase>& info) {
                             return SpeltName(std::u16string_view(info.param.text));
                         });

TEST(Ipv6AddressTextNull, IsNoAddress) { EXPECT_FALSE(IsIpv6Address(nullptr)); }

std::u16string Cased(std::u16string text, bool upper) {
    for (auto& c : text) {
        if (upper && c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (!upper && c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    }
    return text;
}

// Made-up MACs around the maker's prefixes: all lower or all upper case
// match; mixed case, "none", a short text and another prefix do not.
TEST(MakerMac, PrefixInOneCase) {
    for (const char16_t* prefix : kMakerMacPrefixes) {
        const std::u16string lower = Cased(prefix, false) + u"a1b2c3", upper = Cased(prefix, true) + u"A1B2C3";
        EXPECT_TRUE(IsMakerMacPrefix(lower.c_str())) << SpeltName(std::u16string_view(lower));
        EXPECT_TRUE(IsMakerMacPrefix(upper.c_str())) << SpeltName(std::u16string_view(upper));
        std::u16string mixed = lower;
        mixed[1] = Cased(std::u16string(1, mixed[1]), true)[0];
        mixed[2] = Cased(std::u16string(1, mixed[2]), true)[0];
        ASSERT_NE(mixed, lower);
        EXPECT_FALSE(IsMakerMacPrefix(mixed.c_str())) << SpeltName(std::u16string_view(mixed));
        EXPECT_FALSE(IsMakerMacPrefix(lower.substr(0, 5).c_str()));
    }
    EXPECT_FALSE(IsMakerMacPrefix(u"none"));
    EXPECT_FALSE(IsMakerMacPrefix(u"123456ABCDEF"));
    EXPECT_FALSE(IsMakerMacPrefix(u""));
    EXPECT_FALSE(IsMakerMacPrefix(nullptr));
}

// Identifier 0x1234 and sequence 0xABCD in the machine's (little-endian)
// order; the checksum of the 40 bytes is 0xA1ED, and the sum over the
// finished request, checksum included, is all ones.
TEST(EchoRequest, BytesAndChecksum) {
    const auto packet = BuildEchoRequest(0x1234, 0xABCD);
    const BYTE head[8] = {0x08, 0x00, 0xA1, 0xED, 0x34, 0x12, 0xCD, 0xAB};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(packet[i], head[i]) << i;
    for (int i = 8; i < 40; ++i) EXPECT_EQ(packet[i], 0x45) << i;
    unsigned sum = 0;
    for (int i = 0; i < 40; i += 2) sum += unsigned(packet[i]) << 8 | packet[i + 1];
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    EXPECT_EQ(sum, 0xffffu);
}

using tam::test::NetSearchTest;
namespace net = tam::test::net;

class NetChecks : public NetSearchTest {};

// The ping counts only the target's echo reply: a live printer answers in
// time, an unused address gives no answer in about the ping window, even
// while another host sends the PC echo requests of its own.
TEST_F(NetChecks, PingAnswersOnlyForTheTargetsEchoReply) {
    const net::Host printer = AddPrinter(20);
    EnterPc();
    WinsockSession session;
    ASSERT_TRUE(session.ok());
    EXPECT_TRUE(PingHost(u"192.0.2.20"));

    std::atomic<bool> done{false};
    std::thread chatter([&] {
        net::NamespaceScope inPrinter(printer.ns);
        Socket s(socket(AF_INET, SOCK_RAW, IPPROTO_ICMP));
        SOCKADDR_IN pc{};
        pc.sin_family = AF_INET;
        pc.sin_addr.s_addr = inet_addr("192.0.2.10");
        for (WORD sequence = 1; !done; ++sequence) {
            const auto request = BuildEchoRequest(0x7777, sequence);
            sendto(s.get(), reinterpret_cast<const char*>(request.data()), int(request.size()), 0,
                   reinterpret_cast<const sockaddr*>(&pc), sizeof(pc));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const bool answered = PingHost(u"192.0.2.99");
    const auto spent = std::chrono::steady_clock::now() - start;
    done = true;
    chatter.join();
    EXPECT_FALSE(answered);
    EXPECT_GE(spent, std::chrono::milliseconds(900));
    EXPECT_LT(spent, std::chrono::milliseconds(2500));
}

TEST_F(NetChecks, PingNeedsAResolvableAddressAndASession) {
    AddPrinter(20);
    EnterPc();
    EXPECT_FALSE(PingHost(u"192.0.2.20"));  // no Winsock session
    WinsockSession session;
    EXPECT_FALSE(PingHost(u"no.such.host.invalid"));
    EXPECT_FALSE(PingHost(nullptr));
}

// The first adapter decides: IPv6 only when it has no IPv4 address.
TEST_F(NetChecks, Ipv6OnlyNetworkByTheFirstAdapter) {
    EnterPc();
    EXPECT_FALSE(IsIpv6OnlyNetwork());
    network_->Ip(network_->pc(), "-4 addr flush dev eth0");
    EXPECT_TRUE(IsIpv6OnlyNetwork());
}

TEST_F(NetChecks, WirelessAdapterWhenTheMachineNamesOne) {
    EnterPc();
    EXPECT_FALSE(IsWirelessAdapterPresent());
    machine().MutableSettings().wifiInterfaces = {{"eth0", 1, u"Home", "Home", false}};
    EXPECT_TRUE(IsWirelessAdapterPresent());
}

}  // namespace
