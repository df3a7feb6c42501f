// UninstallModel: the whole-package engine. In order: the package's
// programs are ended, every printer of a model's driver goes with the
// driver, the package's devices and driver-store packages, its published
// INF files, the scanner parts of a multifunction model (with "stisvc"
// stopped while the copied files go), the drivers and monitors with the
// files copied for them (the spooler stopped only while the files go), the
// program files and the product's folders, the registry entries, and the
// reinstall marks. Positions 20, 30, 40, 50, 60 and 75 are posted on the way.
#include <windows.h>
#include <shlobj.h>
#include <winspool.h>
#include <winsvc.h>

#include <memory>

#include "setup/foundation/devices.h"
#include "setup/foundation/driverremoval.h"
#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/resstrings.h"
#include "setup/foundation/restart.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/systemops.h"
#include "setup/res/resource.h"
#include "setup/uninstall/uninstalldoing.h"
#include "setup/uninstall/uninstallsteps.h"

namespace {

// The longest driver-store folder path the engine deletes.
constexpr int kLongestStorePath = 511;

// Whether "stisvc" is stopped now (also when it cannot be looked at).
bool IsStillImageStopped() {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return true;
    SC_HANDLE service = OpenServiceW(manager, u"stisvc", SERVICE_QUERY_STATUS);
    SERVICE_STATUS status{};
    const bool stopped = !service || !QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_STOPPED;
    if (service) CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return stopped;
}

// Deletes every local printer whose driver is a model of the list, with its
// driver: a printer on a WSD port through the system's printer interface
// first. A driver that another printer still uses stays until its last
// printer has gone.
void DeleteModelPrinters(const std::vector<UninstallModelEntry>& models) {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0) return;
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.get(), needed, &needed, &count)) return;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_2W& printer = printers[i];
        if (!printer.pDriverName || !printer.pPrinterName) continue;
        for (const UninstallModelEntry& entry : models) {
            if (!entry.modelName[0] ||
                CompareStringOrdinal(entry.modelName, -1, printer.pDriverName, -1, FALSE) != CSTR_EQUAL)
                continue;
            if (printer.pPortName && CString(printer.pPortName).Find(u"WSD") >= 0)
                uninstall::DeletePrinterThroughPrintUi(printer.pPrinterName);
            HANDLE handle = nullptr;
            PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
            if (OpenPrinterW(printer.pPrinterName, &handle, &defaults)) {
                OutputDebugStringW(u" ====  DeletePrinter..... ==== ");
                DeletePrinter(handle);
                ClosePrinter(handle);
            }
            DeletePrinterDriverExW(nullptr, nullptr, printer.pDriverName, DPD_DELETE_UNUSED_FILES, 0);
        }
    }
}

// The scan application's desktop shortcut of each model.
void DeleteDesktopShortcuts(const std::vector<UninstallModelEntry>& models) {
    const CString desktop = uninstall::ShellFolder(CSIDL_DESKTOPDIRECTORY);
    WCHAR prefix[512] = {};
    LoadResString(0, IDS_LINK_SCAN_APP, nullptr, prefix);
    for (const UninstallModelEntry& entry : models) {
        const CString name = CString(prefix) + u" " + entry.key + u".lnk";
        if (!desktop.IsEmpty() && entry.key[0] && foundation::IsPlainFileName(name)) {
            const CString path = foundation::JoinPath(desktop, name);
            if (uninstall::IsOwnFile(path)) DeleteFileW(path);
        }
        Sleep(10);
    }
}

// The driver-store folders of STOREXP: each one level below the
// printer-driver folder.
void DeleteStoreFolders(const CString& driverFolder) {
    std::vector<XmlNodeText> stores;
    SelectXmlValues(u"/SERTUP_INFO/STOREXP/Store_Info", "ID", stores);
    for (const XmlNodeText& store : stores) {
        CString name;
        if (!store.text[0] || driverFolder.IsEmpty() || !foundation::IsSingleLevelName(store.text, &name)) continue;
        const CString folder = foundation::JoinPath(driverFolder, name);
        if (folder.GetLength() <= kLongestStorePath) DeleteDirectoryTree(folder);
    }
}

}  // namespace

int CDlg_UinstallDoing::UninstallModel() {
    WCHAR windows[1024] = {};
    GetWindowsDirectoryW(windows, 1024);
    WCHAR driverFolder[512] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(driverFolder), sizeof(driverFolder),
                                    &needed))
        driverFolder[0] = 0;

    // The package's programs, every process of each that runs from the
    // product's folders; a program of the same name elsewhere runs on.
    std::vector<XmlNodeText> programs;
    SelectXmlValues(u"/SERTUP_INFO/STOPPROCESS/files", "", programs);
    for (const XmlNodeText& program : programs) {
        KillProcessesByName(program.text);
        Sleep(50);
    }
    PostProgress(20);

    DeleteModelPrinters(m_modelList);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (GetVersionExW(&version) &&
        (version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2)))
        UninstallDevicesByInstanceId();
    UINT osId = 0;
    GetOsVersionId(osId);
    if (!((osId >= 7 && osId <= 10) || (osId >= 12 && osId <= 14))) {
        UninstallDriverPackage();
        UninstallFaxDriverPackage();
        UninstallScannerDriverPackage();
    }
    PostProgress(30);

    WCHAR model[1024] = {}, infData[1024] = {};
    GetXmlNodeText(u"/SERTUP_INFO/PriName/PriModel", model);
    GetXmlNodeText(u"/SERTUP_INFO/InfInfo/Inf_Data", infData);
    RemoveOemInfFiles(model, infData);
    Sleep(200);
    WCHAR faxModel[1024] = {}, faxData[1024] = {};
    GetXmlNodeText(u"/SERTUP_INFO/FaxName/FaxModel", faxModel);
    GetXmlNodeText(u"/SERTUP_INFO/FaxInfData/Inf_Data", faxData);
    if (faxModel[0] && faxData[0]) RemoveOemInfFiles(faxModel, faxData);

    const bool multifunction = uninstall::IsMultifunctionModel();
    StoppedServices stoppedWithStillImage;
    bool stillImageStopped = false;
    if (multifunction) {
        std::vector<XmlNodeText> scanners;
        SelectXmlValues(u"/SERTUP_INFO/ScannerOem/oem_data", "ID", scanners);
        for (const XmlNodeText& scanner : scanners) RemoveOemInfFiles(scanner.attributeValue, scanner.text);
        RemoveScannerDevices();
        DeleteFlaggedDevices(u"");
        DeleteDesktopShortcuts(m_modelList);
        // Started again at 50 only when this stop found it running.
        stillImageStopped = !IsStillImageStopped();
        if (StopStiService(stoppedWithStillImage) == 0) {
            OutputDebugStringW(u"pause stisvc sucess");
        } else {
            StopStiService(stoppedWithStillImage);
            OutputDebugStringW(u"pause stisvc again");
        }
        Sleep(1000);
        DeleteCopiedSystemFiles();
        DeleteTwainFiles();
    }

    PostProgress(40);
    OutputDebugStringW(u"delete PRT files start!");
    RemovePrinterDrivers();
    OutputDebugStringW(u"delete PRT files over!");
    DeleteProgramFiles();
    uninstall::DeleteProductFolder(uninstall::ShellFolder(CSIDL_APPDATA));
    DeleteUserProfileData();
    DeleteStoreFolders(driverFolder);

    PostProgress(50);
    if (multifunction && stillImageStopped) StartStiService(stoppedWithStillImage);
    uninstall::DeleteProductFolder(windows);

    DeleteDriverVersionKeys();
    DeletePrinterKeys(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers");
    DeleteUserSoftwareKey();
    DeleteRunValue();
    DeleteStartUpRunValues();
    // Installation writes the product's key in the 32-bit view on every
    // 64-bit Windows, whatever the model.
    if (Is64BitWindows()) DeleteProductRegistryKeys(u"SOFTWARE\\Wow6432Node");

    PostProgress(60);
    std::vector<XmlNodeText> flags;
    SelectXmlValues(u"/SERTUP_INFO/DEVICEFLAG/Flag", "ID", flags);
    for (const XmlNodeText& flag : flags) MarkPrinterDevicesForReinstall(flag.text);
    DeletePrinterClassKeys();
    uninstall::DeleteProductFolder(uninstall::ShellFolder(CSIDL_PROGRAM_FILES));
    PostProgress(75);
    return 0;
}
