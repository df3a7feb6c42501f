// ShellExecuteW on a machine: a program the machine knows is started as a
// process of its own; anything else (a batch file) is not run but written
// to the machine's shell log, which every process of the machine reads.
#include <gtest/gtest.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "machine/processes.h"
#include "machine/shelllog.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/machine_peer.h"

namespace {

constexpr char16_t kShellProgram[] = u"C:\\Program Files\\Korvan\\helper.exe";
constexpr char16_t kBatchFile[] = u"C:\\Program Files\\Korvan\\DelSelf.bat";

class ShellStart : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        tam::test::InstallPeerProgram(kShellProgram);
        std::ofstream(HostPath(kBatchFile)) << "@echo off\r\ndel %0\r\n";
    }
    // Waits in real time for the value that a started program writes.
    static bool ValueWithin(const char16_t* name, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            DWORD size = 0;
            if (RegGetValueW(HKEY_LOCAL_MACHINE, u"Software\\Korvan\\Started", name, RRF_RT_REG_SZ, nullptr, nullptr,
                             &size) == ERROR_SUCCESS)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Waits for every other process of the machine to end, so that none
    // still writes into the machine's folder while the test removes it.
    bool OthersEndWithin(DWORD milliseconds) {
        for (DWORD id : w32::RunningProcessIds(machineFolder())) {
            if (id == GetCurrentProcessId()) continue;
            const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
            if (!process) continue;  // ended in between
            const DWORD waited = WaitForSingleObject(process, milliseconds);
            CloseHandle(process);
            if (waited != WAIT_OBJECT_0) return false;
        }
        return true;
    }
};

// A known program runs with the parameters given, and the log keeps nothing.
TEST_F(ShellStart, AKnownProgramRuns) {
    SetLastError(0xdead);
    EXPECT_EQ(INT_PTR(ShellExecuteW(nullptr, u"open", kShellProgram,
                                    u"reg-set HKLM Software\\Korvan\\Started Helper \"it ran\"", nullptr, SW_HIDE)),
              42);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(ValueWithin(u"Helper", std::chrono::seconds(10)));
    EXPECT_TRUE(OthersEndWithin(10000));
    EXPECT_TRUE(w32::ShellLog().empty());
}

// A batch file is written down with its verb, parameters and working
// folder, and the request is answered as carried out.
TEST_F(ShellStart, ABatchFileIsRecordedNotRun) {
    EXPECT_GT(INT_PTR(ShellExecuteW(nullptr, nullptr, kBatchFile, u"/q", u"C:\\Windows", SW_HIDE)), 32);
    const std::vector<w32::ShellLogEntry> log = w32::ShellLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].function, u"ShellExecuteW");
    EXPECT_EQ(log[0].verb, u"open");
    EXPECT_EQ(log[0].path, kBatchFile);
    EXPECT_EQ(log[0].parameters, u"/q");
    EXPECT_EQ(log[0].directory, u"C:\\Windows");
}

// What another process of the machine asked is in the log read here.
TEST_F(ShellStart, AnotherProcessesRequestIsInTheLog) {
    EXPECT_EQ(tam::test::RunPeer({"shell", "C:\\Program Files\\Korvan\\DelSelf.bat", "\"C:\\Program Files\\Korvan\""}),
              "answer 42");
    const std::vector<w32::ShellLogEntry> log = w32::ShellLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, kBatchFile);
    EXPECT_EQ(log[0].parameters, u"\"C:\\Program Files\\Korvan\"");
}

struct LogInTheWayCase {
    const char* name;
    bool pipe;  // else a folder
};
void PrintTo(const LogInTheWayCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const LogInTheWayCase kLogsInTheWay[] = {{"Pipe", true}, {"Folder", false}};

class ShellLogInTheWay : public ShellStart, public testing::WithParamInterface<LogInTheWayCase> {};

// Something other than a file under the log's name (left by another
// program) neither hangs nor fails a request: it is answered, and the log
// reads as empty.
TEST_P(ShellLogInTheWay, HangsNothing) {
    const auto log = machineFolder() / "shell.log";
    if (GetParam().pipe) {
        ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
    } else {
        ASSERT_TRUE(std::filesystem::create_directory(log));
    }
    EXPECT_GT(INT_PTR(ShellExecuteW(nullptr, nullptr, kBatchFile, u"/q", nullptr, SW_HIDE)), 32);
    EXPECT_TRUE(w32::ShellLog().empty());
}

INSTANTIATE_TEST_SUITE_P(Logs, ShellLogInTheWay, testing::ValuesIn(kLogsInTheWay),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
