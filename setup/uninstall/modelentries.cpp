// CleanUpModelEntries: what is left of each model once its printers,
// drivers and files are gone: the uninstaller's folder below the system
// folder, the model's software keys, its Start-menu folder, its driver
// package version and uninstall entry, the scanner class keys of a
// multifunction model; then the device tree is looked at again, the empty
// program folders go and the user's key of the maker's folder.
//
// A model name or key becomes a key or folder name below a shared one
// ("Software", the Uninstall key, the maker's Start-menu folder): an empty
// one, one of several levels or one that may have been cut is passed over,
// as it would name the shared key or folder itself or another one.
#include <windows.h>
#include <cfgmgr32.h>
#include <shlwapi.h>
#include <strsafe.h>

#include <iterator>

#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/restart.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/shortcuts.h"
#include "setup/foundation/systemops.h"
#include "setup/foundation/textcopy.h"
#include "setup/uninstall/uninstalldoing.h"
#include "setup/uninstall/uninstallsteps.h"

namespace {

constexpr REGSAM kKeyAccess = 0x2001F;
constexpr WCHAR kUninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// "Software\" and the model name: at most 127 characters in all.
constexpr int kLongestSoftwareKey = 127;

// A model name that names one key below "Software", whole.
bool IsModelKeyName(LPCWSTR modelName) {
    return foundation::IsSingleKeyName(modelName) &&
           lstrlenW(u"Software\\") + lstrlenW(modelName) <= kLongestSoftwareKey &&
           lstrlenW(modelName) < kUninstallModelTextLimit;
}

// A model key that names one folder or key below a shared one.
bool IsModelKeyText(LPCWSTR key) {
    return foundation::IsSingleKeyName(key) && foundation::IsPlainFileName(key) &&
           lstrlenW(key) < kUninstallModelTextLimit;
}

void DeleteSubkey(HKEY parent, LPCWSTR base, LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, base, 0, kKeyAccess, &key) != ERROR_SUCCESS) return;
    RegDeleteKeyW(key, name);
    RegCloseKey(key);
}

}  // namespace

int CDlg_UinstallDoing::DeleteModelSoftwareKeys(LPCWSTR modelName) {
    if (!IsModelKeyName(modelName)) return 3;
    // Installation writes the model's key in the 32-bit view on every
    // 64-bit Windows.
    if (Is64BitWindows()) DeleteSubkey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node", modelName);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, CString(u"Software\\") + modelName, 0, kKeyAccess, &key) != ERROR_SUCCESS)
        return 3;
    for (LPCWSTR part : {u"Printer", u"Scanner", u"Scantool"}) {
        RegDeleteKeyW(key, part);
        RegDeleteValueW(key, part);
    }
    RegCloseKey(key);
    return 0;
}

int CDlg_UinstallDoing::DeleteStartMenuFolder(LPCWSTR modelKey) {
    // The folder on the Windows drive.
    CString commonPrograms;
    if (!foundation::CommonProgramsFolder(commonPrograms) || commonPrograms.IsEmpty()) return 1;
    if (commonPrograms.GetLength() >= int(std::size(m_szStartMenuPath))) return 1;
    foundation::CopyCut(m_szStartMenuPath, std::size(m_szStartMenuPath), commonPrograms);
    CString level;
    if (!uninstall::FirstFolderLevel(level) || !IsModelKeyText(modelKey)) return 1;
    DeleteDirectoryTree(foundation::JoinPath(foundation::JoinPath(commonPrograms, level), modelKey));
    return 1;
}

int CDlg_UinstallDoing::DeleteModelSoftwareKey(LPCWSTR modelName) {
    if (!IsModelKeyName(modelName)) return 3;
    HKEY printer = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, CString(u"Software\\") + modelName + u"\\Printer", 0, kKeyAccess,
                      &printer) == ERROR_SUCCESS) {
        RegCloseKey(printer);
        return 3;
    }
    DeleteSubkey(HKEY_LOCAL_MACHINE, u"Software", modelName);
    return 0;
}

void CDlg_UinstallDoing::RemoveEmptyProgramFolders() {
    CString level;
    if (!uninstall::FirstFolderLevel(level)) return;
    WCHAR windows[1024] = {}, system[1024] = {};
    GetWindowsDirectoryW(windows, 1024);
    GetSystemDirectoryW(system, 1024);
    for (const CString& base : {CString(m_szStartMenuPath), CString(windows), CString(system)}) {
        if (base.IsEmpty()) continue;
        const CString folder = foundation::JoinPath(base, level);
        if (PathIsDirectoryEmptyW(folder)) RemoveEmptyDirectory(folder, base);
    }
}

void CDlg_UinstallDoing::CleanUpModelEntries() {
    WCHAR system[1024] = {};
    GetSystemDirectoryW(system, 1024);
    uninstall::DeleteProductFolder(system);

    const bool multifunction = uninstall::IsMultifunctionModel();
    for (const UninstallModelEntry& entry : m_modelList) {
        DeleteModelSoftwareKeys(entry.modelName);
        WCHAR line[1024];
        StringCchPrintfW(line, 1024, u"***Delete %s returun is %d***", entry.modelName, int(GetLastError()));
        OutputDebugStringW(line);
        DeleteStartMenuFolder(entry.key);
        DeleteModelSoftwareKey(entry.modelName);
        DeleteDriverPackageVersion(entry.key);
        if (IsModelKeyText(entry.key)) DeleteSubkey(HKEY_LOCAL_MACHINE, kUninstallKey, entry.key);
        if (multifunction && IsModelKeyText(entry.key)) {
            for (LPCWSTR set : {u"ControlSet001", u"ControlSet002", u"CurrentControlSet"}) {
                CString classKey;
                classKey.Format(u"SYSTEM\\%s\\Control\\Class\\{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}", set);
                DeleteScannerClassKeys(classKey, entry.key);
            }
        }
    }
    DEVINST root = 0;
    if (CM_Locate_DevNodeW(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL) == CR_SUCCESS) CM_Reenumerate_DevNode(root, 0);
    Sleep(3000);
    RemoveEmptyProgramFolders();
    DeleteUserSoftwareKey();
}
