// Routines that several steps of the uninstall engine share (uninstallsteps.h).
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/restart.h"
#include "setup/foundation/setupconfig.h"
#include "setup/uninstall/uninstallsteps.h"

namespace uninstall {
namespace {

// The longest Dir texts, all together, that the steps take.
constexpr int kLongestFolderTexts = 511;
// The longest argument handed to the printer interface.
constexpr int kLongestPrintUiArgument = 260;

}  // namespace

// The lengths of all the Dir texts are added up, so three levels of 200 characters (600 in all)
// fail here even though each one is short; only a total within 511 goes on to the foundation,
// which builds the levels.
bool ProductFolderLevels(CString& levels) {
    std::vector<XmlNodeText> texts;
    if (!GetXmlChildValues(u"/SERTUP_INFO/CreateFolder/Folder/Dir", "", texts)) return false;
    int length = 0;
    for (const XmlNodeText& text : texts) length += lstrlenW(text.text);
    if (length > kLongestFolderTexts) return false;
    return foundation::GetProductFolderPath(levels);
}

bool FirstFolderLevel(CString& level) {
    WCHAR text[1024] = {};
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/Folder/Dir", text);
    // An empty Dir text fails before the single-name check, so the caller never gets an empty
    // level to delete below "Software".
    return text[0] && foundation::IsSingleLevelName(text, &level);
}

CString ShellFolder(int csidl) {
    WCHAR path[MAX_PATH] = {};
    // When the shell has no such folder the result is empty, and callers read that as nothing to
    // do.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return CString();
    return path;
}

void DeleteProductFolder(const CString& base) {
    CString levels;
    // An empty base returns at once; otherwise the levels would be joined onto nothing and name a
    // relative folder.
    if (base.IsEmpty() || !ProductFolderLevels(levels)) return;
    const CString folder = foundation::JoinPath(base, levels);
    DeleteDirectoryTree(folder);
    // The tree goes first, so that the folders above it can be empty; the climb through the empty
    // ones stops at `base` itself.
    RemoveEmptyDirectory(folder, base);
}

void DeletePrinterThroughPrintUi(LPCWSTR printerName) {
    if (!printerName || !*printerName) return;
    for (const WCHAR* c = printerName; *c; ++c)
        if (*c == u'"') return;
    CString argument;
    argument.Format(u"printui.dll,PrintUIEntry /dl /n \"%s\"", printerName);
    // The length is measured with the fixed prefix included, so the name itself gets fewer than
    // 260 characters.
    if (argument.GetLength() > kLongestPrintUiArgument) return;
    WCHAR program[MAX_PATH] = {};
    // The full path, also passed as the application name, keeps CreateProcessW from searching for
    // rundll32 elsewhere.
    if (!GetSystemDirectoryW(program, MAX_PATH) || !PathAppendW(program, u"rundll32.exe")) return;
    CString commandLine = CString(u"\"") + program + u"\" " + argument;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return;
    commandLine.ReleaseBuffer();
    // The wait makes the printer gone before the caller's next step, such as opening it through
    // the spooler, runs.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

bool IsModelName(const std::vector<UninstallModelEntry>& models, LPCWSTR name, bool ignoreCase) {
    if (!name || !*name) return false;
    for (const UninstallModelEntry& entry : models) {
        // Entries without a model name are skipped, so an empty entry never matches.
        if (!entry.modelName[0]) continue;
        if (CompareStringOrdinal(entry.modelName, -1, name, -1, ignoreCase) == CSTR_EQUAL) return true;
    }
    return false;
}

// Only the single character "1" counts; "10" or "1 " do not.
bool IsMultifunctionModel() { return MultiFuncType[0] == u'1' && MultiFuncType[1] == 0; }

bool IsOwnFile(const CString& path) { return foundation::IsReachedWithoutLinks(path, true); }

}  // namespace uninstall
