/*
 * Holds the one SLP attribute request the searches send, whose transaction id bytes 0x31 0xCC
 * match kSlpTransactionId. It reads attribute replies, checking every part against both their
 * 24-bit length field and the bytes received.
 */
#include "setup/install/discovery/slpmessages.h"

const BYTE kSlpAttributeRequest[56] = {
    0x02, 0x06,              // version 2, attribute request
    0x00, 0x00, 0x38,        // length 56
    0x20, 0x00,              // flags: request multicast
    0x00, 0x00, 0x00,        // no extension
    0x31, 0xCC,              // transaction id
    0x00, 0x02, 'e', 'n',    // language
    0x00, 0x00,              // no previous responders
    0x00, 0x17, 's', 'e', 'r', 'v', 'i', 'c', 'e', ':', 'p', 'r', 'i', 'n', 't', 'e', 'r', ':',
    'r', 'a', 'w', '-', 't', 'c', 'p',
    0x00, 0x07, 'D', 'E', 'F', 'A', 'U', 'L', 'T',
    0x00, 0x00,              // no tags
    0x00, 0x00,              // no SLP SPI
};

namespace {

// A big-endian 16-bit field, the byte order SLP uses.
WORD Word(const BYTE* p) { return WORD((p[0] << 8) | p[1]); }

}  // namespace

bool ReadSlpAttributeReply(const BYTE* data, size_t size, SlpAttributeReply& reply) {
    reply = SlpAttributeReply{};
    if (!data || size < 14) return false;
    if (data[0] != 2 || data[1] != 7) return false;
    // Bytes after the length field's end are ignored. A length over the received size, or under
    // the 14-byte header, rejects the datagram.
    const size_t length = (size_t(data[2]) << 16) | (size_t(data[3]) << 8) | data[4];
    if (length > size || length < 14) return false;
    const size_t languageLength = Word(data + 12);
    // The fixed header is 14 bytes, then the language tag. The error code and the attribute list's
    // length follow, and the list must end within length.
    size_t at = 14 + languageLength;
    if (at + 4 > length) return false;
    reply.transactionId = Word(data + 10);
    reply.error = Word(data + at);
    const size_t listLength = Word(data + at + 2);
    at += 4;
    if (at + listLength > length) return false;
    reply.attributes = reinterpret_cast<const char*>(data + at);
    reply.attributesLength = int(listLength);
    return true;
}

bool IsPrinterSlpReply(const BYTE* data, size_t size, SlpAttributeReply& reply) {
    return ReadSlpAttributeReply(data, size, reply) && reply.transactionId == kSlpTransactionId && reply.error == 0;
}
