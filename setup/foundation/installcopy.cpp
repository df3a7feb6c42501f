// Copying the installation files: one copy step per file, from a source
// below the install source folder into a target folder.
#include <windows.h>
#include <shlwapi.h>
#include <winspool.h>
#include <afx.h>

#include "setup/foundation/copyover.h"
#include "setup/foundation/folders.h"
#include "setup/foundation/installfiles.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"

#include <string_view>
#include <vector>

namespace {

// Path buffers hold this much, the program folder less.
constexpr int kLongestPath = 1023;
constexpr int kLongestProgramFolder = 511;

// A path below the source folder: relative (a leading backslash allowed),
// without a drive, wildcards or "." and ".." levels, so that it names one
// file of the source folder.
bool IsSourceText(const CString& text) {
    if (text.IsEmpty() || text.GetLength() >= foundation::kDescriptionTextLimit || text.Find(u':') >= 0 ||
        text.Find(u'*') >= 0 || text.Find(u'?') >= 0)
        return false;
    if (text.GetLength() > 1 && text[0] == u'\\' && text[1] == u'\\') return false;
    const std::u16string_view path(static_cast<LPCWSTR>(text));
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        const std::u16string_view level = path.substr(start, end - start);
        if (level == u"." || level == u"..") return false;
        start = end + 1;
    }
    return true;
}

// The source folder joined with a text of the description; false when the
// folder is not set or the text names nothing below it.
bool SourcePath(LPCWSTR text, CString& path) {
    CString folder;
    if (!foundation::NormalizeAbsolutePath(InstallSourceFolder, folder) || !IsSourceText(text)) return false;
    path = foundation::JoinPath(folder, text);
    return path.GetLength() <= kLongestPath;
}

// One copy step: the source file, when there is one, goes into the folder
// under the name the source folder spells it with.
void CopyStep(const CString& source, const CString& folder) {
    CFileFind finder;
    if (!finder.FindFile(source)) return;
    finder.FindNextFile();
    if (finder.IsDirectory()) return;
    const CString target = foundation::JoinPath(folder, finder.GetFileName());
    finder.Close();
    if (target.GetLength() > kLongestPath) return;
    foundation::CopyFileOver(source, target);
}

void CopyFromDescription(LPCWSTR text, const CString& folder) {
    CString source;
    if (SourcePath(text, source)) CopyStep(source, folder);
}

// The program folder below the system folder, made level by level (a level
// made here gets normal attributes, one that exists is left as it is);
// false when the description's levels are not the product's own names, or
// when a level that exists is a junction or symbolic link.
bool MakeProgramFolder(CString& folder) {
    std::vector<CString> levels;
    WCHAR last[1024] = {};
    GetXmlNodeText(u"SERTUP_INFO/CreateFolder/uisname", last);
    CString lastLevel;
    if (!foundation::GetProductFolderLevels(levels) || !foundation::IsSingleLevelName(last, &lastLevel)) return false;
    levels.push_back(lastLevel);
    WCHAR system[260] = {};
    GetSystemDirectoryW(system, 260);
    folder = system;
    for (const CString& level : levels) {
        folder = foundation::JoinPath(folder, level);
        if (folder.GetLength() > kLongestProgramFolder || !foundation::IsReachedWithoutLinks(folder)) return false;
        if (PathFileExistsW(folder)) continue;
        CreateDirectoryW(folder, nullptr);
        SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    }
    return true;
}

// The files of the COPYFILES groups of the style node below `kind`.
void CopyGroups(const CString& style, LPCWSTR kind, const CString& drive) {
    std::vector<XmlNodeText> groups, sources;
    SelectXmlValues(CString(u"SERTUP_INFO/COPYFILES") + style + u"/" + kind, "ID", groups);
    for (const XmlNodeText& group : groups) {
        if (!group.attributeValue[0] || drive.GetLength() != 2 || !foundation::IsDriveFolderText(group.text)) continue;
        GetXmlValueListByKey(u"SERTUP_INFO/COPYFILES/sourcefile", group.attributeValue, sources);
        const CString folder = drive + group.text;
        if (!foundation::IsReachedWithoutLinks(folder)) continue;
        CreateFolderTree(folder);
        for (const XmlNodeText& source : sources) CopyFromDescription(foundation::WithSystemBit(source.text), folder);
    }
}

// The printer-driver directory, or false while the spooler cannot say.
bool DriverDirectory(CString& folder) {
    WCHAR directory[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory), sizeof(directory),
                                    &needed) ||
        !directory[0])
        return false;
    folder = directory;
    return true;
}

}  // namespace

// The longest language name the copies look keys up with; a longer one
// matches no language rather than, cut, another one.
constexpr int kLongestLanguage = 255;

int CopyUninstallFiles(LPCWSTR language) {
    const CString languageName = language && lstrlenW(language) <= kLongestLanguage ? CString(language) : CString();
    CString programFolder;
    if (MakeProgramFolder(programFolder)) {
        WCHAR text[1024] = {};
        GetXmlNodeText(u"SERTUP_INFO/ICON/iconfile", text);
        CopyFromDescription(text, programFolder);
        text[0] = 0;
        if (GetXmlValueByKey(u"SERTUP_INFO/DLL_UNSETUP/source_dll", languageName, text))
            CopyFromDescription(foundation::WithSystemBit(text), programFolder);
        text[0] = 0;
        GetXmlNodeText(u"SERTUP_INFO/CreateFolder/uisexe", text);
        CopyFromDescription(foundation::WithSystemBit(text), programFolder);
    }

    CString style;
    GetStyleNodeName(style);
    const CString drive = foundation::WindowsDrive();
    CopyGroups(style, u"Common", drive);
    CopyGroups(style, u"x64", drive);

    CString driverFolder;
    WCHAR help[1024] = {};
    if (DriverDirectory(driverFolder) && GetXmlValueByKey(u"SERTUP_INFO/PRTCHMFILE/source_chm", languageName, help))
        CopyFromDescription(help, foundation::JoinPath(driverFolder, u"3"));
    return 0;
}

void CopyPrintProcessorDll() {
    WCHAR name[1024] = {};
    if (!GetXmlValueByKey(u"/SERTUP_INFO/DLL_NORMAL/source_dll", u"Pro", name) || !foundation::IsPlainFileName(name) ||
        CString(name).Find(u'\\') >= 0)
        return;
    CString driverFolder;
    WCHAR processors[MAX_PATH] = {};
    DWORD needed = 0;
    if (!DriverDirectory(driverFolder) ||
        !GetPrintProcessorDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(processors), sizeof(processors),
                                     &needed) ||
        !processors[0])
        return;
    foundation::CopyFileOver(foundation::JoinPath(driverFolder, name), foundation::JoinPath(processors, name));
}
