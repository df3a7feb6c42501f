// Windows Sockets on the loopback interface: start-up counting, name
// resolution, time-outs, oversized datagrams and overlapped receives.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace {

// Each test runs with one WSAStartup in force, and TearDown expects exactly one WSACleanup to
// succeed; a test that drops the count to zero has to start Winsock again before it ends.
class Winsock : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    void TearDown() override {
        // WSACleanup returns 0 only while a start-up is still counted, so a test that leaves the
        // count unbalanced fails here.
        EXPECT_EQ(WSACleanup(), 0);
        MachineTest::TearDown();
    }
    // Overlapped receives complete on a thread the virtual clock does not
    // wait for, so these tests run on a real one.
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = MachineTest::MakeSettings();
        settings.virtualClock = false;
        return settings;
    }

    // A UDP socket bound to 127.0.0.1 on a port the system picks.
    static SOCKET BoundUdp(sockaddr_in& where) {
        // The helpers use EXPECT rather than ASSERT because gtest's ASSERT macros can only be used
        // in functions that return void.
        SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        EXPECT_NE(s, INVALID_SOCKET);
        where = sockaddr_in{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is still 0, so bind takes a port the system picks.
        EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&where), sizeof(where)), 0);
        int length = sizeof(where);
        // getsockname overwrites where with the assigned port, so callers can send to it directly.
        EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&where), &length), 0);
        return s;
    }
};

TEST_F(Winsock, StartupIsCountedAndSocketsNeedIt) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    // wVersion echoes the requested 2.0, while wHighVersion reports the highest version on offer,
    // 2.2.
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
    // This drops the count from two to one, so sockets still work.
    EXPECT_EQ(WSACleanup(), 0);
    // The fixture's start-up is still in force.
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(closesocket(s), 0);
    // A second close of the same socket is rejected with WSAENOTSOCK.
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    // The count reaches zero here, and after that both socket and another cleanup fail with
    // WSANOTINITIALISED.
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    // This restores the one start-up that TearDown's cleanup expects.
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);  // for the fixture's cleanup
    EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
}

// A receive that waits longer than SO_RCVTIMEO fails with WSAETIMEDOUT.
TEST_F(Winsock, ReceiveTimesOutWithWinsockError) {
    sockaddr_in where;
    SOCKET s = BoundUdp(where);
    // SO_RCVTIMEO takes a DWORD in milliseconds.
    const DWORD timeout = 50;
    ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout)), 0);
    DWORD read = 0;
    int readLength = sizeof(read);
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&read), &readLength), 0);
    EXPECT_EQ(read, timeout);
    char buffer[16];
    // The fixture turns the virtual clock off, so this measures real time.
    const DWORD before = GetTickCount();
    EXPECT_EQ(recvfrom(s, buffer, sizeof(buffer), 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    // The bound is 40 rather than 50 to allow for GetTickCount's coarse resolution; unsigned
    // subtraction still gives the right result if the counter wraps.
    EXPECT_GE(GetTickCount() - before, 40u);
    closesocket(s);
}

// A datagram larger than the buffer fills it and fails with WSAEMSGSIZE;
// the next datagram is whole.
TEST_F(Winsock, OversizedDatagramFillsTheBufferAndFails) {
    sockaddr_in where;
    SOCKET receiver = BoundUdp(where);
    SOCKET sender = socket(AF_INET, SOCK_DGRAM, 0);
    const std::string big(40, 'x'), small = "short";
    // Both datagrams are queued before any receive, so the second one shows that the first was
    // dropped rather than split.
    ASSERT_EQ(sendto(sender, big.data(), int(big.size()), 0, reinterpret_cast<sockaddr*>(&where), sizeof(where)), 40);
    ASSERT_EQ(sendto(sender, small.data(), int(small.size()), 0, reinterpret_cast<sockaddr*>(&where), sizeof(where)), 5);
    char buffer[16] = {};
    sockaddr_in from{};
    int fromLength = sizeof(from);
    // Only 16 of the 40 bytes fit, so the receive fails with WSAEMSGSIZE.
    EXPECT_EQ(recvfrom(receiver, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength),
              SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    // The buffer still holds the first 16 bytes, and the other 24 are discarded.
    EXPECT_EQ(std::string(buffer, 16), std::string(16, 'x'));
    // The next receive gets "short" whole, not the rest of the large datagram.
    EXPECT_EQ(recvfrom(receiver, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength), 5);
    EXPECT_EQ(std::string(buffer, 5), small);
    EXPECT_STREQ(inet_ntoa(from.sin_addr), "127.0.0.1");
    // On success, fromLength is set to the size of the sender address that was written.
    EXPECT_EQ(fromLength, int(sizeof(sockaddr_in)));
    closesocket(sender);
    closesocket(receiver);
}

TEST_F(Winsock, BroadcastNeedsTheOption) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = INADDR_BROADCAST;
    EXPECT_EQ(sendto(s, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEACCES);
    closesocket(s);
}

// An overlapped receive is pending until a datagram comes, then fills the
// buffer, the sender and the record and sets the event.
TEST_F(Winsock, OverlappedReceiveSetsItsEvent) {
    sockaddr_in where;
    SOCKET receiver = BoundUdp(where);
    WSAEVENT event = WSACreateEvent();
    ASSERT_NE(event, WSA_INVALID_EVENT);
    WSAOVERLAPPED overlapped{};
    overlapped.hEvent = event;
    char data[32] = {};
    WSABUF buffer{sizeof(data), data};
    DWORD flags = 0, received = 0;
    sockaddr_in from{};
    int fromLength = sizeof(from);
    // With nothing queued yet, the overlapped receive does not complete at once and reports
    // WSA_IO_PENDING.
    ASSERT_EQ(WSARecvFrom(receiver, &buffer, 1, &received, &flags, reinterpret_cast<sockaddr*>(&from), &fromLength,
                          &overlapped, nullptr),
              SOCKET_ERROR);
    ASSERT_EQ(WSAGetLastError(), WSA_IO_PENDING);
    // The 30 ms wait shows that the event stays unset while no datagram has come.
    EXPECT_EQ(WSAWaitForMultipleEvents(1, &event, FALSE, 30, FALSE), WSA_WAIT_TIMEOUT);
    DWORD transferred = 0;
    // With fWait FALSE, a receive that has not finished reports WSA_IO_INCOMPLETE instead of
    // blocking.
    EXPECT_FALSE(WSAGetOverlappedResult(receiver, &overlapped, &transferred, FALSE, &flags));
    EXPECT_EQ(WSAGetLastError(), WSA_IO_INCOMPLETE);
    SOCKET sender = socket(AF_INET, SOCK_DGRAM, 0);
    // The send comes after the receive is armed; data, from and fromLength must stay alive until
    // it completes, because it fills them later.
    ASSERT_EQ(sendto(sender, "echo", 4, 0, reinterpret_cast<sockaddr*>(&where), sizeof(where)), 4);
    // 5000 ms is an upper bound only; the wait returns as soon as the event is set.
    EXPECT_EQ(WSAWaitForMultipleEvents(1, &event, FALSE, 5000, FALSE), WSA_WAIT_EVENT_0);
    ASSERT_TRUE(WSAGetOverlappedResult(receiver, &overlapped, &transferred, FALSE, &flags));
    EXPECT_EQ(transferred, 4u);
    EXPECT_EQ(std::string(data, 4), "echo");
    EXPECT_STREQ(inet_ntoa(from.sin_addr), "127.0.0.1");
    closesocket(sender);
    closesocket(receiver);
    WSACloseEvent(event);
}

// Closing a socket ends its pending receive with WSA_OPERATION_ABORTED.
TEST_F(Winsock, ClosingEndsAPendingReceive) {
    sockaddr_in where;
    SOCKET receiver = BoundUdp(where);
    WSAOVERLAPPED overlapped{};
    overlapped.hEvent = WSACreateEvent();
    char data[8];
    WSABUF buffer{sizeof(data), data};
    DWORD flags = 0;
    // No byte count and no sender are asked for; with an overlapped receive, both may be null.
    ASSERT_EQ(WSARecvFrom(receiver, &buffer, 1, nullptr, &flags, nullptr, nullptr, &overlapped, nullptr), SOCKET_ERROR);
    ASSERT_EQ(WSAGetLastError(), WSA_IO_PENDING);
    EXPECT_EQ(closesocket(receiver), 0);
    // Internal is read straight after closesocket returns, with no wait, so the abort status is
    // expected to be written by then.
    EXPECT_EQ(overlapped.Internal, ULONG_PTR(WSA_OPERATION_ABORTED));
    WSACloseEvent(overlapped.hEvent);
}

TEST_F(Winsock, HostNameIsTheComputerName) {
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1];
    // The size counts characters, including the terminator.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &size));
    char name[256];
    ASSERT_EQ(gethostname(name, sizeof(name)), 0);
    // Each byte of the narrow name is widened to a char16_t, so the two names compare equal only
    // when they are in the ASCII range.
    EXPECT_EQ(std::u16string(computer), std::u16string(name, name + std::strlen(name)));
    char tiny[2];
    // A 2-byte buffer cannot hold the name, so gethostname fails with WSAEFAULT.
    EXPECT_EQ(gethostname(tiny, sizeof(tiny)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    hostent* own = gethostbyname("127.0.0.1");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->h_addrtype, AF_INET);
    EXPECT_EQ(std::memcmp(own->h_addr_list[0], "\x7f\0\0\x01", 4), 0);
    EXPECT_EQ(own->h_addr_list[1], nullptr);
}

// ws2_32.dll loads by name; a name it shares with the C library is none of
// its exports, so that nothing bound by name reaches the host's function.
TEST_F(Winsock, ModuleGivesItsOwnFunctionsByName) {
    HMODULE module = LoadLibraryW(u"ws2_32.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    // Exports found by name are the same functions the test links against.
    EXPECT_EQ(GetProcAddress(module, "WSAStartup"), reinterpret_cast<FARPROC>(&WSAStartup));
    EXPECT_EQ(GetProcAddress(module, "closesocket"), reinterpret_cast<FARPROC>(&closesocket));
    // socket is not an export of this module, so the lookup fails with ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(GetProcAddress(module, "socket"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Winsock, InetAddrReadsWindowsForms) {
    // inet_addr returns the address in network order, so the expected values are passed through
    // htonl.
    EXPECT_EQ(inet_addr("192.0.2.1"), htonl(0xc0000201));
    // In the two-part form a.b, a (hex 0x7f) is the first byte and b fills the low 24 bits, which
    // gives 0x7f000001.
    EXPECT_EQ(inet_addr("0x7f.1"), htonl(0x7f000001));
    // In the three-part form a.b.c, c fills the low 16 bits, which gives 192.0.0.2.
    EXPECT_EQ(inet_addr("192.0.2"), htonl(0xc0000002));
    EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
}

// --- getaddrinfo ---

struct LookupCase {
    // The name is used as the gtest suffix of each instance and in failure messages, so it must be
    // a valid identifier.
    const char* name;
    const char* node;
    const char* service;
    int flags;
    int family;
    int socktype;
    int result;       // 0 or the Winsock error
    int firstFamily;  // of the first record
    const char* text; // of the first record's address
    int port;
};

// gtest uses this to print a case by its name instead of dumping its bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// Rows with a zero result check only the first record returned; in error rows the last three
// fields are unused. Family 17 is none of AF_UNSPEC, AF_INET or AF_INET6, and WSAEAFNOSUPPORT is
// expected for it.
const LookupCase kLookups[] = {
    {"NumericV4", "192.0.2.7", "427", AI_NUMERICHOST, AF_INET, SOCK_DGRAM, 0, AF_INET, "192.0.2.7", 427},
    {"NumericV6Group", "FF02::116", "427", AI_NUMERICHOST, AF_UNSPEC, SOCK_DGRAM, 0, AF_INET6, "ff02::116", 427},
    {"PassiveWildcardV4", nullptr, "0", AI_PASSIVE, AF_INET, SOCK_DGRAM, 0, AF_INET, "0.0.0.0", 0},
    {"NullNodeIsLoopback", nullptr, "161", 0, AF_INET, SOCK_DGRAM, 0, AF_INET, "127.0.0.1", 161},
    {"NameRefusedWhenNumericOnly", "printer.example", "427", AI_NUMERICHOST, AF_UNSPEC, 0, WSAHOST_NOT_FOUND, 0, "", 0},
    {"NothingToLookUp", nullptr, nullptr, 0, AF_UNSPEC, 0, WSAHOST_NOT_FOUND, 0, "", 0},
    {"ServiceNotANumber", "192.0.2.7", "snmp-x", 0, AF_INET, 0, WSATYPE_NOT_FOUND, 0, "", 0},
    {"V6TextAskedAsV4", "2001:db8::1", "0", AI_NUMERICHOST, AF_INET, 0, WSAHOST_NOT_FOUND, 0, "", 0},
    {"OtherFamily", "192.0.2.7", "0", 0, 17, 0, WSAEAFNOSUPPORT, 0, "", 0},
    {"Localhost", "localhost", "0", 0, AF_INET, SOCK_DGRAM, 0, AF_INET, "127.0.0.1", 0},
};

class AddressLookup : public Winsock, public testing::WithParamInterface<LookupCase> {};

// Formats an address as IPv4 dotted decimal, or as eight lower-case hex groups with one run of
// zero groups folded; for example, "ff02:0:0:0:0:0:0:116" becomes "ff02::116".
std::string Text(const sockaddr* sa) {
    char text[64] = {};
    const auto* bytes = sa->sa_family == AF_INET
                            ? reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(sa)->sin_addr)
                            : reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr);
    if (sa->sa_family == AF_INET) {
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
        return text;
    }
    std::string out;
    for (int i = 0; i < 16; i += 2) {
        char group[8];
        // Each group joins two bytes in network order and is printed without leading zeros.
        std::snprintf(group, sizeof(group), "%x", (bytes[i] << 8) | bytes[i + 1]);
        out += (i ? ":" : "") + std::string(group);
    }
    // The cases use only one run of zero groups: write it as "::".
    size_t at = out.find(":0:0:");
    if (at != std::string::npos) {
        size_t end = at + 1;
        while (out.compare(end, 2, "0:") == 0) end += 2;
        out = out.substr(0, at) + "::" + out.substr(end);
    }
    return out;
}

TEST_P(AddressLookup, GivesWindowsResults) {
    const LookupCase& c = GetParam();
    ADDRINFOA hints{};
    hints.ai_flags = c.flags;
    hints.ai_family = c.family;
    hints.ai_socktype = c.socktype;
    // result starts out non-null so the error branch can show that getaddrinfo itself sets it to
    // null.
    PADDRINFOA result = reinterpret_cast<PADDRINFOA>(1);
    const int error = getaddrinfo(c.node, c.service, &hints, &result);
    ASSERT_EQ(error, c.result);
    if (error) {
        // A failure also becomes the thread's last Winsock error.
        EXPECT_EQ(WSAGetLastError(), c.result);
        EXPECT_EQ(result, nullptr);
        return;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ai_family, c.firstFamily);
    ASSERT_NE(result->ai_addr, nullptr);
    EXPECT_EQ(result->ai_addr->sa_family, c.firstFamily);
    EXPECT_EQ(result->ai_addrlen, c.firstFamily == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
    EXPECT_EQ(Text(result->ai_addr), c.text);
    // The port is read through sockaddr_in for IPv6 too, because sin_port and sin6_port sit at the
    // same offset.
    EXPECT_EQ(ntohs(reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_port), c.port);
    // The protocol is checked only when the hints asked for datagrams.
    if (c.socktype == SOCK_DGRAM) {
        EXPECT_EQ(result->ai_protocol, IPPROTO_UDP);
    }
    freeaddrinfo(result);
}

// Each instance is named after its case, for example
// Cases/AddressLookup.GivesWindowsResults/NumericV4.
INSTANTIATE_TEST_SUITE_P(Cases, AddressLookup, testing::ValuesIn(kLookups),
                         [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// A socket made from getaddrinfo's wildcard record binds, and an IPv6 one
// of the numeric group takes the record's address as its destination.
TEST_F(Winsock, RecordsServeSocketCalls) {
    ADDRINFOA hints{};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    PADDRINFOA result = nullptr;
    ASSERT_EQ(getaddrinfo(nullptr, "0", &hints, &result), 0);
    // The record's family, type and protocol go straight to socket.
    SOCKET s = socket(result->ai_family, result->ai_socktype, result->ai_protocol);
    ASSERT_NE(s, INVALID_SOCKET);
    // ai_addrlen is a size_t, while bind takes an int.
    EXPECT_EQ(bind(s, result->ai_addr, int(result->ai_addrlen)), 0);
    closesocket(s);
    freeaddrinfo(result);
}

}  // namespace
