// The simulated USB printer behind a USB printing interface: what it reads
// from its input stream and what it answers, as a printer of the family does.
//
// The printer reads a job stream: the universal exit sequence (ESC
// "%-12345X"), PJL lines up to "@PJL ENTER LANGUAGE=ACL" CR LF, then ACL
// records, and the exit sequence again. An ACL record is a 16-byte header
// (00 AC, the command, a 16-bit argument, ten zero bytes; big-endian) and, for
// 0xFF20 and 0xFF21, a text payload of the argument's length. The stream is
// parsed as bytes, whatever the writes that carried it. What the printer
// cannot parse is logged and skipped.
//
// Each request is answered with a 16-byte reply header (00 AC, the command,
// the status 00 01, then the length of the reply text or the value asked
// for in bytes 6-7) and, for requests that answer a text or a body, that
// text as a second transfer. A read returns bytes of one transfer only.
//
// The printer's settings (its OID values, the protocol its interface was
// set to) and its log are kept with the machine, so that every process of
// the machine reaches the same printer; replies not yet read are the
// process's own. A description given when the printer is attached changes
// the default answers, for tests of printers that answer badly.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace w32::devices {

struct UsbPrinterTraits;

// ACL commands the printer knows.
inline constexpr WORD kAclSetText = 0xFF20;
inline constexpr WORD kAclQueryText = 0xFF21;
inline constexpr WORD kAclNetworkAddresses = 0xFF0F;
inline constexpr WORD kAclBusy = 0xFF80;
inline constexpr WORD kAclSetSleepTime = 0xFF82;
inline constexpr WORD kAclQuerySleepTime = 0xFF83;
inline constexpr WORD kAclPrintWirelessPage = 0xFF84;
inline constexpr WORD kAclSetSilent = 0xFF86;

// The body of a 0xFF0F reply: the IPv4 text at 0, the IPv6 text at 48.
inline constexpr DWORD kNetworkAddressBodySize = 240;
inline constexpr DWORD kNetworkAddressIpv6Offset = 48;

// The OIDs the printer keeps besides those a request names.
inline constexpr const char* kOidSleepTime = "OID_PLATFORM_SLEEP_TIME";  // seconds
inline constexpr const char* kOidQuiet = "OID_PLATFORM_QUIET";
inline constexpr const char* kOidIpv4 = "OID_NETWORK_IPV4_ADDRESS";
inline constexpr const char* kOidIpv6 = "OID_NETWORK_IPV6_ADDRESS";

// A way in which the printer answers other than by default.
enum class UsbPrinterQuirk : DWORD {
    WrongEcho,    // the reply header names the command `value`
    StatusZero,   // the reply status is 00 00
    StaleFirst,   // `count` replies to command `value` (with `text`) come first; count 0: without end
    ShortAnswer,  // only the first `value` bytes of the reply text (or body) are sent
    Length,       // bytes 6-7 of the reply header are `value`
    Text,         // the reply text is `text`
    Garbage,      // `text` is sent in place of the reply
    Silence,      // nothing is answered
    FailRead,     // reading the reply fails with ERROR_ACCESS_DENIED
    FailWrite,    // a write fails with ERROR_ACCESS_DENIED and the printer gets nothing (any command)
    Delay,        // the reply comes `value` milliseconds after the request
    Unplug,       // the printer is unplugged when the request arrives
    StaleLength,  // the replies of StaleFirst name `value` in bytes 6-7, whatever their text
};

struct UsbPrinterRule {
    UsbPrinterQuirk quirk = UsbPrinterQuirk::Silence;
    WORD command = 0;   // the requests it applies to; 0: every one
    std::string oid;    // and, when given, only a request whose text names it
    DWORD times = 0;    // the next so many requests it applies to; 0: all
    DWORD value = 0;
    DWORD count = 1;
    std::string text;
};

struct UsbPrinterDescription {
    std::vector<UsbPrinterRule> rules;
    // OID values that differ from the printer's defaults.
    std::map<std::string, std::string> oids;
    // The bytes IOCTL_USBPRINT_VENDOR_GET_COMMAND answers; empty: none.
    std::string vendorStatus = std::string(1, '\x01');
    // How long a read waits for a reply before it ends, in milliseconds.
    DWORD readTimeout = 5000;
    // A reply header and its text come as one transfer.
    bool oneTransfer = false;
    // The interface's protocol before any is set: IPP over USB (4), else 2.
    bool ippOverUsb = false;
};

enum class UsbPrinterEvent : DWORD { Write, Request, Answer, Skipped, Control, Printed };

struct UsbPrinterLogEntry {
    UsbPrinterEvent event = UsbPrinterEvent::Write;
    WORD command = 0;    // Request and Answer: the header's command
    WORD argument = 0;   // Request: bytes 4-5
    DWORD code = 0;      // Control: the control code
    std::string bytes;   // Write: as written; Request: the payload; Answer: the transfer; Skipped: the bytes; Control: the input
};

// The printer of a USB printing function (the device its printing
// interfaces belong to). Describing it starts it afresh: its settings go
// back to the defaults the description changes, and its log is emptied.
void DescribeUsbPrinter(std::u16string_view functionInstanceId, const UsbPrinterDescription& description);
std::vector<UsbPrinterLogEntry> UsbPrinterLog(std::u16string_view functionInstanceId);
// The value the printer holds for an OID; empty when it has none.
std::string UsbPrinterOid(std::u16string_view functionInstanceId, const std::string& oid);

// The device side, for the device file of a printing interface. Each
// returns 0 or a Win32 error. A read waits for a reply up to the printer's
// read time-out on the machine clock.
DWORD UsbPrinterWrite(std::u16string_view functionInstanceId, const void* buffer, DWORD size, DWORD& done);
DWORD UsbPrinterRead(std::u16string_view functionInstanceId, void* buffer, DWORD size, DWORD& done);
// The vendor status bytes and the protocol (got and set).
DWORD UsbPrinterVendorStatus(std::u16string_view functionInstanceId, std::string& status);
DWORD UsbPrinterProtocol(std::u16string_view functionInstanceId, DWORD& protocol);
DWORD UsbPrinterSetProtocol(std::u16string_view functionInstanceId, DWORD protocol);

// The printer device the function enumerates below USBPRINT, kept with the
// printer when it is attached (its identity and its port), so that the USB
// printing driver can enumerate it again once it is gone.
void KeepUsbPrintDevice(std::u16string_view functionInstanceId, const UsbPrinterTraits& traits, DWORD portNumber);
// The request to add the printer device (logged): when the function's
// printer device is not plugged in (removed, or unplugged alone), it
// arrives again below the function; one that is there is left as it is.
DWORD UsbPrinterAddChild(std::u16string_view functionInstanceId);

}  // namespace w32::devices
