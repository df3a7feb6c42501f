// The host side of the network modules: POSIX sockets, getifaddrs and
// rtnetlink, in the calling thread's network namespace.
#include "ws2_32/hostnet.h"

#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace w32::hostnet {

namespace {

int Result(int r) { return r < 0 ? -errno : r; }

socklen_t ToSockaddr(const Address& a, sockaddr_storage& ss) {
    std::memset(&ss, 0, sizeof(ss));
    if (a.family == 4) {
        auto* sin = reinterpret_cast<sockaddr_in*>(&ss);
        sin->sin_family = AF_INET;
        sin->sin_port = htons(a.port);
        std::memcpy(&sin->sin_addr, a.bytes, 4);
        return sizeof(sockaddr_in);
    }
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(&ss);
    sin6->sin6_family = AF_INET6;
    sin6->sin6_port = htons(a.port);
    sin6->sin6_flowinfo = htonl(a.flowinfo);
    std::memcpy(&sin6->sin6_addr, a.bytes, 16);
    sin6->sin6_scope_id = a.scope;
    return sizeof(sockaddr_in6);
}

bool FromSockaddr(const sockaddr* sa, Address& a) {
    a = Address{};
    if (!sa) return false;
    if (sa->sa_family == AF_INET) {
        auto* sin = reinterpret_cast<const sockaddr_in*>(sa);
        a.family = 4;
        a.port = ntohs(sin->sin_port);
        std::memcpy(a.bytes, &sin->sin_addr, 4);
        return true;
    }
    if (sa->sa_family == AF_INET6) {
        auto* sin6 = reinterpret_cast<const sockaddr_in6*>(sa);
        a.family = 6;
        a.port = ntohs(sin6->sin6_port);
        a.flowinfo = ntohl(sin6->sin6_flowinfo);
        std::memcpy(a.bytes, &sin6->sin6_addr, 16);
        a.scope = sin6->sin6_scope_id;
        return true;
    }
    return false;
}

int PrefixLength(const sockaddr* mask, int family) {
    if (!mask) return family == 4 ? 32 : 128;
    const uint8_t* bytes = family == 4 ? reinterpret_cast<const uint8_t*>(
                                             &reinterpret_cast<const sockaddr_in*>(mask)->sin_addr)
                                       : reinterpret_cast<const uint8_t*>(
                                             &reinterpret_cast<const sockaddr_in6*>(mask)->sin6_addr);
    int bits = 0;
    for (int i = 0; i < (family == 4 ? 4 : 16); ++i) bits += __builtin_popcount(bytes[i]);
    return bits;
}

bool IsWireless(const char* name) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // SIOCGIWNAME (linux/wireless.h) answers only for a wireless device. Its
    // request starts with the name as an ifreq does, and is no larger.
    constexpr unsigned long kGetWirelessName = 0x8B01;
    ifreq request;
    std::memset(&request, 0, sizeof(request));
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    const bool wireless = ::ioctl(fd, kGetWirelessName, &request) == 0;
    ::close(fd);
    return wireless;
}

int MtuOf(const char* name) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    ifreq request;
    std::memset(&request, 0, sizeof(request));
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    const int mtu = ::ioctl(fd, SIOCGIFMTU, &request) == 0 ? request.ifr_mtu : 0;
    ::close(fd);
    return mtu;
}

}  // namespace

const int kCancelled = ECANCELED;

bool ParseNumeric(const std::string& text, int family, Address& address) {
    address = Address{};
    if ((family == 0 || family == 4) && ::inet_pton(AF_INET, text.c_str(), address.bytes) == 1) {
        address.family = 4;
        return true;
    }
    if ((family == 0 || family == 6) && ::inet_pton(AF_INET6, text.c_str(), address.bytes) == 1) {
        address.family = 6;
        return true;
    }
    return false;
}

bool ParseIpv4Loose(const std::string& text, uint8_t bytes[4]) {
    in_addr value{};
    if (::inet_aton(text.c_str(), &value) == 0) return false;
    std::memcpy(bytes, &value, 4);
    return true;
}

int WinsockError(int negativeErrno) {
    switch (-negativeErrno) {
        case EINTR: return 10004;
        case EBADF: case ENOTSOCK: return 10038;
        case EACCES: case EPERM: return 10013;
        case EFAULT: return 10014;
        case EINVAL: return 10022;
        case EMFILE: case ENFILE: return 10024;
        case EAGAIN: return 10035;
        case EDESTADDRREQ: return 10039;
        case EMSGSIZE: return 10040;
        case EPROTOTYPE: return 10041;
        case ENOPROTOOPT: return 10042;
        case EPROTONOSUPPORT: return 10043;
        case ESOCKTNOSUPPORT: return 10044;
        case EOPNOTSUPP: return 10045;
        case EAFNOSUPPORT: return 10047;
        case EADDRINUSE: return 10048;
        case EADDRNOTAVAIL: return 10049;
        case ENETDOWN: return 10050;
        case ENETUNREACH: return 10051;
        case ECONNRESET: case ECONNREFUSED: return 10054;
        case ENOBUFS: case ENOMEM: return 10055;
        case EISCONN: return 10056;
        case ENOTCONN: return 10057;
        case ETIMEDOUT: return 10060;
        case EHOSTUNREACH: return 10065;
        case ECANCELED: return 995;  // ERROR_OPERATION_ABORTED
        default: return 10022;
    }
}

int OpenSocket(int family, int type, int protocol) {
    const int af = family == 4 ? AF_INET : AF_INET6;
    const int kind = type == 3 ? SOCK_RAW : type == 2 ? SOCK_DGRAM : SOCK_STREAM;
    return Result(::socket(af, kind | SOCK_CLOEXEC, protocol));
}

void CloseSocket(int fd) {
    if (fd >= 0) ::close(fd);
}

int Bind(int fd, const Address& address) {
    sockaddr_storage ss;
    const socklen_t length = ToSockaddr(address, ss);
    return Result(::bind(fd, reinterpret_cast<sockaddr*>(&ss), length));
}

int LocalAddress(int fd, Address& address) {
    sockaddr_storage ss;
    socklen_t length = sizeof(ss);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &length) < 0) return -errno;
    return FromSockaddr(reinterpret_cast<sockaddr*>(&ss), address) ? 0 : -EAFNOSUPPORT;
}

int SetBroadcast(int fd, bool on) {
    const int value = on ? 1 : 0;
    return Result(::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)));
}

int SetTtl(int fd, int ttl) { return Result(::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof(ttl))); }

int SendTo(int fd, const void* data, size_t size, const Address& to) {
    sockaddr_storage ss;
    const socklen_t length = ToSockaddr(to, ss);
    const ssize_t sent = ::sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&ss), length);
    return sent < 0 ? -errno : int(sent);
}

int ReceiveFrom(int fd, void* buffer, size_t size, Address* from, bool* truncated, int timeoutMs, int cancelFd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    const nfds_t count = cancelFd >= 0 ? 2 : 1;
    for (;;) {
        const int ready = ::poll(fds, count, timeoutMs < 0 ? -1 : timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return -errno;
        if (ready == 0) return -ETIMEDOUT;
        if (count == 2 && (fds[1].revents & POLLIN)) return -ECANCELED;
        break;
    }
    sockaddr_storage ss{};
    iovec io{buffer, size};
    msghdr message{};
    message.msg_name = &ss;
    message.msg_namelen = sizeof(ss);
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    const ssize_t got = ::recvmsg(fd, &message, MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN ? -ETIMEDOUT : -errno;
    if (truncated) *truncated = (message.msg_flags & MSG_TRUNC) != 0;
    if (from) FromSockaddr(reinterpret_cast<sockaddr*>(&ss), *from);
    return int(got);
}

int OpenSignal() { return Result(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)); }

void RaiseSignal(int fd) {
    const uint64_t one = 1;
    if (::write(fd, &one, sizeof(one)) < 0) {
        // The counter is full: it is raised already.
    }
}

std::vector<Interface> Interfaces() {
    std::map<uint32_t, Interface> byIndex;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const uint32_t index = if_nametoindex(entry->ifa_name);
        if (!index) continue;
        Interface& item = byIndex[index];
        if (item.name.empty()) {
            item.index = index;
            item.name = entry->ifa_name;
            item.up = (entry->ifa_flags & IFF_UP) != 0;
            item.running = (entry->ifa_flags & IFF_RUNNING) != 0;
            item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            item.multicast = (entry->ifa_flags & IFF_MULTICAST) != 0;
        }
        if (!entry->ifa_addr) continue;
        const int af = entry->ifa_addr->sa_family;
        if (af == AF_PACKET) {
            auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            item.macLength = std::min<int>(link->sll_halen, 8);
            std::memcpy(item.mac, link->sll_addr, size_t(item.macLength));
        } else if (af == AF_INET || af == AF_INET6) {
            InterfaceAddress address;
            FromSockaddr(entry->ifa_addr, address.address);
            address.address.port = 0;
            address.prefixLength = PrefixLength(entry->ifa_netmask, address.address.family);
            item.addresses.push_back(address);
        }
    }
    ::freeifaddrs(list);
    std::vector<Interface> result;
    for (auto& [index, item] : byIndex) {
        std::stable_sort(item.addresses.begin(), item.addresses.end(),
                         [](const InterfaceAddress& a, const InterfaceAddress& b) {
                             return a.address.family < b.address.family;
                         });
        item.wireless = IsWireless(item.name.c_str());
        item.mtu = MtuOf(item.name.c_str());
        result.push_back(std::move(item));
    }
    return result;
}

namespace {

// The interface holding an address of the PC; 0 when none does.
uint32_t InterfaceOf(const Address& address) {
    for (const Interface& item : Interfaces())
        for (const InterfaceAddress& own : item.addresses)
            if (own.address.family == address.family &&
                std::memcmp(own.address.bytes, address.bytes, address.family == 4 ? 4 : 16) == 0)
                return item.index;
    return 0;
}

}  // namespace

uint32_t DefaultRouteInterface(int family) {
    // A datagram socket "connected" to an address reached only by the
    // default route learns its source address from the kernel; nothing
    // leaves the PC.
    Address probe;
    probe.family = family;
    probe.port = 9;
    if (family == 4) {
        const uint8_t documentation[4] = {203, 0, 113, 1};
        std::memcpy(probe.bytes, documentation, 4);
    } else {
        const uint8_t documentation[16] = {0x20, 0x01, 0x0d, 0xb8, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        std::memcpy(probe.bytes, documentation, 16);
    }
    const int fd = OpenSocket(family, 2, 0);
    if (fd < 0) return 0;
    sockaddr_storage ss;
    const socklen_t length = ToSockaddr(probe, ss);
    uint32_t index = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&ss), length) == 0) {
        Address source;
        if (LocalAddress(fd, source) == 0) index = InterfaceOf(source);
    }
    ::close(fd);
    return index;
}

bool Neighbours(int family, std::vector<Neighbour>& out) {
    out.clear();
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return false;
    struct {
        nlmsghdr header;
        ndmsg body;
    } request{};
    request.header.nlmsg_len = sizeof(request);
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.ndm_family = uint8_t(family == 4 ? AF_INET : AF_INET6);
    if (::send(fd, &request, sizeof(request), 0) < 0) {
        ::close(fd);
        return false;
    }
    std::vector<char> buffer(65536);
    bool done = false, ok = true;
    while (!done) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            ok = false;
            break;
        }
        int remaining = int(got);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(header, remaining);
             header = NLMSG_NEXT(header, remaining)) {
            if (header->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (header->nlmsg_type == NLMSG_ERROR) {
                ok = false;
                done = true;
                break;
            }
            if (header->nlmsg_type != RTM_NEWNEIGH) continue;
            auto* body = static_cast<ndmsg*>(NLMSG_DATA(header));
            if (body->ndm_state & NUD_NOARP) continue;  // not learnt from a neighbour
            Neighbour item;
            item.ifindex = uint32_t(body->ndm_ifindex);
            item.state = body->ndm_state;
            item.router = (body->ndm_flags & NTF_ROUTER) != 0;
            int attributesLength = int(header->nlmsg_len) - int(NLMSG_LENGTH(sizeof(ndmsg)));
            bool haveAddress = false;
            for (auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(body) + NLMSG_ALIGN(sizeof(ndmsg)));
                 RTA_OK(attribute, attributesLength); attribute = RTA_NEXT(attribute, attributesLength)) {
                const size_t size = RTA_PAYLOAD(attribute);
                if (attribute->rta_type == NDA_DST && (size == 4 || size == 16)) {
                    item.address.family = size == 4 ? 4 : 6;
                    std::memcpy(item.address.bytes, RTA_DATA(attribute), size);
                    haveAddress = true;
                } else if (attribute->rta_type == NDA_LLADDR) {
                    item.macLength = int(std::min<size_t>(size, sizeof(item.mac)));
                    std::memcpy(item.mac, RTA_DATA(attribute), size_t(item.macLength));
                }
            }
            if (haveAddress && item.address.family == family) out.push_back(item);
        }
    }
    ::close(fd);
    return ok;
}

int OpenAddressMonitor() {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return -errno;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) < 0) {
        const int error = errno;
        ::close(fd);
        return -error;
    }
    return fd;
}

bool WaitForAddressChange(int monitorFd, int cancelFd) {
    std::vector<char> buffer(16384);
    for (;;) {
        pollfd fds[2] = {{monitorFd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        const int ready = ::poll(fds, cancelFd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (cancelFd >= 0 && (fds[1].revents & POLLIN)) return false;
        const ssize_t got = ::recv(monitorFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got <= 0) continue;
        int remaining = int(got);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(header, remaining);
             header = NLMSG_NEXT(header, remaining))
            if (header->nlmsg_type == RTM_NEWADDR || header->nlmsg_type == RTM_DELADDR) return true;
    }
}

bool ResolveName(const std::string& name, int family, std::vector<Address>& out) {
    out.clear();
    addrinfo hints{};
    hints.ai_family = family == 4 ? AF_INET : family == 6 ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return false;
    for (addrinfo* entry = list; entry; entry = entry->ai_next) {
        Address address;
        if (FromSockaddr(entry->ai_addr, address)) out.push_back(address);
    }
    ::freeaddrinfo(list);
    return !out.empty();
}

}  // namespace w32::hostnet
