// The host's network as the network modules of the layer see it: sockets,
// interfaces, addresses and neighbours of the calling thread's network
// namespace. Only standard types cross this header, so that the files that
// speak Winsock (whose structures share their names with the host's) and
// the one that speaks to the host (hostnet.cpp) never meet in one unit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace w32::hostnet {

// An IPv4 (family 4, the first 4 bytes) or IPv6 (family 6) address with a
// port in host order and, for IPv6, a scope (interface index).
struct Address {
    int family = 0;
    uint8_t bytes[16] = {};
    uint16_t port = 0;
    uint32_t scope = 0;
    uint32_t flowinfo = 0;
};

// The address an address text names: dotted IPv4 (family 4 or 0) or
// IPv6 (6 or 0), nothing else; false when it is none.
bool ParseNumeric(const std::string& text, int family, Address& address);
// An IPv4 text as Windows' inet_addr reads it (also "a.b", octal and hex
// parts); false when it is none.
bool ParseIpv4Loose(const std::string& text, uint8_t bytes[4]);

// The Winsock code (WSAE...) for a host error (a result below 0 of the
// functions below).
int WinsockError(int negativeErrno);
// ECANCELED: what ReceiveFrom gives when its wait was cancelled.
extern const int kCancelled;

// --- Sockets (results below 0 are -errno) ----------------------------------

// type: 2 datagram, 3 raw; protocol as IPPROTO_* (the same numbers on both).
int OpenSocket(int family, int type, int protocol);
void CloseSocket(int fd);
int Bind(int fd, const Address& address);
int LocalAddress(int fd, Address& address);
int SetBroadcast(int fd, bool on);
int SetTtl(int fd, int ttl);
// Sends one datagram.
int SendTo(int fd, const void* data, size_t size, const Address& to);
// Waits up to timeoutMs (below 0: for ever) for a datagram, or for
// `cancelFd` to become readable (gives -ECANCELED), then receives one.
// The result is the bytes stored; *truncated tells that the datagram was
// larger than the buffer. A time-out gives -ETIMEDOUT.
int ReceiveFrom(int fd, void* buffer, size_t size, Address* from, bool* truncated, int timeoutMs, int cancelFd);

// A one-shot signal another thread can wait on with ReceiveFrom or
// WaitForAddressChange: an eventfd.
int OpenSignal();
void RaiseSignal(int fd);

// --- Interfaces ------------------------------------------------------------

struct InterfaceAddress {
    Address address;
    int prefixLength = 0;
};

struct Interface {
    uint32_t index = 0;
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool wireless = false;
    bool multicast = false;
    int mtu = 0;
    uint8_t mac[8] = {};
    int macLength = 0;
    std::vector<InterfaceAddress> addresses;  // IPv4 first, each family in the kernel's order
};

// The interfaces, by index.
std::vector<Interface> Interfaces();
// The interface the default route of the family leaves through (found by
// asking the kernel for the route to a documentation address; nothing is
// sent); 0 when the family has no default route.
uint32_t DefaultRouteInterface(int family);

// --- Neighbours ------------------------------------------------------------

struct Neighbour {
    Address address;
    uint32_t ifindex = 0;
    uint8_t mac[32] = {};
    int macLength = 0;
    uint16_t state = 0;  // the kernel's NUD_* bits
    bool router = false;
};

// The kernel's neighbour entries of a family (4 or 6), stale ones included;
// false when the kernel could not be asked.
bool Neighbours(int family, std::vector<Neighbour>& out);

// --- Address changes -------------------------------------------------------

// A netlink socket told of every address added or removed, in the calling
// thread's namespace; below 0 on failure.
int OpenAddressMonitor();
// Waits for an address change on the monitor (true) or for `cancelFd`
// (false).
bool WaitForAddressChange(int monitorFd, int cancelFd);

// The host's resolver for a name that is neither an address nor one the
// layer knows: IPv4 and IPv6 addresses; false when it names nothing.
bool ResolveName(const std::string& name, int family, std::vector<Address>& out);

}  // namespace w32::hostnet
