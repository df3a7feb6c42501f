// The two requests share their road: the port's device path (the
// IPP-over-USB lookup first, then the USB printing one), the device opened
// for reading and writing, the job written in one write, then replies read
// until one answers the request. A printer may still hold the reply to an
// earlier request of the other kind, or answer "busy" (0xFF80) first: such
// replies are dropped, at most CurrentDiscoveryTiming().aclMostStaleReplies of
// them. Every read ends within the device's read time-out, so a silent
// printer ends the request with a failed read.
#include "setup/install/discovery/usbrequests.h"

#include <setupapi.h>
#include <shlwapi.h>
#include <usbprint.h>
#include <winspool.h>

#include <algorithm>
#include <memory>

#include "setup/install/discovery/addresstext.h"
#include "setup/install/discovery/discoverytiming.h"
#include "ui/ui/devicepath.h"

namespace {

bool StartsWithUsb(LPCWSTR port) { return port[0] == u'U' && port[1] == u'S' && port[2] == u'B'; }

// Opens the printer's device file for the port, or INVALID_HANDLE_VALUE.
HANDLE OpenPrinterDevice(LPCWSTR portName) {
    WCHAR path[520];
    if (discovery::GetPrinterDeviceName_IPP(portName, path)) {
        OutputDebugStringW(path);
        OutputDebugStringA("GetPrinterDeviceName_IPP achPrintDeviceName-------->");
    } else {
        GetPrinterDeviceName(portName, path, 260);
        OutputDebugStringW(path);
        OutputDebugStringA("achPrintDeviceName-------->");
    }
    if (!path[0]) return INVALID_HANDLE_VALUE;
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

class Device {
public:
    explicit Device(HANDLE handle) : handle_(handle) {}
    ~Device() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

bool WriteJob(HANDLE device, const std::string& job) {
    DWORD written = 0;
    return WriteFile(device, job.data(), DWORD(job.size()), &written, nullptr) && written == job.size();
}

// Reads one reply header after the pause; FALSE (the error logged under
// `request`'s name) when the read fails or brings less than a header.
bool ReadHeader(HANDLE device, const char* request, AclReply& reply) {
    Sleep(CurrentDiscoveryTiming().aclReplyPause);
    BYTE header[kAclHeaderSize] = {};
    DWORD got = 0;
    const BOOL read = ReadFile(device, header, sizeof(header), &got, nullptr);
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    std::string line = "pAclResponse = ";
    for (DWORD i = 0; i < got && i < kAclHeaderSize; ++i) {
        char byte[8];
        wsprintfA(byte, " %02X ", header[i]);
        line += byte;
    }
    OutputDebugStringA((line + "\r\r").c_str());
    if (!read || got != kAclHeaderSize) {
        char message[96];
        wsprintfA(message, "%s ReadFile: GetLastError = %lu\r", request, read ? DWORD(ERROR_INVALID_DATA) : error);
        OutputDebugStringA(message);
        return false;
    }
    reply = AclParseReply(header);
    return true;
}

// One read of at most `size` bytes into `buffer`; the count read, or -1.
int ReadBody(HANDLE device, char* buffer, DWORD size) {
    DWORD got = 0;
    if (!ReadFile(device, buffer, size, &got, nullptr)) return -1;
    return int(got);
}

// The text at the start of `bytes` (`size` of them), ended by its zero or
// by the bytes, cut to `capacity` - 1 and terminated.
void CopyText(const char* bytes, size_t size, char* out, size_t capacity) {
    const size_t length = std::min({std::find(bytes, bytes + size, '\0') - bytes, std::ptrdiff_t(capacity - 1)});
    std::copy_n(bytes, length, out);
    std::fill(out + length, out + capacity, '\0');
}

}  // namespace

std::string AclAddressJob() { return AclFrameJob(kAclNetworkAddresses, 0, std::string()); }

std::string AclHostNameJob() {
    const std::string query = kAclHostNameQuery;
    return AclFrameJob(kAclQueryText, WORD(query.size()), query);
}

BOOL GetPrinterIP(LPCWSTR portName, char (&ipv4)[16], char (&ipv6)[64]) {
    if (!portName || !*portName) return 0;
    if (!StartsWithUsb(portName)) return FALSE;
    Device device(OpenPrinterDevice(portName));
    if (device.get() == INVALID_HANDLE_VALUE || !WriteJob(device.get(), AclAddressJob())) return FALSE;
    BOOL result = FALSE;
    for (DWORD dropped = 0; dropped <= CurrentDiscoveryTiming().aclMostStaleReplies; ++dropped) {
        AclReply reply;
        if (!ReadHeader(device.get(), "GetPrinterIP", reply)) break;
        if (reply.command == kAclQueryText) {
            // A host-name reply left from an earlier request: its body, if
            // it has one, goes with one read of at most 260 bytes, whatever
            // length the header claims.
            char drop[kAclHostNameRead];
            if (reply.lengthOrValue != 0) ReadBody(device.get(), drop, sizeof(drop));
            continue;
        }
        if (reply.command == kAclBusy) continue;
        char body[kAclAddressBodySize] = {};
        const int got = ReadBody(device.get(), body, sizeof(body));
        if (got < 0) {
            OutputDebugStringA("ReadFile: read ip_info data error!\n");
            break;
        }
        // Only the bytes read count; an address text is kept only when it
        // is one (a reply to another command read as addresses is not).
        char v4[16] = {}, v6[64] = {};
        CopyText(body, size_t(got), v4, sizeof(v4));
        if (got > int(kAclIpv6Offset)) CopyText(body + kAclIpv6Offset, size_t(got) - kAclIpv6Offset, v6, sizeof(v6));
        if (!IsIpv4Text(v4)) v4[0] = 0;
        if (!IsIpv6Text(v6)) v6[0] = 0;
        std::copy_n(v4, sizeof(v4), ipv4);
        std::copy_n(v6, sizeof(v6), ipv6);
        char message[128];
        wsprintfA(message, "IPV4: %s ; IPV6: %s", ipv4, ipv6);
        OutputDebugStringA(message);
        result = TRUE;
        break;
    }
    OutputDebugStringA("GetPrinterIP-------------->");
    return result;
}

BOOL GetPrinterHostName(LPCWSTR portName, char (&hostName)[32]) {
    if (!portName || !*portName) return 0;
    if (!StartsWithUsb(portName)) return FALSE;
    Device device(OpenPrinterDevice(portName));
    if (device.get() == INVALID_HANDLE_VALUE || !WriteJob(device.get(), AclHostNameJob())) return FALSE;
    BOOL result = FALSE;
    for (DWORD dropped = 0; dropped <= CurrentDiscoveryTiming().aclMostStaleReplies; ++dropped) {
        AclReply reply;
        if (!ReadHeader(device.get(), "GetPrinterHostName", reply)) break;
        if (reply.command == kAclNetworkAddresses) {
            // An address reply left from an earlier request.
            char drop[kAclAddressBodySize];
            ReadBody(device.get(), drop, sizeof(drop));
            continue;
        }
        // "Busy" has no body; the answer comes after it.
        if (reply.command == kAclBusy) continue;
        char body[kAclHostNameRead] = {};
        const int got = ReadBody(device.get(), body, sizeof(body));
        if (got < 0) {
            OutputDebugStringA("ReadFile: read printerHostName data error!\n");
            break;
        }
        CopyText(body, size_t(got), hostName, sizeof(hostName));
        char message[64];
        wsprintfA(message, "hostName: %s \r\n", hostName);
        OutputDebugStringA(message);
        result = TRUE;
        break;
    }
    OutputDebugStringA("GetPrinterHostName-------------->");
    return result;
}

BOOL IsPrinterAvailable(LPCWSTR portName) {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &count);
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed ? needed : 1]());
    if (needed && EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer.get(), needed,
                                &needed, &count)) {
        const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
        for (DWORD i = 0; portName && i < count; ++i) {
            if (!printers[i].pPortName || lstrcmpW(printers[i].pPortName, portName) != 0) continue;
            if (printers[i].cJobs != 0) {
                OutputDebugStringA("------printer isn't available---------");
                return FALSE;
            }
            break;
        }
    }
    OutputDebugStringA("------printer is available---------");
    return TRUE;
}

namespace discovery {

BOOL GetPrinterDeviceName_IPP(LPCWSTR portName, LPWSTR devicePath, size_t capacity) {
    if (!devicePath || capacity == 0) return FALSE;
    devicePath[0] = 0;
    if (!portName || !*portName) return FALSE;
    std::u16string match;
    const auto consider = [](const std::u16string& path) {
        OutputDebugStringW(path.c_str());
        if (StrStrIW(path.c_str(), u"pi_") || !StrStrIW(path.c_str(), u"mi_00")) {
            OutputDebugStringA("functionClassDeviceData->DevicePath PI_ Or Not Find MI_00 continue");
            return false;
        }
        return true;
    };
    const auto found = [&](const std::u16string& path, const std::u16string& port) {
        if (lstrcmpiW(port.c_str(), portName) != 0 || path.empty() || path.size() >= capacity) return false;
        match = path;
        OutputDebugStringA("GetPrinterDeviceName_IPP bWIN11Falg is TRUE");
        return false;  // every interface is looked at: the last match wins
    };
    if (WalkPortInterfaces(GUID_DEVINTERFACE_IPPUSB, consider, found) == PortWalk::Failed || match.empty())
        return FALSE;
    lstrcpynW(devicePath, match.c_str(), int(match.size() + 1));
    return TRUE;
}

}  // namespace discovery
