// Taking the package's driver packages out of the driver store through the
// driver-package library that installation put into the program folder
// (Program Files and the product's levels). Each removal loads the library,
// binds its two entry points into the page while it is loaded, and for
// each INF of the package that is in the program folder asks the store for
// the package's path (first its length, then the path) and uninstalls the
// package, forced. The library is freed and the entry points forgotten at
// the end. Every file name of the description has "%Systembit%" for the
// 64-bit folder name, and every INF text names a file below the program
// folder.
#include <windows.h>
#include <shlobj.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"
#include "setup/uninstall/uninstalldoing.h"
#include "setup/uninstall/uninstallsteps.h"

// The texts one removal writes to the debugger output; null for none.
struct CDlg_UinstallDoing::PackageTexts {
    LPCWSTR beforeEach;       // followed by the INF path
    LPCWSTR pathFailed;       // the store's path could not be had
    LPCWSTR beforeUninstall;  // followed by the store's path
    LPCWSTR uninstallFailed;
    LPCWSTR notFound;
};

namespace {

// A store path longer than this is no path the store gives.
constexpr DWORD kLongestStorePathAsked = 32768;

// The program folder: Program Files and the product's levels; empty when
// the description does not name the product's folder.
CString ProgramFolder() {
    CString levels;
    const CString programFiles = uninstall::ShellFolder(CSIDL_PROGRAM_FILES);
    if (programFiles.IsEmpty() || !uninstall::ProductFolderLevels(levels)) return CString();
    return foundation::JoinPath(programFiles, levels);
}

// A file below the program folder that a text of the description names
// ("Driver\%Systembit%\tamsheet.inf"), joined with one backslash; empty
// when the text is not a path of names below a folder.
CString FileBelow(const CString& folder, LPCWSTR text) {
    const CString tail = foundation::WithSystemBit(text);
    if (folder.IsEmpty() || tail.IsEmpty()) return CString();
    const CString relative = foundation::JoinPath(u"\\", tail);
    if (!foundation::IsDriveFolderText(relative)) return CString();
    return foundation::JoinPath(folder, tail);
}

bool FileExists(const CString& path) {
    if (path.IsEmpty()) return false;
    CFileFind finder;
    const BOOL found = finder.FindFile(path);
    finder.Close();
    return found && uninstall::IsOwnFile(path);
}

}  // namespace

void CDlg_UinstallDoing::UninstallPackages(const std::vector<CString>& infTexts, const PackageTexts& texts,
                                           DWORD pauseAfterEach) {
    const CString folder = ProgramFolder();
    WCHAR libraryText[1024] = {};
    GetXmlValueByKey(u"/SERTUP_INFO/DLL_NORMAL/source_dll", u"DIFX", libraryText);
    const CString libraryPath = FileBelow(folder, libraryText);
    if (libraryPath.IsEmpty()) return;
    HMODULE library = LoadLibraryW(libraryPath);
    if (!library) return;
    m_pfnDriverPackageGetPathW =
        reinterpret_cast<DriverPackageGetPathW_t>(GetProcAddress(library, "DriverPackageGetPathW"));
    m_pfnDriverPackageUninstallW =
        reinterpret_cast<DriverPackageUninstallW_t>(GetProcAddress(library, "DriverPackageUninstallW"));
    for (const CString& text : infTexts) {
        if (!m_pfnDriverPackageGetPathW || !m_pfnDriverPackageUninstallW) break;
        const CString inf = FileBelow(folder, text);
        if (texts.beforeEach) {
            OutputDebugStringW(texts.beforeEach);
            OutputDebugStringW(inf);
        }
        if (!FileExists(inf)) {
            if (texts.notFound) OutputDebugStringW(texts.notFound);
        } else {
            // The first answer must be the size protocol's: a short buffer
            // and the length the path needs, its terminator counted.
            DWORD length = 0;
            const DWORD asked = m_pfnDriverPackageGetPathW(inf, nullptr, &length);
            LPWSTR storePath = nullptr;
            if (asked == ERROR_INSUFFICIENT_BUFFER && length > 0 && length <= kLongestStorePathAsked)
                storePath = static_cast<LPWSTR>(LocalAlloc(LPTR, length * sizeof(WCHAR)));
            DWORD given = length;
            if (!storePath || m_pfnDriverPackageGetPathW(inf, storePath, &given) != ERROR_SUCCESS || !storePath[0]) {
                if (texts.pathFailed) OutputDebugStringW(texts.pathFailed);
            } else {
                if (texts.beforeUninstall) OutputDebugStringW(texts.beforeUninstall);
                OutputDebugStringW(storePath);
                BOOL reboot = FALSE;
                if (m_pfnDriverPackageUninstallW(storePath, DRIVER_PACKAGE_FORCE, nullptr, &reboot) != 0)
                    OutputDebugStringW(texts.uninstallFailed);
            }
            if (storePath) LocalFree(storePath);
        }
        if (pauseAfterEach) Sleep(pauseAfterEach);
    }
    m_pfnDriverPackageGetPathW = nullptr;
    m_pfnDriverPackageUninstallW = nullptr;
    FreeLibrary(library);
}

void CDlg_UinstallDoing::UninstallDriverPackage() {
    std::vector<XmlNodeText> nodes;
    SelectXmlValues(u"/SERTUP_INFO/INF/Infinpackage", "ID", nodes);
    std::vector<CString> infs;
    for (const XmlNodeText& node : nodes) {
        if (CString(node.text).Find(u"EWS") >= 0) {
            OutputDebugStringW(u"Got the EWS inf in unintall");
            OutputDebugStringW(node.text);
            continue;
        }
        infs.emplace_back(node.text);
    }
    UninstallPackages(infs,
                      {nullptr, u"DriverPackageGetPath step 2 fail !!!", u"DriverStoreInfPath's inf path!!",
                       u"DriverPackageUninstall fail !!!", u"Can't find atchINF!"},
                      0);
}

void CDlg_UinstallDoing::UninstallFaxDriverPackage() {
    WCHAR fax[1024] = {};
    if (!GetXmlValueByKey(u"/SERTUP_INFO/INF/Infinpackage", u"FAX", fax) || !fax[0]) return;
    UninstallPackages({CString(fax)},
                      {u"Is inf file in TempDirectory path", u"Fax DriverPackageGetPath step 2 fail !!!",
                       u"Fax DriverStoreInfPath's inf path!!", u"Fax DriverPackageUninstall fail !!!", nullptr},
                      0);
}

void CDlg_UinstallDoing::UninstallScannerDriverPackage() {
    if (!uninstall::IsMultifunctionModel()) return;
    std::vector<XmlNodeText> nodes;
    SelectXmlValues(u"/SERTUP_INFO/SCINF/InfPath", "ID", nodes);
    // Each INF once, however many models name it.
    std::vector<CString> infs;
    for (const XmlNodeText& node : nodes) {
        const CString text = foundation::WithSystemBit(node.text);
        bool seen = false;
        for (const CString& earlier : infs) seen = seen || earlier == text;
        if (!seen) infs.push_back(text);
    }
    UninstallPackages(infs, {u"Is inf file in TempDirectory path", nullptr, nullptr, u"DriverPackageUninstall fail !!!", nullptr},
                      200);
}
