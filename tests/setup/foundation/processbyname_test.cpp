// Processes found and ended by their program's file name, on a machine where
// other processes run programs of that name.
#include <gtest/gtest.h>
#include <psapi.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "machine/processes.h"
#include "setup/foundation/systemops.h"
#include "setup_fixture.h"
#include "support/machine_peer.h"

namespace tam::test {
namespace {

constexpr char16_t kScanTool[] = u"C:\\Program Files\\Korvan\\zovscan.exe";
constexpr char16_t kOtherScanTool[] = u"C:\\Program Files\\Korvan\\Old\\zovscan.exe";
constexpr char16_t kWifiTool[] = u"C:\\Program Files\\Korvan\\zovwifi.exe";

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
    crowd(kFirstCrowdId + 4 * 300, u"C:\\Program Files\\Korvan\\zovlate.exe");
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

}  // namespace
}  // namespace tam::test
