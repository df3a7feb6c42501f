// The spooler's keys of the package's drivers and printers that the
// spooler left, the user's key of the maker's folder and the start-up
// values of the package's programs. A walk that deletes keys reads the
// names first and then deletes by name, so that a deletion never moves the
// next name out of its reach, and a key that cannot go is passed once.
#include <windows.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/subkeys.h"
#include "setup/uninstall/uninstalldoing.h"
#include "setup/uninstall/uninstallsteps.h"

namespace {

// Opening a key to change it: read and write.
constexpr REGSAM kChangeAccess = 0x2001F;
constexpr WCHAR kVersion3Key[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";
constexpr WCHAR kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool HasSubkeys(HKEY key) {
    DWORD subkeys = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) != ERROR_SUCCESS ||
           subkeys != 0;
}

// A REG_SZ value read whole; false when it is missing or of another type.
bool ReadWholeString(HKEY key, LPCWSTR name, CString& text) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
    std::vector<WCHAR> buffer(size / sizeof(WCHAR) + 1, 0);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    buffer[size / sizeof(WCHAR)] = 0;
    text = buffer.data();
    return true;
}

// Deletes the value `name` of the machine's Run key (the 64-bit view, where
// installation writes it); true when it went. `opened` tells whether the
// key opened.
bool DeleteRunKeyValue(LPCWSTR name, bool* opened = nullptr) {
    HKEY run = nullptr;
    const bool open =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, kChangeAccess | KEY_WOW64_64KEY, &run) == ERROR_SUCCESS;
    if (opened) *opened = open;
    if (!open) return false;
    const bool deleted = RegDeleteValueW(run, name) == ERROR_SUCCESS;
    RegCloseKey(run);
    return deleted;
}

}  // namespace

void CDlg_UinstallDoing::DeleteDriverVersionKeys() {
    HKEY drivers = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVersion3Key, 0, kChangeAccess, &drivers) != ERROR_SUCCESS) return;
    // Only a driver of the package's own name: another maker's driver whose
    // name holds a model's name or key is not the package's.
    for (const CString& name : foundation::SubkeyNames(drivers)) {
        if (!uninstall::IsModelName(m_modelList, name, true)) continue;
        HKEY driver = nullptr;
        if (RegOpenKeyExW(drivers, name, 0, kChangeAccess, &driver) != ERROR_SUCCESS) continue;
        const bool leaf = !HasSubkeys(driver);
        RegCloseKey(driver);
        if (leaf) RegDeleteKeyW(drivers, name);
    }
    RegCloseKey(drivers);
}

void CDlg_UinstallDoing::DeletePrinterKeys(HKEY root, LPCWSTR keyPath) {
    if (!keyPath || !*keyPath) return;
    HKEY printers = nullptr;
    if (RegOpenKeyExW(root, keyPath, 0, kChangeAccess, &printers) != ERROR_SUCCESS) return;
    // A printer of the package is one whose driver is a model's; its name is
    // the user's and may be anything.
    for (const CString& name : foundation::SubkeyNames(printers)) {
        HKEY printer = nullptr;
        if (RegOpenKeyExW(printers, name, 0, KEY_READ, &printer) != ERROR_SUCCESS) continue;
        CString driver;
        const bool read = ReadWholeString(printer, u"Printer Driver", driver);
        RegCloseKey(printer);
        if (read && uninstall::IsModelName(m_modelList, driver, true))
            DeleteRegistryTreeEx(root, foundation::JoinPath(keyPath, name));
    }
    RegCloseKey(printers);
}

int DeleteUserSoftwareKey() {
    CString level;
    if (!uninstall::FirstFolderLevel(level)) return 3;
    HKEY software = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, kChangeAccess, &software) != ERROR_SUCCESS) return 3;
    RegDeleteKeyW(software, level);
    RegCloseKey(software);
    return 0;
}

int CDlg_UinstallDoing::DeleteRunValue() {
    WCHAR name[1024] = {};
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/monitorkey", name);
    if (!name[0]) return 3;
    bool opened = false;
    DeleteRunKeyValue(name, &opened);
    return opened ? 0 : 3;
}

bool CDlg_UinstallDoing::DeleteStartUpRunValues() {
    std::vector<XmlNodeText> processes;
    SelectXmlValues(u"/SERTUP_INFO/StartUp/Process", "Param", processes);
    bool deleted = false;
    for (const XmlNodeText& process : processes)
        if (process.attributeValue[0]) deleted = DeleteRunKeyValue(process.attributeValue);
    return deleted;
}
