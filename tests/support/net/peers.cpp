// The SLP and SNMP peers (see peers.h).
#include "support/net/peers.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "support/net/netns.h"

namespace tam::test::net {

namespace {

// Unlike the network set-up's Fail, nothing is printed; the message is only in the exception.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("peer: " + what); }

int OpenUdp(int family, int port) {
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail("socket");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (family == AF_INET) {
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one));
        ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof(one));
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(uint16_t(port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) Fail("bind v4");
    } else {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof(one));
        sockaddr_in6 local{};
        local.sin6_family = AF_INET6;
        local.sin6_port = htons(uint16_t(port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) Fail("bind v6");
    }
    return fd;
}

// SLPv2 header: version at byte 0, function at 1, transaction id at 10–11, language tag length at
// 12–13, tag from 14. A shorter datagram leaves the request's fields untouched. The tag is copied
// only when it fits.
void ParseSlp(Request& r) {
    const Bytes& b = r.bytes;
    if (b.size() < 14) return;
    r.version = b[0];
    r.function = b[1];
    // Big-endian: bytes 0x12 0x34 give xid 0x1234.
    r.xid = (b[10] << 8) | b[11];
    const size_t langLength = size_t((b[12] << 8) | b[13]);
    if (14 + langLength <= b.size()) r.language.assign(b.begin() + 14, b.begin() + 14 + long(langLength));
}

// A minimal BER reader for requests: tag, length, contents.
bool ReadTlv(const Bytes& b, size_t& at, uint8_t& tag, size_t& length) {
    // On success, `at` points at the contents and `length` is their size; the caller steps over
    // them itself. Only one- or two-byte long forms are read, e.g. 0x82 0x01 0x00 gives 256. A
    // truncated header or contents gives false.
    if (at + 2 > b.size()) return false;
    tag = b[at++];
    size_t first = b[at++];
    if (first & 0x80) {
        const size_t count = first & 0x7f;
        if (count == 0 || count > 2 || at + count > b.size()) return false;
        length = 0;
        for (size_t i = 0; i < count; ++i) length = (length << 8) | b[at++];
    } else {
        length = first;
    }
    return at + length <= b.size();
}

std::string OidText(const Bytes& b, size_t at, size_t length) {
    if (length == 0) return "";
    std::ostringstream out;
    // The first byte holds the first two arcs: 0x2B (43) gives "1.3".
    out << b[at] / 40 << "." << b[at] % 40;
    unsigned long value = 0;
    for (size_t i = 1; i < length; ++i) {
        // Base-128 digits, with the high bit meaning more follow: 0x86 0x48 gives (6 << 7) | 0x48
        // = 840.
        value = (value << 7) | (b[at + i] & 0x7f);
        if (!(b[at + i] & 0x80)) {
            out << "." << value;
            value = 0;
        }
    }
    return out.str();
}

// Walks message SEQUENCE, version INTEGER, community OCTET STRING, the PDU (its tag kept as the
// function), then request-id, and the first binding's OID. Constructed values are entered by not
// advancing `at`. Any mismatch stops the walk and leaves the later fields at their defaults.
void ParseSnmp(Request& r) {
    const Bytes& b = r.bytes;
    size_t at = 0, length = 0;
    uint8_t tag = 0;
    if (!ReadTlv(b, at, tag, length) || tag != 0x30) return;
    if (!ReadTlv(b, at, tag, length) || tag != 0x02) return;
    // Only the first content byte is kept.
    r.version = length ? b[at] : 0;
    at += length;
    if (!ReadTlv(b, at, tag, length) || tag != 0x04) return;
    r.community.assign(b.begin() + long(at), b.begin() + long(at + length));
    at += length;
    if (!ReadTlv(b, at, tag, length)) return;
    r.function = tag;
    if (!ReadTlv(b, at, tag, length) || tag != 0x02) return;
    long id = 0;
    for (size_t i = 0; i < length; ++i) id = (id << 8) | b[at + i];
    // Sign extension of the two's-complement value: a single byte 0xFF gives 255 − 256 = −1.
    if (length && (b[at] & 0x80)) id -= 1L << (8 * length);
    r.requestId = id;
    at += length;
    // Error-status and error-index are stepped over.
    for (int skip = 0; skip < 2; ++skip) {
        if (!ReadTlv(b, at, tag, length)) return;
        at += length;
    }
    if (!ReadTlv(b, at, tag, length) || tag != 0x30) return;  // bindings
    if (!ReadTlv(b, at, tag, length) || tag != 0x30) return;  // first binding
    if (!ReadTlv(b, at, tag, length) || tag != 0x06) return;
    r.oid = OidText(b, at, length);
}

Bytes Length(size_t length, bool longForm) {
    // With longForm the three-byte form is used even where a shorter one fits, e.g. 5 → 82 00 05.
    if (longForm) return {0x82, uint8_t(length >> 8), uint8_t(length)};
    // The minimal form otherwise: 100 → 64, 200 → 81 C8, 300 → 82 01 2C.
    if (length < 0x80) return {uint8_t(length)};
    if (length < 0x100) return {0x81, uint8_t(length)};
    return {0x82, uint8_t(length >> 8), uint8_t(length)};
}

Bytes Tlv(uint8_t tag, const Bytes& contents, bool longForm) {
    Bytes out{tag};
    const Bytes length = Length(contents.size(), longForm);
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

Bytes Integer(long value) {
    Bytes contents;
    // Bytes are taken from the low end until the rest is pure sign. The do-while gives 0 one byte.
    do {
        contents.insert(contents.begin(), uint8_t(value & 0xff));
        value >>= 8;
    } while (value != 0 && value != -1);
    // A sign byte is added where the top bit would read wrong. 128 → 80 needs a 00 in front (00
    // 80), and −129 → 7F needs an FF in front (FF 7F).
    if (value == 0 && (contents[0] & 0x80)) contents.insert(contents.begin(), 0);
    if (value == -1 && !(contents[0] & 0x80)) contents.insert(contents.begin(), 0xff);
    return Tlv(0x02, contents, false);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Sends a datagram, from a source address of the host's when one is given
// (and is no broadcast address).
void SendFrom(int fd, const Datagram& d, const sockaddr_storage& to, socklen_t toLength, const std::string& source) {
    iovec io{const_cast<uint8_t*>(d.bytes.data()), d.bytes.size()};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_storage*>(&to);
    message.msg_namelen = toLength;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    in_addr address{};
    // The source is set only for a parseable IPv4 address other than 255.255.255.255. Otherwise no
    // control data is attached and the kernel picks the source. IPv6 callers pass "", so they
    // never get one.
    if (!source.empty() && ::inet_pton(AF_INET, source.c_str(), &address) == 1 && address.s_addr != INADDR_BROADCAST) {
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        // ipi_spec_dst sets the datagram's source address.
        info.ipi_spec_dst = address;
        std::memcpy(CMSG_DATA(c), &info, sizeof(info));
    }
    ::sendmsg(fd, &message, 0);
}

}  // namespace

UdpPeer::UdpPeer(const std::string& ns, int port, const std::string& ipv6Group, Answer answer,
                 std::function<void(Request&)> parse)
    : answer_(std::move(answer)), parse_(std::move(parse)) {
    {
        // Sockets are made inside the namespace and stay there after the scope ends, so the
        // serving thread never has to enter it.
        NamespaceScope scope(ns);
        v4_ = OpenUdp(AF_INET, port);
        if (!ipv6Group.empty()) {
            v6_ = OpenUdp(AF_INET6, port);
            ipv6_mreq join{};
            ::inet_pton(AF_INET6, ipv6Group.c_str(), &join.ipv6mr_multiaddr);
            // The group is joined on eth0, the interface name AddHost gives every host. The lookup
            // runs in the namespace entered above.
            join.ipv6mr_interface = if_nametoindex("eth0");
            if (::setsockopt(v6_, IPPROTO_IPV6, IPV6_JOIN_GROUP, &join, sizeof(join)) != 0) Fail("join group");
        }
    }
    // The eventfd is the stop signal. It is made before the thread starts because Serve polls it
    // from its first loop.
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Serve(); });
}

UdpPeer::~UdpPeer() {
    const uint64_t one = 1;
    // The write wakes Serve's poll. The descriptors are closed only after the join, so the thread
    // never polls a closed one.
    if (::write(stop_, &one, sizeof(one)) < 0) std::abort();
    thread_.join();
    for (int fd : {v4_, v6_, stop_})
        if (fd >= 0) ::close(fd);
}

std::vector<Request> UdpPeer::Received() const {
    // Serve appends from its own thread, so the list is copied under the lock.
    std::lock_guard<std::mutex> guard(lock_);
    return received_;
}

void UdpPeer::Serve() {
    for (;;) {
        pollfd fds[3] = {{stop_, POLLIN, 0}, {v4_, POLLIN, 0}, {v6_, POLLIN, 0}};
        // Without an IPv6 group v6_ is -1, and only the first two entries are polled.
        const nfds_t count = v6_ >= 0 ? 3 : 2;
        // A failed poll, for example one interrupted by a signal, is retried.
        if (::poll(fds, count, -1) < 0) continue;
        // Stop is checked before reading, so datagrams still waiting are dropped once stop is set.
        if (fds[0].revents & POLLIN) return;
        for (nfds_t i = 1; i < count; ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            // 65536 bytes is large enough for any UDP payload.
            Bytes buffer(65536);
            sockaddr_storage from{};
            iovec io{buffer.data(), buffer.size()};
            alignas(cmsghdr) char control[256];
            msghdr message{};
            message.msg_name = &from;
            message.msg_namelen = sizeof(from);
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
            const ssize_t got = ::recvmsg(fds[i].fd, &message, 0);
            if (got < 0) continue;
            const socklen_t fromLength = message.msg_namelen;
            buffer.resize(size_t(got));
            Request request;
            request.bytes = buffer;
            request.ipv6 = from.ss_family == AF_INET6;
            in_addr destination{};
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
                if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                    in_pktinfo info;
                    std::memcpy(&info, CMSG_DATA(c), sizeof(info));
                    destination = info.ipi_addr;
                }
            char text[64] = {};
            ::inet_ntop(AF_INET, &destination, text, sizeof(text));
            if (!request.ipv6) request.destination = text;
            if (request.ipv6)
                ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&from)->sin6_addr, text, sizeof(text));
            else
                ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&from)->sin_addr, text, sizeof(text));
            request.sender = text;
            // Parsing happens before the request is stored and answered, so both Received() and
            // the answer see the protocol fields.
            parse_(request);
            {
                std::lock_guard<std::mutex> guard(lock_);
                received_.push_back(request);
            }
            ++requests_;
            // The datagrams of an answer are sent in order, each after its own delay.
            for (const Datagram& d : answer_(request)) {
                if (d.delayMs > 0) {
                    // A pause that a stop request still ends.
                    pollfd wait{stop_, POLLIN, 0};
                    // A stop during a delay ends Serve at once; the rest of the answer is not
                    // sent.
                    if (::poll(&wait, 1, d.delayMs) > 0) return;
                }
                SendFrom(fds[i].fd, d, from, fromLength, request.ipv6 ? "" : d.source.empty() ? request.destination : d.source);
            }
        }
    }
}

Bytes SlpAttributeReply(int xid, const std::string& language, const std::string& attributes, int error,
                        int declaredLength, int version, int function) {
    // Bytes 2–4 are the length, filled in last. The flags and next-extension offset stay zero.
    Bytes b = {uint8_t(version), uint8_t(function), 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(xid >> 8), uint8_t(xid),
               uint8_t(language.size() >> 8), uint8_t(language.size())};
    b.insert(b.end(), language.begin(), language.end());
    b.push_back(uint8_t(error >> 8));
    b.push_back(uint8_t(error));
    b.push_back(uint8_t(attributes.size() >> 8));
    b.push_back(uint8_t(attributes.size()));
    b.insert(b.end(), attributes.begin(), attributes.end());
    b.push_back(0);  // no authentication blocks
    // A negative declaredLength writes the true size into the length field. Any other value is
    // written as given, without changing the bytes. For language "en" and attributes "(a=1)", the
    // true size is 14 + 2 + 2 + 2 + 5 + 1 = 26.
    const size_t length = declaredLength >= 0 ? size_t(declaredLength) : b.size();
    b[2] = uint8_t(length >> 16);
    b[3] = uint8_t(length >> 8);
    b[4] = uint8_t(length);
    return b;
}

std::unique_ptr<UdpPeer> StartSlpAgent(const std::string& ns, Answer answer) {
    // Port 427, with an IPv6 socket that joins ff02::116 on eth0.
    return std::make_unique<UdpPeer>(ns, 427, "ff02::116", std::move(answer), ParseSlp);
}

Answer SlpReplyWith(const std::string& attributes) {
    return [attributes](const Request& r) -> std::vector<Datagram> {
        // Only SLPv2 attribute requests (function 6) are answered; any other request gets nothing.
        if (r.version != 2 || r.function != 6) return {};
        return {{0, SlpAttributeReply(r.xid, r.language, attributes)}};
    };
}

Bytes OidContents(const std::string& dotted) {
    std::vector<unsigned long> parts;
    std::istringstream in(dotted);
    std::string part;
    while (std::getline(in, part, '.')) parts.push_back(std::stoul(part));
    Bytes out;
    if (parts.size() < 2) return out;
    // The first two arcs share one byte: "1.3" gives 1·40 + 3 = 0x2B.
    out.push_back(uint8_t(parts[0] * 40 + parts[1]));
    for (size_t i = 2; i < parts.size(); ++i) {
        Bytes encoded;
        unsigned long v = parts[i];
        encoded.insert(encoded.begin(), uint8_t(v & 0x7f));
        while (v >>= 7) encoded.insert(encoded.begin(), uint8_t(0x80 | (v & 0x7f)));
        out.insert(out.end(), encoded.begin(), encoded.end());
    }
    return out;
}

Bytes SnmpGetResponse(const std::string& community, long requestId, const std::string& oid, uint8_t valueTag,
                      const Bytes& value, bool longForm) {
    // Message {version 0, community, GetResponse PDU 0xA2 {request-id, error-status 0, error-index
    // 0, {{OID, value}}}}. longForm reaches only the constructed values, never the OID, value or
    // community.
    const Bytes binding = Tlv(0x30, Concat({Tlv(0x06, OidContents(oid), false), Tlv(valueTag, value, false)}), longForm);
    const Bytes bindings = Tlv(0x30, binding, longForm);
    const Bytes pdu = Tlv(0xA2, Concat({Integer(requestId), Integer(0), Integer(0), bindings}), longForm);
    return Tlv(0x30, Concat({Integer(0), Tlv(0x04, Bytes(community.begin(), community.end()), false), pdu}), longForm);
}

std::unique_ptr<UdpPeer> StartSnmpAgent(const std::string& ns, Answer answer, int port) {
    // An SNMP agent has no IPv6 socket, and its port is the caller's choice.
    return std::make_unique<UdpPeer>(ns, port, "", std::move(answer), ParseSnmp);
}

}  // namespace tam::test::net
