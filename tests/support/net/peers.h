// Small protocol peers for the printer searches, each serving UDP in a
// namespace on a thread of its own until it ends:
//  - an SLP service agent written from RFC 2608 that answers an attribute
//    request (function 6) with an attribute reply (function 7) of the same
//    transaction id, on IPv4 (broadcasts too) and on the group FF02::116;
//  - an SNMP agent that answers version-1 GetRequests with GetResponses in
//    the long (two-byte) length form, for what snmpd never sends.
// What a peer answers is up to the test (an Answer), so that hostile
// replies are as easy to make as good ones.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tam::test::net {

using Bytes = std::vector<uint8_t>;

// One datagram a peer sends, after a pause.
struct Datagram {
    Datagram() = default;
    Datagram(int delay, Bytes data, std::string from = {})
        : delayMs(delay), bytes(std::move(data)), source(std::move(from)) {}
    int delayMs = 0;
    Bytes bytes;
    // IPv4: the host's address it is sent from; empty: the address the
    // request was sent to (the routing table's choice for a broadcast).
    std::string source;
};

// A request as a peer received it.
struct Request {
    Bytes bytes;
    std::string sender;       // address text
    std::string destination;  // IPv4: the address it was sent to
    bool ipv6 = false;
    // SLP: version, function, transaction id and language tag; SNMP:
    // community, request id and the OID asked (dotted).
    int version = -1, function = -1, xid = -1;
    std::string language;
    std::string community, oid;
    long requestId = -1;
};

using Answer = std::function<std::vector<Datagram>(const Request&)>;

class UdpPeer {
public:
    // Serves `port` in the namespace: IPv4 (with broadcasts) and, when
    // `ipv6Group` is given, IPv6 with that group joined on eth0.
    UdpPeer(const std::string& ns, int port, const std::string& ipv6Group, Answer answer,
            std::function<void(Request&)> parse);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;
    int requests() const { return requests_.load(); }
    std::vector<Request> Received() const;

private:
    void Serve();
    int v4_ = -1, v6_ = -1, stop_ = -1;
    Answer answer_;
    std::function<void(Request&)> parse_;
    std::atomic<int> requests_{0};
    mutable std::mutex lock_;
    std::vector<Request> received_;
    std::thread thread_;
};

// --- SLP ---

// The attribute reply to a request: version 2, function 7, the request's
// transaction id and language, error 0, the attribute list, no
// authentication blocks; `declaredLength` overrides the length field.
Bytes SlpAttributeReply(int xid, const std::string& language, const std::string& attributes, int error = 0,
                        int declaredLength = -1, int version = 2, int function = 7);
// An SLP agent answering each request with answer(request).
std::unique_ptr<UdpPeer> StartSlpAgent(const std::string& ns, Answer answer);
// The usual answer: one attribute reply with these attributes.
Answer SlpReplyWith(const std::string& attributes);

// --- SNMP ---

// A GetResponse for one binding. With `longForm` every constructed length is
// written in the two-byte form (0x82 hi lo), as some printers do.
// valueTag/value: the binding's value (0x06 OID with its BER contents,
// 0x04 an octet string).
Bytes SnmpGetResponse(const std::string& community, long requestId, const std::string& oid, uint8_t valueTag,
                      const Bytes& value, bool longForm);
// The contents of a BER OID.
Bytes OidContents(const std::string& dotted);
std::unique_ptr<UdpPeer> StartSnmpAgent(const std::string& ns, Answer answer, int port = 161);

}  // namespace tam::test::net
