// Removing the package's devices: the USB printing devices that match the
// supported-device entries (uninstalled with what they enumerated), the
// scanner functions of the USB enumerator, and the flagged printers below
// USBPRINT.
#include <windows.h>
#include <cfgmgr32.h>
#include <devguid.h>
#include <newdev.h>
#include <setupapi.h>
#include <usbprint.h>

#include "setup/foundation/devices.h"
#include "setup/foundation/setupconfig.h"

#include <string>
#include <vector>

namespace {

using DiUninstallDeviceFunction = BOOL(WINAPI*)(HWND, HDEVINFO, PSP_DEVINFO_DATA, DWORD, PBOOL);

// The entries that can name devices: texts of one kind of device.
std::vector<std::u16string> DeviceEntries(const std::vector<XmlNodeText>& nodes) {
    std::vector<std::u16string> entries;
    for (const XmlNodeText& node : nodes)
        if (foundation::IsDeviceIdPrefix(node.text)) entries.emplace_back(node.text);
    return entries;
}

// Removes (DIF_REMOVE) every device of the enumerator's set that one of
// the entries names. 0, or 2 when the set cannot be made.
int RemoveMatchingDevices(LPCWSTR enumerator, const std::vector<std::u16string>& entries) {
    HDEVINFO devices =
        SetupDiGetClassDevsExW(&GUID_DEVCLASS_PRINTER, enumerator, nullptr, DIGCF_ALLCLASSES, nullptr, nullptr, nullptr);
    if (devices == INVALID_HANDLE_VALUE) return 2;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        // An identifier that fills the buffer comes without its terminator:
        // the last place is kept for it.
        WCHAR id[200] = {};
        if (CM_Get_Device_ID_ExW(device.DevInst, id, 199, 0, nullptr) != CR_SUCCESS) id[0] = 0;
        OutputDebugStringW(id);
        OutputDebugStringW(u"\r\n");
        for (const std::u16string& entry : entries) {
            if (!foundation::IsDeviceOfEntry(id, entry.c_str())) continue;
            if (SetupDiCallClassInstaller(DIF_REMOVE, devices, &device)) {
                SP_DEVINSTALL_PARAMS_W params{};
                params.cbSize = sizeof(params);
                SetupDiGetDeviceInstallParamsW(devices, &device, &params);
                OutputDebugStringW((std::u16string(u"DeleteDevices: deleted successfully : ") + id).c_str());
            }
            break;
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    return 0;
}

}  // namespace

int UninstallDevicesByInstanceId() {
    HMODULE newdev = LoadLibraryW(u"newdev.dll");
    if (!newdev) {
        MessageBoxW(nullptr, u"LoadLibrary fail", nullptr, MB_OK);
        return 0;
    }
    auto uninstall = reinterpret_cast<DiUninstallDeviceFunction>(GetProcAddress(newdev, "DiUninstallDevice"));
    if (!uninstall) {
        OutputDebugStringW(u"GetProcAddress fail");
        FreeLibrary(newdev);
        return 0;
    }
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_USBPRINT, nullptr, nullptr, DIGCF_ALLCLASSES);
    if (devices == INVALID_HANDLE_VALUE) {
        OutputDebugStringW(u"SetupDiGetClassDevs fail");
        FreeLibrary(newdev);
        return 0;
    }
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        WCHAR id[512] = {}, name[260];
        if (!SetupDiGetDeviceInstanceIdW(devices, &device, id, 512, nullptr)) continue;
        if (!CheckPrinterHardwareId(id, name)) continue;
        // A device that went with one uninstalled before is not there to go.
        DEVINST node = 0;
        if (CM_Locate_DevNodeW(&node, id, CM_LOCATE_DEVNODE_PHANTOM) != CR_SUCCESS) continue;
        if (!uninstall(nullptr, devices, &device, 0, nullptr)) {
            // One device that stays does not keep the others.
            WCHAR message[64];
            wsprintfW(message, u"faile error %d", int(GetLastError()));
            OutputDebugStringW(message);
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    FreeLibrary(newdev);
    return 1;
}

int RemoveScannerDevices() {
    OutputDebugStringW(u"Uninstall DeleteDevices : ");
    std::vector<XmlNodeText> nodes;
    GetXmlChildValues(u"/SERTUP_INFO/ScannerHID/ScannerInfo", "ID", nodes);
    return RemoveMatchingDevices(u"USB", DeviceEntries(nodes));
}

int DeleteFlaggedDevices(LPCWSTR modelKey) {
    OutputDebugStringW(u"Uninstall DeleteDevices : ");
    std::vector<XmlNodeText> nodes;
    if (!modelKey || !*modelKey) {
        GetXmlChildValues(u"/SERTUP_INFO/DEVICEFLAG/Flag", "ID", nodes);
    } else {
        XmlNodeText node{};
        if (!GetXmlValueByKey(u"/SERTUP_INFO/DEVICEFLAG/Flag", modelKey, node.text) || !node.text[0]) {
            OutputDebugStringW(u"atchDrvHID is NULL_CONTEXT");
            return 2;
        }
        nodes.push_back(node);
    }
    return RemoveMatchingDevices(u"USBPRINT", DeviceEntries(nodes));
}
