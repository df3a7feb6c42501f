// Handles to the machine's processes: OpenProcess by id with the rights
// asked, a process handle signalled when the process ends (a wait with a
// time-out runs on the machine clock), GetExitCodeProcess giving
// STILL_ACTIVE and then the code, and TerminateProcess ending a process with
// the code it is given.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/machine_peer.h"

namespace {

constexpr char16_t kHandledProgram[] = u"C:\\Program Files\\Korvan\\handled.exe";

class ProcessHandles : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        tam::test::InstallPeerProgram(kHandledProgram);
    }
    static DWORD ExitCodeOf(HANDLE process) {
        DWORD code = 0xBAD;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }
};

// A running process's handle is not signalled and its code is STILL_ACTIVE;
// TerminateProcess ends it with the code given, which every handle then
// reads, and the process can no longer be opened or ended again.
TEST_F(ProcessHandles, TerminateEndsAProcessWithTheCodeGiven) {
    tam::test::StartedProgram program(kHandledProgram, u"sleep");
    ASSERT_TRUE(program.Started()) << program.Error();
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, program.Id());
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(GetProcessId(process), program.Id());
    EXPECT_EQ(ExitCodeOf(process), DWORD(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(process, 0), DWORD(WAIT_TIMEOUT));

    ASSERT_TRUE(TerminateProcess(process, 42));
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(process), 42u);
    EXPECT_EQ(WaitForSingleObject(program.Process(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(program.Process()), 42u);

    SetLastError(0);
    EXPECT_FALSE(TerminateProcess(process, 7));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ExitCodeOf(process), 42u);
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, program.Id()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    CloseHandle(process);
}

// A wait with a time-out on a process that runs on gives WAIT_TIMEOUT once
// the machine clock has passed the time-out; a process that ends by itself
// signals its handle and leaves the code it ended with.
TEST_F(ProcessHandles, AWaitTimesOutOrSeesTheProcessEnd) {
    tam::test::StartedProgram sleeper(kHandledProgram, u"sleep");
    ASSERT_TRUE(sleeper.Started());
    const ULONGLONG before = GetTickCount64();
    EXPECT_EQ(WaitForSingleObject(sleeper.Process(), 60), DWORD(WAIT_TIMEOUT));
    EXPECT_GE(GetTickCount64() - before, 60u);

    tam::test::StartedProgram ender(kHandledProgram, u"echo ended 7");
    ASSERT_TRUE(ender.Started());
    HANDLE both[2] = {sleeper.Process(), ender.Process()};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10000), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(ExitCodeOf(ender.Process()), 7u);
    EXPECT_EQ(ExitCodeOf(sleeper.Process()), DWORD(STILL_ACTIVE));
}

// A handle does only what its rights allow: ending needs PROCESS_TERMINATE,
// the exit code a query right, a wait SYNCHRONIZE.
TEST_F(ProcessHandles, AHandleDoesOnlyWhatItsRightsAllow) {
    tam::test::StartedProgram program(kHandledProgram, u"sleep");
    ASSERT_TRUE(program.Started());
    HANDLE limited = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, program.Id());
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(ExitCodeOf(limited), DWORD(STILL_ACTIVE));
    SetLastError(0);
    EXPECT_FALSE(TerminateProcess(limited, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(WaitForSingleObject(limited, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    HANDLE ender = OpenProcess(PROCESS_TERMINATE, FALSE, program.Id());
    ASSERT_NE(ender, nullptr);
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeProcess(ender, &code));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(TerminateProcess(ender, 3));
    CloseHandle(ender);
    CloseHandle(limited);
}

struct ExitCase {
    const char* name;
    const char16_t* arguments;
    DWORD code;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
// Each program waits for Korvan.Exit.Go before it ends, so that it is
// opened while it runs.
const ExitCase kExits[] = {
    {"ExitProcess", u"after Korvan.Exit.Go echo ended 7", 7},
    {"ReturnFromMain", u"after Korvan.Exit.Go mutex-wait Korvan.Missing 0", 1},
};

class ProcessExit : public ProcessHandles, public testing::WithParamInterface<ExitCase> {};

// The code a program ends with, through ExitProcess or by returning from
// its main function, is the exit code every handle to it reads.
TEST_P(ProcessExit, LeavesTheCodeItEndedWith) {
    HANDLE out = nullptr, in = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ASSERT_TRUE(CreatePipe(&in, &out, &inherit, 0));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = out;
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, u"Korvan.Exit.Go");
    ASSERT_NE(go, nullptr);
    tam::test::StartedProgram program(kHandledProgram, GetParam().arguments, &startup, TRUE);
    ASSERT_TRUE(program.Started());
    CloseHandle(out);
    HANDLE other = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, program.Id());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ExitCodeOf(other), DWORD(STILL_ACTIVE));
    ASSERT_TRUE(SetEvent(go));
    ASSERT_EQ(WaitForSingleObject(other, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(other), GetParam().code);
    EXPECT_EQ(ExitCodeOf(program.Process()), GetParam().code);
    CloseHandle(other);
    CloseHandle(go);
    CloseHandle(in);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProcessExit, testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.name); });

struct OpenFailureCase {
    const char* name;
    DWORD id;
    DWORD error;
};
void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const OpenFailureCase kOpenFailures[] = {
    {"Idle", 0, ERROR_INVALID_PARAMETER},
    {"System", 4, ERROR_ACCESS_DENIED},
    {"NoSuchProcess", 0x7FFFFFF0, ERROR_INVALID_PARAMETER},
};

class OpenProcessFailure : public ProcessHandles, public testing::WithParamInterface<OpenFailureCase> {};

// The idle process cannot be named, the system process is refused, and an
// id no process of the machine has is no parameter.
TEST_P(OpenProcessFailure, FailsWithTheErrorWindowsGives) {
    SetLastError(0);
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetParam().id), nullptr);
    EXPECT_EQ(GetLastError(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Ids, OpenProcessFailure, testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
