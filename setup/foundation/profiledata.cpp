// The product's data folder in every user profile of the machine.
//
// A profile's folder is its ProfileImagePath: the profiles root taken from
// the current user's application-data folder would name the wrong folder,
// or none, when that folder is redirected or on a network share, or when a
// profile lies elsewhere. The layout of the application-data folder inside
// a profile follows the current user's: "AppData\Roaming" when that folder
// is called "Roaming", else the older "Application Data".
#include <windows.h>
#include <shlobj.h>

#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/restart.h"

#include <vector>

namespace {

constexpr WCHAR kProfileList[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// The profile folder of one ProfileList entry, or false.
bool ProfileFolder(HKEY list, const CString& sid, CString& folder) {
    HKEY profile = nullptr;
    if (RegOpenKeyExW(list, sid, 0, KEY_READ, &profile) != ERROR_SUCCESS) return false;
    WCHAR image[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH * sizeof(WCHAR), type = 0;
    const LSTATUS status =
        RegQueryValueExW(profile, u"ProfileImagePath", nullptr, &type, reinterpret_cast<LPBYTE>(image), &size);
    RegCloseKey(profile);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    image[size / sizeof(WCHAR)] = 0;
    WCHAR expanded[MAX_PATH];
    const DWORD length = ExpandEnvironmentStringsW(image, expanded, MAX_PATH);
    return length > 0 && length <= MAX_PATH && foundation::NormalizeAbsolutePath(expanded, folder);
}

}  // namespace

void DeleteUserProfileData() {
    CString levels;
    if (!foundation::GetProductFolderPath(levels)) return;

    WCHAR appData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
    const CString current(appData);
    const bool roaming = current.Mid(current.ReverseFind(u'\\') + 1) == u"Roaming";
    const LPCWSTR layout = roaming ? u"AppData\\Roaming" : u"Application Data";

    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ, &list) != ERROR_SUCCESS) return;
    std::vector<CString> sids;
    WCHAR name[512];
    for (DWORD index = 0;; ++index) {
        DWORD length = 512;
        const LSTATUS status = RegEnumKeyExW(list, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_SUCCESS) sids.emplace_back(name);
    }
    std::vector<CString> profiles;
    for (const CString& sid : sids) {
        if (sid == u"S-1-5-18" || sid == u"S-1-5-19" || sid == u"S-1-5-20") continue;
        CString folder;
        if (ProfileFolder(list, sid, folder)) profiles.push_back(folder);
    }
    RegCloseKey(list);

    for (const CString& profile : profiles) {
        const CString dataRoot = foundation::JoinPath(profile, layout);
        const CString folder = foundation::JoinPath(dataRoot, levels);
        DeleteDirectoryTree(folder);
        RemoveEmptyDirectory(folder, dataRoot);
    }
}
