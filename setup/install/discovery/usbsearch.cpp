/*
 * Finds the package's USB printers by walking SetupAPI device lists of the two interface classes.
 * A device is kept when its instance identifier passes the hardware-id and interface-number tests
 * and its first interface yields a path and a port; AddPrinter then fills and appends the record.
 * The IPP-over-USB pass sets a flag only when it appends, and the USB-printing pass runs only
 * while that flag is clear. JudgeCurrentPrinterCode instead enumerates interfaces directly and
 * sends USB printing IOCTLs to each device file. SetPrinterOfflineReset rewrites a spooler queue's
 * level-2 record.
 */
#include "setup/install/discovery/usbsearch.h"

#include <setupapi.h>
#include <usbprint.h>
#include <winspool.h>

#include <iterator>
#include <memory>
#include <string>

#include "setup/foundation/devices.h"
#include "setup/install/discovery/usbrequests.h"
#include "setup/install/discovery/discoverytiming.h"
#include "ui/ui/devicepath.h"

namespace {

constexpr DWORD kInstanceIdLength = 1024;

// Owns a list of the present devices with an interface of one class. The handle is
// INVALID_HANDLE_VALUE when the list could not be made; every user checks this before enumerating,
// and the list is destroyed only when valid. Copying is deleted so only one object frees it.
class DeviceSet {
public:
    explicit DeviceSet(const GUID& kind)
        : set_(SetupDiGetClassDevsW(&kind, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) {}
    ~DeviceSet() {
        if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
    }
    DeviceSet(const DeviceSet&) = delete;
    DeviceSet& operator=(const DeviceSet&) = delete;
    HDEVINFO get() const { return set_; }

private:
    HDEVINFO set_;
};

bool Contains(const std::u16string& text, const char16_t* part) { return text.find(part) != std::u16string::npos; }

void Log(const std::u16string& text) { OutputDebugStringW(text.c_str()); }

std::u16string InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
    // Any failure, including an identifier longer than the buffer, gives the empty text, and every
    // caller treats that as a device to pass over.
    WCHAR id[kInstanceIdLength] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, kInstanceIdLength, nullptr)) return {};
    return id;
}

// The path of the device's first interface of `kind`; empty (logged with
// the pass's `tag`) when it cannot be had.
std::u16string FirstInterfacePath(HDEVINFO set, SP_DEVINFO_DATA& device, const GUID& kind, const char* tag) {
    // Only the interface at index 0 is taken. `failed` tells the size query from the data read, so
    // the log names the step that failed.
    SP_DEVICE_INTERFACE_DATA face{};
    face.cbSize = sizeof(face);
    if (!SetupDiEnumDeviceInterfaces(set, &device, &kind, 0, &face)) {
        OutputDebugStringA((std::string(tag) + " SetupDiEnumDeviceInterfaces fail").c_str());
        return {};
    }
    InterfacePathStep failed = InterfacePathStep::None;
    const std::u16string path = ReadInterfacePath(set, face, nullptr, failed);
    if (failed == InterfacePathStep::Size)
        OutputDebugStringA((std::string(tag) + " SetupDiGetInterfaceDeviceDetail--> fail").c_str());
    if (failed == InterfacePathStep::Data)
        OutputDebugStringA((std::string(tag) + " SetupDiGetInterfaceDeviceDetail fail").c_str());
    return path;
}

// Converts with the ANSI code page. A failed conversion leaves the empty text, and the last
// element is always zeroed so a cut result stays terminated; `capacity` must be at least 1.
void WidenInto(const char* text, WCHAR* out, int capacity) {
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, out, capacity) == 0) out[0] = 0;
    out[capacity - 1] = 0;
}

// The port step of a printer interface: its port from the interface's
// parameters (a DOT4 interface or one without a port is passed over),
// then, when asked and its queue is idle, what the printer says of its
// addresses and host name. TRUE when the record was appended.
bool AddPrinter(const GUID& kind, const std::u16string& path, const std::u16string& id, UsbPrinterInfo& record,
                BOOL ask, std::vector<UsbPrinterInfo>& list) {
    const std::u16string port = UsbInterfacePort(kind, path);
    // An empty port returns before anything is copied or appended.
    if (port.empty()) return false;
    Log(u"判断是否为Print端口" + id);
    // The port is truncated to the field and terminated, and the queries below use this copy.
    lstrcpynW(record.port, port.c_str(), int(std::size(record.port)));
    Log(u"判断成功，端口为：" + port);
    // The printer is asked only with `ask` and when no job is queued. IsPrinterAvailable also
    // reports TRUE when no queue uses the port.
    if (ask && IsPrinterAvailable(record.port)) {
        OutputDebugStringA("GetPrinterIP<--------------");
        char ipv4[16] = {}, ipv6[64] = {};
        // The record's fields are written only when a query succeeds, so an unanswered field keeps
        // its fresh empty value.
        if (GetPrinterIP(record.port, ipv4, ipv6)) {
            WidenInto(ipv4, record.ipv4, int(std::size(record.ipv4)));
            WidenInto(ipv6, record.ipv6, int(std::size(record.ipv6)));
            OutputDebugStringW(record.ipv4);
            OutputDebugStringW(record.ipv6);
        }
        OutputDebugStringA("GetPrinterHostName<--------------");
        char hostName[32] = {};
        if (GetPrinterHostName(record.port, hostName)) {
            WidenInto(hostName, record.hostName, int(std::size(record.hostName)));
            OutputDebugStringW(record.hostName);
        }
    }
    // The record is appended whether or not the printer was asked or answered.
    list.push_back(record);
    return true;
}

}  // namespace

void SearchUSBPrint(std::vector<UsbPrinterInfo>& list, BOOL ask) {
    OutputDebugStringA("SearchUSBPrint -->in");
    DeviceSet ipp(GUID_DEVINTERFACE_IPPUSB);
    DeviceSet printing(GUID_DEVINTERFACE_USBPRINT);

    bool ippFound = false;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // The same `device` serves both passes; its cbSize is set once. The loop stops at the first
    // index that SetupDiEnumDeviceInfo fails for.
    for (DWORD index = 0; ipp.get() != INVALID_HANDLE_VALUE && SetupDiEnumDeviceInfo(ipp.get(), index, &device);
         ++index) {
        const std::u16string id = InstanceId(ipp.get(), device);
        Log(u"WIN11--> lpDevInstance" + id);
        if (id.empty()) continue;
        // Another interface of a composite device: "&" where interface 00
        // has its "MI_"; an identifier that short has no such character.
        if (!Contains(id, u"MI_00") && id.size() > 21 && id[21] == u'&') {
            OutputDebugStringA("lpDevInstance No MI_00 continue");
            continue;
        }
        UsbPrinterInfo record;  // a fresh record per device
        if (!CheckPrinterHardwareId(id.c_str(), record.model)) continue;
        if (Contains(id, u"PI_")) {
            OutputDebugStringA("lpDevInstance PI_ continue");
            continue;
        }
        const std::u16string path = FirstInterfacePath(ipp.get(), device, GUID_DEVINTERFACE_IPPUSB, "win11");
        if (path.empty()) continue;
        // Only an appended record sets the flag, so if every IPP-over-USB device lacks a port, the
        // USB-printing pass still runs.
        if (AddPrinter(GUID_DEVINTERFACE_IPPUSB, path, id, record, ask, list)) {
            ippFound = true;
            OutputDebugStringA("bWin11Flag TRUE");
        }
    }

    if (!ippFound) {
        OutputDebugStringA("SearchUSBPrint No win11-->in");
        for (DWORD index = 0;
             printing.get() != INVALID_HANDLE_VALUE && SetupDiEnumDeviceInfo(printing.get(), index, &device); ++index) {
            const std::u16string id = InstanceId(printing.get(), device);
            if (id.empty()) continue;
            UsbPrinterInfo record;
            if (!CheckPrinterHardwareId(id.c_str(), record.model)) continue;
            // Unlike the first pass, this one has no "PI_" test, and its interface-number test
            // comes only after the path is read.
            const std::u16string path =
                FirstInterfacePath(printing.get(), device, GUID_DEVINTERFACE_USBPRINT, "searchUSBPrint");
            if (path.empty()) continue;
            // Of a composite device only interface 00 prints.
            if (Contains(id, u"&MI_") && !Contains(id, u"&MI_00")) continue;
            AddPrinter(GUID_DEVINTERFACE_USBPRINT, path, id, record, ask, list);
        }
    }
}

// TRUE when index 0 of the present IPP-over-USB list can be enumerated, i.e. the list holds a
// device; FALSE also when the list cannot be made.
BOOL IsSupportIPPOverUSB() {
    OutputDebugStringA("IsSupportIPPOverUSB -->in");
    DeviceSet ipp(GUID_DEVINTERFACE_IPPUSB);
    if (ipp.get() == INVALID_HANDLE_VALUE) return FALSE;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    return SetupDiEnumDeviceInfo(ipp.get(), 0, &device);
}

void JudgeCurrentPrinterCode() {
    OutputDebugStringA("JudgeCurrentPrinterCode -->in");
    DeviceSet ipp(GUID_DEVINTERFACE_IPPUSB);
    if (ipp.get() == INVALID_HANDLE_VALUE) return;
    SP_DEVICE_INTERFACE_DATA face{};
    face.cbSize = sizeof(face);
    // Enumerates interfaces over the whole list, with no device given. ReadInterfacePath fills
    // `device` here, and that is what lets the instance identifier be read next.
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(ipp.get(), nullptr, &GUID_DEVINTERFACE_IPPUSB, index, &face);
         ++index) {
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof(device);
        InterfacePathStep failed = InterfacePathStep::None;
        const std::u16string path = ReadInterfacePath(ipp.get(), face, &device, failed);
        if (path.empty()) {
            char message[96];
            wsprintfA(message, "JudgeCurrentPrinterCode SetupDiGetInterfaceDeviceDetail Fail,ErrNum = %lu",
                      GetLastError());
            OutputDebugStringA(message);
            continue;
        }
        const std::u16string id = InstanceId(ipp.get(), device);
        Log(u"DevicePath=" + path + u", lpDevInstance=" + id);
        WCHAR model[260] = {};
        if (id.empty() || !CheckPrinterHardwareId(id.c_str(), model)) {
            OutputDebugStringA("Setup: Unsupported Device");
            continue;
        }
        if (Contains(id, u"PI_")) continue;
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            char message[80];
            wsprintfA(message, "JudgeCurrentPrinterCode CreteFile Fail,ErrNum = %lu", GetLastError());
            OutputDebugStringA(message);
            continue;
        }
        // Starts at 0, so a failed query leaves it 0 and the protocol is not switched.
        DWORD protocol = 0, returned = 0;
        BOOL ok = DeviceIoControl(handle, IOCTL_USBPRINT_GET_PROTOCOL, nullptr, 0, &protocol, sizeof(protocol),
                                  &returned, nullptr);
        char message[96];
        wsprintfA(message, "IOCTL_USBPRINT_GET_PROTOCOL getvalue = %lu, ret = %d", protocol, ok);
        OutputDebugStringA(message);
        if (protocol == 4) {
            DWORD bidirectional = 2;
            ok = DeviceIoControl(handle, IOCTL_USBPRINT_SET_PROTOCOL, &bidirectional, sizeof(bidirectional), nullptr,
                                 0, &returned, nullptr);
            // The pause follows the switch whether or not the switch succeeded.
            Sleep(CurrentDiscoveryTiming().protocolSwitchPause);
            wsprintfA(message, "IOCTL_USBPRINT_SET_PROTOCOL , ret = %d", ok);
            OutputDebugStringA(message);
        }
        OutputDebugStringA("IOCTL Add Child Device");
        // Sent to every opened interface, switched or not, and its result is not checked.
        DeviceIoControl(handle, IOCTL_USBPRINT_ADD_CHILD_DEVICE, nullptr, 0, nullptr, 0, &returned, nullptr);
        CloseHandle(handle);
    }
}

void SetPrinterOfflineReset(LPCWSTR printerName) {
    OutputDebugStringA("SetPrinterOfflineReset in-->");
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &defaults)) {
        OutputDebugStringA("OpenPrinter Fail");
        return;
    }
    DWORD needed = 0;
    // Size probe with no buffer. Success, or any error other than ERROR_INSUFFICIENT_BUFFER, ends
    // the call; otherwise `needed` holds the level-2 size.
    if (GetPrinterW(printer, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        OutputDebugStringA("GetPrinter Fail");
        ClosePrinter(printer);
        return;
    }
    // The buffer holds the record followed by the strings it points at, so `info` is used only
    // while the buffer lives.
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]());
    if (!GetPrinterW(printer, 2, buffer.get(), needed, &needed)) {
        OutputDebugStringA("GetPrinter Fail");
        ClosePrinter(printer);
        return;
    }
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.get());
    if (info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) {
        info->Attributes &= ~DWORD(PRINTER_ATTRIBUTE_WORK_OFFLINE);
        // The whole level-2 record goes back with only one bit changed; 0 is the command argument.
        if (SetPrinterW(printer, 2, buffer.get(), 0)) OutputDebugStringA("SetPrinterOfflineReset reset offline");
    } else {
        OutputDebugStringA("SetPrinterOfflineReset No offline");
    }
    ClosePrinter(printer);
}
