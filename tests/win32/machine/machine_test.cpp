/*
 * Tests a machine kept in a folder, built from the settings that MachineFolder's MakeSettings
 * supplies. The tests check its standard folders and environment variables. They check settings
 * saved and read back across a Reopen, and a damaged settings file refused without being changed.
 * They check the folder lock that keeps other holders out while the machine is open, the
 * memory-only default machine, and the virtual clock. Tests that close the current machine open or
 * create one again before they end, because TearDown expects a current machine.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "machine/machine.h"
#include "support/machine_fixture.h"

namespace {

// Every test in this suite runs as user Ana, so the profile paths below and the environment values
// name Ana.
class MachineFolder : public tam::test::MachineTest {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings s = MachineTest::MakeSettings();
        s.computerName = u"\x6253\x5370-PC";  // Chinese characters survive the settings file
        s.userName = u"Ana";
        s.country = 49;
        s.ansiCodePage = 936;
        s.administrator = false;
        return s;
    }
};

TEST_F(MachineFolder, StandardFoldersExist) {
    const char16_t* folders[] = {
        u"C:\\Windows\\System32\\spool\\drivers\\x64\\3",
        u"C:\\Windows\\System32\\spool\\prtprocs\\x64",
        u"C:\\Windows\\INF",
        u"C:\\Program Files",
        u"C:\\Program Files (x86)",
        u"C:\\Users\\Ana\\AppData\\Roaming",
        u"C:\\Users\\Ana\\AppData\\Local\\Temp",
        u"C:\\Users\\Public",
        u"C:\\ProgramData",
        u"C:\\Program Files\\Korvan",  // the program's own folder
    };
    for (auto* folder : folders) EXPECT_TRUE(std::filesystem::is_directory(HostPath(folder))) << w32::ToUtf8(folder);
}

TEST_F(MachineFolder, EnvironmentPointsAtTheStandardFolders) {
    struct Case {
        const char16_t* name;
        const char16_t* value;
    };
    // Lower-case "tmp" is expected to give the same value as "TEMP", so names are looked up
    // regardless of case.
    const Case cases[] = {
        {u"TEMP", u"C:\\Users\\Ana\\AppData\\Local\\Temp"}, {u"tmp", u"C:\\Users\\Ana\\AppData\\Local\\Temp"},
        {u"PUBLIC", u"C:\\Users\\Public"},                  {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
        {u"APPDATA", u"C:\\Users\\Ana\\AppData\\Roaming"},   {u"SystemRoot", u"C:\\Windows"},
        {u"ProgramFiles", u"C:\\Program Files"},
    };
    for (const auto& c : cases) {
        std::u16string value;
        EXPECT_TRUE(machine().GetEnvironment(c.name, value)) << w32::ToUtf8(c.name);
        EXPECT_EQ(value, c.value) << w32::ToUtf8(c.name);
    }
}

TEST_F(MachineFolder, SettingsSurviveReopening) {
    // A change made through MutableSettings reaches the file only via SaveSettings. Reopen then
    // reads it back. virtualClock is not set in MakeSettings, so its true value comes from the
    // fixture's settings.
    machine().MutableSettings().osBuild = 22631;
    machine().SaveSettings();
    w32::Machine& again = Reopen();
    EXPECT_EQ(again.Settings().computerName, u"\x6253\x5370-PC");
    EXPECT_EQ(again.Settings().userName, u"Ana");
    EXPECT_EQ(again.Settings().country, 49u);
    EXPECT_EQ(again.Settings().ansiCodePage, 936u);
    EXPECT_FALSE(again.Settings().administrator);
    EXPECT_EQ(again.Settings().osBuild, 22631u);
    EXPECT_TRUE(again.Settings().virtualClock);
}

// Wi-Fi interfaces keep any profile text and SSID bytes (separators, NUL)
// through the settings file, and the module and disk settings come back.
TEST_F(MachineFolder, WifiAndDiskSettingsSurviveReopening) {
    auto& settings = machine().MutableSettings();
    // The SSID is built with an explicit length of 6 so the NUL and the 'c' after it are kept.
    // Without the length, std::string would stop at the NUL after "a,b;".
    settings.wifiInterfaces = {{"wlan0", 1, u"Home;Net,\x00e9", std::string("a,b;\0c", 6), false},
                               {"wlan1", 4, u"", "", true}};
    settings.wlanModulePresent = false;
    settings.driveFreeBytes = 209715199;
    machine().SaveSettings();
    w32::Machine& again = Reopen();
    const auto& list = again.Settings().wifiInterfaces;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].adapter, "wlan0");
    EXPECT_EQ(list[0].state, 1u);
    EXPECT_EQ(list[0].profile, u"Home;Net,\x00e9");
    EXPECT_EQ(list[0].ssid, std::string("a,b;\0c", 6));
    EXPECT_FALSE(list[0].queryFails);
    EXPECT_EQ(list[1].adapter, "wlan1");
    EXPECT_EQ(list[1].state, 4u);
    EXPECT_TRUE(list[1].profile.empty());
    EXPECT_TRUE(list[1].ssid.empty());
    EXPECT_TRUE(list[1].queryFails);
    EXPECT_FALSE(again.Settings().wlanModulePresent);
    EXPECT_EQ(again.Settings().driveFreeBytes, 209715199);
}

TEST_F(MachineFolder, DefaultsHaveNoWifiAndTheHostsFreeSpace) {
    EXPECT_TRUE(machine().Settings().wifiInterfaces.empty());
    EXPECT_TRUE(machine().Settings().wlanModulePresent);
    // A negative driveFreeBytes is the default that the test name ties to the host's free space,
    // as opposed to a fixed figure like 209715199 above.
    EXPECT_LT(machine().Settings().driveFreeBytes, 0);
}

TEST_F(MachineFolder, DamagedSettingsAreReportedAndKept) {
    // The machine is closed first so the file can be appended to and opened fresh. The appended
    // country line is not a number, so Open must throw with an error naming the key and leave the
    // file the same size.
    w32::Machine::CloseCurrent();
    auto file = machineFolder() / "machine.ini";
    {
        std::ofstream out(file, std::ios::app);
        out << "country=forty-nine\n";
    }
    auto before = std::filesystem::file_size(file);
    try {
        w32::Machine::Open(machineFolder());
        FAIL() << "a damaged settings file must not open";
    } catch (const w32::MachineError& e) {
        EXPECT_NE(std::string(e.what()).find("country"), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::filesystem::file_size(file), before);
    // The failed Open leaves no current machine, so one is created in a sibling folder.
    w32::Machine::Create(machineFolder().parent_path() / "other");  // leave a machine for TearDown
}

// A machine is used by one process at a time: while another holds the
// folder (here a lock of the test's own, as another process would take),
// neither opening nor making a machine there goes ahead; once it lets go,
// the machine opens, and closing it lets the folder go again.
TEST_F(MachineFolder, AFolderInUseElsewhereIsRefusedUntilReleased) {
    w32::Machine::CloseCurrent();
    // The lock is taken with LOCK_NB so that a machine still holding the folder fails the assert
    // instead of blocking the test.
    const int other = open(machineFolder().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_THROW(w32::Machine::Open(machineFolder()), w32::MachineBusy);
    EXPECT_THROW(w32::Machine::Create(machineFolder()), w32::MachineBusy);
    EXPECT_TRUE(std::filesystem::exists(machineFolder() / "machine.ini"));  // nothing touched
    ASSERT_EQ(flock(other, LOCK_UN), 0);

    w32::Machine& reopened = w32::Machine::Open(machineFolder());
    EXPECT_EQ(reopened.Settings().userName, u"Ana");
    // A non-blocking exclusive lock fails here only because the open machine holds its own lock on
    // the folder.
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);  // held while open
    w32::Machine::CloseCurrent();
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);  // and let go when closed
    close(other);
    w32::Machine::Open(machineFolder());  // leave a machine for TearDown
}

TEST(MachineOpen, MissingFolderIsReported) {
    auto folder = tam::test::MakeTempFolder();
    EXPECT_THROW(w32::Machine::Open(folder / "none"), w32::MachineError);
    std::filesystem::remove_all(folder);
}

// This test has no fixture, so Current() gives the memory-only machine with code page 1252.
TEST(MachineDefault, MemoryOnlyMachineHasNoDrive) {
    w32::Machine& m = w32::Machine::Current();
    EXPECT_FALSE(m.HasDrive());
    EXPECT_EQ(m.Settings().ansiCodePage, 1252u);
}

TEST_F(MachineFolder, VirtualClockMovesOnlyWhenAdvanced) {
    auto& clock = machine().TheClock();
    ULONGLONG start = clock.TickCount();
    ULONGLONG startTime = clock.NowFileTime();
    // Ticks are milliseconds and FILETIME counts 100-nanosecond units, so 90000 ms moves the file
    // time by 90000 * 10000 = 900,000,000.
    clock.Advance(90000);
    EXPECT_EQ(clock.TickCount(), start + 90000);
    EXPECT_EQ(clock.NowFileTime(), startTime + 90000ull * 10000);
}

}  // namespace
