/*
 * Creates printer ports named "IPP_<address>_<n>" by sending commands to a port monitor's
 * transceiver, opened as a printer handle and driven with XcvDataW. MakeRawPortData builds the
 * raw-port record on 9100 and EnableVesperSnmp turns SNMP on in it. AddTcpIpPort and XcvAddPort
 * both try the numbers 1 to 99 after the base name while the monitor answers that the name is in
 * use. AddTcpIpPort writes whole records to the built-in Standard TCP/IP monitor;
 * AddPortThroughMonitor installs a monitor, then has XcvAddPort add the bare name and configure it
 * in later calls.
 */
#include "setup/install/tcpipport.h"

#include <winsplp.h>

#include <algorithm>
#include <string>

#include "setup/install/discovery/addresstext.h"

namespace {

constexpr int kMaxPortNumber = 99;
constexpr DWORD kNameInUse = ERROR_ALREADY_EXISTS;  // 183
// The longest names the out buffer takes: the base name and a made port's.
constexpr size_t kBaseNameLimit = 255;
constexpr size_t kMadeNameLimit = 127;

// An address text as the address checks read it; a character outside ASCII
// makes it no address of either family.
std::string AsciiText(LPCWSTR text) {
    std::string ascii;
    // Each UTF-16 unit at or above 0x80 becomes '\x01', so no such text passes either address
    // check; a null text gives an empty string.
    for (; text && *text; ++text) ascii.push_back(*text < 0x80 ? char(*text) : '\x01');
    return ascii;
}

template <size_t N>
void CopyField(WCHAR (&field)[N], std::u16string_view text) {
    // Cuts to N-1 units and zero-fills the rest, so the field always ends in a null: with N = 4,
    // "abcdef" gives "abc" and one null.
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, field);
    std::fill(field + length, field + N, u'\0');
}

// Copies at most `limit` characters and the null into the caller's buffer,
// within its capacity.
void PutName(LPWSTR out, size_t capacity, std::u16string_view name, size_t limit) {
    if (!out || capacity == 0) return;
    // The cut takes the smallest of the three: a 14-character name with limit 127 and capacity 10
    // gives 9 characters and the null.
    const size_t length = std::min({name.size(), limit, capacity - 1});
    std::copy_n(name.data(), length, out);
    out[length] = u'\0';
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string BaseName(LPCWSTR address) { return (u"IPP_" + Text(address)).substr(0, kBaseNameLimit); }

std::u16string NumberedName(std::u16string_view base, int n) {
    std::u16string name(base);
    name += u'_';
    for (char c : std::to_string(n)) name += char16_t(c);
    return name.substr(0, MAX_PORTNAME_LEN - 1);
}

// Sends a command; false when the call itself failed.
bool Send(HANDLE xcv, LPCWSTR command, const void* input, DWORD inputSize, DWORD outputSize, DWORD& status) {
    BYTE output[100] = {};
    DWORD needed = 0;
    status = ERROR_SUCCESS;
    // The output buffer is passed only when an output size is asked for; `status` holds the
    // monitor's answer, apart from the call's own result.
    return XcvDataW(xcv, command, static_cast<PBYTE>(const_cast<void*>(input)), inputSize,
                    outputSize ? output : nullptr, outputSize, &needed, &status) != FALSE;
}

HANDLE OpenTransceiver(LPCWSTR name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    HANDLE handle = nullptr;
    return OpenPrinterW(name, &handle, &defaults) ? handle : nullptr;
}

}  // namespace

bool IsIpv6PortAddress(LPCWSTR address) { return IsIpv6Text(AsciiText(address)); }

PORT_DATA_1 MakeRawPortData(LPCWSTR portName, LPCWSTR address) {
    PORT_DATA_1 data{};
    CopyField(data.sztPortName, Text(portName));
    data.dwVersion = 1;
    data.dwProtocol = PROTOCOL_RAWTCP_TYPE;
    data.cbSize = sizeof(PORT_DATA_1);
    CopyField(data.sztHostAddress, Text(address));
    // A longer text cut into the IP field would be another address.
    if (IsIpv4Text(AsciiText(address))) CopyField(data.sztIPAddress, Text(address));
    data.dwDoubleSpool = 0;
    data.dwPortNumber = 9100;
    return data;
}

void EnableVesperSnmp(PORT_DATA_1& data) {
    data.dwSNMPEnabled = 1;
    data.dwSNMPDevIndex = 1;
    CopyField(data.sztSNMPCommunity, u"vesper");
}

void AddTcpIpPort(LPCWSTR address, LPWSTR portName, size_t capacity) {
    const std::u16string base = BaseName(address);
    PORT_DATA_1 data = MakeRawPortData(base.c_str(), address);
    if (!IsIpv6PortAddress(address)) EnableVesperSnmp(data);
    DELETE_PORT_DATA_1 removal{};
    removal.dwVersion = 1;
    // The base name goes into the caller's buffer before each try, so it is what remains when the
    // loop ends with no port made.
    for (int n = 1; n <= kMaxPortNumber; ++n) {
        PutName(portName, capacity, base, kBaseNameLimit);
        const std::u16string name = NumberedName(base, n);
        CopyField(data.sztPortName, name);
        CopyField(removal.psztPortName, name);
        // The transceiver is opened afresh on each try; a try whose open fails moves on to the
        // next number.
        HANDLE xcv = OpenTransceiver(u",XcvMonitor Standard TCP/IP Port");
        if (!xcv) continue;
        // A stale port of this name that no printer uses makes way.
        DWORD status = 0;
        Send(xcv, u"DeletePort", &removal, sizeof(removal), 100, status);
        Sleep(200);
        const bool sent = Send(xcv, u"AddPort", &data, sizeof(data), 100, status);
        ClosePrinter(xcv);
        // A failed call ends all tries, as does any answer other than success or name in use.
        if (!sent) return;
        if (status == ERROR_SUCCESS) {
            PutName(portName, capacity, name, kMadeNameLimit);
            return;
        }
        if (status != kNameInUse) return;
    }
}

bool XcvAddPort(LPCWSTR transceiver, PORT_DATA_1& portData, PortExtraData* extra) {
    HANDLE xcv = OpenTransceiver(transceiver);
    if (!xcv) return true;
    bool error = true;
    const WCHAR* field = portData.sztPortName;
    // The base ends at the field's first null, or spans the whole field when it has none.
    const std::u16string base(field, std::find(field, field + MAX_PORTNAME_LEN, u'\0'));
    for (int n = 1; n <= kMaxPortNumber; ++n) {
        const std::u16string name = NumberedName(base, n);
        DWORD status = 0;
        // The input is the name's UTF-16 text with its null: 15 characters send 32 bytes.
        if (!Send(xcv, u"AddPort", name.c_str(), DWORD((name.size() + 1) * sizeof(WCHAR)), 0, status)) break;
        if (status == kNameInUse) continue;
        if (status != ERROR_SUCCESS) break;
        // The record takes the made name before "ConfigurePort", and the caller later reads that
        // name back from it.
        CopyField(portData.sztPortName, name);
        if (!Send(xcv, u"ConfigurePort", &portData, sizeof(portData), 4, status) || status != ERROR_SUCCESS) break;
        if (extra) {
            CopyField(extra->portName, name);
            if (!Send(xcv, u"SetConfigExData", extra, sizeof(*extra), 4, status) || status != ERROR_SUCCESS) break;
        }
        error = false;
        break;
    }
    ClosePrinter(xcv);
    return error;
}

bool AddPortThroughMonitor(LPCWSTR address, LPCWSTR monitorName, LPCWSTR monitorDll, LPWSTR portName,
                           size_t capacity) {
    // The monitor name follows ",XcvMonitor ", and the whole text is cut to 99 characters.
    const std::u16string transceiver = (u",XcvMonitor " + Text(monitorName)).substr(0, 99);
    MONITOR_INFO_2W monitor{const_cast<LPWSTR>(monitorName), nullptr, const_cast<LPWSTR>(monitorDll)};
    // A monitor that is already installed counts as installed; any other failure returns before
    // the buffer is touched.
    if (!AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)) &&
        GetLastError() != ERROR_PRINT_MONITOR_ALREADY_INSTALLED)
        return false;
    const std::u16string base = BaseName(address);
    PutName(portName, capacity, base, kBaseNameLimit);
    PORT_DATA_1 data = MakeRawPortData(base.c_str(), address);
    EnableVesperSnmp(data);
    PortExtraData extra{};
    CopyField(extra.portName, base);
    extra.version = 1;
    extra.size = sizeof(PortExtraData);
    CopyField(extra.address, Text(address));
    extra.ipv6 = IsIpv6PortAddress(address) ? 1 : 0;
    const bool error = XcvAddPort(transceiver.c_str(), data, &extra);
    // The record's name is the numbered one once "AddPort" succeeded, even if a later command
    // failed; otherwise it is still the base name.
    PutName(portName, capacity, data.sztPortName, kMadeNameLimit);
    return !error;
}
