// Names and address texts: getaddrinfo, gethostname, gethostbyname,
// inet_ntoa and inet_addr.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ws2_32/sockettable.h"

namespace w32::winsock {

namespace {

// Compares names of equal length byte by byte, folding only ASCII A to Z to lower case; any other
// byte, non-ASCII included, must match exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The PC's own IPv4 addresses as Windows gives them for its own name: each
// adapter's, the loopback address only when there is no other.
std::vector<hostnet::Address> OwnIpv4Addresses() {
    std::vector<hostnet::Address> own;
    for (const auto& item : hostnet::Interfaces()) {
        // Loopback and down interfaces are skipped, so a machine with only the loopback running
        // ends with an empty list and the fallback below gives 127.0.0.1.
        if (item.loopback || !item.up) continue;
        for (const auto& address : item.addresses)
            if (address.address.family == 4) own.push_back(address.address);
    }
    if (own.empty()) {
        hostnet::Address loopback;
        loopback.family = 4;
        loopback.bytes[0] = 127;
        loopback.bytes[3] = 1;
        own.push_back(loopback);
    }
    return own;
}

// The IPv6 counterpart has no loopback fallback, so its list can be empty.
std::vector<hostnet::Address> OwnIpv6Addresses() {
    std::vector<hostnet::Address> own;
    for (const auto& item : hostnet::Interfaces()) {
        if (item.loopback || !item.up) continue;
        for (const auto& address : item.addresses)
            if (address.address.family == 6) {
                own.push_back(address.address);
                // A link-local address (fe80::/10: first byte 0xfe and the top two bits of the
                // second 10, as in fe80::1 whose second byte is 0x80) is only usable on its own
                // link, so it carries the interface index as its scope.
                if (own.back().bytes[0] == 0xfe && (own.back().bytes[1] & 0xc0) == 0x80)
                    own.back().scope = item.index;
            }
    }
    return own;
}

// The addresses of a name that is no address text; 0 or a Winsock error.
int LookUpName(const std::string& name, int family, std::vector<hostnet::Address>& out) {
    out.clear();
    // The PC's own name, in any case, is answered from the interfaces rather than the resolver;
    // family 0 gives IPv4 then IPv6, and WSANO_DATA tells that the name is known but has no
    // address of that family.
    if (SameNameIgnoringCase(name, HostName())) {
        if (family != 6)
            for (const auto& a : OwnIpv4Addresses()) out.push_back(a);
        if (family != 4)
            for (const auto& a : OwnIpv6Addresses()) out.push_back(a);
        return out.empty() ? WSANO_DATA : 0;
    }
    if (SameNameIgnoringCase(name, "localhost")) {
        hostnet::Address a;
        if (family != 4) {
            a.family = 6;
            a.bytes[15] = 1;
            out.push_back(a);
        }
        if (family != 6) {
            // Cleared because a still holds the IPv6 loopback when both families are wanted.
            a = hostnet::Address{};
            a.family = 4;
            a.bytes[0] = 127;
            a.bytes[3] = 1;
            out.push_back(a);
        }
        return 0;
    }
    return hostnet::ResolveName(name, family, out) ? 0 : WSAHOST_NOT_FOUND;
}

// Storage behind the hostent that gethostbyname returns: entry points into name, list and aliases,
// and list points into addresses, so the record must stay untouched while the caller reads the
// entry. aliases holds only the terminating null, an empty alias list.
struct HostRecord {
    std::string name;
    std::vector<std::array<char, 4>> addresses;
    std::vector<char*> list;
    char* aliases[1] = {nullptr};
    hostent entry{};
};

// Per thread, so one thread's call does not overwrite another's result; the next call on the same
// thread does.
thread_local HostRecord t_host;
thread_local char t_dotted[16];

}  // namespace

}  // namespace w32::winsock

using namespace w32::winsock;
namespace hostnet = w32::hostnet;

INT WSAAPI getaddrinfo(PCSTR pNodeName, PCSTR pServiceName, const ADDRINFOA* pHints, PADDRINFOA* ppResult) {
    // getaddrinfo both returns its error and stores it as the last error.
    auto fail = [](int error) {
        SetLastError(DWORD(error));
        return error;
    };
    if (!ppResult) return fail(WSA_INVALID_PARAMETER);
    *ppResult = nullptr;
    if (!pNodeName && !pServiceName) return fail(WSAHOST_NOT_FOUND);
    int flags = 0, family = AF_UNSPEC, socktype = 0, protocol = 0;
    if (pHints) {
        // Hints may only carry flags, family, socket type and protocol; any filled result field is
        // refused.
        if (pHints->ai_addrlen || pHints->ai_canonname || pHints->ai_addr || pHints->ai_next)
            return fail(WSANO_RECOVERY);
        flags = pHints->ai_flags;
        family = pHints->ai_family;
        socktype = pHints->ai_socktype;
        protocol = pHints->ai_protocol;
    }
    if (family != AF_UNSPEC && family != AF_INET && family != AF_INET6) return fail(WSAEAFNOSUPPORT);
    if (socktype != 0 && socktype != SOCK_STREAM && socktype != SOCK_DGRAM && socktype != SOCK_RAW)
        return fail(WSAESOCKTNOSUPPORT);
    if ((flags & AI_CANONNAME) && !pNodeName) return fail(WSAHOST_NOT_FOUND);
    // The service: a port number (names of services are not known here).
    uint16_t port = 0;
    // A null or empty service leaves port 0; otherwise the text must be decimal up to 65535, so
    // "80" gives 80 while "http" or "70000" gives WSATYPE_NOT_FOUND.
    if (pServiceName && *pServiceName) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(pServiceName, &end, 10);
        if (*end || value > 65535) return fail(WSATYPE_NOT_FOUND);
        port = uint16_t(value);
    }
    const int wanted = family == AF_INET ? 4 : family == AF_INET6 ? 6 : 0;
    std::vector<hostnet::Address> addresses;
    if (!pNodeName) {
        // The wildcard address for a socket to bind, else the loopback.
        hostnet::Address a;
        for (int f : {6, 4}) {
            if (wanted && wanted != f) continue;
            a = hostnet::Address{};
            a.family = f;
            if (!(flags & AI_PASSIVE)) {
                if (f == 4) {
                    a.bytes[0] = 127;
                    a.bytes[3] = 1;
                } else {
                    a.bytes[15] = 1;
                }
            }
            addresses.push_back(a);
        }
    } else {
        hostnet::Address a;
        // An address text is used as it is; AI_NUMERICHOST forbids falling back to a name lookup.
        if (hostnet::ParseNumeric(pNodeName, wanted, a)) {
            addresses.push_back(a);
        } else if (flags & AI_NUMERICHOST) {
            return fail(WSAHOST_NOT_FOUND);
        } else {
            const int error = LookUpName(pNodeName, wanted, addresses);
            if (error) return fail(error);
        }
    }
    ADDRINFOA* head = nullptr;
    // tail points at the ai_next field to fill next, so entries are appended in the order of
    // addresses without walking the list.
    ADDRINFOA** tail = &head;
    for (auto& a : addresses) {
        a.port = port;
        auto* entry = static_cast<ADDRINFOA*>(std::calloc(1, sizeof(ADDRINFOA)));
        const int length = a.family == 4 ? int(sizeof(sockaddr_in)) : int(sizeof(sockaddr_in6));
        auto* name = static_cast<sockaddr*>(std::calloc(1, size_t(length)));
        // On an allocation failure the entries already linked are released through freeaddrinfo
        // before reporting.
        if (!entry || !name) {
            std::free(entry);
            std::free(name);
            freeaddrinfo(head);
            return fail(WSA_NOT_ENOUGH_MEMORY);
        }
        // The buffer was sized for this family just above, so ToWindows fills it and its result is
        // not needed.
        int written = length;
        ToWindows(a, name, &written);
        entry->ai_family = a.family == 4 ? AF_INET : AF_INET6;
        entry->ai_socktype = socktype;
        // With no protocol given, a datagram type implies UDP and a stream type TCP; anything else
        // gets 0.
        entry->ai_protocol = protocol ? protocol : socktype == SOCK_DGRAM ? IPPROTO_UDP
                                                 : socktype == SOCK_STREAM ? IPPROTO_TCP
                                                                           : 0;
        entry->ai_addrlen = size_t(length);
        entry->ai_addr = name;
        // The canonical name is the node text as given, and only the first entry carries it.
        if ((flags & AI_CANONNAME) && !head) entry->ai_canonname = strdup(pNodeName);
        *tail = entry;
        tail = &entry->ai_next;
    }
    *ppResult = head;
    SetLastError(0);
    return 0;
}

// Each node, its address and its canonical name were allocated with calloc or strdup, so free
// releases them; a null list does nothing.
VOID WSAAPI freeaddrinfo(PADDRINFOA pAddrInfo) {
    while (pAddrInfo) {
        ADDRINFOA* next = pAddrInfo->ai_next;
        std::free(pAddrInfo->ai_canonname);
        std::free(pAddrInfo->ai_addr);
        std::free(pAddrInfo);
        pAddrInfo = next;
    }
}

int WSAAPI gethostname(char* name, int namelen) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    const std::string own = HostName();
    // namelen must leave room for the terminator: a name "PC1" needs at least 4.
    if (!name || namelen <= int(own.size())) return Fail(WSAEFAULT);
    std::memcpy(name, own.c_str(), own.size() + 1);
    return 0;
}

struct hostent* WSAAPI gethostbyname(const char* name) {
    if (!Started()) return Fail(WSANOTINITIALISED), nullptr;
    const std::string asked = name ? name : HostName();  // a null name is the PC's own
    std::vector<hostnet::Address> addresses;
    hostnet::Address numeric;
    // Only IPv4: a dotted text answers with itself, any other name goes through LookUpName, and
    // every lookup error but WSANO_DATA becomes WSAHOST_NOT_FOUND.
    if (hostnet::ParseNumeric(asked, 4, numeric)) {
        addresses.push_back(numeric);
    } else {
        const int error = LookUpName(asked, 4, addresses);
        if (error) return Fail(error == WSANO_DATA ? WSANO_DATA : WSAHOST_NOT_FOUND), nullptr;
    }
    HostRecord& record = t_host;
    record.name = asked;
    record.addresses.clear();
    // Each address keeps its first four bytes, already in network order as hostent wants.
    for (const auto& a : addresses) record.addresses.push_back({char(a.bytes[0]), char(a.bytes[1]), char(a.bytes[2]), char(a.bytes[3])});
    // list is rebuilt after addresses is filled, since growing addresses may move its elements;
    // the null ends h_addr_list.
    record.list.clear();
    for (auto& a : record.addresses) record.list.push_back(a.data());
    record.list.push_back(nullptr);
    record.entry.h_name = record.name.data();
    record.entry.h_aliases = record.aliases;
    record.entry.h_addrtype = AF_INET;
    record.entry.h_length = 4;
    record.entry.h_addr_list = record.list.data();
    return &record.entry;
}

char* WSAAPI inet_ntoa(struct in_addr in) {
    // in_addr holds the address in network order, so its bytes in memory order are the dotted
    // parts from left to right; the returned buffer belongs to the thread and changes on its next
    // call.
    const auto* b = reinterpret_cast<const unsigned char*>(&in);
    std::snprintf(t_dotted, sizeof(t_dotted), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return t_dotted;
}

ULONG WSAAPI inet_addr(const char* cp) {
    if (!cp) return INADDR_NONE;
    uint8_t bytes[4];
    if (!hostnet::ParseIpv4Loose(cp, bytes)) return INADDR_NONE;
    ULONG value;
    std::memcpy(&value, bytes, 4);
    return value;
}
