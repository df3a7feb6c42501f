// The uninstall wizard's progress page and the work its worker thread does:
// removing one printer (RemovePrinterByName), or the whole driver package
// (UninstallWholeModel: the engine UninstallModel, then the registry and
// folder clean-up). The worker reports only by posting
// WM_UNINSTALL_PROGRESS to the page's window; no step stops it, and every
// failure is passed over.
//
// Every step that deletes asks the foundation's guards first: the
// product's folders are built from its folder levels (GetProductFolderPath)
// joined with exactly one backslash, each removal of empty folders stops at
// the folder the product lies in, texts of the description that name files,
// keys or models must be plain single names, and nothing is reached through
// a junction or symbolic link.
#pragma once
#include <windows.h>
#include <afxcmn.h>
#include <afxwin.h>
#include <difxapi.h>

#include <vector>

#include "setup/uninstall/modellist.h"

// Posted by the worker to the progress page: wParam kUninstallProgressPosition
// with the percentage (0..100) in lParam, or kUninstallProgressDone with 0
// once the worker has ended.
constexpr UINT WM_UNINSTALL_PROGRESS = 0x847;
constexpr WPARAM kUninstallProgressPosition = 0x121;
constexpr WPARAM kUninstallProgressDone = 0x212;

// The uninstall main dialog, the page's host.
class CDlg_UnistallMainManage;

class CDlg_UinstallDoing : public CDialog {
public:
    enum { IDD = 136 };

    // The page of `host`, working on the host's model list (fixed before the
    // page is made).
    CDlg_UinstallDoing(CDlg_UnistallMainManage* host, const std::vector<UninstallModelEntry>& models);

    // The two roads of the worker.
    void RemovePrinterByName(LPCWSTR printerName, int listedPrinterCount, LPCWSTR driverName);
    void UninstallWholeModel();

    // The whole-package engine and its steps.
    int UninstallModel();
    void UninstallDriverPackage();
    void UninstallFaxDriverPackage();
    void UninstallScannerDriverPackage();
    void MarkModelDevicesForReinstall();

    // The registry and folder clean-up.
    void DeleteDriverVersionKeys();
    void DeletePrinterKeys(HKEY root, LPCWSTR keyPath);
    int DeleteRunValue();
    bool DeleteStartUpRunValues();
    void CleanUpModelEntries();
    int DeleteModelSoftwareKeys(LPCWSTR modelName);
    int DeleteStartMenuFolder(LPCWSTR modelKey);
    int DeleteModelSoftwareKey(LPCWSTR modelName);
    void RemoveEmptyProgramFolders();

    const WCHAR* StartMenuPath() const { return m_szStartMenuPath; }

protected:
    // Members in the order of the page.
    HANDLE m_hWorkerThread = nullptr;
    CDlg_UnistallMainManage* m_pHost;
    CProgressCtrl m_progress;  // control 1027
    std::vector<UninstallModelEntry> m_modelList;
    // The Common Programs folder on the Windows drive, written by
    // DeleteStartMenuFolder and read by RemoveEmptyProgramFolders.
    WCHAR m_szStartMenuPath[1024] = {};
    // Bound from the driver-package library only while it is loaded.
    DriverPackageGetPathW_t m_pfnDriverPackageGetPathW = nullptr;
    DriverPackageUninstallW_t m_pfnDriverPackageUninstallW = nullptr;
    CBrush m_whiteBrush;

private:
    // Posts one progress position to the page.
    void PostProgress(int percent);
    // Sets the reinstall mark on the devices of every model of the list,
    // sleeping `pause` ms after each model.
    void MarkDevicesOfModels(DWORD pause);
    // The common part of the three driver-store removals.
    struct PackageTexts;
    void UninstallPackages(const std::vector<CString>& infTexts, const PackageTexts& texts, DWORD pauseAfterEach);
};

// Results of the foundation's style, for the steps that have them.
// HKCU "Software" followed by the first Dir level: 0 when the deletion was
// attempted, 3 when the key does not open or the level is not one name.
int DeleteUserSoftwareKey();
// The program files of the Program/Dst groups, and the settings files of the
// driver user interfaces in the user's application data.
void DeleteProgramFiles();
BOOL DeleteUiDataFiles();
BOOL DeleteFaxDataFiles();
