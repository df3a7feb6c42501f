// Asking a USB printer for its network addresses and its host name: a PJL
// job that enters the printer's ACL language with one request record,
// written to the printer's device file in one write, and the ACL reply read
// from the same handle. Also the IPP-over-USB device-path lookup those
// requests try first, and the check that a printer queue is idle.
//
// The framing and the reply header are the driver user interface's
// (ui/ui/aclframe.h): one encoder for every ACL request of the package. A
// reply header holds the command it answers in bytes 2-3, the status in
// bytes 4-5 and the body's length in bytes 6-7; the requests here read
// bodies of fixed sizes and never take a length from bytes 4-5.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

#include "ui/ui/aclframe.h"

inline constexpr WORD kAclNetworkAddresses = 0xFF0F;  // no payload; a 240-byte body
inline constexpr WORD kAclQueryText = 0xFF21;         // a query text; the answer's text
inline constexpr WORD kAclBusy = 0xFF80;              // no body: the answer comes later
// The body of a 0xFF0F reply: the IPv4 text at 0, the IPv6 text at 48.
inline constexpr DWORD kAclAddressBodySize = 240;
inline constexpr DWORD kAclIpv6Offset = 48;
// The host-name reply's body is read with one read of at most this many bytes.
inline constexpr DWORD kAclHostNameRead = 260;
inline constexpr char kAclHostNameQuery[] = "<!--#ssi IDr OID_NETWORK_HOST_NAME -->";

// The two jobs, as they are written.
std::string AclAddressJob();
std::string AclHostNameJob();

// The printer's IPv4 and IPv6 addresses, each cut to its buffer and
// terminated; a text that is not an address of its family is left empty.
// TRUE when an address reply was read (the texts may still be empty);
// FALSE when the port is no USB port ("USB" first, with case), the
// printer's device cannot be opened or written, a read fails, or the
// printer keeps answering something else; the buffers are then left as
// they were. 0 for an empty port.
BOOL GetPrinterIP(LPCWSTR portName, char (&ipv4)[16], char (&ipv6)[64]);
// The printer's host name, cut to 31 bytes and terminated; as above.
BOOL GetPrinterHostName(LPCWSTR portName, char (&hostName)[32]);

// FALSE when the first printer queue on the port (its name compared with
// case) has jobs; TRUE otherwise, also when no queue uses the port or the
// queues cannot be listed.
BOOL IsPrinterAvailable(LPCWSTR portName);

namespace discovery {

// The device path of the IPP-over-USB interface whose port is `portName`
// (without regard to case), for the installer: paths holding "pi_" or
// lacking "mi_00" (both without regard to case) and DOT4 interfaces are
// passed over, every interface is looked at and the last match wins. A
// path that would not fit `capacity` with its terminator is passed over.
// Each path is written to the debugger output. FALSE, with the empty text,
// when none matched or an interface's path could not be read. The registry
// is only read. (The driver user interface has a lookup of the same name
// with other rules: ui/ui/devicepath.h.)
BOOL GetPrinterDeviceName_IPP(LPCWSTR portName, LPWSTR devicePath, size_t capacity);

template <size_t N>
BOOL GetPrinterDeviceName_IPP(LPCWSTR portName, WCHAR (&devicePath)[N]) {
    return GetPrinterDeviceName_IPP(portName, devicePath, N);
}

}  // namespace discovery
