// The model's folder of the Start menu's common programs and its shortcuts,
// written through the shell's link object.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <shlwapi.h>
#include <winspool.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/resstrings.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/shortcuts.h"
#include "setup/res/resource.h"

#include <memory>
#include <vector>

namespace {

// Read by CommonProgramsFolder for its "Common Programs" value, the all-users Start menu programs
// folder.
constexpr WCHAR kShellFolders[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// One shortcut: where it is saved and what it starts.
struct Shortcut {
    // Overwritten by the write lambda with the model folder and the loaded name; only the scan-app
    // shortcut sets it itself, with ".lnk" added.
    CString linkPath;
    CString target;
    CString arguments;     // none when empty
    CString description;   // none when empty
    int showCommand = -1;  // none when negative
};

// No means the link object was made but its file could not be saved. NoLinkObject means the shell
// link or its IPersistFile could not be had. Callers abort the whole run with 3 only on
// NoLinkObject; a failed save only clears allSaved.
enum class Saved { Yes, No, NoLinkObject };

// Sets only the optional parts that are present, then saves through IPersistFile. Both interfaces
// are released on every path. CoCreateInstance needs COM initialised on the thread, which
// CreateProgramShortcuts does before its first save.
Saved Save(const Shortcut& shortcut) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return Saved::NoLinkObject;
    if (!shortcut.arguments.IsEmpty()) link->SetArguments(shortcut.arguments);
    link->SetPath(shortcut.target);
    if (!shortcut.description.IsEmpty()) link->SetDescription(shortcut.description);
    if (shortcut.showCommand >= 0) link->SetShowCmd(shortcut.showCommand);
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        link->Release();
        return Saved::NoLinkObject;
    }
    const HRESULT saved = file->Save(shortcut.linkPath, TRUE);
    file->Release();
    link->Release();
    return SUCCEEDED(saved) ? Saved::Yes : Saved::No;
}


// The file that a search for the pattern finds, by its name on disk; empty
// when none.
CString FoundName(const CString& pattern) {
    CFileFind finder;
    // The pattern may hold wildcards. FindNextFile must run before GetFileName can name the first
    // match, and only the file name comes back, not its folder.
    if (!finder.FindFile(pattern)) return CString();
    finder.FindNextFile();
    return finder.GetFileName();
}

// The folder of the package's tools: the base and the product's levels,
// each made when missing.
CString ToolsFolder(const CString& toolsBase, const std::vector<CString>& levels) {
    // Each level is joined and created in turn. A failed CreateDirectoryW is not checked, so the
    // joined path is returned either way.
    CString folder = toolsBase;
    for (const CString& level : levels) {
        folder = foundation::JoinPath(folder, level);
        if (!PathFileExistsW(folder)) {
            CreateDirectoryW(folder, nullptr);
            SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
        }
    }
    return folder;
}

CString LoadText(UINT id) {
    WCHAR text[1024] = {};
    // The buffer starts zeroed and LoadResString leaves it untouched when the string is missing,
    // so a missing string gives an empty text.
    LoadResString(1, id, u"", text);
    return text;
}

}  // namespace

// Writes help, uninstaller, one Wi-Fi tool per matching model, push-scan, then scan-app shortcuts,
// in that order. Answers 3 on a refused name or an abort, and shortcuts already written stay.
// Answers 0 only when every shortcut was saved.
int CreateProgramShortcuts(LPCWSTR modelKey, LPCWSTR toolsBase, LPCWSTR language) {
    WCHAR uisName[260] = {}, uisExe[260] = {}, wifiExe[260] = {}, callInfo[1024] = {}, pushExe[260] = {},
          appExe[260] = {}, helpFile[1024] = {};
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/uisname", uisName);
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/uisexe", uisExe);
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/wifiexe", wifiExe);
    GetXmlNodeText(u"/SERTUP_INFO/CALLWIFI/CallInfo", callInfo);
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/pushexe", pushExe);
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/appexe", appExe);
    std::vector<XmlNodeText> models;
    GetXmlChildValues(u"/SERTUP_INFO/MODEL/Model_Info", "type", models);
    if (language) GetXmlValueByKey(u"/SERTUP_INFO/PRTCHMFILE/source_chm", language, helpFile);

    // Texts that would put the shortcuts or the program outside the
    // product's folders write nothing.
    std::vector<CString> levels;
    CString programName, model;
    if (!foundation::GetProductFolderLevels(levels) || !foundation::IsSingleLevelName(uisName, &programName) ||
        !foundation::IsSingleLevelName(modelKey, &model))
        return 3;
    // Must come before the first Save; the early returns below leave COM initialised.
    CoInitialize(nullptr);

    CString base;
    if (!foundation::CommonProgramsFolder(base)) return 3;
    CString modelFolder = foundation::JoinPath(base, levels[0]);
    if (!PathFileExistsW(modelFolder)) CreateDirectoryW(modelFolder, nullptr);
    modelFolder = foundation::JoinPath(modelFolder, model);
    if (!PathFileExistsW(modelFolder)) CreateDirectoryW(modelFolder, nullptr);

    bool allSaved = true;
    // A shortcut whose name the string table lacks is left out.
    auto write = [&](UINT nameId, Shortcut shortcut) {
        const CString name = LoadText(nameId);
        if (name.IsEmpty()) {
            allSaved = false;
            return true;
        }
        shortcut.linkPath = foundation::JoinPath(modelFolder, name);
        const Saved saved = Save(shortcut);
        if (saved == Saved::No) allSaved = false;
        return saved != Saved::NoLinkObject;
    };

    // The help file, installed into the printer-driver folder.
    WCHAR driverFolder[MAX_PATH] = {};
    DWORD needed = 0;
    // The result is not checked; on failure the zeroed buffer leaves driverFolder empty.
    GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(driverFolder), sizeof(driverFolder),
                               &needed);
    const CString helpName = helpFile[0] ? FoundName(foundation::JoinPath(InstallSourceFolder, helpFile)) : CString();
    Shortcut help;
    // With the driver folder "...\drivers\x64" and a found "guide.chm", the target is
    // "...\drivers\x64\3\guide.chm". With no help file found, the shortcut points at the driver
    // folder itself.
    help.target = helpName.IsEmpty() ? CString(driverFolder)
                                     : foundation::JoinPath(foundation::JoinPath(driverFolder, u"3"), helpName);
    help.description = LoadText(IDS_LINK_HELP_DESCRIPTION);
    help.showCommand = SW_SHOW;
    if (!write(IDS_LINK_HELP, help)) return 3;

    // The uninstaller, in the installed program folder.
    WCHAR system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    CString programFolder = system;
    for (const CString& level : levels) programFolder = foundation::JoinPath(programFolder, level);
    // The trailing backslash lets the found uninstaller name be appended directly. When nothing is
    // found, the target is the program folder ending in a backslash.
    programFolder = foundation::JoinPath(programFolder, programName) + u"\\";
    Shortcut uninstaller;
    uninstaller.target =
        programFolder + FoundName(foundation::JoinPath(InstallSourceFolder, foundation::WithSystemBit(uisExe)));
    uninstaller.description = LoadText(IDS_LINK_UNINSTALL_DESCRIPTION);
    uninstaller.showCommand = SW_SHOW;
    if (!write(IDS_LINK_UNINSTALL, uninstaller)) return 3;

    // The tools lie below the tools base, which must name a folder.
    CString toolsRoot;
    // Reached after the help and uninstaller shortcuts are already saved, so a bad tools base
    // still leaves those two.
    if (!foundation::NormalizeAbsolutePath(toolsBase, toolsRoot)) return 3;

    for (const XmlNodeText& entry : models) {
        // An entry counts only when its text equals the model key exactly and its type is "3" or
        // "4". Several matching entries save the same link path again, each overwriting the last.
        if (model != entry.text || (lstrcmpW(entry.attributeValue, u"3") != 0 && lstrcmpW(entry.attributeValue, u"4") != 0))
            continue;
        if (!wifiExe[0]) return 3;
        Shortcut wifi;
        wifi.target = foundation::JoinPath(ToolsFolder(toolsRoot, levels), foundation::WithSystemBit(wifiExe));
        // The arguments begin with a space: ` "callInfo" "language"`. A null language gives an
        // empty second pair of quotes.
        if (callInfo[0]) wifi.arguments.Format(u" \"%s\" \"%s\"", callInfo, language ? language : u"");
        wifi.showCommand = SW_SHOW;
        if (!write(IDS_LINK_WIFI_TOOL, wifi)) return 3;
    }

    if (!pushExe[0]) return 3;
    Shortcut push;
    push.target = foundation::JoinPath(ToolsFolder(toolsRoot, levels), pushExe);
    push.description = LoadText(IDS_LINK_PUSH_SCAN_DESCRIPTION);
    if (!write(IDS_LINK_PUSH_SCAN, push)) return 3;

    // Loaded before the appExe check. This shortcut is saved directly rather than through write,
    // so its link name gets ".lnk" appended.
    const CString scanName = LoadText(IDS_LINK_SCAN_APP);
    if (!appExe[0]) return 3;
    Shortcut scan;
    scan.linkPath.Format(u"%s%s%s%s", modelFolder.GetString(), u"\\", scanName.GetString(), u".lnk");
    scan.target = foundation::JoinPath(ToolsFolder(toolsRoot, levels), appExe);
    scan.arguments = CString(u"\"") + model + u"\"";
    scan.description = LoadText(IDS_LINK_SCAN_APP_DESCRIPTION);
    if (scanName.IsEmpty()) {
        allSaved = false;
    } else {
        const Saved saved = Save(scan);
        if (saved == Saved::NoLinkObject) return 3;
        if (saved == Saved::No) allSaved = false;
    }
    return allSaved ? 0 : 3;
}

namespace foundation {

// Answers true whenever the Shell Folders key opens. A missing or non-string value leaves base
// empty.
bool CommonProgramsFolder(CString& base) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kShellFolders, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0, type = 0;
    CString value;
    if (RegQueryValueExW(key, u"Common Programs", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
        // One extra zeroed WCHAR keeps the text terminated even when the stored value lacks a
        // terminator.
        std::vector<WCHAR> text(size / sizeof(WCHAR) + 1, 0);
        if (RegQueryValueExW(key, u"Common Programs", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()),
                             &size) == ERROR_SUCCESS)
            value = text.data();
    }
    RegCloseKey(key);
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const CString windowsFolder(windows);
    const CString onDriveC = CString(u"C:\\") + windowsFolder.Mid(windowsFolder.ReverseFind(u'\\') + 1);
    const int colon = value.ReverseFind(u':');
    // Windows at "C:\Windows" keeps the value as read. The value also stays as read when it has no
    // drive colon past its first character.
    if (windowsFolder.CompareNoCase(onDriveC) == 0 || colon < 1 || windowsFolder.GetLength() < 2) {
        base = value;
    } else {
        // The value's drive letter is swapped for the Windows drive. For example, "D:\Windows" and
        // "C:\ProgramData\...\Programs" give "D:\ProgramData\...\Programs", since colon is 1 and
        // Mid(1) keeps ":\ProgramData...".
        base = windowsFolder.Left(1) + value.Mid(colon);
    }
    return true;
}

}  // namespace foundation
