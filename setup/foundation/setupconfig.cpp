// Loading the setup description from the program's folder, the values read
// from it at start-up, its copy into the installed program folder, and the
// choice of the style node.
#include <windows.h>
#include <shlwapi.h>

#include "setup/foundation/copyover.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/programexit.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/systemops.h"
#include "setup/foundation/textcopy.h"

#include <vector>

WCHAR HeadingText[1024];
WCHAR MultiFuncType[256];
WCHAR InstallSourceFolder[264];

namespace {

// The whole file, read through the file system of the machine.
bool ReadWholeFile(LPCWSTR path, std::vector<char>& data) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart < 0x10000000;
    if (ok) {
        data.resize(size_t(size.QuadPart));
        DWORD read = 0;
        ok = data.empty() || (ReadFile(file, data.data(), DWORD(data.size()), &read, nullptr) && read == data.size());
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

void LoadSetupConfig() {
    WCHAR module[1024] = {};
    const DWORD length = GetModuleFileNameW(nullptr, module, 1024);
    bool loaded = false;
    if (length > 0 && length < 1024) {
        CString path(module);
        path = path.Left(path.ReverseFind(u'\\') + 1) + u"SetupCFG.xml";
        WCHAR bounded[512];
        foundation::CopyCut(bounded, 512, path.GetString(), size_t(path.GetLength()));
        std::vector<char> data;
        SetupDocument.reset();
        loaded = ReadWholeFile(bounded, data) &&
                 SetupDocument.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto);
    }
    if (!loaded) {
        SetupDocument.reset();
        OutputDebugStringW(u"XMLload fail");
        foundation::EndProgram(1);
    }
}

void LoadHeadingText() {
    WCHAR text[1024] = {};
    GetXmlNodeText(u"/SERTUP_INFO/Headingline/Content", text);
    foundation::CopyCut(HeadingText, 1024, text);
}

void LoadMultiFuncType() {
    WCHAR text[1024] = {};
    GetXmlNodeText(u"/SERTUP_INFO/MultiFunc/Type", text);
    foundation::CopyCut(MultiFuncType, 256, text);
}

void CopySetupConfig() {
    WCHAR source[1024];
    wsprintfW(source, u"%s%s", InstallSourceFolder, u"\\Setup\\SetupCFG.xml");

    // The program folder is the system folder, the product's levels and
    // uisname; texts that would lead anywhere else copy nothing.
    CString levels, uisName;
    WCHAR text[1024] = {}, system[MAX_PATH] = {};
    GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/uisname", text);
    if (!foundation::GetProductFolderPath(levels) || !foundation::IsSingleLevelName(text, &uisName)) return;
    if (!GetSystemDirectoryW(system, MAX_PATH)) return;
    const CString destination =
        foundation::JoinPath(foundation::JoinPath(foundation::JoinPath(system, levels), uisName), u"SetupCFG.xml");

    foundation::CopyFileOver(source, destination);
}

void GetStyleNodeName(CString& styleNode) {
    UINT id = 0;
    GetOsVersionId(id);
    styleNode = id == 7 || id == 8 || id == 12 || id == 14 ? u"/XPSTYLE" : u"/W7STYLE";
}
