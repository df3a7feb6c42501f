// The SNMP (version 1) messages of the printer searches: the three
// GetRequests they send (community "vesper", request id 0), the checks of a
// broadcast answer, and a small BER reader for the answers.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string_view>

constexpr WORD kSnmpPort = 161;

enum class SnmpObject : BYTE { SysDescr = 1, SysObjectId = 2, SysName = 5 };

// The 40-byte GetRequest for sysDescr.0, sysObjectID.0 or sysName.0.
void BuildSnmpGetRequest(SnmpObject object, BYTE (&request)[40]);

// The first 9 bytes of the value of the maker's printers' sysObjectID: the
// BER of 1.3.6.1.4.1, the maker's enterprise number and its printer arc.
extern const BYTE kMakerEnterprisePrefix[9];

// The long-form check of a broadcast answer (two-byte lengths, the
// community, sysObjectID.0 and a value that starts with the maker's
// prefix); only the `size` bytes received are looked at. 1 passes, else 0.
int CheckSnmpReply(const BYTE* reply, size_t size);
// The short-form check: one-byte lengths, the community and sysObjectID.0
// (the value is not looked at).
int CheckSnmpReplyShort(const BYTE* reply, size_t size);

// One GetResponse as the BER reader finds it: views into the datagram.
struct SnmpResponse {
    std::string_view community;
    long requestId = 0;
    long errorStatus = 0;
    std::string_view oid;    // the first binding's OID contents
    BYTE valueTag = 0;
    std::string_view value;  // the first binding's value contents
};

// Reads a version-1 GetResponse with short or long lengths, every part
// within the bytes received; false for anything else.
bool ReadSnmpResponse(const BYTE* data, size_t size, SnmpResponse& response);

// The OID contents of sysDescr.0, sysObjectID.0 or sysName.0.
std::string_view SnmpObjectOid(SnmpObject object);
