// The desktop shortcut of the scan application for a model.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/shortcuts.h"

namespace {

// The user's desktop folder, through the shell's item list of it.
bool DesktopFolder(CString& folder) {
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator))) return false;
    LPITEMIDLIST items = nullptr;
    WCHAR path[MAX_PATH] = {};
    bool found = false;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &items))) {
        found = SHGetPathFromIDListW(items, path) != FALSE;
        allocator->Free(items);
    }
    allocator->Release();
    folder = path;
    return found;
}

bool SaveShortcut(const CString& linkPath, const CString& target, const CString& arguments, const CString& folder) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    link->SetArguments(arguments);
    link->SetPath(target);
    link->SetWorkingDirectory(folder);
    IPersistFile* file = nullptr;
    bool saved = false;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        saved = SUCCEEDED(file->Save(linkPath, TRUE));
        file->Release();
    }
    link->Release();
    return saved;
}

}  // namespace

bool CreateShortcut(CString prefix, CString appFolder, LPCWSTR modelKey) {
    // The shortcut's name must stay one file on the desktop.
    const CString name = prefix + u" " + (modelKey ? modelKey : u"") + u".lnk";
    if (!modelKey || !foundation::IsSingleLevelName(name) || name[0] == u'\\' || name[name.GetLength() - 1] == u'\\')
        return false;
    if (FAILED(CoInitialize(nullptr))) return false;
    WCHAR appExe[260] = {};
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/appexe", appExe);
    CString desktop;
    bool saved = false;
    if (DesktopFolder(desktop)) {
        saved = SaveShortcut(foundation::JoinPath(desktop, name), appFolder + foundation::LastPathPart(appExe),
                             CString(u"\"") + modelKey + u"\"", appFolder);
    }
    CoUninitialize();
    return saved;
}
