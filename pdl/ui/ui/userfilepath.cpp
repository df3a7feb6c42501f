/*
 * Builds the full path of a per-user driver file by putting the driver's base name before `name`
 * and placing the result in a folder under the roaming application-data folder, creating that
 * folder as it goes.
 */
#include "ui/ui/userfilepath.h"

#include <shlobj.h>

#include <string>

#include "ui/ui/resdll.h"

BOOL GetUserDriverFilePath(LPCWSTR name, LPWSTR buffer, BOOL bareNameWithoutAppData) {
    if (!buffer) return FALSE;
    buffer[0] = 0;
    if (!name) return FALSE;
    WCHAR prefix[UI_PATH_CHARS];
    if (!GetDriverBaseName(prefix) || !prefix[0]) return FALSE;
    // This "<prefix><name>" string is also the bare name returned when the application-data folder
    // is missing and the caller allows it.
    std::u16string path = std::u16string(prefix) + name;
    WCHAR appData[MAX_PATH];
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData))) {
        std::u16string folder = std::u16string(appData) + u"\\Printer";
        // A failure here, as when the folder already exists, is ignored; only the final length
        // check can reject the path.
        CreateDirectoryW(folder.c_str(), nullptr);
        folder += u"\\" + std::u16string(prefix);
        CreateDirectoryW(folder.c_str(), nullptr);
        path = folder + u"\\" + path;
    } else if (!bareNameWithoutAppData) {
        return FALSE;
    }
    // The check comes before the copy, so an overlong path fails with the buffer left empty
    // instead of being cut short.
    if (path.size() >= MAX_PATH) return FALSE;
    lstrcpynW(buffer, path.c_str(), MAX_PATH);
    return TRUE;
}
