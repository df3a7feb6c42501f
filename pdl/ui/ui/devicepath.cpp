// The device path of a USB printer through the interfaces of the USB
// printing class and their "Port Number" parameters.
#include "ui/ui/devicepath.h"

#include <setupapi.h>
#include <usbprint.h>

#include <cstddef>
#include <memory>
#include <string>

namespace {

// The class as the DeviceClasses key names it: "{28D78FAD-5A12-...}".
std::u16string ClassKeyName(const GUID& guid) {
    WCHAR text[64];
    // The braces, uppercase hex and dashes add up to 38 characters, which fit in the 64-character
    // buffer with the terminator.
    wsprintfW(text, u"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2, guid.Data3,
              guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
              guid.Data4[6], guid.Data4[7]);
    return text;
}

bool ContainsIgnoringCase(const std::u16string& text, std::u16string_view part) {
    // Each start offset is tried in turn, and exactly part.size() characters are compared
    // ordinally without regard to case.
    for (size_t at = 0; at + part.size() <= text.size(); ++at)
        if (CompareStringOrdinal(text.c_str() + at, int(part.size()), part.data(), int(part.size()), TRUE) ==
            CSTR_EQUAL)
            return true;
    return false;
}

// Owning the set here destroys it on every return path out of WalkPortInterfaces.
struct DeviceInfoList {
    HDEVINFO set;
    ~DeviceInfoList() {
        if (set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set);
    }
};

// The build of the UI: the first interface whose port is `portName`. The IPP
// build writes each path to the debugger output and passes over a path
// without "MI_00" whose 22nd character is "&" (a path that short has no such
// character and is looked at).
BOOL FindPortInterface(const GUID& kind, bool ipp, LPCWSTR portName, LPWSTR devicePath, size_t capacity) {
    if (!devicePath || capacity == 0) return FALSE;
    // The buffer is emptied before the port name is checked, so every FALSE result leaves the
    // empty text.
    devicePath[0] = 0;
    if (!portName || !*portName) return FALSE;
    const auto consider = [ipp](const std::u16string& path) {
        if (!ipp) return true;
        OutputDebugStringW(path.c_str());
        // Index 21 is the 22nd character, and the size test keeps the index within the path.
        if (path.find(u"MI_00") == std::u16string::npos && path.size() > 21 && path[21] == u'&') {
            OutputDebugStringW(u"functionClassDeviceData->DevicePath No MI_00 continue");
            return false;
        }
        return true;
    };
    const auto found = [&](const std::u16string& path, const std::u16string& port) {
        // A path cut to fit would name no device.
        if (path.empty() || path.size() >= capacity || lstrcmpiW(port.c_str(), portName) != 0) return false;
        // The count includes the terminator, so the whole path is copied.
        lstrcpynW(devicePath, path.c_str(), int(path.size() + 1));
        if (ipp) OutputDebugStringW(u"GetPrinterDeviceName_IPP bIPPFalg is TRUE");
        return true;
    };
    // Only a walk that found a match gives TRUE; Ended and Failed both give FALSE with the text
    // still empty.
    return WalkPortInterfaces(kind, consider, found) == PortWalk::Stopped;
}

}  // namespace

std::u16string UsbInterfacePort(const GUID& kind, const std::u16string& path) {
    std::u16string interfaceKey = path;
    // The DeviceClasses subkey of an interface is its path with '#' in place of each backslash.
    for (char16_t& c : interfaceKey)
        if (c == u'\\') c = u'#';
    // Because of the replacement, a "\dot4\" part of the path matches here as well.
    if (ContainsIgnoringCase(interfaceKey, u"#dot4#")) return {};
    const std::u16string key = u"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\" + ClassKeyName(kind) + u"\\" +
                               interfaceKey + u"\\#\\Device Parameters";
    HKEY handle = nullptr;
    // The key is opened for querying only; a missing key yields an empty port.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return {};
    DWORD type = 0, number = 0, size = sizeof(number);
    const LONG status =
        RegQueryValueExW(handle, u"Port Number", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size);
    RegCloseKey(handle);
    // The value must be a REG_DWORD of exactly four bytes.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(number)) return {};
    WCHAR port[16];
    // The number is padded to three digits, so 1 becomes "USB001" and 1234 becomes "USB1234".
    wsprintfW(port, u"USB%03lu", number);
    return port;
}

std::u16string ReadInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& face, SP_DEVINFO_DATA* device,
                                 InterfacePathStep& failed) {
    DWORD needed = 0;
    // The size query must fail with ERROR_INSUFFICIENT_BUFFER. A success, any other error, or a
    // size too small for the header and one character all count as a Size failure.
    if (SetupDiGetDeviceInterfaceDetailW(set, &face, nullptr, 0, &needed, nullptr) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        needed < offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + sizeof(WCHAR)) {
        failed = InterfacePathStep::Size;
        return {};
    }
    // The zeroed buffer means the path is terminated even when it is shorter than the space.
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]());
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(buffer.get());
    // cbSize takes the fixed size of the structure, not the whole buffer size.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &face, detail, needed, nullptr, device)) {
        failed = InterfacePathStep::Data;
        return {};
    }
    failed = InterfacePathStep::None;
    // The characters after the header are read, and the path stops at the first NUL.
    const size_t most = (needed - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(WCHAR);
    std::u16string path(detail->DevicePath, most);
    return path.substr(0, path.find(u'\0'));
}

PortWalk WalkPortInterfaces(const GUID& kind, const std::function<bool(const std::u16string& path)>& consider,
                            const std::function<bool(const std::u16string& path, const std::u16string& port)>& found) {
    DeviceInfoList list{SetupDiGetClassDevsW(&kind, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)};
    // A set that cannot be created ends the walk as Ended, not Failed.
    if (list.set == INVALID_HANDLE_VALUE) return PortWalk::Ended;
    // Any refusal ends the walk: ERROR_NO_MORE_ITEMS after the last one, and
    // a set that cannot be walked refuses every index alike.
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = sizeof(interfaceData);
        if (!SetupDiEnumDeviceInterfaces(list.set, nullptr, &kind, index, &interfaceData)) return PortWalk::Ended;

        InterfacePathStep failed = InterfacePathStep::None;
        const std::u16string path = ReadInterfacePath(list.set, interfaceData, nullptr, failed);
        // One unreadable path ends the whole walk, and later interfaces are not tried.
        if (failed != InterfacePathStep::None) return PortWalk::Failed;
        if (!consider(path)) continue;
        const std::u16string port = UsbInterfacePort(kind, path);
        // An interface without a port goes on to the next index.
        if (!port.empty() && found(path, port)) return PortWalk::Stopped;
    }
}

BOOL GetPrinterDeviceName(LPCWSTR portName, LPWSTR devicePath, size_t capacity) {
    // This lookup uses the plain USB printing class, without tracing or the MI_00 filter.
    return FindPortInterface(GUID_DEVINTERFACE_USBPRINT, false, portName, devicePath, capacity);
}

BOOL GetPrinterDeviceName_IPP(LPCWSTR portName, LPWSTR devicePath, size_t capacity) {
    // This lookup uses the IPP-over-USB class, with the trace output and the MI_00 filter switched
    // on.
    return FindPortInterface(GUID_DEVINTERFACE_IPPUSB, true, portName, devicePath, capacity);
}
