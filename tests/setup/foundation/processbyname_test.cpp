// Processes found and ended by their program's file name, on a machine where
// other processes run programs of that name.
#include <gtest/gtest.h>
#include <psapi.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "kernel32/exithook.h"
#include "machine/processes.h"
#include "setup/foundation/systemops.h"
#include "setup_fixture.h"
#include "support/case_names.h"
#include "support/machine_peer.h"

namespace tam::test {
namespace {

// Programs in the product's folders below Program Files.
constexpr char16_t kScanTool[] = u"C:\\Program Files\\Korvan\\T4x\\Scan\\zovscan.exe";
constexpr char16_t kOtherScanTool[] = u"C:\\Program Files\\Korvan\\T4x\\zovscan.exe";
constexpr char16_t kWifiTool[] = u"C:\\Program Files\\Korvan\\T4x\\Wifi\\zovwifi.exe";

class ProcessByName : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        for (const char16_t* program : {kScanTool, kOtherScanTool, kWifiTool}) InstallPeerProgram(program);
    }
    static DWORD ExitCodeOf(HANDLE process) {
        DWORD code = 0xBAD;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }
    // Where the process list puts a process: ids listed first are looked at first.
    static size_t PlaceInList(DWORD id) {
        std::vector<DWORD> ids(1024);
        DWORD filled = 0;
        EXPECT_TRUE(EnumProcesses(ids.data(), DWORD(ids.size() * sizeof(DWORD)), &filled));
        ids.resize(filled / sizeof(DWORD));
        return size_t(std::find(ids.begin(), ids.end(), id) - ids.begin());
    }
};

// A name in capitals ends the first of two processes whose program is that
// name in small letters, with exit code 0; the second and a process of
// another program run on.
TEST_F(ProcessByName, KillEndsOnlyTheFirstProcessOfThatName) {
    StartedProgram one(kScanTool, u"sleep");
    StartedProgram two(kOtherScanTool, u"sleep");
    StartedProgram wifi(kWifiTool, u"sleep");
    ASSERT_TRUE(one.Started() && two.Started() && wifi.Started());
    const bool oneFirst = PlaceInList(one.Id()) < PlaceInList(two.Id());
    const StartedProgram& first = oneFirst ? one : two;
    const StartedProgram& second = oneFirst ? two : one;

    KillProcessByName(u"ZOVSCAN.EXE");
    ASSERT_EQ(WaitForSingleObject(first.Process(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(first.Process()), 0u);
    EXPECT_EQ(WaitForSingleObject(second.Process(), 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(wifi.Process(), 0), DWORD(WAIT_TIMEOUT));

    KillProcessByName(u"ZovScan.exe");
    ASSERT_EQ(WaitForSingleObject(second.Process(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(second.Process()), 0u);
    EXPECT_EQ(WaitForSingleObject(wifi.Process(), 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(IsProcessRunning(u"zovscan.exe"), 3);
}

struct RunningNameCase {
    const char* name;
    const char16_t* program;
    int result;
};
void PrintTo(const RunningNameCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const RunningNameCase kRunningNames[] = {
    {"SameName", u"zovscan.exe", 0},
    {"Capitals", u"ZOVSCAN.EXE", 0},
    {"WithoutExtension", u"zovscan", 3},
    {"WithFolder", kScanTool, 3},
    {"ProgramNotRunning", u"zovwifi.exe", 3},
    {"Empty", u"", 3},
    {"NoName", nullptr, 3},
};

class RunningName : public ProcessByName, public testing::WithParamInterface<RunningNameCase> {};

// A program runs when a process's program has that file name, compared
// without case; a name with its folder or without its extension is
// another name. Killing a name that does not run ends nothing.
TEST_P(RunningName, IsFoundByItsFileName) {
    StartedProgram scan(kScanTool, u"sleep");
    ASSERT_TRUE(scan.Started());
    EXPECT_EQ(IsProcessRunning(GetParam().program), GetParam().result);
    if (GetParam().result != 0) {
        KillProcessByName(GetParam().program);
        EXPECT_EQ(WaitForSingleObject(scan.Process(), 0), DWORD(WAIT_TIMEOUT));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, RunningName, testing::ValuesIn(kRunningNames),
                         [](const auto& info) { return std::string(info.param.name); });

// On a machine of more processes than the first table holds, a program
// listed after all of them is still found and ended. The crowd are records
// of the machine's process table that this process holds, under ids no
// host process has.
TEST_F(ProcessByName, AProgramListedBeyondTheFirstTableIsFound) {
    std::vector<int> held;
    auto crowd = [&](DWORD id, const char16_t* image) {
        auto record = w32::StartingRecord::Make(machine(), image, image);
        ASSERT_NE(record, nullptr);
        held.push_back(dup(record->Descriptor()));  // keeps the record's lock once it is handed over
        record->Started(id, 1);
    };
    constexpr DWORD kFirstCrowdId = 0x7FFF0000;
    for (DWORD i = 0; i < 300; ++i) crowd(kFirstCrowdId + 4 * i, u"C:\\Windows\\System32\\svchost.exe");
    crowd(kFirstCrowdId + 4 * 300, u"C:\\Program Files\\Korvan\\T4x\\zovlate.exe");
    ASSERT_GT(PlaceInList(kFirstCrowdId + 4 * 300), 256u);

    EXPECT_EQ(IsProcessRunning(u"ZOVLATE.EXE"), 0);
    KillProcessByName(u"zovlate.exe");
    // No host process stands behind the record: what ending it did is the
    // exit code written into the record.
    auto late = w32::ProcessRecordFile::Open(machineFolder(), kFirstCrowdId + 4 * 300);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->ExitCode(), 0u);
    auto crowded = w32::ProcessRecordFile::Open(machineFolder(), kFirstCrowdId);
    ASSERT_NE(crowded, nullptr);
    EXPECT_EQ(crowded->ExitCode(), DWORD(STILL_ACTIVE));
    for (int fd : held) close(fd);
}

// Ending a program by name ends it only where the product keeps its
// programs (the folders the setup description gives: its folders below
// Program Files and the system folder, the program groups, the
// printer-driver folder, the install source folder); a program of the same
// name in any other folder is another's and runs on, even when it is asked
// for twice.
struct ProgramPlaceCase {
    const char* name;
    const char16_t* program;
    bool ended;
};
void PrintTo(const ProgramPlaceCase& c, std::ostream* os) { *os << c.name; }

const ProgramPlaceCase kProgramPlaces[] = {
    {"TheProductsToolsFolder", u"C:\\Program Files\\Korvan\\T4x\\Scan\\KorvanPushMonitor.exe", true},
    {"TheDriversFolder", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Tamsheetsm.exe", true},
    {"TheInstallSource", u"C:\\KorvanSetup\\Wifi\\KorvanWifi_x64.exe", true},
    {"TheUninstallersFolder", u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\KorvanHelper.exe", true},
    {"AnotherMakersFolder", u"C:\\Program Files\\Other Maker\\Tamsheetsm.exe", false},
    {"TheMakersOtherProduct", u"C:\\Program Files\\Korvan\\Other Product\\KorvanPushMonitor.exe", false},
    {"AFolderBesideTheProducts", u"C:\\Program Files\\Korvan\\T4x Old\\KorvanPushMonitor.exe", false},
    {"TheUsersDownloads", u"C:\\Users\\User\\Downloads\\KorvanWifi_x64.exe", false},
    {"TheSystemFolder", u"C:\\Windows\\System32\\Tamsheetsm.exe", false},
    {"AboveTheDriversFolder", u"C:\\Windows\\System32\\spool\\drivers\\x64\\Tamsheetsm.exe", false},
    {"BelowTheDriversFolder", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Other\\Tamsheetsm.exe", false},
};

class ProgramPlace : public ProcessByName, public testing::WithParamInterface<ProgramPlaceCase> {};

TEST_P(ProgramPlace, DecidesWhetherItIsEnded) {
    const std::u16string path = GetParam().program;
    InstallPeerProgram(path);
    StartedProgram program(path, u"sleep");
    ASSERT_TRUE(program.Started());
    const std::u16string name = path.substr(path.rfind(u'\\') + 1);
    EXPECT_EQ(IsProcessRunning(name.c_str()), 0);  // found by its name wherever it runs

    KillProcessByName(name.c_str());
    KillProcessByName(name.c_str());

    if (GetParam().ended) {
        ASSERT_EQ(WaitForSingleObject(program.Process(), 10000), WAIT_OBJECT_0);
        EXPECT_EQ(ExitCodeOf(program.Process()), 0u);
    } else {
        // An ending is written into the process's record at once, before the
        // program has gone: the record says whether it was ended.
        auto record = w32::ProcessRecordFile::Open(machineFolder(), program.Id());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->ExitCode(), DWORD(STILL_ACTIVE));
        EXPECT_EQ(WaitForSingleObject(program.Process(), 0), DWORD(WAIT_TIMEOUT));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramPlace, testing::ValuesIn(kProgramPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Setup runs from the product's uninstall folder: asked to end its own
// program's name, it ends another copy there but never itself.
TEST_F(ProcessByName, TheCallerIsNeverEnded) {
    WCHAR own[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
    ASSERT_EQ(std::u16string(own), std::u16string(kProgramFolder) + u"\\Setup.exe");
    const std::u16string copy = std::u16string(kProgramFolder) + u"\\SETUP.EXE";
    InstallPeerProgram(copy);
    StartedProgram other(copy, u"sleep");
    ASSERT_TRUE(other.Started());
    w32::SetExitHook([](UINT code) { throw ProgramEnded{code}; });
    bool ended = false;
    try {
        KillProcessByName(u"setup.exe");
        KillProcessByName(u"setup.exe");
    } catch (const ProgramEnded&) {
        ended = true;
    }
    w32::SetExitHook(nullptr);
    EXPECT_FALSE(ended);
    ASSERT_EQ(WaitForSingleObject(other.Process(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(other.Process()), 0u);
}

// Ending every process of a name ends each copy that runs from the
// product's folders, in one call, and counts them; a copy in the maker's
// other product and the caller run on.
TEST_F(ProcessByName, KillAllEndsEveryCopyInTheProductsFolders) {
    const std::u16string sibling = u"C:\\Program Files\\Korvan\\T5x\\Scan\\zovscan.exe";
    InstallPeerProgram(sibling);
    StartedProgram one(kScanTool, u"sleep");
    StartedProgram two(kOtherScanTool, u"sleep");
    StartedProgram three(kScanTool, u"sleep");
    StartedProgram other(sibling, u"sleep");
    ASSERT_TRUE(one.Started() && two.Started() && three.Started() && other.Started());

    EXPECT_EQ(KillProcessesByName(u"ZovScan.exe"), 3);
    for (const StartedProgram* ended : {&one, &two, &three}) {
        ASSERT_EQ(WaitForSingleObject(ended->Process(), 10000), WAIT_OBJECT_0);
        EXPECT_EQ(ExitCodeOf(ended->Process()), 0u);
    }
    EXPECT_EQ(WaitForSingleObject(other.Process(), 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(KillProcessesByName(u"zovscan.exe"), 0);
    EXPECT_EQ(KillProcessesByName(u""), 0);
    EXPECT_EQ(KillProcessesByName(nullptr), 0);
    EXPECT_EQ(IsProcessRunning(u"zovscan.exe"), 0);
}

}  // namespace
}  // namespace tam::test
