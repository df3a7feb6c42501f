// Windows Sockets in a network made of namespaces: where broadcasts and
// link-local multicasts leave, what a raw ICMP socket receives, and the
// PC's own name.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/machine_fixture.h"
#include "support/net/netns.h"
#include "support/net/peers.h"

namespace {

namespace net = tam::test::net;

// A PC with two interfaces, each on a switch of its own with one host:
// eth0 192.0.2.10 and 2001:db8:1::10 (host 192.0.2.20), eth1 198.51.100.10
// and 2001:db8:2::10 (host 198.51.100.20), the IPv6 default route on eth1.
class TwoLans : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        network_ = std::make_unique<net::Network>();
        const int a = network_->AddSwitch(), b = network_->AddSwitch();
        network_->AddPcInterface("eth0", a, {"192.0.2.10/24", "2001:db8:1::10/64"});
        network_->AddPcInterface("eth1", b, {"198.51.100.10/24", "2001:db8:2::10/64"});
        network_->AddPcDefaultRoute("eth1", true);
        hostA_ = network_->AddHost(a, "192.0.2.20/24", "2001:db8:1::20/64", "02:00:00:00:00:20");
        hostB_ = network_->AddHost(b, "198.51.100.20/24", "2001:db8:2::20/64", "02:00:00:00:01:20");
        pc_ = std::make_unique<net::NamespaceScope>(network_->pc());
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    void TearDown() override {
        WSACleanup();
        pc_.reset();
        network_.reset();
        MachineTest::TearDown();
    }
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = MachineTest::MakeSettings();
        settings.virtualClock = false;
        return settings;
    }

    // A peer on a host that counts what reaches UDP port 9999 (v4 and, with
    // the group, v6) and answers nothing.
    static std::unique_ptr<net::UdpPeer> Listener(const net::Host& host, const std::string& group = "") {
        return std::make_unique<net::UdpPeer>(host.ns, 9999, group, [](const net::Request&) {
            return std::vector<net::Datagram>{};
        }, [](net::Request&) {});
    }
    static void WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::unique_ptr<net::Network> network_;
    net::Host hostA_, hostB_;
    std::unique_ptr<net::NamespaceScope> pc_;
};

// A datagram to 255.255.255.255 from a socket bound to an address leaves
// through that address's interface, as on Windows.
TEST_F(TwoLans, LimitedBroadcastLeavesThroughTheBoundAddress) {
    auto onA = Listener(hostA_), onB = Listener(hostB_);
    for (const char* local : {"198.51.100.10", "192.0.2.10"}) {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        const BOOL on = TRUE;
        ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof(on)), 0);
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = inet_addr(local);
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&bound), sizeof(bound)), 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9999);
        to.sin_addr.s_addr = INADDR_BROADCAST;
        ASSERT_EQ(sendto(s, "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 5) << WSAGetLastError();
        closesocket(s);
    }
    WaitFor([&] { return onA->requests() >= 1 && onB->requests() >= 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // nothing more comes
    ASSERT_EQ(onA->requests(), 1);
    ASSERT_EQ(onB->requests(), 1);
    EXPECT_EQ(onA->Received()[0].sender, "192.0.2.10");
    EXPECT_EQ(onB->Received()[0].sender, "198.51.100.10");
}

// FF02::116 from an unbound socket leaves through the default interface.
TEST_F(TwoLans, LinkLocalGroupFromAnUnboundSocketTakesTheDefaultInterface) {
    auto onA = Listener(hostA_, "ff02::116"), onB = Listener(hostB_, "ff02::116");
    ADDRINFOA hints{};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_DGRAM;
    PADDRINFOA group = nullptr;
    ASSERT_EQ(getaddrinfo("FF02::116", "9999", &hints, &group), 0);
    SOCKET s = socket(group->ai_family, group->ai_socktype, group->ai_protocol);
    ASSERT_EQ(sendto(s, "hello", 5, 0, group->ai_addr, int(group->ai_addrlen)), 5) << WSAGetLastError();
    closesocket(s);
    freeaddrinfo(group);
    WaitFor([&] { return onB->requests() >= 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(onB->requests(), 1);
    EXPECT_EQ(onA->requests(), 0);
}

uint16_t Checksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += (data[i] << 8) | data[i + 1];
    if (size & 1) sum += data[size - 1] << 8;
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

// A raw ICMP socket receives the host's echo reply with its IP header first.
TEST_F(TwoLans, RawIcmpReceivesTheIpHeader) {
    SOCKET s = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    ASSERT_NE(s, INVALID_SOCKET) << WSAGetLastError();
    const DWORD ttl = 128, timeout = 2000;
    ASSERT_EQ(setsockopt(s, IPPROTO_IP, IP_TTL, reinterpret_cast<const char*>(&ttl), sizeof(ttl)), 0);
    ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout)), 0);
    uint8_t echo[40] = {8, 0, 0, 0, 0x12, 0x34, 0x00, 0x01};
    std::memset(echo + 8, 0x45, 32);
    const uint16_t sum = Checksum(echo, sizeof(echo));
    echo[2] = uint8_t(sum >> 8);
    echo[3] = uint8_t(sum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr("192.0.2.20");
    ASSERT_EQ(sendto(s, reinterpret_cast<const char*>(echo), sizeof(echo), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
              40);
    uint8_t reply[1024];
    sockaddr_in from{};
    int fromLength = sizeof(from);
    int got = 0;
    do {  // the loopback may show other ICMP first; the echo reply is what is looked for
        got = recvfrom(s, reinterpret_cast<char*>(reply), sizeof(reply), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        ASSERT_GT(got, 0) << WSAGetLastError();
    } while (got < 28 || reply[20] != 0);
    EXPECT_EQ(got, 60);            // 20 bytes of IP header and the 40 bytes sent back
    EXPECT_EQ(reply[0], 0x45);     // IPv4, a 20-byte header
    EXPECT_EQ(reply[9], 1);        // ICMP
    EXPECT_EQ(std::memcmp(reply + 24, echo + 4, 4), 0);  // our identifier and sequence
    EXPECT_STREQ(inet_ntoa(from.sin_addr), "192.0.2.20");
    closesocket(s);
}

// An echo as a pinging program sends it: a raw socket bound to the wildcard
// address, an overlapped receive with an event armed before the send, and a
// wait for the event; an address nobody holds leaves the event unset.
TEST_F(TwoLans, OverlappedReceiveOfAnEchoReply) {
    for (const char* target : {"198.51.100.20", "198.51.100.99"}) {
        SOCKET s = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        ASSERT_NE(s, INVALID_SOCKET) << WSAGetLastError();
        sockaddr_in any{};
        any.sin_family = AF_INET;
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
        WSAOVERLAPPED overlapped{};
        overlapped.hEvent = WSACreateEvent();
        char data[1024];
        WSABUF buffer{sizeof(data), data};
        DWORD flags = 0;
        sockaddr_in from{};
        int fromLength = sizeof(from);
        ASSERT_EQ(WSARecvFrom(s, &buffer, 1, nullptr, &flags, reinterpret_cast<sockaddr*>(&from), &fromLength,
                              &overlapped, nullptr),
                  SOCKET_ERROR);
        ASSERT_EQ(WSAGetLastError(), WSA_IO_PENDING);
        uint8_t echo[40] = {8, 0, 0, 0, 0x56, 0x78, 0x00, 0x02};
        std::memset(echo + 8, 0x45, 32);
        const uint16_t sum = Checksum(echo, sizeof(echo));
        echo[2] = uint8_t(sum >> 8);
        echo[3] = uint8_t(sum);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = inet_addr(target);
        ASSERT_EQ(sendto(s, reinterpret_cast<const char*>(echo), sizeof(echo), 0, reinterpret_cast<sockaddr*>(&to),
                         sizeof(to)),
                  40);
        const bool alive = std::string(target) == "198.51.100.20";
        const DWORD waited = WSAWaitForMultipleEvents(1, &overlapped.hEvent, FALSE, alive ? 5000 : 300, FALSE);
        if (alive) {
            ASSERT_EQ(waited, WSA_WAIT_EVENT_0);
            DWORD received = 0;
            ASSERT_TRUE(WSAGetOverlappedResult(s, &overlapped, &received, FALSE, &flags));
            EXPECT_EQ(received, 60u);
            EXPECT_EQ(uint8_t(data[20]), 0);  // an echo reply after the IP header
            EXPECT_STREQ(inet_ntoa(from.sin_addr), target);
        } else {
            EXPECT_EQ(waited, DWORD(WSA_WAIT_TIMEOUT));
        }
        closesocket(s);
        WSACloseEvent(overlapped.hEvent);
    }
}

// The PC's own name gives its adapters' IPv4 addresses, not a loopback one.
TEST_F(TwoLans, OwnNameGivesTheAdaptersAddresses) {
    char name[256];
    ASSERT_EQ(gethostname(name, sizeof(name)), 0);
    {
        const std::string asked = name;
        hostent* own = gethostbyname(asked.c_str());
        ASSERT_NE(own, nullptr);
        std::vector<std::string> texts;
        for (char** a = own->h_addr_list; *a; ++a) {
            in_addr address;
            std::memcpy(&address, *a, 4);
            texts.push_back(inet_ntoa(address));
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"192.0.2.10", "198.51.100.10"}));
    }
    // In any case.
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(gethostbyname(lower.c_str()), nullptr);
}

}  // namespace
