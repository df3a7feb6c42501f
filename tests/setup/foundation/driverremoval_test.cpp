// Removing the package's printer drivers, monitors and copied files around
// the print spooler, checked against the machine's activity record: the
// drivers and monitors go while the spooler runs, the files while it is
// stopped, and it runs again at the end, whatever state it was found in.
#include <gtest/gtest.h>

#include "machine/activity.h"
#include "machine/services.h"
#include "machine_snapshot.h"
#include "setup/foundation/driverremoval.h"
#include "setup_fixture.h"
#include "support/case_names.h"
#include "support/printer_fixture.h"
#include "winspool/spooler.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tam::test {
namespace {

const char16_t* const kPackageDrivers[] = {u"Korvan T42 Series", u"Korvan T45 Series", u"Korvan T46 Series",
                                           u"Korvan T46 Series Fax"};
const char16_t* const kPackageMonitors[] = {u"Korvan TCP/IP Port", u"Korvan Language Monitor"};
// What installation copied for the Windows 7 style (this machine's).
const char16_t* const kInstalledCopies[] = {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KorvanColor.icm",
                                        u"C:\\Windows\\System32\\KorvanStatus_x64.dll",
                                        u"C:\\Windows\\System32\\KorvanPort.dll",
                                        u"C:\\Windows\\SysWOW64\\KorvanPort32.dll"};

class DriverRemoval : public SetupTest {
protected:
    void TearDown() override {
        w32::StopActivityRecord();
        SetupTest::TearDown();
    }

    // The package as installation leaves it: its drivers (each with files
    // of its own), its monitors and the files copied into Windows folders.
    void InstallPackage() {
        int index = 0;
        for (const char16_t* name : kPackageDrivers) {
            DriverFiles driver;
            const std::u16string tag = w32::FromUtf8(std::to_string(index++));
            driver.name = name;
            driver.driverFile = u"korrend" + tag + u".dll";
            driver.dataFile = u"kordata" + tag + u".gpd";
            driver.configFile = u"korui" + tag + u".dll";
            ASSERT_EQ(InstallDriver(machine(), driver), DWORD(ERROR_SUCCESS)) << w32::ToUtf8(name);
        }
        InstallMonitor(u"Korvan TCP/IP Port", u"Tamtcpmon.dll");
        InstallMonitor(u"Korvan Language Monitor", u"Tamlm.dll");
        for (const char16_t* file : kInstalledCopies) WriteFile(file);
    }
    static void InstallMonitor(const char16_t* name, const char16_t* dll) {
        MONITOR_INFO_2W monitor{const_cast<LPWSTR>(name), nullptr, const_cast<LPWSTR>(dll)};
        ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor))) << GetLastError();
    }

    // What the spooler has; read with the spooler running for the moment.
    template <class Info>
    static std::vector<std::u16string> SpoolerNames(const std::function<BOOL(LPBYTE, DWORD, DWORD*, DWORD*)>& list,
                                                    LPWSTR Info::*name) {
        const bool running = w32::IsSpoolerRunning();
        if (!running) w32::SetSpoolerRunning(true);
        DWORD needed = 0, count = 0;
        list(nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed + 1);
        std::vector<std::u16string> names;
        if (list(buffer.data(), needed, &needed, &count))
            for (DWORD i = 0; i < count; ++i) names.emplace_back(reinterpret_cast<Info*>(buffer.data())[i].*name);
        if (!running) w32::SetSpoolerRunning(false);
        return names;
    }
    static std::vector<std::u16string> Drivers() {
        return SpoolerNames<DRIVER_INFO_1W>(
            [](LPBYTE b, DWORD s, DWORD* n, DWORD* c) { return EnumPrinterDriversW(nullptr, nullptr, 1, b, s, n, c); },
            &DRIVER_INFO_1W::pName);
    }
    static std::vector<std::u16string> Monitors() {
        return SpoolerNames<MONITOR_INFO_1W>(
            [](LPBYTE b, DWORD s, DWORD* n, DWORD* c) { return EnumMonitorsW(nullptr, 1, b, s, n, c); },
            &MONITOR_INFO_1W::pName);
    }
    // How many of the package's drivers, monitors and files are left.
    size_t DriversLeft() const {
        const auto drivers = Drivers();
        return std::count_if(std::begin(kPackageDrivers), std::end(kPackageDrivers), [&](const char16_t* name) {
            return std::find(drivers.begin(), drivers.end(), name) != drivers.end();
        });
    }
    size_t MonitorsLeft() const {
        const auto monitors = Monitors();
        return std::count_if(std::begin(kPackageMonitors), std::end(kPackageMonitors), [&](const char16_t* name) {
            return std::find(monitors.begin(), monitors.end(), name) != monitors.end();
        });
    }
    size_t FilesLeft() const {
        return std::count_if(std::begin(kInstalledCopies), std::end(kInstalledCopies),
                             [&](const char16_t* file) { return Exists(file); });
    }
    static DWORD State(const char16_t* service = u"Spooler") {
        w32::ServiceStatusNow status;
        EXPECT_EQ(w32::services::Status(service, status), DWORD(ERROR_SUCCESS));
        return status.state;
    }
    // The record without the spooler's own deletions of a driver's files,
    // which it makes while it removes the driver.
    static std::vector<w32::ActivityEntry> Recorded() {
        std::vector<w32::ActivityEntry> entries;
        for (const auto& entry : w32::ActivityRecord())
            if (entry.what.find("\\3\\kor") == std::string::npos) entries.push_back(entry);
        return entries;
    }
    static std::vector<std::string> Whats() {
        std::vector<std::string> whats;
        for (const auto& entry : Recorded()) whats.push_back(entry.what);
        return whats;
    }
    // The tick of the first entry that begins with `what`.
    static ULONGLONG TickOf(const std::string& what) {
        for (const auto& entry : Recorded())
            if (entry.what.compare(0, what.size(), what) == 0) return entry.tick;
        ADD_FAILURE() << "not recorded: " << what;
        return 0;
    }
};

TEST_F(DriverRemoval, DriversAndMonitorsGoWhileTheSpoolerRunsAndFilesWhileItIsStopped) {
    InstallPackage();
    w32::StartActivityRecord();
    const ULONGLONG start = GetTickCount64();

    EXPECT_EQ(RemovePrinterDrivers(), 1);

    State();  // the start's end is noted when the state is next read
    EXPECT_EQ(Whats(), (std::vector<std::string>{
                           "DeletePrinterDriverExW Korvan T42 Series: 0",
                           "DeletePrinterDriverExW Korvan T45 Series: 0",
                           "DeletePrinterDriverExW Korvan T46 Series Fax: 0",
                           "DeletePrinterDriverExW Korvan T46 Series: 0",
                           "DeleteMonitorW Korvan TCP/IP Port: 0",
                           "DeleteMonitorW Korvan Language Monitor: 0",
                           "service Spooler stop pending",
                           "service Spooler stopped",
                           "DeleteFileW C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KorvanColor.icm: 0",
                           "DeleteFileW C:\\Windows\\System32\\KorvanStatus_x64.dll: 0",
                           "DeleteFileW C:\\Windows\\System32\\KorvanPort.dll: 0",
                           "DeleteFileW C:\\Windows\\SysWOW64\\KorvanPort32.dll: 0",
                           "service Spooler start pending",
                           "service Spooler running",
                       }));
    // On the machine clock: 600 ms for each model; the spooler stops in a
    // second and is looked at again after its wait hint of two; 100 ms for
    // the 64-bit file and 70 after its folder, 50 after each common folder,
    // half a second before the start, and the start's second.
    EXPECT_EQ(TickOf("DeleteMonitorW Korvan Language Monitor") - start, 1800u);
    EXPECT_EQ(TickOf("service Spooler stopped") - start, 2800u);
    EXPECT_EQ(TickOf("DeleteFileW C:\\Windows\\System32\\spool") - start, 3800u);
    EXPECT_EQ(TickOf("service Spooler start pending") - start, 3800u + 100 + 70 + 50 + 50 + 500);
    EXPECT_EQ(TickOf("service Spooler running") - start, 4570u + 1000);
    EXPECT_EQ(State(), w32::kServiceRunning);
    EXPECT_EQ(DriversLeft(), 0u);
    EXPECT_EQ(MonitorsLeft(), 0u);
    EXPECT_EQ(FilesLeft(), 0u);
}

// The spooler as the removal finds it, and what the reordered steps make of
// it: a stopped spooler is started for the drivers and monitors and runs at
// the end; a paused one answers, is stopped for the files and paused again;
// the fax service that needs it stops first and starts again after it. A
// spooler that cannot be started, or is still starting after half a minute,
// keeps everything; one whose stop outlasts half a minute keeps the files
// and is started again once it has stopped.
struct SpoolerFoundCase {
    const char* name;
    std::function<void(w32::Machine&)> prepare;
    int result;
    size_t driversLeft, monitorsLeft, filesLeft;
    DWORD finalState;
    DWORD faxState;
};
void PrintTo(const SpoolerFoundCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

w32::ServiceDefinition SpoolerDefinition() {
    w32::ServiceDefinition spooler;
    spooler.name = u"Spooler";
    spooler.displayName = u"Print Spooler";
    spooler.dependencies = {u"RPCSS"};
    spooler.start = w32::kServiceAutoStart;
    spooler.running = true;
    spooler.startTime = 1000, spooler.stopTime = 1000, spooler.waitHint = 2000, spooler.checkPointInterval = 500;
    return spooler;
}

void ControlSpooler(DWORD control) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE spooler = OpenServiceW(manager, u"Spooler", SERVICE_ALL_ACCESS);
    SERVICE_STATUS status{};
    EXPECT_TRUE(control ? ControlService(spooler, control, &status) : StartServiceW(spooler, 0, nullptr));
    CloseServiceHandle(spooler);
    CloseServiceHandle(manager);
}

const SpoolerFoundCase kSpoolerFound[] = {
    {"Running", [](w32::Machine&) {}, 1, 0, 0, 0, w32::kServiceRunning, w32::kServiceStopped},
    {"Stopped", [](w32::Machine&) { w32::SetSpoolerRunning(false); }, 1, 0, 0, 0, w32::kServiceRunning,
     w32::kServiceStopped},
    {"Paused",
     [](w32::Machine& machine) {
         w32::ServiceDefinition spooler = SpoolerDefinition();
         spooler.acceptsPause = true;
         spooler.pauseTime = 300;
         w32::services::Add(spooler);
         ControlSpooler(SERVICE_CONTROL_PAUSE);
         machine.TheClock().Advance(300);
     },
     1, 0, 0, 0, w32::kServicePaused, w32::kServiceStopped},
    {"FaxServiceRunning", [](w32::Machine&) { w32::services::Force(u"Fax", true); }, 1, 0, 0, 0,
     w32::kServiceRunning, w32::kServiceRunning},
    {"StoppedAndDisabled",
     [](w32::Machine&) {
         w32::ServiceDefinition spooler = SpoolerDefinition();
         spooler.running = false;
         spooler.start = w32::kServiceDisabled;
         w32::services::Add(spooler);
     },
     0, 4, 2, 4, w32::kServiceStopped, w32::kServiceStopped},
    {"StillStartingAfterHalfAMinute",
     [](w32::Machine&) {
         w32::ServiceDefinition spooler = SpoolerDefinition();
         spooler.running = false;
         spooler.startTime = 120000;
         w32::services::Add(spooler);
         ControlSpooler(0);
     },
     0, 4, 2, 4, w32::kServiceStartPending, w32::kServiceStopped},
    // No wait hint: polled, not spun on, and given up after half a minute.
    {"StopOutlastsHalfAMinute",
     [](w32::Machine&) {
         w32::ServiceDefinition spooler = SpoolerDefinition();
         spooler.stopTime = 45000;
         spooler.waitHint = 0;
         w32::services::Add(spooler);
     },
     0, 0, 0, 4, w32::kServiceRunning, w32::kServiceStopped},
};

class SpoolerFound : public DriverRemoval, public testing::WithParamInterface<SpoolerFoundCase> {};

TEST_P(SpoolerFound, IsBroughtBackAsTheStepsNeed) {
    InstallPackage();
    GetParam().prepare(machine());
    w32::StartActivityRecord();
    EXPECT_EQ(RemovePrinterDrivers(), GetParam().result);
    EXPECT_EQ(State(), GetParam().finalState);
    EXPECT_EQ(State(u"Fax"), GetParam().faxState);
    EXPECT_EQ(DriversLeft(), GetParam().driversLeft);
    EXPECT_EQ(MonitorsLeft(), GetParam().monitorsLeft);
    EXPECT_EQ(FilesLeft(), GetParam().filesLeft);
    // Whatever was deleted: drivers and monitors never while the spooler was
    // down, files only while it was.
    bool down = GetParam().name == std::string("Stopped") || GetParam().name == std::string("StoppedAndDisabled");
    for (const std::string& what : Whats()) {
        if (what.find("service Spooler") == 0) {
            down = what != "service Spooler running" && what != "service Spooler paused";
        } else if (what.find("DeleteFileW") == 0) {
            EXPECT_TRUE(down) << what;
        } else if (what.find("DeletePrinterDriverExW") == 0 || what.find("DeleteMonitorW") == 0) {
            EXPECT_FALSE(down) << what;
            EXPECT_EQ(what.substr(what.size() - 3), ": 0") << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, SpoolerFound, testing::ValuesIn(kSpoolerFound),
                         [](const auto& info) { return info.param.name; });

// A file that installation copied into a Windows folder and that another
// installed driver or monitor still uses under the same name (in any of a
// driver's roles, in any case) is that one's file too: it stays, with the
// other's key and its other files, while the package's drivers, monitors
// and other files go. So does a file of the package's own driver that a
// printer still uses, so that the driver cannot be deleted.
struct SharedFileCase {
    const char* name;
    const char16_t* shared;                   // the package's copy that stays
    std::function<void(DriverFiles&)> shape;  // another maker's driver
    const char16_t* otherMonitorDll;          // another maker's port monitor, or none
    bool printerKeepsOurDriver;
};
void PrintTo(const SharedFileCase& c, std::ostream* os) { *os << c.name; }

constexpr char16_t kSharedColor[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KorvanColor.icm";

const SharedFileCase kSharedFiles[] = {
    {"ADependentFileOfAnotherMakersDriver", kSharedColor,
     [](DriverFiles& other) { other.dependentFiles = {u"otherhelp.dll", u"KorvanColor.icm"}; }, nullptr, false},
    {"AnotherMakersDataFile", kSharedColor, [](DriverFiles& other) { other.dataFile = u"KorvanColor.icm"; }, nullptr,
     false},
    {"AnotherMakersHelpFileInCapitals", kSharedColor, [](DriverFiles& other) { other.helpFile = u"KORVANCOLOR.ICM"; },
     nullptr, false},
    {"AnotherMakersPortMonitor", u"C:\\Windows\\System32\\KorvanPort.dll", [](DriverFiles&) {}, u"KorvanPort.dll",
     false},
    {"OurDriverThatAPrinterStillUses", kSharedColor, [](DriverFiles&) {}, nullptr, true},
};

class SharedFiles : public DriverRemoval, public testing::WithParamInterface<SharedFileCase> {};

TEST_P(SharedFiles, StayWhileAnInstalledDriverOrMonitorUsesThem) {
    InstallPackage();
    DriverFiles other;
    other.name = u"Other Color Driver";
    other.driverFile = u"othercolor.dll";
    other.dataFile = u"othercolor.gpd";
    other.configFile = u"othercolorui.dll";
    GetParam().shape(other);
    ASSERT_EQ(InstallDriver(machine(), other), DWORD(ERROR_SUCCESS));
    if (GetParam().otherMonitorDll) InstallMonitor(u"Other Port Monitor", GetParam().otherMonitorDll);
    if (GetParam().printerKeepsOurDriver) {
        DriverFiles ours;
        ours.name = u"Korvan T42 Series";
        ours.driverFile = u"korrend0.dll";
        ours.dataFile = u"kordata0.gpd";
        ours.configFile = u"korui0.dll";
        ours.dependentFiles = {u"KorvanColor.icm"};
        ASSERT_EQ(InstallDriver(machine(), ours), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(AddTestPrinter(u"Korvan T42 at the office", ours.name, PrinterSettings{}), DWORD(ERROR_SUCCESS));
    }
    const std::string sharedBefore = ReadFile(GetParam().shared);
    const MachineSnapshot before = TakeSnapshot();

    EXPECT_EQ(RemovePrinterDrivers(), 1);

    ASSERT_TRUE(Exists(GetParam().shared));
    EXPECT_EQ(ReadFile(GetParam().shared), sharedBefore);
    // The other driver and monitor, their files and (with the printer) our
    // T42 driver are as they were.
    std::vector<std::string> kept = {"Other Color Driver", "\\3\\other", "Other Port Monitor"};
    if (GetParam().printerKeepsOurDriver)
        kept.insert(kept.end(), {"Korvan T42 Series", "\\3\\korrend0.", "\\3\\kordata0.", "\\3\\korui0."});
    std::vector<std::string> changed;
    for (const std::string& loss : ForeignLosses(before, TakeSnapshot()))
        for (const std::string& part : kept)
            if (loss.find(part) != std::string::npos) changed.push_back(loss);
    EXPECT_EQ(changed, std::vector<std::string>{});
    // What only the package used went.
    EXPECT_EQ(DriversLeft(), GetParam().printerKeepsOurDriver ? 1u : 0u);
    EXPECT_EQ(MonitorsLeft(), 0u);
    EXPECT_EQ(FilesLeft(), 1u);
}

INSTANTIATE_TEST_SUITE_P(All, SharedFiles, testing::ValuesIn(kSharedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A description without models still brings the spooler down for the
// files; an empty monitor name is no call; a source text without a
// backslash is the file name itself.
TEST_F(DriverRemoval, ADescriptionWithoutModelsStillRemovesMonitorsAndFiles) {
    UseDescription(R"(<SERTUP_INFO>
        <PONEMENT><tcpmonitor></tcpmonitor><lmmonitor>Korvan Language Monitor</lmmonitor></PONEMENT>
        <COPYFILES><W7STYLE><Common ID="SYS">\Windows\System32\</Common></W7STYLE>
          <sourcefile ID="SYS">KorvanLoose.dll</sourcefile></COPYFILES></SERTUP_INFO>)");
    InstallPackage();
    WriteFile(u"C:\\Windows\\System32\\KorvanLoose.dll");
    w32::StartActivityRecord();
    EXPECT_EQ(RemovePrinterDrivers(), 1);
    State();
    EXPECT_EQ(Whats(), (std::vector<std::string>{"DeleteMonitorW Korvan Language Monitor: 0",
                                                 "service Spooler stop pending", "service Spooler stopped",
                                                 "DeleteFileW C:\\Windows\\System32\\KorvanLoose.dll: 0",
                                                 "service Spooler start pending", "service Spooler running"}));
    EXPECT_EQ(DriversLeft(), 4u);
}

}  // namespace
}  // namespace tam::test
