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

#include <memory>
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

// What one of the spooler's Enum functions lists at a level, or nothing.
std::unique_ptr<BYTE[]> SpoolerList(BOOL (*list)(LPBYTE, DWORD, LPDWORD, LPDWORD), DWORD& count) {
    DWORD needed = 0;
    count = 0;
    list(nullptr, 0, &needed, &count);
    std::unique_ptr<BYTE[]> buffer(needed ? new BYTE[needed] : nullptr);
    if (!needed || !list(buffer.get(), needed, &needed, &count)) count = 0;
    return buffer;
}

// The files that the printer drivers (of every environment) and the port
// and language monitors still installed use, as full tidy paths: another
// maker's driver or monitor may use a file of the same name in the same
// folder, and a driver of ours that could not be deleted (a printer still
// uses it) still needs its files.
std::vector<CString> FilesStillInUse() {
    std::vector<CString> files;
    auto add = [&files](LPCWSTR path) {
        CString tidy;
        if (path && foundation::NormalizeAbsolutePath(path, tidy)) files.push_back(tidy);
    };
    DWORD count = 0;
    const auto drivers = SpoolerList(
        [](LPBYTE b, DWORD s, LPDWORD n, LPDWORD c) { return EnumPrinterDriversW(nullptr, u"all", 3, b, s, n, c); },
        count);
    for (DWORD i = 0; i < count; ++i) {
        const DRIVER_INFO_3W& driver = reinterpret_cast<const DRIVER_INFO_3W*>(drivers.get())[i];
        add(driver.pDriverPath);
        add(driver.pDataFile);
        add(driver.pConfigFile);
        add(driver.pHelpFile);
        for (LPCWSTR file = driver.pDependentFiles; file && *file; file += lstrlenW(file) + 1) add(file);
    }
    // A monitor's DLL is named without its folder: the system folder's.
    WCHAR system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const auto monitors = SpoolerList(
        [](LPBYTE b, DWORD s, LPDWORD n, LPDWORD c) { return EnumMonitorsW(nullptr, 2, b, s, n, c); }, count);
    for (DWORD i = 0; i < count; ++i) {
        const MONITOR_INFO_2W& monitor = reinterpret_cast<const MONITOR_INFO_2W*>(monitors.get())[i];
        if (monitor.pDLLName && foundation::IsPlainFileName(monitor.pDLLName))
            add(foundation::JoinPath(system, monitor.pDLLName));
        else
            add(monitor.pDLLName);
    }
    return files;
}

bool IsListed(const std::vector<CString>& files, const CString& path) {
    CString tidy;
    if (!foundation::NormalizeAbsolutePath(path, tidy)) return false;
    for (const CString& file : files)
        if (lstrcmpiW(file, tidy) == 0) return true;
    return false;
}

void DeleteGroups(const CString& drive, const std::vector<FileGroup>& groups, const std::vector<CString>& keep,
                  DWORD afterFile, DWORD afterGroup) {
    if (drive.GetLength() != 2) return;
    for (const FileGroup& group : groups) {
        for (const CString& file : group.files) {
            const CString path = foundation::JoinPath(drive + group.folder, file);
            if (path.GetLength() < 1024 && !IsListed(keep, path)) DeleteFileW(path);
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
    const CString drive = foundation::WindowsDrive();

    foundation::SpoolerControl spooler;
    if (!spooler.Open()) return 0;
    const DWORD found = spooler.Settle();
    if (found == 0) return 0;
    // A paused spooler still answers the driver calls; it is left paused again at the end, as it was found.
    const bool wasPaused = found == SERVICE_PAUSED;
    // The drivers and monitors go through the spooler: one found stopped is
    // started for them; one still pending after the longest wait is left.
    if (found == SERVICE_STOPPED) {
        if (!spooler.Start()) return 0;
    } else if (found != SERVICE_RUNNING && !wasPaused) {
        return 0;
    }

    // Drivers and monitors before the stop, not while it lasts: a stopped spooler deletes neither.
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
    // Read while the spooler still runs to answer.
    const std::vector<CString> stillUsed = FilesStillInUse();

    // The files go while the spooler is stopped, and only then.
    int result = 0;
    if (spooler.Stop()) {
        DeleteGroups(drive, x64Groups, stillUsed, 100, 70);
        DeleteGroups(drive, commonGroups, stillUsed, 0, 50);
        result = 1;
    }
    Sleep(500);
    // Started again whatever the stop gave, once it has settled.
    if (!spooler.Start()) result = 0;
    // The services the stop took down with it (the fax service) run again, as they were found.
    spooler.StartDependants();
    if (wasPaused) spooler.Pause();
    return result;
}
