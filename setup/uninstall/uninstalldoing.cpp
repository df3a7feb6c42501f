// The progress page's two roads: one printer, or the whole package.
//
// The chosen printer goes through the system's printer interface and then
// the spooler (whichever of the two finds it first deletes it), its model's
// devices are marked for reinstallation, and, when it was the only printer
// of its driver on a multifunction model, the driver's flagged devices go;
// the driver package stays. The whole package goes through the engine
// (UninstallModel), the clean-up of the model entries, the settings files
// and the reinstall marks. Each road posts its positions in rising order;
// the sleeps are on the machine clock.
#include <windows.h>
#include <winspool.h>

#include "setup/foundation/devices.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/textcopy.h"
#include "setup/uninstall/uninstalldoing.h"
#include "setup/uninstall/uninstallsteps.h"

CDlg_UinstallDoing::CDlg_UinstallDoing(CDlg_UnistallMainManage* host, const std::vector<UninstallModelEntry>& models)
    : CDialog(IDD), m_pHost(host), m_modelList(models) {}

void CDlg_UinstallDoing::PostProgress(int percent) {
    ::PostMessageW(GetSafeHwnd(), WM_UNINSTALL_PROGRESS, kUninstallProgressPosition, LPARAM(percent));
}

void CDlg_UinstallDoing::MarkDevicesOfModels(DWORD pause) {
    for (const UninstallModelEntry& entry : m_modelList) {
        WCHAR flag[1024] = {};
        if (entry.key[0]) GetXmlValueByKey(u"/SERTUP_INFO/DEVICEFLAG/Flag", entry.key, flag);
        OutputDebugStringW(u"--- my Uninstall model :");
        OutputDebugStringW(flag);
        // The foundation marks only the package's devices of the
        // enumerator a flag text names; an empty text names none.
        if (flag[0]) {
            SetPrinterDeviceConfigFlags(flag, 1);
            SetPrinterDeviceConfigFlags(CString(flag) + u"_Fax", 1);
        }
        if (pause) Sleep(pause);
    }
}

void CDlg_UinstallDoing::MarkModelDevicesForReinstall() { MarkDevicesOfModels(0); }

void CDlg_UinstallDoing::RemovePrinterByName(LPCWSTR printerName, int listedPrinterCount, LPCWSTR driverName) {
    PostProgress(5);
    WCHAR printer[256] = {}, driver[256] = {};
    foundation::CopyCut(printer, 256, printerName ? printerName : u"");
    foundation::CopyCut(driver, 256, driverName ? driverName : u"");
    OutputDebugStringW(u"The Prt Name : ");
    OutputDebugStringW(printer);
    OutputDebugStringW(u"The Drv Name : ");
    OutputDebugStringW(driver);
    // A name cut to its buffer may be the name of another printer.
    const bool whole = printerName && lstrlenW(printerName) < 256;
    if (whole) uninstall::DeletePrinterThroughPrintUi(printer);
    PostProgress(20);
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (whole && printer[0] && OpenPrinterW(printer, &handle, &defaults)) {
        DeletePrinter(handle);
        ClosePrinter(handle);
    }
    PostProgress(50);
    Sleep(200);
    MarkDevicesOfModels(80);
    if (listedPrinterCount == 1 && uninstall::IsMultifunctionModel()) DeleteFlaggedDevices(driver);
    PostProgress(80);
    Sleep(200);
    PostProgress(100);
    Sleep(200);
}

void CDlg_UinstallDoing::UninstallWholeModel() {
    PostProgress(5);
    UninstallModel();
    PostProgress(80);
    CleanUpModelEntries();
    Sleep(2000);
    DeleteUiDataFiles();
    DeleteFaxDataFiles();
    Sleep(2000);
    MarkModelDevicesForReinstall();
    PostProgress(100);
    Sleep(200);
}
