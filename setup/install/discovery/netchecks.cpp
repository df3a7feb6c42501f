/*
 * Holds the wizard's network checks: the MAC prefix and IPv6 text tests, adapter queries through
 * the IP helper functions, and a ping over a raw ICMP socket. The IPv6 test first filters the
 * characters and counts the colons. It then tries regular expressions from the widest form down,
 * with gates on the colon count between the tries. The ping builds its request with
 * BuildEchoRequest, posts an overlapped receive before sending, and recognises the reply with
 * IsEchoReply.
 */
#include "setup/install/discovery/netchecks.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "setup/install/discovery/ipv4host.h"
#include "setup/install/discovery/winsockguard.h"
#include "setup/regex/regex.h"

bool IsMakerMacPrefix(LPCWSTR mac) {
    if (!mac) return false;
    const std::u16string_view text(mac);
    if (text.size() < 6) return false;
    for (const char16_t* prefix : kMakerMacPrefixes) {
        // Both case forms of each prefix are built, so "02B4C7…" and "02b4c7…" match, but
        // "02B4c7…" does not.
        std::u16string lower(prefix), upper(prefix);
        for (auto& c : lower)
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        for (auto& c : upper)
            if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (text.substr(0, 6) == lower || text.substr(0, 6) == upper) return true;
    }
    return false;
}

namespace {

// The address patterns, each matched against the whole text: a group of
// hex digits, a decimal part and the IPv4 text of an embedded address.
const std::u16string kHex = u"([:xdigit:]{1,4})";
// A decimal part is one to three digits up to 199, or 200 to 249, or 250 to 255.
const std::u16string kDecimal = u"(([0-1]?\\d{1,2})|(2[0-4]\\d)|(25[0-5]))";
const std::u16string kIpv4 = u"(" + kDecimal + u"(\\." + kDecimal + u"){3})";
// Eight groups, or "::" at the start or at the end.
const std::u16string kFullOrEdge = u"((" + kHex + u"(:" + kHex + u"){7})|(:(:" + kHex + u"){1,6})|((" + kHex +
                                   u":){1,7}:))";
// "::" inside.
const std::u16string kInner = u"((" + kHex + u":){1,6}(:" + kHex + u"){1,6})";
// Six groups or a leading "::", then an IPv4 text.
const std::u16string kIpv4Tail = u"((" + kHex + u"(:" + kHex + u"){5})|(:(:" + kHex + u"){0,5}))(:" + kIpv4 + u")";
// "::" inside, then an IPv4 text.
const std::u16string kInnerIpv4Tail = u"((" + kHex + u":){1,6}(:" + kHex + u"){0,5})(:" + kIpv4 + u")";

bool Matches(const std::u16string& pattern, LPCWSTR text) {
    CPatternT expression(pattern.c_str());
    return expression.MatchExact(text).IsMatch();
}

}  // namespace

bool IsIpv6Address(LPCWSTR text) {
    if (!text || !*text) return false;
    int colons = 0;
    for (LPCWSTR p = text; *p; ++p) {
        // The 24 characters are the hex digits in both cases plus ':' and '.', without the
        // terminator; any other character refuses the text at once.
        if (!std::char_traits<char16_t>::find(u"0123456789abcdefABCDEF:.", 24, *p)) return false;
        if (*p == u':') ++colons;
    }
    if (colons > 8) return false;
    // Eight full groups, or a "::" at an edge, as in "1:2:3:4:5:6:7::", which has 8 colons.
    if (Matches(kFullOrEdge, text)) return true;
    if (colons > 7) return false;
    // A "::" inside, as in "fe80::1", which matches as "fe80:" then ":1".
    if (Matches(kInner, text)) return true;
    if (colons > 6) return false;
    return Matches(kIpv4Tail, text) || Matches(kInnerIpv4Tail, text);
}

bool IsIpv6OnlyNetwork() {
    WinsockSession session(MAKEWORD(2, 0));
    if (!session.ok()) return false;
    ULONG size = 0;
    // The first call only sizes the listing; any answer but a buffer overflow means there is no
    // list.
    if (GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, nullptr, &size) != ERROR_BUFFER_OVERFLOW) return false;
    std::vector<BYTE> buffer(size);
    auto* first = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data());
    // A failed listing says nothing about the network: not IPv6 only.
    if (GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, first, &size) != NO_ERROR) return false;
    // Only the first adapter in the listing is judged.
    return !(first->Flags & IP_ADAPTER_IPV4_ENABLED) && ((first->Flags & IP_ADAPTER_IPV6_ENABLED) || first->IfIndex == 0);
}

bool IsWirelessAdapterPresent() {
    ULONG size = 0;
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW) return false;
    std::vector<BYTE> buffer(size);
    auto* info = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
    if (GetAdaptersInfo(info, &size) != NO_ERROR) return false;
    constexpr size_t kLogLimit = 1023;  // a 1024-byte text with its terminator
    std::string log;
    bool wireless = false;
    // The walk stops at the first wireless adapter, so the log lists the adapters up to and
    // including it.
    for (const IP_ADAPTER_INFO* item = info; item && !wireless; item = item->Next) {
        char line[MAX_ADAPTER_DESCRIPTION_LENGTH + 32];
        std::snprintf(line, sizeof(line), " des %s type is %u**", item->Description, item->Type);
        log += line;
        wireless = item->Type == IF_TYPE_IEEE80211;
    }
    // The whole log is cut to 1023 bytes, so with its terminator it stays within 1024.
    if (log.size() > kLogLimit) log.resize(kLogLimit);
    OutputDebugStringA(log.c_str());
    return wireless;
}

std::array<BYTE, 40> BuildEchoRequest(WORD identifier, WORD sequence) {
    std::array<BYTE, 40> packet{};
    packet[0] = 8;  // echo request
    std::memcpy(&packet[4], &identifier, 2);
    std::memcpy(&packet[6], &sequence, 2);
    std::memset(&packet[8], 0x45, 32);
    unsigned sum = 0;
    // The checksum field is still zero here. The loop sums big-endian 16-bit words and folds each
    // carry back in, so 0x1A2B3 becomes 0xA2B3 + 0x1 = 0xA2B4; the complement is then stored high
    // byte first.
    for (size_t i = 0; i < packet.size(); i += 2) sum += unsigned(packet[i]) << 8 | packet[i + 1];
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    const WORD checksum = WORD(~sum);
    packet[2] = BYTE(checksum >> 8);
    packet[3] = BYTE(checksum);
    return packet;
}

namespace {

// Whether a datagram of the raw socket (IP header first) is the echo reply
// to `request` from `target`.
bool IsEchoReply(const BYTE* datagram, DWORD length, const SOCKADDR_IN& from, const SOCKADDR_IN& target,
                 const std::array<BYTE, 40>& request) {
    if (length < 20 || from.sin_addr.s_addr != target.sin_addr.s_addr) return false;
    // The low four bits of the first byte give the IP header length in 32-bit words, so 0x45 means
    // 20 bytes.
    const DWORD header = DWORD(datagram[0] & 0x0f) * 4;
    if (header < 20 || length < header + 8) return false;
    const BYTE* icmp = datagram + header;
    // Type 0 and code 0 make an echo reply, and bytes 4 to 7 carry back the request's identifier
    // and sequence.
    return icmp[0] == 0 && icmp[1] == 0 && std::memcmp(icmp + 4, request.data() + 4, 4) == 0;
}

// An event closed when it goes.
class Event {
public:
    Event() : event_(WSACreateEvent()) {}
    ~Event() {
        if (event_) WSACloseEvent(event_);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    WSAEVENT get() const { return event_; }
private:
    WSAEVENT event_;
};

}  // namespace

bool PingHost(LPCWSTR address, const DiscoveryTiming& timing) {
    if (!address) return false;
    // The length counts the terminator, which ends up inside the string; c_str still ends at it.
    const int ansiLength = WideCharToMultiByte(CP_ACP, 0, address, -1, nullptr, 0, nullptr, nullptr);
    if (ansiLength <= 0) return false;
    std::string host(size_t(ansiLength), '\0');
    WideCharToMultiByte(CP_ACP, 0, address, -1, host.data(), ansiLength, nullptr, nullptr);
    SOCKADDR_IN target{};
    if (!ResolveIpv4Host(host.c_str(), target)) return false;
    ADDRINFOA hints{};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_INET;
    ADDRINFOA* local = nullptr;
    // A passive query with no host gives the wildcard address that the raw socket binds to.
    if (getaddrinfo(nullptr, "0", &hints, &local) != 0 || !local) return false;
    SOCKADDR_IN wildcard{};
    std::memcpy(&wildcard, local->ai_addr, sizeof(wildcard));
    freeaddrinfo(local);

    // Declared before the socket, so that on every path the socket is closed
    // (ending a pending receive) before the event and the buffers it fills go.
    Event event;
    BYTE buffer[1024];
    SOCKADDR_IN from{};
    INT fromLength = sizeof(from);
    WSAOVERLAPPED overlapped{};
    Socket s(socket(AF_INET, SOCK_RAW, IPPROTO_ICMP));
    if (s.get() == INVALID_SOCKET || !event.get()) return false;
    const DWORD ttl = 128;
    if (setsockopt(s.get(), IPPROTO_IP, IP_TTL, reinterpret_cast<const char*>(&ttl), sizeof(ttl)) != 0) return false;
    if (bind(s.get(), reinterpret_cast<const sockaddr*>(&wildcard), sizeof(wildcard)) != 0) return false;

    // Posts a receive; false when it failed outright.
    auto post = [&]() {
        // The event and the overlapped record are reset for every receive. fromLength is reset
        // too, because WSARecvFrom writes the sender's length back into it.
        WSAResetEvent(event.get());
        overlapped = {};
        overlapped.hEvent = event.get();
        fromLength = sizeof(from);
        WSABUF slot{sizeof(buffer), reinterpret_cast<CHAR*>(buffer)};
        DWORD received = 0, flags = 0;
        const int result = WSARecvFrom(s.get(), &slot, 1, &received, &flags, reinterpret_cast<sockaddr*>(&from),
                                       &fromLength, &overlapped, nullptr);
        return result == 0 || WSAGetLastError() == WSA_IO_PENDING;
    };
    // The receive is posted before the request is sent, so it is already pending when the reply
    // arrives.
    if (!post()) return false;
    // The identifier is the low 16 bits of the process id, and the sequence is the low 16 bits of
    // the tick count.
    const auto request = BuildEchoRequest(WORD(GetCurrentProcessId()), WORD(GetTickCount()));
    if (sendto(s.get(), reinterpret_cast<const char*>(request.data()), int(request.size()), 0,
               reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != int(request.size()))
        return false;
    const DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction keeps the elapsed time right across a tick-count wrap, and each
        // wait gets only what is left of the window.
        const DWORD spent = GetTickCount() - start;
        if (spent >= timing.pingWindow) return false;
        const WSAEVENT events[1] = {event.get()};
        if (WSAWaitForMultipleEvents(1, events, FALSE, timing.pingWindow - spent, FALSE) != WSA_WAIT_EVENT_0)
            return false;
        DWORD received = 0, flags = 0;
        if (!WSAGetOverlappedResult(s.get(), &overlapped, &received, FALSE, &flags)) {
            // A datagram longer than the 1024-byte buffer arrives cut, with WSAEMSGSIZE; it is
            // skipped like any other datagram that is not the reply.
            if (WSAGetLastError() != WSAEMSGSIZE) return false;
        } else if (IsEchoReply(buffer, received, from, target, request)) {
            return true;
        }
        // Anything but the reply posts a new receive and goes on waiting within the same window.
        if (!post()) return false;
    }
}
