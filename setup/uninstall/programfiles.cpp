// The files installation copied for the user: the programs of the
// Program/Dst groups below Program Files, and the driver user interfaces'
// settings files in the current user's application data. Every name is
// the plain file name the description gives, every destination a folder
// below Program Files, and no file is reached through a link.
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"
#include "setup/uninstall/uninstalldoing.h"
#include "setup/uninstall/uninstallsteps.h"

namespace {

// The settings file that a CreateFolder text names in the application data.
BOOL DeleteDataFile(LPCWSTR query) {
    WCHAR name[1024] = {};
    GetXmlNodeText(query, name);
    const CString appData = uninstall::ShellFolder(CSIDL_APPDATA);
    if (!name[0] || appData.IsEmpty() || !foundation::IsPlainFileName(name)) return 0;
    const CString path = foundation::JoinPath(appData, name);
    if (!PathFileExistsW(path) || !uninstall::IsOwnFile(path)) return 0;
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path);
}

}  // namespace

void DeleteProgramFiles() {
    const CString programFiles = uninstall::ShellFolder(CSIDL_PROGRAM_FILES);
    if (programFiles.IsEmpty()) return;
    std::vector<XmlNodeText> groups;
    SelectXmlValues(u"/SERTUP_INFO/Program/Dst/x64", "ID", groups);
    for (const XmlNodeText& group : groups) {
        const CString destinationText = foundation::WithSystemBit(group.text);
        if (!group.attributeValue[0] || !foundation::IsDriveFolderText(destinationText)) continue;
        const CString destination = foundation::JoinPath(programFiles, destinationText);
        std::vector<XmlNodeText> sources;
        GetXmlValueListByKey(u"/SERTUP_INFO/Program/sourcefile", group.attributeValue, sources);
        for (const XmlNodeText& source : sources) {
            const CString name = foundation::LastPathPart(foundation::WithSystemBit(source.text));
            OutputDebugStringW(u"files to delete is checking...");
            OutputDebugStringW(destination);
            if (!foundation::IsPlainFileName(name)) continue;
            const CString path = foundation::JoinPath(destination, name);
            CFileFind finder;
            const BOOL found = finder.FindFile(path);
            finder.Close();
            if (!found || !uninstall::IsOwnFile(path)) continue;
            OutputDebugStringW(u"files is Deleting...");
            DeleteFileW(path);
            Sleep(100);
        }
    }
}

BOOL DeleteUiDataFiles() { return DeleteDataFile(u"/SERTUP_INFO/CreateFolder/uidat"); }

BOOL DeleteFaxDataFiles() { return DeleteDataFile(u"/SERTUP_INFO/CreateFolder/faxdat"); }
