// The IP Helper functions in a PC's namespace: the address table, the
// adapters, the neighbour tables and address-change notification.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/net/netns.h"
#include "support/net/peers.h"

namespace {

namespace net = tam::test::net;

std::string Dotted(DWORD address) {
    const auto* b = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

// A PC on one switch with eth0 (192.0.2.10, 2001:db8::10) and a host
// 192.0.2.20; the calling thread in the PC's namespace.
class IpHelper : public testing::Test {
protected:
    // The network and all its interfaces exist before the NamespaceScope is made, so every IP
    // Helper call in a test runs inside the finished PC namespace.
    void SetUp() override {
        network_ = std::make_unique<net::Network>();
        lan_ = network_->AddSwitch();
        network_->AddPcInterface("eth0", lan_, {"192.0.2.10/24", "2001:db8::10/64"}, "02:00:00:00:00:10");
        host_ = network_->AddHost(lan_, "192.0.2.20/24", "2001:db8::20/64", "02:00:00:00:00:20");
        pc_ = std::make_unique<net::NamespaceScope>(network_->pc());
    }
    // The reverse of SetUp: the thread leaves the PC's namespace before the network that holds it
    // is destroyed.
    void TearDown() override {
        pc_.reset();
        network_.reset();
    }
    // Returns the table's addresses as dotted text while checking the size protocol. A null table
    // reports the needed size with ERROR_INSUFFICIENT_BUFFER. A buffer one byte short fails the
    // same way and writes the needed size back. Only the exact size succeeds.
    std::vector<std::string> AddressTable(BOOL sorted) {
        ULONG size = 0;
        EXPECT_EQ(GetIpAddrTable(nullptr, &size, sorted), DWORD(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buffer(size);
        auto* table = reinterpret_cast<PMIB_IPADDRTABLE>(buffer.data());
        // One byte under the reported size, so the call must refuse it and set small back to size.
        ULONG small = size - 1;
        EXPECT_EQ(GetIpAddrTable(table, &small, sorted), DWORD(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(small, size);
        EXPECT_EQ(GetIpAddrTable(table, &size, sorted), DWORD(NO_ERROR));
        std::vector<std::string> texts;
        for (DWORD i = 0; i < table->dwNumEntries; ++i) texts.push_back(Dotted(table->table[i].dwAddr));
        return texts;
    }

    std::unique_ptr<net::Network> network_;
    int lan_ = 0;
    net::Host host_;
    std::unique_ptr<net::NamespaceScope> pc_;
};

TEST_F(IpHelper, AddressTableHoldsTheLoopbackAndSortsWhenAsked) {
    network_->Ip(network_->pc(), "addr add 192.0.2.5/24 dev eth0");
    EXPECT_EQ(AddressTable(TRUE), (std::vector<std::string>{"127.0.0.1", "192.0.2.5", "192.0.2.10"}));
    const std::vector<std::string> unsorted = AddressTable(FALSE);
    EXPECT_EQ(unsorted.size(), 3u);
    EXPECT_EQ(unsorted.front(), "127.0.0.1");  // the loopback interface comes first by index
    // With no size pointer there is nowhere to report a size, so the call is refused.
    EXPECT_EQ(GetIpAddrTable(nullptr, nullptr, TRUE), DWORD(ERROR_INVALID_PARAMETER));
}

// Adapters: the real ones first by index, the loopback last; GetAdaptersInfo
// leaves the loopback out.
TEST_F(IpHelper, AdaptersComeInWindowsOrder) {
    // eth1 sits on a switch of its own with only an IPv6 address and no MAC given, so the test
    // sees an adapter without IPv4.
    network_->AddPcInterface("eth1", network_->AddSwitch(), {"2001:db8:5::10/64"});
    ULONG size = 0;
    // The size query: with no buffer, the call returns ERROR_BUFFER_OVERFLOW and puts the needed
    // size in size.
    ASSERT_EQ(GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, nullptr, &size), ULONG(ERROR_BUFFER_OVERFLOW));
    std::vector<BYTE> buffer(size);
    auto* first = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data());
    ASSERT_EQ(GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, first, &size), ULONG(NO_ERROR));
    std::vector<std::string> names;
    // Walks the Next chain inside the one buffer. The real adapters come in index order, and the
    // loopback comes last.
    for (auto* a = first; a; a = a->Next) names.push_back(a->AdapterName);
    ASSERT_EQ(names, (std::vector<std::string>{"eth0", "eth1", "lo"}));
    const IP_ADAPTER_ADDRESSES& eth0 = *first;
    EXPECT_EQ(eth0.Flags & (IP_ADAPTER_IPV4_ENABLED | IP_ADAPTER_IPV6_ENABLED),
              ULONG(IP_ADAPTER_IPV4_ENABLED | IP_ADAPTER_IPV6_ENABLED));
    EXPECT_EQ(eth0.IfType, ULONG(IF_TYPE_ETHERNET_CSMACD));
    EXPECT_EQ(eth0.OperStatus, IfOperStatusUp);
    EXPECT_EQ(eth0.PhysicalAddressLength, 6u);
    // Compares the six raw bytes with the MAC given to AddPcInterface, 02:00:00:00:00:10.
    EXPECT_EQ(std::memcmp(eth0.PhysicalAddress, "\x02\0\0\0\0\x10", 6), 0);
    ASSERT_NE(eth0.FirstUnicastAddress, nullptr);
    // eth0's unicast list starts with the IPv4 address, and the IPv6 address follows it.
    const sockaddr* v4 = eth0.FirstUnicastAddress->Address.lpSockaddr;
    ASSERT_EQ(v4->sa_family, AF_INET);
    EXPECT_STREQ(inet_ntoa(reinterpret_cast<const sockaddr_in*>(v4)->sin_addr), "192.0.2.10");
    EXPECT_EQ(eth0.FirstUnicastAddress->OnLinkPrefixLength, 24);
    ASSERT_NE(eth0.FirstUnicastAddress->Next, nullptr);
    EXPECT_EQ(eth0.FirstUnicastAddress->Next->Address.lpSockaddr->sa_family, AF_INET6);
    // An IPv6-only adapter: IPv4 not enabled and no IPv4 index.
    const IP_ADAPTER_ADDRESSES& eth1 = *first->Next;
    EXPECT_EQ(eth1.Flags & IP_ADAPTER_IPV4_ENABLED, 0u);
    EXPECT_NE(eth1.Flags & IP_ADAPTER_IPV6_ENABLED, 0u);
    // IfIndex is the IPv4 index, so it is 0 on an adapter with IPv4 off.
    EXPECT_EQ(eth1.IfIndex, 0u);
    EXPECT_EQ(first->Next->Next->IfType, ULONG(IF_TYPE_SOFTWARE_LOOPBACK));

    // GetAdaptersInfo keeps the same order but leaves out the loopback, so its chain ends after
    // eth1.
    ULONG infoSize = 0;
    ASSERT_EQ(GetAdaptersInfo(nullptr, &infoSize), ULONG(ERROR_BUFFER_OVERFLOW));
    std::vector<BYTE> infoBuffer(infoSize);
    auto* info = reinterpret_cast<PIP_ADAPTER_INFO>(infoBuffer.data());
    ASSERT_EQ(GetAdaptersInfo(info, &infoSize), ULONG(NO_ERROR));
    EXPECT_STREQ(info->AdapterName, "eth0");
    EXPECT_EQ(info->Type, UINT(MIB_IF_TYPE_ETHERNET));
    EXPECT_STREQ(info->IpAddressList.IpAddress.String, "192.0.2.10");
    EXPECT_STREQ(info->IpAddressList.IpMask.String, "255.255.255.0");
    ASSERT_NE(info->Next, nullptr);
    EXPECT_STREQ(info->Next->AdapterName, "eth1");
    // eth1 has no IPv4 address, and GetAdaptersInfo still lists it with 0.0.0.0.
    EXPECT_STREQ(info->Next->IpAddressList.IpAddress.String, "0.0.0.0");
    EXPECT_EQ(info->Next->Next, nullptr);
}

// Uppercase hex pairs with no separator, so 02:00:00:00:00:20 becomes "020000000020". pair has
// room for two digits and the terminator.
std::string Mac(const UCHAR* bytes, ULONG length) {
    std::string text;
    char pair[4];
    for (ULONG i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof(pair), "%.2X", bytes[i]);
        text += pair;
    }
    return text;
}

// After an exchange with a host the neighbour tables hold it with its MAC,
// and a stale entry is still listed.
TEST_F(IpHelper, NeighbourAfterAReplyAndStaleOnes) {
    // A responder on the host's port 7777 that answers every request with "ok". The UDP round trip
    // makes the PC resolve the host's MAC, and that fills the neighbour table.
    auto echo = net::StartSnmpAgent(host_.ns, [](const net::Request&) {
        return std::vector<net::Datagram>{{0, net::Bytes{'o', 'k'}}};
    }, 7777);
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(7777);
    to.sin_addr.s_addr = inet_addr("192.0.2.20");
    ASSERT_EQ(sendto(s, "hi", 2, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 2);
    // A two-second receive timeout, so a missing reply fails the recvfrom check instead of hanging
    // the test.
    const DWORD timeout = 2000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    char reply[8];
    ASSERT_EQ(recvfrom(s, reply, sizeof(reply), 0, nullptr, nullptr), 2);
    closesocket(s);
    WSACleanup();

    // Looks for an IPv4 row with the given address and copies the last match into found. The call
    // allocates the table, and once it has succeeded the table is freed before returning.
    auto find = [](ADDRESS_FAMILY family, const std::string& address, MIB_IPNET_ROW2& found) {
        PMIB_IPNET_TABLE2 table = nullptr;
        // On failure no table was handed out, so there is nothing to free.
        if (GetIpNetTable2(family, &table) != NO_ERROR) return false;
        bool seen = false;
        for (ULONG i = 0; i < table->NumEntries; ++i)
            if (table->Table[i].Address.si_family == AF_INET &&
                inet_ntoa(table->Table[i].Address.Ipv4.sin_addr) == address) {
                found = table->Table[i];
                seen = true;
            }
        FreeMibTable(table);
        return seen;
    };
    MIB_IPNET_ROW2 row{};
    ASSERT_TRUE(find(AF_INET, "192.0.2.20", row));
    EXPECT_EQ(Mac(row.PhysicalAddress, row.PhysicalAddressLength), "020000000020");
    // The reply has just confirmed the host, so its entry is reachable.
    EXPECT_EQ(row.State, NlnsReachable);

    // Forces the entry stale. The AF_UNSPEC query that follows must still list it and must include
    // IPv4 rows.
    network_->Ip(network_->pc(), "neigh change 192.0.2.20 lladdr 02:00:00:00:00:20 nud stale dev eth0");
    ASSERT_TRUE(find(AF_UNSPEC, "192.0.2.20", row));
    EXPECT_EQ(row.State, NlnsStale);

    // The older table uses the same two-call size protocol, here without the short-buffer step.
    ULONG size = 0;
    ASSERT_EQ(GetIpNetTable(nullptr, &size, TRUE), ULONG(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(size);
    auto* table = reinterpret_cast<PMIB_IPNETTABLE>(buffer.data());
    ASSERT_EQ(GetIpNetTable(table, &size, TRUE), ULONG(NO_ERROR));
    bool listed = false;
    for (DWORD i = 0; i < table->dwNumEntries; ++i)
        if (Dotted(table->table[i].dwAddr) == "192.0.2.20") {
            listed = true;
            EXPECT_EQ(Mac(table->table[i].bPhysAddr, table->table[i].dwPhysAddrLen), "020000000020");
            // An entry learned from traffic is dynamic.
            EXPECT_EQ(table->table[i].dwType, DWORD(MIB_IPNET_TYPE_DYNAMIC));
        }
    EXPECT_TRUE(listed);
}

// Before any traffic no neighbour is known. GetIpNetTable2 returns ERROR_NOT_FOUND and leaves the
// pointer null, so there is nothing to free. GetIpNetTable reports ERROR_NO_DATA instead of a
// size.
TEST_F(IpHelper, EmptyNeighbourTables) {
    PMIB_IPNET_TABLE2 table = nullptr;
    EXPECT_EQ(GetIpNetTable2(AF_INET, &table), DWORD(ERROR_NOT_FOUND));
    EXPECT_EQ(table, nullptr);
    ULONG size = 0;
    EXPECT_EQ(GetIpNetTable(nullptr, &size, FALSE), ULONG(ERROR_NO_DATA));
    // A family value the call does not accept is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(GetIpNetTable2(17, &table), DWORD(ERROR_INVALID_PARAMETER));
}

// An overlapped NotifyAddrChange sets its event when an address is added.
TEST_F(IpHelper, AddressChangeSetsTheEvent) {
    OVERLAPPED overlapped{};
    // An auto-reset event, so a wait that succeeds also clears the signal.
    overlapped.hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE handle = nullptr;
    // ERROR_IO_PENDING means the request is armed and will signal the event later. handle is
    // filled in but not used again.
    ASSERT_EQ(NotifyAddrChange(&handle, &overlapped), DWORD(ERROR_IO_PENDING));
    // Nothing has changed yet, so a short wait must time out.
    EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 50), DWORD(WAIT_TIMEOUT));
    network_->Ip(network_->pc(), "addr add 192.0.2.77/24 dev eth0");
    EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 5000), DWORD(WAIT_OBJECT_0));
    // Closes the request that has already fired before it is armed again.
    CancelIPChangeNotify(&overlapped);
    // Armed again and cancelled, it never fires.
    ASSERT_EQ(NotifyAddrChange(&handle, &overlapped), DWORD(ERROR_IO_PENDING));
    // Cancelling a pending request succeeds, so the removal that follows must leave the event
    // unsignalled.
    EXPECT_TRUE(CancelIPChangeNotify(&overlapped));
    network_->Ip(network_->pc(), "addr del 192.0.2.77/24 dev eth0");
    EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 100), DWORD(WAIT_TIMEOUT));
    // Nothing is pending any more, so a second cancel returns FALSE.
    EXPECT_FALSE(CancelIPChangeNotify(&overlapped));
    CloseHandle(overlapped.hEvent);
}

}  // namespace
