/*
 * Carries out the device page's printer requests over the printer's USB device file. Each public
 * call opens the device for itself through OpenPrinterDevice and holds the handle in a Device, so
 * every return closes it. It then writes one ACL request and reads the reply header and then its
 * text. Query texts are built from DeviceSettingQuery as key=query lines ended by CR, and the
 * reply's key=value lines are parsed back in the same order. QueryPrinterStatus instead asks the
 * USB printing driver's vendor ioctl and uses no ACL framing.
 */
#include "ui/ui/aclrequest.h"

#include <usbprint.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/ui/aclframe.h"
#include "ui/ui/devicepath.h"
#include "ui/ui/printerport.h"
#include "ui/ui/uicontext.h"

// Row order fixes each setting's index in the values array that ParseDeviceSettings fills.
const DeviceSettingQueryRow DeviceSettingQuery[5] = {
    {"Sleeptime", "<!--#ssi Idr OID_PLATFORM_SLEEP_TIME -->", 60},
    {"Silent", "<!--#ssi Idr OID_PLATFORM_QUIET -->", 0},
    {"EnableShut", "<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_ENABLED -->", 0},
    {"Shuttime", "<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_TIME -->", 4},
    {"Shutcondition", "<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_CONDITION -->", 0},
};

namespace {

constexpr size_t kDevicePathSize = 520;
// Both caps keep a payload's length within the header's 16-bit argument and leave one byte of the
// matching reply buffer for the terminator.
constexpr size_t kQueryPayloadMost = 1023;
constexpr size_t kTextPayloadMost = 255;
constexpr size_t kLongestValue = 7;  // the conversion buffer holds 8 bytes

// The device file of the printer's USB port: the IPP-over-USB interface
// first, else the USB printing one. INVALID_HANDLE_VALUE when the printer
// has no such port (with `usbPortOnly`, a port not named "USB...") or the
// device cannot be opened.
HANDLE OpenPrinterDevice(HANDLE printer, bool usbPortOnly) {
    WCHAR port[MAX_PATH] = {}, driver[MAX_PATH] = {};
    if (!GetPrinterPortAndDriver(printer, port, driver)) return INVALID_HANDLE_VALUE;
    if (usbPortOnly && std::char_traits<char16_t>::compare(port, u"USB", 3) != 0) return INVALID_HANDLE_VALUE;
    WCHAR path[kDevicePathSize] = {};
    if (GetPrinterDeviceName_IPP(port, path)) {
        OutputDebugStringW(u"UI::GetPrinterDeviceName_IPP get hDevice");
    } else if (GetPrinterDeviceName(port, path)) {
        OutputDebugStringW(u"UI::GetPrinterDeviceName get hDevice");
    } else {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct Device {
    HANDLE handle;
    ~Device() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Base 10; text with no leading digits converts to 0.
int ToInt(const char* text) { return int(std::strtol(text, nullptr, 10)); }

}  // namespace

void ParseDeviceSettings(const char* text, int values[5]) {
    size_t element = 0;
    for (const char* at = text; *at && element < 5; ++at) {
        if (*at != '=') continue;
        const char* start = at + 1;
        const char* end = std::strchr(start, '\r');
        if (!end) end = start + std::strlen(start);
        const size_t length = size_t(end - start);
        // For example, with "Sleeptime=30" CR "Silent=1" CR, values[0] becomes 30 and values[1]
        // becomes 1, and the rest are left alone; an empty "=" CR still uses up its element.
        if (length >= 1 && length <= kLongestValue) {
            char value[kLongestValue + 1] = {};
            std::memcpy(value, start, length);
            values[element] = ToInt(value);
        }
        ++element;
        // Jumping to the CR lets the loop's increment step past it; at the end of the text, end -
        // 1 makes the increment land on the terminator, so the loop stops.
        at = *end ? end : end - 1;
    }
}

int AclQueryDeviceSettings(HANDLE printer, int values[5]) {
    Device device{OpenPrinterDevice(printer, true)};
    if (device.handle == INVALID_HANDLE_VALUE) return 0;
    std::string payload;
    for (const auto& row : DeviceSettingQuery) payload += std::string(row.key) + "=" + row.query + "\r";
    payload.resize(std::min(payload.size(), kQueryPayloadMost));
    if (!AclWriteRequest(device.handle, kAclQueryText, WORD(payload.size()), payload)) return 0;
    AclReply reply;
    if (!AclReadReply(device.handle, reply)) return 0;
    char text[kQueryPayloadMost + 1];
    DWORD got = 0;
    // The read's result is not checked: only the kept count decides whether values are parsed.
    // They are parsed before the status test, so a failed reply that carries text can still change
    // values.
    AclReadText(device.handle, reply.lengthOrValue, text, sizeof(text), got);
    if (got) ParseDeviceSettings(text, values);
    return reply.command == kAclQueryText && reply.status == kAclSuccess;
}

int AclSendText(HANDLE printer, int* value, BOOL set, WORD command, const char* name) {
    Device device{OpenPrinterDevice(printer, true)};
    if (device.handle == INVALID_HANDLE_VALUE || !name) return 0;
    std::string payload = name;
    // A query sends the bare name; with set, the decimal value follows an equals sign, and the
    // 255-byte cut applies to the whole text.
    if (set && value) payload += "=" + std::to_string(*value);
    payload.resize(std::min(payload.size(), kTextPayloadMost));
    if (!AclWriteRequest(device.handle, command, WORD(payload.size()), payload)) return 0;
    AclReply reply;
    if (!AclReadReply(device.handle, reply)) return 0;
    char text[kTextPayloadMost + 1];
    DWORD got = 0;
    AclReadText(device.handle, reply.lengthOrValue, text, sizeof(text), got);
    if (!set && value && got) *value = ToInt(text);
    return reply.command == command && reply.status == kAclSuccess;
}

int AclSendCommand(HANDLE printer, int* value, BOOL set, WORD command) {
    Device device{OpenPrinterDevice(printer, true)};
    if (device.handle == INVALID_HANDLE_VALUE) return 0;
    // Only the low 16 bits travel in the header; without set the argument is 0.
    const WORD argument = (set && value) ? WORD(*value & 0xFFFF) : 0;
    if (!AclWriteRequest(device.handle, command, argument, std::string())) return 0;
    AclReply reply;
    if (!AclReadReply(device.handle, reply)) return 0;
    const bool ok = reply.command == command && reply.status == kAclSuccess;
    if (ok && !set && value) *value = reply.lengthOrValue;
    return ok;
}

int QueryPrinterStatus(HWND page) {
    auto* context = UiContextOfPage(page);
    if (!context) return -1;
    // Here any port with a device name will do, not only one named USB.
    Device device{OpenPrinterDevice(context->printer, false)};
    if (device.handle == INVALID_HANDLE_VALUE) return -1;
    Sleep(25);
    BYTE in[3] = {};
    BYTE out[255] = {};
    DWORD returned = 0;
    if (!DeviceIoControl(device.handle, IOCTL_USBPRINT_VENDOR_GET_COMMAND, in, sizeof(in), out, sizeof(out), &returned,
                         nullptr) ||
        returned == 0)
        return -1;
    // Only a first status byte of 1, 2 or 3 counts as ready; any other value, 0 included, counts
    // as busy.
    return (out[0] >= 1 && out[0] <= 3) ? 1 : 0;
}
