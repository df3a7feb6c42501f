/*
 * Builds the fixed SNMP GetRequests and reads the answers in two ways. The broadcast checks
 * compare bytes at fixed offsets, and each comparison is bounded by the bytes received.
 * ReadSnmpResponse instead walks the BER with BerReader: it opens each constructed element's
 * contents in a new reader through Inside and takes the elements in the order a version-1
 * GetResponse lays them out.
 */
#include "setup/install/discovery/snmpmessages.h"

#include <cstring>

// 1.3.6.1.4.1.54321.1: the maker's enterprise number and its printers' arc.
const BYTE kMakerEnterprisePrefix[9] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x83, 0xA8, 0x31, 0x01};

namespace {

const BYTE kCommunity[6] = {'v', 'e', 's', 'p', 'e', 'r'};
const BYTE kSysObjectIdOid[8] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00};

// The bounds test comes before memcmp, so an offset past the received bytes counts as a mismatch
// rather than a read beyond them.
bool Has(const BYTE* reply, size_t size, size_t at, const BYTE* bytes, size_t count) {
    return at + count <= size && std::memcmp(reply + at, bytes, count) == 0;
}
bool HasByte(const BYTE* reply, size_t size, size_t at, BYTE value) { return at < size && reply[at] == value; }

// One BER element: its tag and contents, within the bytes given.
class BerReader {
public:
    BerReader(const BYTE* data, size_t size) : data_(data), size_(size) {}
    // A length below 0x80 sits in one byte. A first byte with the top bit set gives the count of
    // length bytes, and only one or two are accepted. For 30 82 01 00 the tag is 0x30, the count 2
    // and the length 256. A false return may leave the position moved, so callers stop at the
    // first failure.
    bool Next(BYTE& tag, std::string_view& contents) {
        if (at_ + 2 > size_) return false;
        tag = data_[at_++];
        size_t length = data_[at_++];
        if (length & 0x80) {
            const size_t count = length & 0x7f;
            if (count == 0 || count > 2 || at_ + count > size_) return false;
            length = 0;
            for (size_t i = 0; i < count; ++i) length = (length << 8) | data_[at_++];
        }
        // The length is compared with the remainder rather than added to at_, so a large length
        // cannot wrap the sum past size_.
        if (length > size_ - at_) return false;
        contents = std::string_view(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return true;
    }
    bool Expect(BYTE wanted, std::string_view& contents) {
        BYTE tag = 0;
        return Next(tag, contents) && tag == wanted;
    }
private:
    const BYTE* data_;
    size_t size_;
    size_t at_ = 0;
};

bool Integer(std::string_view contents, long& value) {
    if (contents.empty() || contents.size() > 4) return false;
    // Starting from -1 when the top bit is set sign-extends the value: contents FF give -1 and
    // contents 00 80 give 128. The shift is done on an unsigned value.
    value = (contents[0] & 0x80) ? -1 : 0;
    for (char c : contents) value = long((unsigned long)value << 8) | (unsigned char)c;
    return true;
}

BerReader Inside(std::string_view contents) {
    return BerReader(reinterpret_cast<const BYTE*>(contents.data()), contents.size());
}

}  // namespace

void BuildSnmpGetRequest(SnmpObject object, BYTE (&request)[40]) {
    // Only the byte taken from object differs between the three requests. Every length in the
    // array is fixed, so the request is always 40 bytes.
    const BYTE bytes[40] = {0x30, 0x26, 0x02, 0x01, 0x00, 0x04, 0x06, 'v',  'e',  's',  'p',  'e',  'r', 0xA0,
                            0x19, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30, 0x0C,
                            0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, BYTE(object), 0x00, 0x05, 0x00};
    std::memcpy(request, bytes, sizeof(bytes));
}

int CheckSnmpReply(const BYTE* reply, size_t size) {
    static const BYTE sequence[2] = {0x30, 0x82}, response[2] = {0xA2, 0x82}, oidHeader[2] = {0x06, 0x08};
    // 57 is where the last comparison ends: nine prefix bytes starting at offset 48.
    if (!reply || size < 57) return 0;
    return Has(reply, size, 0, sequence, 2) && Has(reply, size, 9, kCommunity, 6) && Has(reply, size, 15, response, 2) &&
           Has(reply, size, 28, sequence, 2) && HasByte(reply, size, 33, 0x82) && Has(reply, size, 36, oidHeader, 2) &&
           Has(reply, size, 38, kSysObjectIdOid, 8) && HasByte(reply, size, 46, 0x06) &&
           Has(reply, size, 48, kMakerEnterprisePrefix, 9);
}

int CheckSnmpReplyShort(const BYTE* reply, size_t size) {
    // 38 is where the OID comparison ends: eight bytes starting at offset 30.
    if (!reply || size < 38) return 0;
    return Has(reply, size, 7, kCommunity, 6) && HasByte(reply, size, 28, 0x06) && HasByte(reply, size, 29, 0x08) &&
           Has(reply, size, 30, kSysObjectIdOid, 8);
}

bool ReadSnmpResponse(const BYTE* data, size_t size, SnmpResponse& response) {
    // The reset comes first, so a false return leaves no views from an earlier datagram. On
    // success the views point into data and stay valid only as long as it does.
    response = SnmpResponse{};
    if (!data) return false;
    BerReader outer(data, size);
    std::string_view message, part;
    if (!outer.Expect(0x30, message)) return false;
    BerReader fields = Inside(message);
    long version = -1;
    // A version field of 0 means SNMP version 1; any other value fails.
    if (!fields.Expect(0x02, part) || !Integer(part, version) || version != 0) return false;
    if (!fields.Expect(0x04, response.community)) return false;
    std::string_view pdu;
    if (!fields.Expect(0xA2, pdu)) return false;
    BerReader pduFields = Inside(pdu);
    long errorIndex = 0;
    if (!pduFields.Expect(0x02, part) || !Integer(part, response.requestId)) return false;
    if (!pduFields.Expect(0x02, part) || !Integer(part, response.errorStatus)) return false;
    if (!pduFields.Expect(0x02, part) || !Integer(part, errorIndex)) return false;
    std::string_view bindings, binding;
    if (!pduFields.Expect(0x30, bindings)) return false;
    BerReader list = Inside(bindings);
    // Only the first binding is read; any bindings after it are not looked at.
    if (!list.Expect(0x30, binding)) return false;
    BerReader pair = Inside(binding);
    if (!pair.Expect(0x06, response.oid)) return false;
    return pair.Next(response.valueTag, response.value);
}

std::string_view SnmpObjectOid(SnmpObject object) {
    static const char oids[3][8] = {{0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00},
                                    {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00},
                                    {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00}};
    const int index = object == SnmpObject::SysDescr ? 0 : object == SnmpObject::SysObjectId ? 1 : 2;
    return std::string_view(oids[index], 8);
}
