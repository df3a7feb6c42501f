// InstallPrinterDriverFromPackageW: a printer driver from a driver package
// that is in the driver store.
//
// The INF path names the package in the store: its INF in the store's
// folder, or the INF Windows published for it (C:\Windows\INF\oemN.inf); an
// INF elsewhere is not found there (ERROR_FILE_NOT_FOUND), and with no path
// the in-box drivers would be searched, of which this system has none
// (ERROR_UNKNOWN_PRINTER_DRIVER). The driver is a model of the INF (by its
// description, without regard to case). The result is S_OK or the HRESULT of
// the Win32 error; like every spooler call it fails with
// RPC_S_SERVER_UNAVAILABLE while the spooler is stopped, and it needs an
// administrator. The only flag is IPDFP_COPY_ALL_FILES.
#include "winspool/driverpackage.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/paths.h"
#include "setupapi/infdrivers.h"
#include "setupapi/inffile.h"
#include "winspool/spooler.h"

using namespace w32;
using namespace w32::setup;

namespace {

// "m-d-yyyy" as a FILETIME at midnight UTC.
FILETIME DriverDate(std::u16string_view text) {
    // Digits build up the month, day and year in turn, and the first two dashes move on to the
    // next part. Any other character is skipped, so "7-21-2009" gives 7, 21, 2009, while "1-2-3-4"
    // gives year 34. A part stops taking digits once it reaches 100000.
    unsigned parts[3] = {0, 0, 0};
    size_t part = 0;
    for (char16_t c : text) {
        if (c == u'-' && part < 2) {
            ++part;
        } else if (c >= u'0' && c <= u'9' && parts[part] < 100000) {
            parts[part] = parts[part] * 10 + unsigned(c - u'0');
        }
    }
    SYSTEMTIME time{};
    time.wMonth = WORD(parts[0]);
    time.wDay = WORD(parts[1]);
    time.wYear = WORD(parts[2]);
    FILETIME file{};
    // A date SystemTimeToFileTime rejects, such as the all-zero result of empty text, becomes a
    // zero FILETIME.
    if (!SystemTimeToFileTime(&time, &file)) file = FILETIME{};
    return file;
}

// Each dot-separated field takes 16 bits, the first field ending up highest. "6.1.7600.16385"
// gives 0x000600011DB04001, and a field over 0xFFFF keeps only its low 16 bits. Any other count of
// fields gives 0, for example "1.2.3" or empty text (one field).
DWORDLONG DriverVersion(std::u16string_view text) {
    DWORDLONG version = 0;
    unsigned value = 0;
    int parts = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'.') {
            version = (version << 16) | (value & 0xFFFF);
            value = 0;
            ++parts;
        } else if (text[i] >= u'0' && text[i] <= u'9' && value < 100000) {
            value = value * 10 + unsigned(text[i] - u'0');
        }
    }
    return parts == 4 ? version : 0;
}

}  // namespace

namespace w32::spool {

DWORD InstallDriverFromStore(const StoredPackage& package, std::u16string_view driverName, LPCWSTR environment,
                             bool copyAll) {
    InfFile inf;
    // Each of the three steps returns its own nonzero status at once, before anything is
    // installed.
    if (DWORD status = inf.Load(package.storeInf)) return status;
    InfPackage info;
    if (DWORD status = ReadInfPackage(inf, info)) return status;
    InfPrinterDriver driver;
    if (DWORD status = ReadPrinterDriver(inf, info, driverName, driver)) return status;

    // Every file the driver names lies in the package, where the INF puts it.
    auto located = [&](const std::u16string& name) -> std::u16string {
        // A name is first matched against the last component of each file the INF lists in the
        // package, which yields that file's relative path. Failing that, it is looked for as a
        // plain file directly in the store folder. An empty result means neither was found.
        if (name.empty()) return {};
        for (const auto& relative : PackageFiles(inf))
            if (NamesEqual(FileNamePart(relative), name)) return package.storeFolder + u"\\" + relative;
        std::u16string beside = package.storeFolder + u"\\" + name;
        DWORD attributes = GetFileAttributesW(beside.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? beside
                                                                                              : std::u16string();
    };
    // paths[i] holds the store path of driver.files[i], and the dependent list below relies on
    // that index. A missing file ends the call before any monitor or driver is added.
    std::vector<std::u16string> paths;
    for (const auto& file : driver.files) {
        std::u16string path = located(file);
        if (path.empty()) return ERROR_FILE_NOT_FOUND;
        paths.push_back(path);
    }

    if (!driver.monitorName.empty()) {
        DWORD needed = 0, count = 0;
        bool installed = false;
        // The first call only asks for the buffer size, so its failure is expected.
        EnumMonitorsW(nullptr, 1, nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed);
        if (needed && EnumMonitorsW(nullptr, 1, buffer.data(), needed, &needed, &count)) {
            auto* monitors = reinterpret_cast<MONITOR_INFO_1W*>(buffer.data());
            for (DWORD i = 0; i < count; ++i) installed = installed || NamesEqual(monitors[i].pName, driver.monitorName);
        }
        if (!installed) {
            if (driver.monitorFile.empty()) return ERROR_UNKNOWN_PRINT_MONITOR;
            std::u16string source = located(driver.monitorFile);
            if (source.empty()) return ERROR_FILE_NOT_FOUND;
            // The monitor DLL goes into the system folder under its bare name, overwriting a file
            // already there.
            std::u16string target = Machine::Current().SystemDirectory() + u"\\" + driver.monitorFile;
            if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) return GetLastError();
            std::u16string environmentName = environment && *environment ? environment : LocalEnvironmentName();
            MONITOR_INFO_2W monitor{};
            monitor.pName = driver.monitorName.data();
            monitor.pEnvironment = environmentName.data();
            monitor.pDLLName = driver.monitorFile.data();
            // A monitor that is already installed counts as success here.
            if (!AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)) &&
                GetLastError() != ERROR_PRINT_MONITOR_ALREADY_INSTALLED)
                return GetLastError();
        }
    }

    auto path = [&](const std::u16string& name) { return name.empty() ? std::u16string() : located(name); };
    std::u16string driverPath = path(driver.driverFile), dataPath = path(driver.dataFile),
                   configPath = path(driver.configFile), helpPath = path(driver.helpFile);
    std::u16string dependent;
    // Files that are neither the driver, data, config, help nor monitor file become dependent
    // files, in their store paths.
    for (size_t i = 0; i < driver.files.size(); ++i) {
        const std::u16string& name = driver.files[i];
        bool named = false;
        for (const auto* own : {&driver.driverFile, &driver.dataFile, &driver.configFile, &driver.helpFile,
                                &driver.monitorFile})
            named = named || NamesEqual(*own, name);
        if (named) continue;
        dependent += paths[i];
        dependent += u'\0';
    }
    // This adds the list's final NUL. With no dependent files the string is a single NUL, which is
    // an empty list.
    dependent += u'\0';
    std::u16string name = driver.model.description;
    std::u16string manufacturer = driver.model.manufacturer;
    // Only the model's first hardware ID is recorded.
    std::u16string hardwareId = driver.model.ids.empty() ? std::u16string() : driver.model.ids.front();
    std::u16string provider = info.provider;

    DRIVER_INFO_6W record{};
    record.cVersion = kDriverVersion;
    record.pName = name.data();
    // A missing or empty environment stays null here, while the monitor above used the local
    // environment's name for the same case.
    record.pEnvironment = environment && *environment ? const_cast<LPWSTR>(environment) : nullptr;
    record.pDriverPath = driverPath.data();
    record.pDataFile = dataPath.data();
    record.pConfigFile = configPath.data();
    record.pHelpFile = helpPath.empty() ? nullptr : helpPath.data();
    record.pDependentFiles = dependent.data();
    record.pMonitorName = driver.monitorName.empty() ? nullptr : driver.monitorName.data();
    record.pDefaultDataType = driver.defaultDataType.empty() ? nullptr : driver.defaultDataType.data();
    record.ftDriverDate = DriverDate(info.driverDate);
    record.dwlDriverVersion = DriverVersion(info.driverVersion);
    record.pszMfgName = manufacturer.empty() ? nullptr : manufacturer.data();
    record.pszHardwareID = hardwareId.empty() ? nullptr : hardwareId.data();
    record.pszProvider = provider.empty() ? nullptr : provider.data();
    // New files are always copied. Per PlaceDriverFile, copyAll replaces every file already
    // installed, while without it only a newer file replaces an older one.
    DWORD flags = APD_COPY_NEW_FILES | (copyAll ? APD_COPY_ALL_FILES : 0);
    if (!AddPrinterDriverExW(nullptr, 6, reinterpret_cast<LPBYTE>(&record), flags)) return GetLastError();
    return ERROR_SUCCESS;
}

}  // namespace w32::spool

HRESULT WINAPI InstallPrinterDriverFromPackageW(LPCWSTR pszServer, LPCWSTR pszInfPath, LPCWSTR pszDriverName,
                                                LPCWSTR pszEnvironment, DWORD dwFlags) {
    // Every failure both sets the last error and returns it as an HRESULT, for example
    // ERROR_FILE_NOT_FOUND (2) gives 0x80070002.
    auto fail = [](DWORD error) {
        SetLastError(error);
        return HRESULT_FROM_WIN32(error);
    };
    // The checks run in a fixed order: arguments, server name, spooler running, administrator, and
    // only then the INF path. So a missing INF path is reported only after the other checks pass.
    if (!pszDriverName || !*pszDriverName || (dwFlags & ~DWORD(IPDFP_COPY_ALL_FILES)))
        return fail(ERROR_INVALID_PARAMETER);
    if (DWORD status = spool::CheckServerName(pszServer)) return fail(status);
    if (!IsSpoolerRunning()) return fail(RPC_S_SERVER_UNAVAILABLE);
    if (!spool::IsAdministrator()) return fail(ERROR_ACCESS_DENIED);
    if (!pszInfPath || !*pszInfPath) return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    auto package = FindPublishedPackage(pszInfPath, false);
    if (!package) return fail(ERROR_FILE_NOT_FOUND);
    DWORD status = spool::InstallDriverFromStore(*package, pszDriverName, pszEnvironment,
                                                 (dwFlags & IPDFP_COPY_ALL_FILES) != 0);
    // A zero status means success; any other status becomes the HRESULT and last error.
    return status ? fail(status) : S_OK;
}
