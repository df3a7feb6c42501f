// The product's own keys: its software key, the uninstall entry, the driver
// package version of the current user, and the removal of the product's key
// below a base key.
#include <windows.h>
#include <shlobj.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/systemops.h"
#include "setup/foundation/textcopy.h"

#include <vector>

namespace {

// Opening a key to write a value: read, set value and create sub-key.
constexpr REGSAM kWriteAccess = 0x2001F;
// Creating a key: read.
constexpr REGSAM kCreateAccess = 0x20019;

// The uninstall entry goes directly below this key, named after the display name.
constexpr WCHAR kUninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The maker's key under the current user; each driver package version key is made directly below
// it.
constexpr WCHAR kMakerKey[] = u"Software\\Vembrick";

// Creates the key or opens it if it already exists, then closes it at once: only its existence
// matters here, since every value is written later through WriteString's own open.
bool CreateKey(HKEY root, const CString& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, kCreateAccess, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// One REG_SZ value, with its own open, set and close.
bool WriteString(HKEY root, const CString& path, LPCWSTR name, LPCWSTR value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, kWriteAccess, &key) != ERROR_SUCCESS) return false;
    // A null value is written as an empty string, not skipped.
    const LPCWSTR text = value ? value : u"";
    // The size is in bytes and counts the terminating null: "ab" gives (2 + 1) * 2 = 6.
    const DWORD size = DWORD((lstrlenW(text) + 1) * sizeof(WCHAR));
    const LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

CString FolderPath(int csidl) {
    WCHAR path[MAX_PATH] = {};
    // The buffer starts zero-filled and the result is not checked, so a folder that cannot be
    // found comes back as the empty string.
    SHGetFolderPathW(nullptr, csidl, nullptr, 0, path);
    return path;
}

}  // namespace

// Returns 0 when every key and value is written and 3 at the first failure; values written before
// that failure stay in place.
int WriteProductRegistryInfo(LPCWSTR driverName, LPCWSTR language, LPCWSTR suffix, LPCWSTR ipText,
                             LPCWSTR ipTimeText) {
    // The name must be one key name and at most 502 characters, so that "Software\" (9 characters)
    // plus the name stays within 511.
    if (!foundation::IsSingleKeyName(driverName) || lstrlenW(driverName) > 511 - 9) return 3;
    WCHAR type[260] = {};
    GetXmlValueByKey(u"/SERTUP_INFO/KEYTYPE/Typename", driverName, type);
    const CString key = CString(u"Software\\") + driverName;
    const CString programFiles = FolderPath(CSIDL_PROGRAM_FILES);
    if (!CreateKey(HKEY_LOCAL_MACHINE, key)) return 3;

    // The Printer and Scanner values sit on the product key itself, beside the subkeys of the same
    // names; each holds the Program Files folder.
    if (!WriteString(HKEY_LOCAL_MACHINE, key, u"Language", language) ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"Suffix", suffix) ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"IP", ipText) ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"IP TIME", ipTimeText) ||
        !CreateKey(HKEY_LOCAL_MACHINE, key + u"\\Printer") ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"Printer", programFiles) ||
        !CreateKey(HKEY_LOCAL_MACHINE, key + u"\\Scanner") ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"Scanner", programFiles))
        return 3;

    // On 64-bit Windows a reduced copy goes to the view 32-bit programs see: no IP values and no
    // subkeys.
    if (Is64BitWindows()) {
        const CString wow = CString(u"SOFTWARE\\Wow6432Node\\") + driverName;
        if (!CreateKey(HKEY_LOCAL_MACHINE, wow) || !WriteString(HKEY_LOCAL_MACHINE, wow, u"Language", language) ||
            !WriteString(HKEY_LOCAL_MACHINE, wow, u"Suffix", suffix) ||
            !WriteString(HKEY_LOCAL_MACHINE, wow, u"Printer", programFiles) ||
            !WriteString(HKEY_LOCAL_MACHINE, wow, u"Scanner", programFiles) ||
            !WriteString(HKEY_LOCAL_MACHINE, wow, u"Scantool", programFiles))
            return 3;
    }

    // The Scantool subkey and value, and Type, on the native key come only after the copy
    // succeeds.
    if (!CreateKey(HKEY_LOCAL_MACHINE, key + u"\\Scantool") ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"Scantool", programFiles) ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"Type", type))
        return 3;

    WCHAR statusMonitor[260];
    // The roaming application-data folder, created if missing, with "\Korvan" appended, copied
    // into a 260-character buffer.
    foundation::CopyCut(statusMonitor, 260, FolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE) + u"\\Korvan");
    return WriteString(HKEY_LOCAL_MACHINE, key, u"StatusMonitor", statusMonitor) ? 0 : 3;
}

int RegisterUninstallEntry(LPCWSTR displayName, LPCWSTR) {
    // The display name must be a single key name, so the entry lands directly below the uninstall
    // key and nowhere deeper.
    if (!foundation::IsSingleKeyName(displayName)) return 3;
    WCHAR uisExe[1024] = {}, iconName[1024] = {}, uisName[1024] = {}, system[MAX_PATH] = {};
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/uisexe", uisExe);
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/iconname", iconName);
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/uisname", uisName);
    GetSystemDirectoryW(system, MAX_PATH);

    const CString key = CString(kUninstallKey) + u"\\" + displayName;
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, kWriteAccess, nullptr, &created, nullptr) !=
        ERROR_SUCCESS)
        return 3;
    RegCloseKey(created);

    // The display name is copied into a 512-character buffer before it is written.
    WCHAR name[512];
    foundation::CopyCut(name, 512, displayName);
    if (!WriteString(HKEY_LOCAL_MACHINE, key, u"DisplayName", name) ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"DisplayIcon", foundation::JoinPath(system, iconName)) ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"URLInfoAbout", u"") ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"DisplayVersion", u"1.0.0.1") ||
        !WriteString(HKEY_LOCAL_MACHINE, key, u"Publisher", u""))
        return 3;

    // The uninstall program as installation copies it: the program folder
    // and the name the file has in the install source folder.
    CString levels, folder;
    // The uninstaller's folder is the system folder, then the product levels, then uisName as one
    // level: "C:\Windows\system32" + "Korvan\T4x" + "\Uninst" gives
    // "C:\Windows\system32\Korvan\T4x\Uninst".
    if (!foundation::GetProductFolderPath(levels) || !foundation::IsSingleLevelName(uisName, &folder)) return 3;
    CFileFind finder;
    // The file must exist in the install source folder; its real name is taken from there.
    // FindNextFile must run before GetFileName can report it.
    if (!finder.FindFile(foundation::JoinPath(InstallSourceFolder, foundation::WithSystemBit(uisExe)))) return 3;
    finder.FindNextFile();
    CString command;
    // Quoted so that a path with blanks stays one command.
    command.Format(u"\"%s\"",
                   foundation::JoinPath(foundation::JoinPath(foundation::JoinPath(system, levels), folder),
                                        finder.GetFileName())
                       .GetString());
    return WriteString(HKEY_LOCAL_MACHINE, key, u"UninstallString", command) ? 0 : 3;
}

int WriteDriverPackageVersion(LPCWSTR keyName) {
    WCHAR version[1024] = {};
    GetXmlNodeText(u"/SERTUP_INFO/DrvPackageVer", version);
    // An empty version writes nothing. The key name is capped at 493 characters, because the
    // maker's key and its backslash take 18 of the 511.
    if (!version[0] || !foundation::IsSingleKeyName(keyName) || lstrlenW(keyName) > 511 - 18) return 3;
    const CString key = CString(kMakerKey) + u"\\" + keyName;
    if (!CreateKey(HKEY_CURRENT_USER, key)) return 3;
    return WriteString(HKEY_CURRENT_USER, key, u"CurrentVersion", version) ? 0 : 3;
}

// Returns 0 whether or not the key existed or was deleted; 3 only for a bad name or a maker key
// that cannot be opened.
int DeleteDriverPackageVersion(LPCWSTR keyName) {
    // An empty name would delete the maker's key itself.
    if (!foundation::IsSingleKeyName(keyName)) return 3;
    HKEY maker = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kMakerKey, 0, kWriteAccess, &maker) != ERROR_SUCCESS) return 3;
    RegDeleteKeyW(maker, keyName);
    RegCloseKey(maker);
    return 0;
}

int DeleteProductRegistryKeys(LPCWSTR baseKeyPath) {
    std::vector<CString> levels;
    // At least two levels are needed, the maker's and the product's, so only the product's level
    // is deleted and the maker's key, shared with other products, stays.
    if (!baseKeyPath || !*baseKeyPath || !foundation::GetProductFolderLevels(levels) || levels.size() < 2) return 3;
    const CString productKey = foundation::JoinPath(baseKeyPath, levels[0]);
    // The key path, base key plus maker's level, is held to 127 characters.
    if (productKey.GetLength() > 127) return 3;

    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, productKey, 0, kWriteAccess, &key) != ERROR_SUCCESS) return 3;
    // RegDeleteKeyW removes only a key without subkeys, so a product key that still has subkeys
    // stays.
    RegDeleteKeyW(key, levels[1]);
    RegCloseKey(key);

    // When the maker's key still opens, the work ends there; only when it does not is the maker's
    // level below Wow6432Node deleted.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, productKey, 0, kWriteAccess, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        return 0;
    }
    HKEY base = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node", 0, kWriteAccess, &base) != ERROR_SUCCESS) return 3;
    RegDeleteKeyW(base, levels[0]);
    RegCloseKey(base);
    return 0;
}
