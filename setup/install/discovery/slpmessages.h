// The SLP (version 2, RFC 2608) messages of the printer searches: the
// attribute request they send and the attribute replies they accept.
#pragma once
#include <windows.h>

#include <cstddef>

// The transaction id of every request the searches send.
constexpr WORD kSlpTransactionId = 0x31CC;
constexpr WORD kSlpPort = 427;

// The attribute request for "service:printer:raw-tcp" in scope "DEFAULT",
// language "en", with the request-multicast flag: 56 bytes, the same for
// IPv4 and IPv6.
extern const BYTE kSlpAttributeRequest[56];

// An attribute reply as read from a datagram.
struct SlpAttributeReply {
    WORD transactionId = 0;
    WORD error = 0;
    const char* attributes = nullptr;  // the attribute list, inside the datagram
    int attributesLength = 0;
};

// Reads an attribute reply (version 2, function 7) whose length field is no
// larger than the bytes received and whose parts lie within them; false
// for anything else.
bool ReadSlpAttributeReply(const BYTE* data, size_t size, SlpAttributeReply& reply);

// A reply the searches accept from a printer: an attribute reply to their
// own request (kSlpTransactionId) without error.
bool IsPrinterSlpReply(const BYTE* data, size_t size, SlpAttributeReply& reply);
