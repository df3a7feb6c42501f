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
    wsprintfW(text, u"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2, guid.Data3,
              guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
              guid.Data4[6], guid.Data4[7]);
    return text;
}

bool ContainsIgnoringCase(const std::u16string& text, std::u16string_view part) {
    for (size_t at = 0; at + part.size() <= text.size(); ++at)
        if (CompareStringOrdinal(text.c_str() + at, int(part.size()), part.data(), int(part.size()), TRUE) ==
            CSTR_EQUAL)
            return true;
    return false;
}

// The port an interface's parameters name ("USB001"), or empty. The key is
// opened for reading: a lookup never makes keys.
std::u16string InterfacePort(const std::u16string& classKey, const std::u16string& interfaceKey) {
    const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\" + classKey + u"\\" +
                                interfaceKey + u"\\#\\Device Parameters";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    DWORD type = 0, number = 0, size = sizeof(number);
    const LONG status =
        RegQueryValueExW(key, u"Port Number", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(number)) return {};
    WCHAR port[16];
    wsprintfW(port, u"USB%03lu", number);
    return port;
}

struct DeviceInfoList {
    HDEVINFO set;
    ~DeviceInfoList() {
        if (set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set);
    }
};

// The walk both builds share: the present interfaces of `kind` in order,
// the first whose port is `portName`. The IPP build writes each path to the
// debugger output and passes over a path without "MI_00" whose 22nd
// character is "&" (a path that short has no such character and is looked at).
BOOL FindPortInterface(const GUID& kind, bool ipp, LPCWSTR portName, LPWSTR devicePath, size_t capacity) {
    if (!devicePath || capacity == 0) return FALSE;
    devicePath[0] = 0;
    if (!portName || !*portName) return FALSE;
    DeviceInfoList list{SetupDiGetClassDevsW(&kind, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)};
    if (list.set == INVALID_HANDLE_VALUE) return FALSE;
    const std::u16string classKey = ClassKeyName(kind);

    // Any refusal ends the walk: ERROR_NO_MORE_ITEMS after the last one, and
    // a set that cannot be walked refuses every index alike.
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = sizeof(interfaceData);
        if (!SetupDiEnumDeviceInterfaces(list.set, nullptr, &kind, index, &interfaceData)) return FALSE;

        DWORD needed = 0;
        SetupDiGetDeviceInterfaceDetailW(list.set, &interfaceData, nullptr, 0, &needed, nullptr);
        if (needed < offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + sizeof(WCHAR)) return FALSE;
        std::unique_ptr<BYTE[]> buffer(new BYTE[needed]());
        auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(buffer.get());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(list.set, &interfaceData, detail, needed, nullptr, nullptr)) return FALSE;
        const size_t most = (needed - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(WCHAR);
        std::u16string path(detail->DevicePath, most);
        path.resize(path.find(u'\0') == std::u16string::npos ? path.size() : path.find(u'\0'));
        if (ipp) {
            OutputDebugStringW(path.c_str());
            if (path.find(u"MI_00") == std::u16string::npos && path.size() > 21 && path[21] == u'&') {
                OutputDebugStringW(u"functionClassDeviceData->DevicePath No MI_00 continue");
                continue;
            }
        }
        // A path cut to fit would name no device.
        if (path.empty() || path.size() >= capacity) continue;

        std::u16string interfaceKey = path;
        for (char16_t& c : interfaceKey)
            if (c == u'\\') c = u'#';
        if (ContainsIgnoringCase(interfaceKey, u"#dot4#")) continue;
        const std::u16string port = InterfacePort(classKey, interfaceKey);
        if (port.empty() || lstrcmpiW(port.c_str(), portName) != 0) continue;
        lstrcpynW(devicePath, path.c_str(), int(path.size() + 1));
        if (ipp) OutputDebugStringW(u"GetPrinterDeviceName_IPP bIPPFalg is TRUE");
        return TRUE;
    }
}

}  // namespace

BOOL GetPrinterDeviceName(LPCWSTR portName, LPWSTR devicePath, size_t capacity) {
    return FindPortInterface(GUID_DEVINTERFACE_USBPRINT, false, portName, devicePath, capacity);
}

BOOL GetPrinterDeviceName_IPP(LPCWSTR portName, LPWSTR devicePath, size_t capacity) {
    return FindPortInterface(GUID_DEVINTERFACE_IPPUSB, true, portName, devicePath, capacity);
}
