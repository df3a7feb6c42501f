// Removing the package's printer drivers, monitors and the files
// installation copied into the Windows folders, around the print spooler:
// the spooler deletes drivers and monitors only while it runs, and holds
// the files of the drivers it has loaded, so the drivers and monitors go
// first and the spooler is stopped only while the files go.
#include <windows.h>
#include <winspool.h>

#include "setup/foundation/driverremoval.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/spoolercontrol.h"

#include <vector>

namespace {

// The monitors Windows brings: a description naming one of them never
// takes it from the machine.
constexpr const WCHAR* kWindowsMonitors[] = {
    u"Local Port", u"Standard TCP/IP Port", u"USB Monitor", u"WSD Port", u"Microsoft Shared Fax Monitor",
    u"Appmon", u"BJ Language Monitor", u"PJL Language monitor", u"LPR Port", u"IPP Port"};

struct FileGroup {
    CString folder;              // below the Windows drive, "\Windows\System32\"
    std::vector<CString> files;  // the names to delete there
};

// The COPYFILES groups of the style node below `kind` ("x64", "Common"),
// each with the file names of its source texts ("%Systembit%" being "x64").
// Folder texts that do not name a folder from the drive's root and names
// that are not plain file names are left out.
std::vector<FileGroup> ReadGroups(const CString& style, LPCWSTR kind) {
    std::vector<FileGroup> groups;
    std::vector<XmlNodeText> folders, sources;
    SelectXmlValues(CString(u"SERTUP_INFO/COPYFILES") + style + u"/" + kind, "ID", folders);
    for (const XmlNodeText& folder : folders) {
        if (!folder.attributeValue[0] || !foundation::IsDriveFolderText(folder.text)) continue;
        FileGroup group{folder.text, {}};
        GetXmlValueListByKey(u"SERTUP_INFO/COPYFILES/sourcefile", folder.attributeValue, sources);
        for (const XmlNodeText& source : sources) {
            const CString name = foundation::WithSystemBit(foundation::LastPathPart(source.text));
            if (foundation::IsPlainFileName(name)) group.files.push_back(name);
        }
        groups.push_back(group);
    }
    return groups;
}

// The drive of the Windows folder: the Windows folder up to its last
// backslash ("C:").
CString WindowsDrive() {
    WCHAR windows[256] = {};
    GetWindowsDirectoryW(windows, 256);
    const CString folder(windows);
    return folder.Left(folder.ReverseFind(u'\\'));
}

void DeleteGroups(const CString& drive, const std::vector<FileGroup>& groups, DWORD afterFile, DWORD afterGroup) {
    if (drive.GetLength() != 2) return;
    for (const FileGroup& group : groups) {
        for (const CString& file : group.files) {
            const CString path = foundation::JoinPath(drive + group.folder, file);
            if (path.GetLength() < 1024) DeleteFileW(path);
            if (afterFile) Sleep(afterFile);
        }
        Sleep(afterGroup);
    }
}

bool IsWindowsMonitor(LPCWSTR name) {
    for (LPCWSTR windows : kWindowsMonitors)
        if (lstrcmpiW(name, windows) == 0) return true;
    return false;
}

void RemoveMonitor(LPCWSTR name) {
    if (name[0] && !IsWindowsMonitor(name)) DeleteMonitorW(nullptr, nullptr, name);
}

}  // namespace

int RemovePrinterDrivers() {
    std::vector<XmlNodeText> models;
    GetXmlChildValues(u"/SERTUP_INFO/MODEL/Model_Info", "type", models);
    CString style;
    GetStyleNodeName(style);
    const std::vector<FileGroup> x64Groups = ReadGroups(style, u"x64");
    const std::vector<FileGroup> commonGroups = ReadGroups(style, u"Common");
    WCHAR portMonitor[260] = {}, languageMonitor[260] = {};
    if (SetupDocument.document_element()) {
        GetXmlNodeText(u"/SERTUP_INFO/PONEMENT/tcpmonitor", portMonitor);
        GetXmlNodeText(u"/SERTUP_INFO/PONEMENT/lmmonitor", languageMonitor);
    }
    const CString drive = WindowsDrive();

    foundation::SpoolerControl spooler;
    if (!spooler.Open()) return 0;
    const DWORD found = spooler.Settle();
    if (found == 0) return 0;
    const bool wasPaused = found == SERVICE_PAUSED;
    // The drivers and monitors go through the spooler: one found stopped is
    // started for them; one still pending after the longest wait is left.
    if (found == SERVICE_STOPPED) {
        if (!spooler.Start()) return 0;
    } else if (found != SERVICE_RUNNING && !wasPaused) {
        return 0;
    }

    for (const XmlNodeText& model : models) {
        if (!model.text[0]) continue;
        Sleep(300);
        WCHAR fax[1024] = {};
        if (GetXmlValueByKey(u"/SERTUP_INFO/FaxName/FaxModel", model.text, fax) && fax[0])
            DeletePrinterDriverExW(nullptr, nullptr, fax, DPD_DELETE_UNUSED_FILES, 0);
        Sleep(300);
        DeletePrinterDriverExW(nullptr, nullptr, model.text, DPD_DELETE_UNUSED_FILES, 0);
    }
    RemoveMonitor(portMonitor);
    RemoveMonitor(languageMonitor);

    // The files go while the spooler is stopped, and only then.
    int result = 0;
    if (spooler.Stop()) {
        DeleteGroups(drive, x64Groups, 100, 70);
        DeleteGroups(drive, commonGroups, 0, 50);
        result = 1;
    }
    Sleep(500);
    // Started again whatever the stop gave, once it has settled.
    if (!spooler.Start()) result = 0;
    spooler.StartDependants();
    if (wasPaused) spooler.Pause();
    return result;
}
