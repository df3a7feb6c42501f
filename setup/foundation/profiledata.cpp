// The product's data folder in every user profile of the machine.
//
// A profile's folder is one level below the profiles folder, the folder
// ProfileList names as ProfilesDirectory (the current user's
// application-data folder up to its second backslash when it names none):
// a ProfileImagePath elsewhere (the drive root, the Windows folder, the
// profiles folder itself, Program Files) is no profile whose data the
// product may delete. The layout of the application-data folder inside a
// profile follows the current user's: "AppData\Roaming" when that folder
// is called "Roaming", else the older "Application Data".
#include <windows.h>
#include <shlobj.h>

#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/restart.h"

#include <vector>

namespace {

// The profiles folder, or false.
bool ProfilesFolder(HKEY list, const CString& currentAppData, CString& folder) {
    if (foundation::ReadProfileListPath(list, u"ProfilesDirectory", folder)) return true;
    const int first = currentAppData.Find(u'\\');
    const int second = first < 0 ? -1 : currentAppData.Find(u'\\', first + 1);
    return second > 0 && foundation::NormalizeAbsolutePath(currentAppData.Left(second + 1), folder) &&
           folder.GetLength() > 3;
}

// The profile folder of one ProfileList entry: its ProfileImagePath when
// that is a folder directly in the profiles folder; else false.
bool ProfileFolder(HKEY list, const CString& sid, const CString& profiles, CString& folder) {
    HKEY profile = nullptr;
    if (RegOpenKeyExW(list, sid, 0, KEY_READ, &profile) != ERROR_SUCCESS) return false;
    const bool read = foundation::ReadProfileListPath(profile, u"ProfileImagePath", folder);
    RegCloseKey(profile);
    return read && folder.ReverseFind(u'\\') == profiles.GetLength() && foundation::IsInsideFolder(folder, profiles);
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
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, foundation::kProfileListKey, 0, KEY_READ, &list) != ERROR_SUCCESS) return;
    CString profilesFolder;
    if (!ProfilesFolder(list, current, profilesFolder)) {
        RegCloseKey(list);
        return;
    }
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
        if (ProfileFolder(list, sid, profilesFolder, folder)) profiles.push_back(folder);
    }
    RegCloseKey(list);

    for (const CString& profile : profiles) {
        const CString dataRoot = foundation::JoinPath(profile, layout);
        const CString folder = foundation::JoinPath(dataRoot, levels);
        DeleteDirectoryTree(folder);
        RemoveEmptyDirectory(folder, dataRoot);
    }
}
