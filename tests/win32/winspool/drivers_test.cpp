/*
 * Tests the spooler's driver store: AddPrinterDriverExW's copying and checks, GetPrinterDriverW at
 * levels 2, 3 and 6, EnumPrinterDriversW, both delete calls, and the driver and print-processor
 * folder queries. Info6 owns the strings of a DRIVER_INFO_6W, and its Get points the record at
 * them just before each call. MediaDriver places six files in an installer folder and returns a
 * full record naming them. Results are checked through the API, through host files reached via
 * HostPath, and through the registry.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "spooler_fixture.h"

using tam::test::DriverFiles;
using tam::test::PutMachineFile;
using tam::test::SpoolerTest;
using Names = std::vector<std::u16string>;

namespace {

// The x64 environment's version-3 folder, where installed files land and where the paths
// GetPrinterDriverW returns point.
const std::u16string kFolder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
// The environment's driver folder one level up: a bare name found here is moved into kFolder.
const std::u16string kStaging = u"C:\\Windows\\System32\\spool\\drivers\\x64";
// An installer's media outside the spool tree; copies from it must leave it in place.
const std::u16string kMedia = u"C:\\Media\\Korvan";

class Drivers : public SpoolerTest {
protected:
    // An unopened file reads back as an empty string, so Exists is checked alongside content
    // comparisons.
    std::string ReadHost(std::u16string_view windowsPath) const {
        std::ifstream in(HostPath(windowsPath), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(std::u16string_view windowsPath) const { return std::filesystem::exists(HostPath(windowsPath)); }

    // A DRIVER_INFO_6W whose strings live in this object.
    struct Info6 {
        // Every record carries this name unless a test changes it; PrinterFor and the listings
        // expect it.
        std::u16string name = u"Korvan PCL6";
        // Left empty, the record names no environment, and the driver is read back as "Windows
        // x64".
        std::u16string environment;  // null when empty
        std::u16string driver, data, config, help, monitor, datatype, mfg, url, hardware, provider;
        // Needs each NUL appended as a char16_t; concatenating a literal containing "\0" would
        // stop at the first NUL.
        std::u16string dependent;  // a list: names each followed by a NUL, then one more
        std::u16string previous;
        // Goes into cVersion; the refused-record table sets it to 2 and expects
        // ERROR_INVALID_PARAMETER.
        DWORD version = 3;
        // Get overwrites only cVersion and the string pointers, so the date and version
        // MediaDriver writes here survive it.
        DRIVER_INFO_6W info{};

        // Recomputes every pointer from the current strings on each call. It must therefore run
        // after any change, and after a copy: a copied Info6's record still points into the
        // original's strings. An empty string becomes nullptr, which is how "no name" and "no
        // config file" drop a field.
        LPBYTE Get() {
            auto text = [](std::u16string& s) { return s.empty() ? nullptr : s.data(); };
            info.cVersion = version;
            info.pName = text(name);
            info.pEnvironment = text(environment);
            info.pDriverPath = text(driver);
            info.pDataFile = text(data);
            info.pConfigFile = text(config);
            info.pHelpFile = text(help);
            info.pDependentFiles = text(dependent);
            info.pMonitorName = text(monitor);
            info.pDefaultDataType = text(datatype);
            info.pszzPreviousNames = text(previous);
            info.pszMfgName = text(mfg);
            info.pszOEMUrl = text(url);
            info.pszHardwareID = text(hardware);
            info.pszProvider = text(provider);
            return reinterpret_cast<LPBYTE>(&info);
        }
    };

    // The driver of an installer's media, named by full paths.
    Info6 MediaDriver() {
        // The files' content comes from PutMachineFile; the tests compare it only against the
        // copies.
        for (const char16_t* file :
             {u"KorRend.dll", u"KorData.gpd", u"KorUI.dll", u"KorHelp.hlp", u"KorRes.dll", u"KorFont.dat"})
            PutMachineFile(machine(), kMedia + u"\\" + file);
        Info6 d;
        d.driver = kMedia + u"\\KorRend.dll";
        d.data = kMedia + u"\\KorData.gpd";
        d.config = kMedia + u"\\KorUI.dll";
        d.help = kMedia + u"\\KorHelp.hlp";
        // Two full paths, each ending in a NUL, then the list's closing NUL.
        d.dependent = kMedia + u"\\KorRes.dll" + u'\0' + kMedia + u"\\KorFont.dat" + u'\0' + u'\0';
        d.datatype = u"RAW";
        d.mfg = u"Korvan";
        d.url = u"http://korvan.example/support";
        d.hardware = u"korvan_laser_7";
        d.provider = u"Korvan Systems";
        d.previous = std::u16string(u"Korvan Old") + u'\0' + u'\0';
        // Read back unchanged at level 6.
        d.info.ftDriverDate = FILETIME{0x11223344, 0x01d5a0b0};
        d.info.dwlDriverVersion = 0x0003000200010000ull;
        return d;
    }

    // Fetch runs the size query and the real call; a null environment means the printer's own.
    std::vector<BYTE> GetDriverBytes(HANDLE printer, DWORD level, LPCWSTR environment = nullptr) {
        return Fetch([&](LPBYTE b, DWORD n, LPDWORD need, LPDWORD) {
            return GetPrinterDriverW(printer, environment, level, b, n, need);
        });
    }

    // EXPECT rather than ASSERT, so a failed add shows up as the null handle that callers assert
    // on.
    HANDLE PrinterFor(const std::u16string& driver) {
        EXPECT_EQ(tam::test::AddTestPrinter(u"Korvan Laser", driver), DWORD(ERROR_SUCCESS));
        return Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    }

    // The count comes from Fetch's returned count. Only levels 2 and 3 produce names; any other
    // level gives an empty list.
    static std::vector<std::u16string> DriverNames(DWORD level = 2, LPCWSTR environment = nullptr) {
        DWORD count = 0;
        std::vector<BYTE> buffer =
            Fetch([&](LPBYTE b, DWORD n, LPDWORD need,
                      LPDWORD ret) { return EnumPrinterDriversW(nullptr, environment, level, b, n, need, ret); },
                  &count);
        std::vector<std::u16string> names;
        for (DWORD i = 0; i < count; ++i) {
            // The cast follows the level because the array's stride is the size of that level's
            // struct.
            if (level == 2) names.push_back(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())[i].pName);
            if (level == 3) names.push_back(reinterpret_cast<DRIVER_INFO_3W*>(buffer.data())[i].pName);
        }
        return names;
    }
};

TEST_F(Drivers, AddedDriverFilesAreCopiedAndReadBackAtLevels2_3And6) {
    Info6 d = MediaDriver();
    // None of the files is in the driver folder yet, so APD_COPY_NEW_FILES copies all six.
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 6, d.Get(), APD_COPY_NEW_FILES)) << GetLastError();
    // The files are in the driver folder now, copied, the media untouched.
    for (const char16_t* file :
         {u"KorRend.dll", u"KorData.gpd", u"KorUI.dll", u"KorHelp.hlp", u"KorRes.dll", u"KorFont.dat"}) {
        EXPECT_EQ(ReadHost(kFolder + u"\\" + file), ReadHost(kMedia + u"\\" + file)) << w32::ToUtf8(file);
        EXPECT_TRUE(Exists(kMedia + u"\\" + file));
    }

    HANDLE printer = PrinterFor(u"Korvan PCL6");
    ASSERT_NE(printer, nullptr);
    std::vector<BYTE> level2 = GetDriverBytes(printer, 2);
    auto* two = reinterpret_cast<DRIVER_INFO_2W*>(level2.data());
    EXPECT_EQ(two->cVersion, 3u);
    EXPECT_EQ(Str(two->pName), u"Korvan PCL6");
    // The record named no environment; the spooler reports the one it installed into.
    EXPECT_EQ(Str(two->pEnvironment), u"Windows x64");
    EXPECT_EQ(Str(two->pDriverPath), kFolder + u"\\KorRend.dll");
    EXPECT_EQ(Str(two->pDataFile), kFolder + u"\\KorData.gpd");
    EXPECT_EQ(Str(two->pConfigFile), kFolder + u"\\KorUI.dll");

    std::vector<BYTE> level3 = GetDriverBytes(printer, 3);
    auto* three = reinterpret_cast<DRIVER_INFO_3W*>(level3.data());
    EXPECT_EQ(Str(three->pConfigFile), kFolder + u"\\KorUI.dll");
    EXPECT_EQ(Str(three->pHelpFile), kFolder + u"\\KorHelp.hlp");
    EXPECT_EQ(List(three->pDependentFiles), (Names{kFolder + u"\\KorRes.dll", kFolder + u"\\KorFont.dat"}));
    // A monitor left out of the record reads back as a null pointer, not as an empty string.
    EXPECT_EQ(three->pMonitorName, nullptr);
    EXPECT_EQ(Str(three->pDefaultDataType), u"RAW");

    std::vector<BYTE> level6 = GetDriverBytes(printer, 6);
    auto* six = reinterpret_cast<DRIVER_INFO_6W*>(level6.data());
    EXPECT_EQ(Str(six->pDriverPath), kFolder + u"\\KorRend.dll");
    EXPECT_EQ(List(six->pszzPreviousNames), Names{u"Korvan Old"});
    EXPECT_EQ(six->ftDriverDate.dwLowDateTime, 0x11223344u);
    EXPECT_EQ(six->ftDriverDate.dwHighDateTime, 0x01d5a0b0u);
    EXPECT_EQ(six->dwlDriverVersion, 0x0003000200010000ull);
    EXPECT_EQ(Str(six->pszMfgName), u"Korvan");
    EXPECT_EQ(Str(six->pszOEMUrl), u"http://korvan.example/support");
    EXPECT_EQ(Str(six->pszHardwareID), u"korvan_laser_7");
    EXPECT_EQ(Str(six->pszProvider), u"Korvan Systems");

    // The registry holds file names only, under the key Windows uses.
    HKEY key = nullptr;
    // The driver is stored under Environments, then Windows x64, then Drivers, then Version-3,
    // then the driver's own name.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\"
                            u"Version-3\\Korvan PCL6",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    WCHAR value[64];
    DWORD size = sizeof(value), type = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"Driver", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size), ERROR_SUCCESS);
    // The registry keeps the bare file name, while GetPrinterDriverW returns the full path under
    // kFolder.
    EXPECT_EQ(std::u16string(value), u"KorRend.dll");
    RegCloseKey(key);

    // The driver's environment may be named; another environment has no such driver.
    EXPECT_EQ(GetDriverBytes(printer, 2, u"Windows x64").size(), level2.size());
    DWORD needed = 0;
    SetLastError(0);
    // A known environment without this driver fails with ERROR_UNKNOWN_PRINTER_DRIVER, while a
    // name that is no environment at all fails with ERROR_INVALID_ENVIRONMENT.
    EXPECT_FALSE(GetPrinterDriverW(printer, u"Windows NT x86", 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PRINTER_DRIVER));
    SetLastError(0);
    EXPECT_FALSE(GetPrinterDriverW(printer, u"Windows 3.1", 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ENVIRONMENT));
}

TEST_F(Drivers, EnumPrinterDriversListsEveryDriverOfTheEnvironment) {
    // A fresh machine has no drivers; the default DriverFiles installs as "Korvan Test Driver".
    EXPECT_EQ(DriverNames(), Names{});
    DriverFiles second;
    second.name = u"Korvan B";
    second.driverFile = u"b.dll";
    ASSERT_EQ(tam::test::InstallDriver(machine(), second), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(tam::test::InstallDriver(machine(), DriverFiles{}), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(DriverNames(2), (Names{u"Korvan B", u"Korvan Test Driver"}));
    EXPECT_EQ(DriverNames(3), (Names{u"Korvan B", u"Korvan Test Driver"}));
    // Naming another environment lists only that environment's drivers.
    EXPECT_EQ(DriverNames(2, u"Windows NT x86"), Names{});

    // A driver for 32-bit clients goes to its own environment and folder.
    Info6 x86 = MediaDriver();
    x86.environment = u"Windows NT x86";
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 6, x86.Get(), APD_COPY_NEW_FILES)) << GetLastError();
    // The x86 record's files go to W32X86\3, and none of them reaches the x64 folder.
    EXPECT_TRUE(Exists(u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\KorRend.dll"));
    EXPECT_FALSE(Exists(kFolder + u"\\KorRend.dll"));
    EXPECT_EQ(DriverNames(2, u"Windows NT x86"), Names{u"Korvan PCL6"});
    EXPECT_EQ(DriverNames(2), (Names{u"Korvan B", u"Korvan Test Driver"}));
    // Environment by environment, each in name order.
    EXPECT_EQ(DriverNames(2, u"all"), (Names{u"Korvan PCL6", u"Korvan B", u"Korvan Test Driver"}));
}

// With flags 0 and bare names: staged.dll is found in kStaging and moved, so its content arrives
// and its source is gone, while the inplace files are used where they are.
TEST_F(Drivers, BareNamesAreTakenFromTheDriverFolders) {
    // An installer's files in the driver folder move into the version folder;
    // files already there stay.
    PutMachineFile(machine(), kStaging + u"\\staged.dll");
    PutMachineFile(machine(), kFolder + u"\\inplace.gpd");
    PutMachineFile(machine(), kFolder + u"\\inplace.dll");
    std::string staged = ReadHost(kStaging + u"\\staged.dll");
    Info6 d;
    d.driver = u"staged.dll";
    d.data = u"inplace.gpd";
    d.config = u"inplace.dll";
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 6, d.Get(), 0)) << GetLastError();
    EXPECT_EQ(ReadHost(kFolder + u"\\staged.dll"), staged);
    EXPECT_FALSE(Exists(kStaging + u"\\staged.dll"));
    EXPECT_TRUE(Exists(kFolder + u"\\inplace.gpd"));

    // A file that is nowhere: nothing is installed, nothing copied.
    PutMachineFile(machine(), kMedia + u"\\new.dll");
    Info6 missing;
    missing.name = u"Korvan Missing";
    missing.driver = kMedia + u"\\new.dll";
    missing.data = u"nowhere.gpd";
    missing.config = u"inplace.dll";
    SetLastError(0);
    // Even with APD_COPY_ALL_FILES the add fails before copying anything: new.dll, which does
    // exist, is not in kFolder afterwards.
    EXPECT_FALSE(AddPrinterDriverExW(nullptr, 6, missing.Get(), APD_COPY_ALL_FILES));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(Exists(kFolder + u"\\new.dll"));
    // A full path to a file that does not exist fails the same way as a bare name found in no
    // folder.
    missing.data = kMedia + u"\\nowhere.gpd";
    SetLastError(0);
    EXPECT_FALSE(AddPrinterDriverExW(nullptr, 6, missing.Get(), APD_COPY_ALL_FILES));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // Neither failed add left a driver behind; only the first add's default name is listed.
    EXPECT_EQ(DriverNames(), Names{u"Korvan PCL6"});
}

TEST_F(Drivers, AddingAgainReplacesTheDriverAndCopyFlagsDecideTheFiles) {
    Info6 d = MediaDriver();
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 6, d.Get(), APD_COPY_NEW_FILES));
    HANDLE printer = PrinterFor(u"Korvan PCL6");
    ASSERT_NE(printer, nullptr);

    // The installed file is newer than the media's: only APD_COPY_ALL_FILES replaces it.
    const auto installed = HostPath(kFolder + u"\\KorRend.dll");
    const auto media = HostPath(kMedia + u"\\KorRend.dll");
    { std::ofstream(installed, std::ios::trunc) << "installed, newer"; }
    Info6 again = MediaDriver();
    std::filesystem::last_write_time(media, std::filesystem::last_write_time(installed) - std::chrono::hours(1));
    // A changed data file shows that the record itself is replaced even when the newer installed
    // file is kept.
    again.data = kMedia + u"\\KorFont.dat";  // a different data file this time
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 6, again.Get(), APD_COPY_NEW_FILES)) << GetLastError();
    EXPECT_EQ(ReadHost(kFolder + u"\\KorRend.dll"), "installed, newer");
    std::vector<BYTE> level2 = GetDriverBytes(printer, 2);
    EXPECT_EQ(Str(reinterpret_cast<DRIVER_INFO_2W*>(level2.data())->pDataFile), kFolder + u"\\KorFont.dat");

    // APD_COPY_ALL_FILES copies regardless of dates, and the re-add still leaves one driver, not
    // two.
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 6, again.Get(), APD_COPY_ALL_FILES)) << GetLastError();
    EXPECT_EQ(ReadHost(kFolder + u"\\KorRend.dll"), ReadHost(kMedia + u"\\KorRend.dll"));
    EXPECT_EQ(DriverNames(), Names{u"Korvan PCL6"});
}

TEST_F(Drivers, AddPrinterDriverRefusesBadRecords) {
    Info6 good = MediaDriver();
    struct Case {
        const char* what;
        DWORD level;
        void (*change)(Info6&);
        DWORD flags;
        DWORD error;
    };
    // The level-1 case still passes a level-6 record, so only the level is at fault.
    const Case cases[] = {
        {"level 1", 1, [](Info6&) {}, 0, ERROR_INVALID_LEVEL},
        {"kernel-mode version", 6, [](Info6& d) { d.version = 2; }, 0, ERROR_INVALID_PARAMETER},
        {"no name", 6, [](Info6& d) { d.name.clear(); }, 0, ERROR_INVALID_PARAMETER},
        {"no config file", 6, [](Info6& d) { d.config.clear(); }, 0, ERROR_INVALID_PARAMETER},
        {"unknown environment", 6, [](Info6& d) { d.environment = u"Windows 95"; }, 0, ERROR_INVALID_ENVIRONMENT},
        {"monitor not installed", 6, [](Info6& d) { d.monitor = u"PJL Language Monitor"; }, 0,
         ERROR_UNKNOWN_PRINT_MONITOR},
        {"strict upgrade", 6, [](Info6&) {}, APD_STRICT_UPGRADE, ERROR_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        // A copy of good, repointed by Get inside the call, so each case changes one thing only.
        Info6 d = good;
        c.change(d);
        SetLastError(0);
        EXPECT_FALSE(AddPrinterDriverExW(nullptr, c.level, d.Get(), c.flags)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    SetLastError(0);
    // A remote server name is refused with ERROR_INVALID_NAME.
    EXPECT_FALSE(AddPrinterDriverExW(u"\\\\FILESERVER", 6, good.Get(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    SetLastError(0);
    EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // No refused call installed anything.
    EXPECT_EQ(DriverNames(), Names{});

    // A language monitor that is installed is accepted.
    MONITOR_INFO_2W monitor{const_cast<LPWSTR>(u"PJL Language Monitor"), nullptr, const_cast<LPWSTR>(u"pjlmon.dll")};
    ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)));
    good.monitor = u"PJL Language Monitor";
    EXPECT_TRUE(AddPrinterDriverExW(nullptr, 6, good.Get(), 0)) << GetLastError();
}

TEST_F(Drivers, DriverInUseIsNotDeleted) {
    // AddLaser puts a printer on the default test driver, so both delete calls refuse it with
    // ERROR_PRINTER_DRIVER_IN_USE.
    ASSERT_EQ(AddLaser(), DWORD(ERROR_SUCCESS));
    SetLastError(0);
    EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, u"Korvan Test Driver"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_DRIVER_IN_USE));
    SetLastError(0);
    EXPECT_FALSE(DeletePrinterDriverExW(nullptr, nullptr, u"Korvan Test Driver", DPD_DELETE_ALL_FILES, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_DRIVER_IN_USE));
    EXPECT_EQ(DriverNames(), Names{u"Korvan Test Driver"});

    HANDLE printer = Open(u"Korvan Laser");
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(DeletePrinter(printer));
    ASSERT_TRUE(DeletePrinterDriverW(nullptr, nullptr, u"Korvan Test Driver")) << GetLastError();
    EXPECT_EQ(DriverNames(), Names{});
    // DeletePrinterDriverW removes the driver but leaves its files in kFolder.
    EXPECT_TRUE(Exists(kFolder + u"\\testrend.dll"));  // the plain form keeps the files
    SetLastError(0);
    // A second delete finds no such driver.
    EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, u"Korvan Test Driver"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PRINTER_DRIVER));
}

// A driver whose key below the environment's Version-3 key is deleted
// directly, as a clean-up that walks the registry does, is gone for the
// spooler too: not listed, not deletable again, and no printer can use it.
TEST_F(Drivers, DriverWhoseVersionKeyIsDeletedDirectlyIsGone) {
    ASSERT_EQ(tam::test::InstallDriver(machine(), tam::test::DriverFiles{}), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(DriverNames(), Names{u"Korvan Test Driver"});
    // Removes only the registry key, leaving the driver's files, yet listing, deleting and adding
    // a printer all treat the driver as unknown.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE,
                             u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\"
                             u"Version-3\\Korvan Test Driver"),
              ERROR_SUCCESS);
    EXPECT_EQ(DriverNames(), Names{});
    SetLastError(0);
    EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, u"Korvan Test Driver"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PRINTER_DRIVER));
    EXPECT_EQ(tam::test::AddTestPrinter(u"Korvan Laser", u"Korvan Test Driver"), DWORD(ERROR_UNKNOWN_PRINTER_DRIVER));
}

// The two drivers have only shared.dat in common.
TEST_F(Drivers, DeletingUnusedFilesKeepsFilesAnotherDriverShares) {
    DriverFiles first;
    first.dependentFiles = {u"shared.dat"};
    DriverFiles second;
    second.name = u"Korvan Other";
    second.driverFile = u"other.dll";
    second.dependentFiles = {u"shared.dat"};
    ASSERT_EQ(tam::test::InstallDriver(machine(), first), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(tam::test::InstallDriver(machine(), second), DWORD(ERROR_SUCCESS));

    SetLastError(0);
    // No printer uses Korvan Other, yet DPD_DELETE_ALL_FILES is refused with
    // ERROR_PRINTER_DRIVER_IN_USE.
    EXPECT_FALSE(DeletePrinterDriverExW(nullptr, nullptr, u"Korvan Other", DPD_DELETE_ALL_FILES, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_DRIVER_IN_USE));
    SetLastError(0);
    // The driver is installed only at version 3, so asking for version 2 finds no such driver.
    EXPECT_FALSE(DeletePrinterDriverExW(nullptr, nullptr, u"Korvan Other", DPD_DELETE_SPECIFIC_VERSION, 2));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PRINTER_DRIVER));

    // Deleting only unused files takes other.dll but keeps shared.dat and all of the first
    // driver's files.
    ASSERT_TRUE(DeletePrinterDriverExW(nullptr, nullptr, u"Korvan Other",
                                       DPD_DELETE_UNUSED_FILES | DPD_DELETE_SPECIFIC_VERSION, 3))
        << GetLastError();
    EXPECT_FALSE(Exists(kFolder + u"\\other.dll"));
    for (const char16_t* kept : {u"shared.dat", u"testrend.dll", u"testdata.gpd", u"testui.dll"})
        EXPECT_TRUE(Exists(kFolder + u"\\" + kept)) << w32::ToUtf8(kept);
    EXPECT_EQ(DriverNames(), Names{u"Korvan Test Driver"});
}

TEST_F(Drivers, FoldersFollowTheSizeProtocol) {
    struct Case {
        decltype(&GetPrinterDriverDirectoryW) function;
        const char16_t* environment;
        const char16_t* folder;
    };
    const Case cases[] = {
        {GetPrinterDriverDirectoryW, nullptr, u"C:\\Windows\\System32\\spool\\drivers\\x64"},
        {GetPrinterDriverDirectoryW, u"Windows NT x86", u"C:\\Windows\\System32\\spool\\drivers\\W32X86"},
        {GetPrintProcessorDirectoryW, nullptr, u"C:\\Windows\\System32\\spool\\prtprocs\\x64"},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> bytes = Fetch([&](LPBYTE b, DWORD n, LPDWORD need, LPDWORD) {
            return c.function(nullptr, c.environment, 1, b, n, need);
        });
        std::u16string folder(c.folder);
        // The size is in bytes, terminator included: a 40-character folder needs (40 + 1) * 2 = 82
        // bytes.
        ASSERT_EQ(bytes.size(), (folder.size() + 1) * 2) << w32::ToUtf8(folder);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data())), folder);
        // Only the default-environment folders are checked to exist on the host.
        if (!c.environment) {
            EXPECT_TRUE(std::filesystem::is_directory(HostPath(folder))) << w32::ToUtf8(folder);
        }
    }
    // Large enough for any of these folders, so each failure below is about the level, the
    // environment or the null pointer, not the size.
    BYTE buffer[600];
    DWORD needed = 0;
    SetLastError(0);
    EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 2, buffer, sizeof(buffer), &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
    SetLastError(0);
    EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, u"Windows 95", 1, buffer, sizeof(buffer), &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ENVIRONMENT));
    SetLastError(0);
    // A null pcbNeeded fails with RPC_X_NULL_REF_POINTER.
    EXPECT_FALSE(GetPrintProcessorDirectoryW(nullptr, nullptr, 1, buffer, sizeof(buffer), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(RPC_X_NULL_REF_POINTER));
}

}  // namespace
