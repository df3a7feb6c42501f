// The whole road as the Windows version and the multifunction mark decide
// it, and the order in which it stops and starts the spooler and the
// still-image service around the deletions, read from the machine's
// activity record.
#include <gtest/gtest.h>

#include <algorithm>

#include "installed_machine.h"
#include "machine/debuglog.h"
#include "setup/foundation/systemops.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

bool Logged(const char* text) { return w32::DebugLogText().find(text) != std::string::npos; }

// The Windows versions whose class takes the driver packages out of the
// store: every class but those of XP, Server 2003 and its R2, XP x64,
// Vista and Server 2008 (7 to 10, 12 to 14); the published INFs go on
// every version.
struct OsCase {
    const char* name;
    DWORD major, minor;
    BYTE productType;
    UINT id;
    bool storeRemoval;
};
void PrintTo(const OsCase& c, std::ostream* os) { *os << c.name; }
const OsCase kOsCases[] = {
    {"WindowsXp", 5, 1, VER_NT_WORKSTATION, 7, false},
    {"Windows7", 6, 1, VER_NT_WORKSTATION, 11, true},
    {"Server2008R2", 6, 1, VER_NT_SERVER, 13, false},
    {"Windows10", 10, 0, VER_NT_WORKSTATION, 19, true},
    {"UnknownVersion", 11, 0, VER_NT_WORKSTATION, 0, true},
};

class OsVersions : public InstalledMachineTest, public testing::WithParamInterface<OsCase> {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = InstalledMachineTest::MakeSettings();
        settings.osMajor = GetParam().major;
        settings.osMinor = GetParam().minor;
        settings.productType = GetParam().productType;
        return settings;
    }
};

TEST_P(OsVersions, DecideTheDriverStoreRemoval) {
    UINT id = 99;
    ASSERT_EQ(GetOsVersionId(id), 0);
    ASSERT_EQ(id, GetParam().id);
    InstallPackage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Exists(u"C:\\Windows\\INF\\oem0.inf"));
    w32::DebugLogClear();
    RecordedPage recorded(ModelList());

    recorded.page().UninstallWholeModel();

    EXPECT_EQ(recorded.Positions(), (std::vector<int>{5, 20, 30, 40, 50, 60, 75, 80, 100}));
    // The packages' INFs are found in the program folder, each asked for by
    // its path with the 64-bit folder's name.
    EXPECT_EQ(Logged("DriverStoreInfPath's inf path!!"), GetParam().storeRemoval);
    EXPECT_EQ(Logged("Can't find atchINF!"), false);
    for (const char16_t* published : {u"C:\\Windows\\INF\\oem0.inf", u"C:\\Windows\\INF\\oem1.inf",
                                      u"C:\\Windows\\INF\\oem2.inf"})
        EXPECT_FALSE(Exists(published)) << w32::ToUtf8(published);
    EXPECT_TRUE(PrinterNames().empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, OsVersions, testing::ValuesIn(kOsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a model whose mark is exactly "1" is multifunction: its scanner
// package, devices, shortcuts and class keys go, with the still-image
// service stopped around the deletions of the copied files. The product's
// key in the 32-bit view goes for every model.
struct MarkCase {
    const char* name;
    const char16_t* mark;
    bool multifunction;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
const MarkCase kMarks[] = {
    {"One", u"1", true},
    {"Zero", u"0", false},
    {"Empty", u"", false},
    {"Eleven", u"11", false},
};

class MultifunctionMark : public InstalledMachineTest, public testing::WithParamInterface<MarkCase> {};

TEST_P(MultifunctionMark, DecidesTheScannerSteps) {
    InstallPackage();
    ASSERT_FALSE(HasFatalFailure());
    lstrcpyW(MultiFuncType, GetParam().mark);
    w32::StartActivityRecord();
    RecordedPage recorded(ModelList());

    recorded.page().UninstallWholeModel();

    EXPECT_EQ(recorded.Positions(), (std::vector<int>{5, 20, 30, 40, 50, 60, 75, 80, 100}));
    const auto record = w32::ActivityRecord();
    const bool stillImageTouched = std::any_of(record.begin(), record.end(), [](const w32::ActivityEntry& entry) {
        return entry.what.rfind("service stisvc", 0) == 0;
    });
    const bool multifunction = GetParam().multifunction;
    EXPECT_EQ(stillImageTouched, multifunction);
    EXPECT_EQ(Exists(u"C:\\Windows\\INF\\oem2.inf"), !multifunction);  // the scanner package
    EXPECT_EQ(Exists(u"C:\\Users\\User\\Desktop\\Korvan扫描应用软件 Korvan T46 Series.lnk"), !multifunction);
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, std::u16string(kImageClass) + u"\\0000"), !multifunction);
    EXPECT_EQ(Exists(u"C:\\Windows\\twain_64\\Korvan\\KorvanDS.ds"), !multifunction);
    for (const char16_t* driver : kPackageDrivers)
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::u16string(u"SOFTWARE\\Wow6432Node\\") + driver))
            << w32::ToUtf8(driver);
    EXPECT_EQ(ServiceState(u"stisvc"), DWORD(SERVICE_RUNNING));
    EXPECT_EQ(ServiceState(u"Spooler"), DWORD(SERVICE_RUNNING));
}

INSTANTIATE_TEST_SUITE_P(Marks, MultifunctionMark, testing::ValuesIn(kMarks),
                         [](const auto& info) { return std::string(info.param.name); });

class ServiceLog : public InstalledMachineTest {
protected:
    // The record's entries of the services, and where each file deletion
    // that begins with `file` falls among them.
    static std::vector<std::string> Entries(const std::vector<std::string>& prefixes) {
        std::vector<std::string> entries;
        for (const auto& entry : w32::ActivityRecord())
            for (const std::string& prefix : prefixes)
                if (entry.what.rfind(prefix, 0) == 0) {
                    entries.push_back(entry.what);
                    break;
                }
        return entries;
    }
    static size_t Place(const std::vector<std::string>& entries, const std::string& what) {
        const auto found = std::find(entries.begin(), entries.end(), what);
        EXPECT_NE(found, entries.end()) << what;
        return size_t(found - entries.begin());
    }
};

// The still-image service is stopped before the copied system and TWAIN
// files go and started again once the drivers' files have gone; the
// spooler is stopped only while the drivers' copied files go.
TEST_F(ServiceLog, EachServiceIsStoppedOnlyAroundItsDeletions) {
    InstallPackage();
    ASSERT_FALSE(HasFatalFailure());
    w32::StartActivityRecord();
    RecordedPage recorded(ModelList());

    recorded.page().UninstallWholeModel();
    ServiceState(u"stisvc");  // a start's end is noted when the state is next read
    ServiceState(u"Spooler");

    const auto entries = Entries({"service ", "DeleteFileW C:\\Windows\\twain_64\\Korvan\\KorvanDS.ds",
                                  "DeleteFileW C:\\Windows\\System32\\KorvanPort.dll",
                                  "DeleteFileW C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KorvanColor.icm"});
    const auto services = Entries({"service "});
    EXPECT_EQ(services, (std::vector<std::string>{"service stisvc stop pending", "service stisvc stopped",
                                                  "service Spooler stop pending", "service Spooler stopped",
                                                  "service Spooler start pending", "service Spooler running",
                                                  "service stisvc start pending", "service stisvc running"}));
    const size_t twain = Place(entries, "DeleteFileW C:\\Windows\\twain_64\\Korvan\\KorvanDS.ds: 0");
    const size_t system = Place(entries, "DeleteFileW C:\\Windows\\System32\\KorvanPort.dll: 0");
    const size_t colour = Place(entries, "DeleteFileW C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KorvanColor.icm: 0");
    EXPECT_LT(Place(entries, "service stisvc stopped"), std::min(twain, system));
    EXPECT_LT(std::max(twain, system), Place(entries, "service Spooler stop pending"));
    EXPECT_LT(Place(entries, "service Spooler stopped"), colour);
    EXPECT_LT(colour, Place(entries, "service Spooler start pending"));
    EXPECT_LT(Place(entries, "service Spooler running"), Place(entries, "service stisvc start pending"));
}

// A still-image service found stopped is not started: the road leaves it
// stopped, and never asks it to stop.
TEST_F(ServiceLog, AStillImageServiceFoundStoppedStaysStopped) {
    InstallPackage();
    ASSERT_FALSE(HasFatalFailure());
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = OpenServiceW(manager, u"stisvc", SERVICE_ALL_ACCESS);
    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status)) << GetLastError();
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    for (int i = 0; i < 100 && ServiceState(u"stisvc") != SERVICE_STOPPED; ++i) Sleep(100);
    ASSERT_EQ(ServiceState(u"stisvc"), DWORD(SERVICE_STOPPED));
    w32::StartActivityRecord();
    RecordedPage recorded(ModelList());

    recorded.page().UninstallWholeModel();

    EXPECT_EQ(ServiceState(u"stisvc"), DWORD(SERVICE_STOPPED));
    EXPECT_EQ(Entries({"service stisvc"}), std::vector<std::string>{});
    EXPECT_FALSE(Exists(u"C:\\Windows\\twain_64\\Korvan\\KorvanDS.ds"));
}

// A printer on a WSD port goes through the printer interface, so the
// spooler has no printer left to open; a driver of two printers is asked
// to go after each, and goes with the second (the later removal of the
// drivers finds it gone).
TEST_F(ServiceLog, ADriverOfTwoPrintersGoesWithTheSecond) {
    InstallPackage();
    ASSERT_FALSE(HasFatalFailure());
    w32::StartActivityRecord();
    w32::DebugLogClear();
    RecordedPage recorded(ModelList());

    recorded.page().UninstallWholeModel();

    const auto removals = Entries({"DeletePrinterDriverExW Korvan T46 Series:"});
    ASSERT_EQ(removals.size(), 3u);
    EXPECT_EQ(removals[0], "DeletePrinterDriverExW Korvan T46 Series: " + std::to_string(ERROR_PRINTER_DRIVER_IN_USE));
    EXPECT_EQ(removals[1], "DeletePrinterDriverExW Korvan T46 Series: 0");
    EXPECT_EQ(removals[2], "DeletePrinterDriverExW Korvan T46 Series: " + std::to_string(ERROR_UNKNOWN_PRINTER_DRIVER));
    // Five printers of the package, four opened by the spooler.
    size_t deleted = 0;
    const std::string log = w32::DebugLogText();
    for (size_t at = log.find("DeletePrinter....."); at != std::string::npos; at = log.find("DeletePrinter.....", at + 1))
        ++deleted;
    EXPECT_EQ(deleted, 4u);
    EXPECT_TRUE(PrinterNames().empty());
}

}  // namespace
}  // namespace tam::test
