// Winsock start-up, the socket table and the datagram functions.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ws2_32/sockettable.h"

namespace w32::winsock {

namespace {

// g_tableLock guards the three fields below; g_startups counts WSAStartup calls not yet matched by
// WSACleanup.
std::mutex g_tableLock;
int g_startups = 0;
// Handles start at 0x100 and only grow, by 4 each, so a closed socket's handle is not handed out
// again.
SOCKET g_nextSocket = 0x100;
// The table holds shared pointers, so a socket erased by closesocket stays alive for any call that
// already got it through Find.
std::map<SOCKET, std::shared_ptr<SocketState>> g_sockets;

// Ends a socket's pending receive and closes it.
void Shut(const std::shared_ptr<SocketState>& state) {
    // The signal is raised first so a receive waiting on cancel returns; the pending thread is
    // taken under the socket's lock but joined outside it, and only after the join are both
    // descriptors closed, so nothing still waits on them.
    hostnet::RaiseSignal(state->cancel);
    std::thread pending;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        pending = std::move(state->pending);
    }
    if (pending.joinable()) pending.join();
    hostnet::CloseSocket(state->fd);
    hostnet::CloseSocket(state->cancel);
    state->fd = -1;
    state->cancel = -1;
}

// Winsock's 0 means no time-out, which ReceiveFrom spells -1; larger values are capped to fit an
// int, so 5000 stays 5000 and 0xFFFFFFFF becomes 2147483647.
int TimeoutOf(DWORD milliseconds) { return milliseconds == 0 ? -1 : int(std::min<DWORD>(milliseconds, 0x7fffffff)); }

}  // namespace

bool Started() {
    std::lock_guard<std::mutex> guard(g_tableLock);
    return g_startups > 0;
}

// A null pointer for an unknown handle; the caller then holds its own reference without the table
// lock.
std::shared_ptr<SocketState> Find(SOCKET s) {
    std::lock_guard<std::mutex> guard(g_tableLock);
    auto it = g_sockets.find(s);
    return it == g_sockets.end() ? nullptr : it->second;
}

// Stores the error as the thread's last error and returns SOCKET_ERROR, so a failure can be
// reported in one expression.
int Fail(int winsockError) {
    SetLastError(DWORD(winsockError));
    return SOCKET_ERROR;
}

int FailHost(int negativeErrno) { return Fail(hostnet::WinsockError(negativeErrno)); }

// The sa_family must match the socket's family (4 or 6), otherwise WSAEAFNOSUPPORT; a null name or
// a length below the structure's size gives WSAEFAULT. Port and flow info are turned to host
// order.
bool FromWindows(const sockaddr* name, int length, int family, hostnet::Address& address, int& error) {
    address = hostnet::Address{};
    if (!name) {
        error = WSAEFAULT;
        return false;
    }
    if (name->sa_family == AF_INET && family == 4) {
        if (length < int(sizeof(sockaddr_in))) {
            error = WSAEFAULT;
            return false;
        }
        const auto* sin = reinterpret_cast<const sockaddr_in*>(name);
        address.family = 4;
        address.port = ntohs(sin->sin_port);
        std::memcpy(address.bytes, &sin->sin_addr, 4);
        return true;
    }
    if (name->sa_family == AF_INET6 && family == 6) {
        if (length < int(sizeof(sockaddr_in6))) {
            error = WSAEFAULT;
            return false;
        }
        const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(name);
        address.family = 6;
        address.port = ntohs(sin6->sin6_port);
        address.flowinfo = ntohl(sin6->sin6_flowinfo);
        std::memcpy(address.bytes, &sin6->sin6_addr, 16);
        address.scope = sin6->sin6_scope_id;
        return true;
    }
    error = WSAEAFNOSUPPORT;
    return false;
}

// An address of family other than 4 is written as IPv6, and *length becomes the size written. A
// null name or length succeeds without writing; a buffer too small gives false and leaves name
// untouched.
bool ToWindows(const hostnet::Address& address, sockaddr* name, int* length) {
    if (!name || !length) return true;  // the caller does not want it
    if (address.family == 4) {
        if (*length < int(sizeof(sockaddr_in))) return false;
        sockaddr_in sin{};
        sin.sin_family = AF_INET;
        sin.sin_port = htons(address.port);
        std::memcpy(&sin.sin_addr, address.bytes, 4);
        std::memcpy(name, &sin, sizeof(sin));
        *length = sizeof(sin);
        return true;
    }
    if (*length < int(sizeof(sockaddr_in6))) return false;
    sockaddr_in6 sin6{};
    sin6.sin6_family = AF_INET6;
    sin6.sin6_port = htons(address.port);
    sin6.sin6_flowinfo = htonl(address.flowinfo);
    std::memcpy(&sin6.sin6_addr, address.bytes, 16);
    sin6.sin6_scope_id = address.scope;
    std::memcpy(name, &sin6, sizeof(sin6));
    *length = sizeof(sin6);
    return true;
}

// The computer name in the ANSI code page, cut to 63 bytes by the buffer; "localhost" when Windows
// cannot give it.
std::string HostName() {
    WCHAR wide[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(wide, &size)) return "localhost";
    char narrow[64] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, int(size), narrow, sizeof(narrow) - 1, nullptr, nullptr);
    return narrow;
}

}  // namespace w32::winsock

using namespace w32::winsock;
namespace hostnet = w32::hostnet;

int WSAAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    // LOBYTE is the major and HIBYTE the minor version, as MAKEWORD(2, 2) packs them.
    const BYTE major = LOBYTE(wVersionRequested), minor = HIBYTE(wVersionRequested);
    // WSAStartup returns its error directly instead of setting the last error.
    if (!lpWSAData) return WSAEFAULT;
    if (major < 1) return WSAVERNOTSUPPORTED;
    std::memset(lpWSAData, 0, sizeof(*lpWSAData));
    lpWSAData->wHighVersion = MAKEWORD(2, 2);
    // A request above 2.2 is granted 2.2; lower ones, such as 1.1, are granted as asked.
    lpWSAData->wVersion = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : wVersionRequested;
    std::strcpy(lpWSAData->szDescription, "WinSock 2.0");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    std::lock_guard<std::mutex> guard(g_tableLock);
    // Each successful start needs its own WSACleanup; only the last one closes the sockets.
    ++g_startups;
    return 0;
}

int WSAAPI WSACleanup(void) {
    // Sockets are collected under the table lock but shut outside it, since Shut joins threads and
    // closes descriptors.
    std::vector<std::shared_ptr<SocketState>> closing;
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        if (g_startups == 0) return Fail(WSANOTINITIALISED);
        if (--g_startups == 0) {
            // The last cleanup ends the process's sockets, as on Windows.
            for (auto& [handle, state] : g_sockets) closing.push_back(state);
            g_sockets.clear();
        }
    }
    for (auto& state : closing) Shut(state);
    return 0;
}

int WSAAPI WSAGetLastError(void) { return int(GetLastError()); }
void WSAAPI WSASetLastError(int iError) { SetLastError(DWORD(iError)); }

SOCKET WSAAPI socket(int af, int type, int protocol) {
    if (!Started()) return Fail(WSANOTINITIALISED), INVALID_SOCKET;
    if (af != AF_INET && af != AF_INET6) return Fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
    // A datagram socket accepts protocol 0 or UDP, while a raw socket passes any protocol to the
    // host.
    if (type != SOCK_DGRAM && type != SOCK_RAW) return Fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
    if (type == SOCK_DGRAM && protocol != 0 && protocol != IPPROTO_UDP) return Fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
    const int family = af == AF_INET ? 4 : 6;
    const int fd = hostnet::OpenSocket(family, type, protocol);
    if (fd < 0) return FailHost(fd), INVALID_SOCKET;
    auto state = std::make_shared<SocketState>();
    state->fd = fd;
    state->family = family;
    state->type = type;
    state->protocol = protocol;
    // Each socket gets its own cancel signal, which Shut raises to end a waiting receive; if it
    // cannot be opened, the new descriptor is closed and the error reported.
    state->cancel = hostnet::OpenSignal();
    if (state->cancel < 0) {
        hostnet::CloseSocket(fd);
        return FailHost(state->cancel), INVALID_SOCKET;
    }
    std::lock_guard<std::mutex> guard(g_tableLock);
    const SOCKET handle = g_nextSocket;
    g_nextSocket += 4;
    g_sockets[handle] = state;
    return handle;
}

int WSAAPI closesocket(SOCKET s) {
    std::shared_ptr<SocketState> state;
    {
        // Erasing under the lock keeps later calls from finding the handle; the shut then happens
        // outside the lock.
        std::lock_guard<std::mutex> guard(g_tableLock);
        if (g_startups == 0) return Fail(WSANOTINITIALISED);
        auto it = g_sockets.find(s);
        if (it == g_sockets.end()) return Fail(WSAENOTSOCK);
        state = it->second;
        g_sockets.erase(it);
    }
    Shut(state);
    return 0;
}

int WSAAPI bind(SOCKET s, const struct sockaddr* name, int namelen) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    auto state = Find(s);
    if (!state) return Fail(WSAENOTSOCK);
    hostnet::Address address;
    int error = 0;
    if (!FromWindows(name, namelen, state->family, address, error)) return Fail(error);
    const int result = hostnet::Bind(state->fd, address);
    if (result < 0) return FailHost(result);
    // bound keeps the address the kernel actually chose, so a port 0 request records the picked
    // port; getsockname and recvfrom test its family to tell a bound socket.
    hostnet::LocalAddress(state->fd, state->bound);
    return 0;
}

int WSAAPI getsockname(SOCKET s, struct sockaddr* name, int* namelen) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    auto state = Find(s);
    if (!state) return Fail(WSAENOTSOCK);
    if (!name || !namelen) return Fail(WSAEFAULT);
    hostnet::Address address;
    const int result = hostnet::LocalAddress(state->fd, address);
    if (result < 0) return FailHost(result);
    // A socket counts as bound when bind succeeded or the kernel already gave it a port, as
    // sending first does; otherwise WSAEINVAL.
    if (state->bound.family == 0 && address.port == 0) return Fail(WSAEINVAL);  // not bound
    if (!ToWindows(address, name, namelen)) return Fail(WSAEFAULT);
    return 0;
}

int WSAAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    auto state = Find(s);
    if (!state) return Fail(WSAENOTSOCK);
    if (!optval) return Fail(WSAEFAULT);
    // Reads up to a DWORD from optval; a shorter option is masked to its length, so optlen 1 with
    // a byte of 1 gives 1 whatever follows it.
    auto readInt = [&](DWORD& value) {
        if (optlen < 1) return false;
        value = 0;
        std::memcpy(&value, optval, std::min<size_t>(size_t(optlen), sizeof(value)));
        if (optlen < int(sizeof(DWORD))) value &= (1u << (8 * optlen)) - 1;
        return true;
    };
    DWORD value = 0;
    if (!readInt(value)) return Fail(WSAEFAULT);
    int result = 0;
    if (level == SOL_SOCKET) {
        switch (optname) {
            case SO_BROADCAST:
                result = hostnet::SetBroadcast(state->fd, value != 0);
                // The flag is remembered only when the host accepted it, since sendto and
                // getsockopt rely on it.
                if (result == 0) state->broadcast = value != 0;
                break;
            case SO_RCVTIMEO:
                // Time-outs need a full DWORD and are only kept in the socket state; recvfrom
                // applies the receive one.
                if (optlen < int(sizeof(DWORD))) return Fail(WSAEFAULT);
                state->receiveTimeout = value;
                break;
            case SO_SNDTIMEO:
                if (optlen < int(sizeof(DWORD))) return Fail(WSAEFAULT);
                state->sendTimeout = value;
                break;
            default: return Fail(WSAENOPROTOOPT);
        }
    } else if (level == IPPROTO_IP && optname == IP_TTL && state->family == 4) {
        if (value > 255) return Fail(WSAEINVAL);
        result = hostnet::SetTtl(state->fd, int(value));
    } else {
        return Fail(WSAENOPROTOOPT);
    }
    return result < 0 ? FailHost(result) : 0;
}

int WSAAPI getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    auto state = Find(s);
    if (!state) return Fail(WSAENOTSOCK);
    // Every option answered is a DWORD, so a buffer below four bytes is refused and *optlen is set
    // to four.
    if (!optval || !optlen || *optlen < int(sizeof(DWORD))) return Fail(WSAEFAULT);
    DWORD value = 0;
    if (level != SOL_SOCKET) return Fail(WSAENOPROTOOPT);
    switch (optname) {
        case SO_BROADCAST: value = state->broadcast; break;
        case SO_RCVTIMEO: value = state->receiveTimeout; break;
        case SO_SNDTIMEO: value = state->sendTimeout; break;
        case SO_TYPE: value = DWORD(state->type); break;
        default: return Fail(WSAENOPROTOOPT);
    }
    std::memcpy(optval, &value, sizeof(value));
    *optlen = sizeof(value);
    return 0;
}

int WSAAPI sendto(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to, int tolen) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    auto state = Find(s);
    if (!state) return Fail(WSAENOTSOCK);
    if (flags != 0) return Fail(WSAEOPNOTSUPP);
    if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
    hostnet::Address address;
    int error = 0;
    if (!FromWindows(to, tolen, state->family, address, error)) return Fail(error);
    static const uint8_t kLimitedBroadcast[4] = {255, 255, 255, 255};
    if (address.family == 4 && std::memcmp(address.bytes, kLimitedBroadcast, 4) == 0) {
        // Windows sends a limited broadcast through the interface of the
        // address the socket is bound to; so does Linux, which picks the
        // device of a bound source address for it.
        if (!state->broadcast) return Fail(WSAEACCES);
    } else if (address.family == 6 && address.bytes[0] == 0xff && (address.bytes[1] & 0x0f) == 0x02 &&
               address.scope == 0) {
        // An IPv6 multicast of link-local scope (first byte 0xff, low nibble of the second 2, as
        // in ff02::1) given with no scope goes out on the IPv6 default route's interface, else the
        // IPv4 one's, else the first interface that is up, not loopback and multicast-capable.
        address.scope = hostnet::DefaultRouteInterface(6);
        if (!address.scope) address.scope = hostnet::DefaultRouteInterface(4);
        if (!address.scope)
            for (const auto& item : hostnet::Interfaces())
                if (item.up && !item.loopback && item.multicast) {
                    address.scope = item.index;
                    break;
                }
    }
    const int sent = hostnet::SendTo(state->fd, buf, size_t(len), address);
    return sent < 0 ? FailHost(sent) : sent;
}

int WSAAPI recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    auto state = Find(s);
    if (!state) return Fail(WSAENOTSOCK);
    if (flags != 0) return Fail(WSAEOPNOTSUPP);
    if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
    // The sender buffer is checked before receiving, so no datagram is consumed when its sender
    // could not be reported.
    if (from && (!fromlen || *fromlen < int(state->family == 4 ? sizeof(sockaddr_in) : sizeof(sockaddr_in6))))
        return Fail(WSAEFAULT);
    // A datagram socket never bound and never sent from has no port to receive on; raw sockets are
    // exempt.
    if (state->bound.family == 0) {
        hostnet::Address local;
        if (hostnet::LocalAddress(state->fd, local) == 0 && local.port == 0 && state->type == SOCK_DGRAM)
            return Fail(WSAEINVAL);  // neither bound nor used for sending
    }
    hostnet::Address sender;
    bool truncated = false;
    // The wait covers the cancel signal too, so closesocket or WSACleanup from another thread ends
    // it.
    const int got = hostnet::ReceiveFrom(state->fd, buf, size_t(len), &sender, &truncated,
                                         TimeoutOf(state->receiveTimeout), state->cancel);
    // A socket closed under a waiting receive interrupts it, as on Windows.
    if (got == -hostnet::kCancelled) return Fail(WSAEINTR);
    if (got < 0) return FailHost(got);
    // The sender is written even for a cut datagram, whose part that fitted stays in buf; only
    // then is WSAEMSGSIZE reported.
    ToWindows(sender, from, fromlen);
    if (truncated) return Fail(WSAEMSGSIZE);
    return got;
}
