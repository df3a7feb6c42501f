// CreateProcessW of the machine's programs: a program the machine knows
// runs as its own process with the command line, program path and working
// folder it was given and STARTUPINFOW's standard handles (a pipe from
// CreatePipe for its output); an image the machine cannot run is written to
// the shell log and fails with ERROR_BAD_EXE_FORMAT; a missing one is not
// found.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "machine/shelllog.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/machine_peer.h"

namespace {

constexpr char16_t kStartedProgram[] = u"C:\\Program Files\\Korvan\\Tools\\started.exe";

class StartingPrograms : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        tam::test::InstallPeerProgram(kStartedProgram);
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        ASSERT_TRUE(CreatePipe(&read_, &write_, &inherit, 0));
    }
    void TearDown() override {
        if (write_) CloseHandle(write_);
        CloseHandle(read_);
        MachineTest::TearDown();
    }

    // Starts the program with its output into the pipe, and gives what it
    // wrote there until it ended.
    std::string RunWithOutput(std::u16string commandLine, DWORD& exitCode, LPCWSTR directory = nullptr) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = write_;
        startup.hStdError = write_;
        PROCESS_INFORMATION info{};
        EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, directory,
                                   &startup, &info))
            << GetLastError();
        CloseHandle(write_);  // the program holds the only write end now
        write_ = nullptr;
        std::string output;
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(read_, buffer, sizeof(buffer), &got, nullptr) && got > 0) output.append(buffer, got);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BROKEN_PIPE));
        EXPECT_NE(info.dwProcessId, 0u);
        EXPECT_NE(info.hThread, nullptr);
        EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &exitCode));
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return output;
    }

    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

// What the program writes to its standard output handle comes through the
// pipe, and the code it ends with is its exit code.
TEST_F(StartingPrograms, AProgramWritesIntoThePipeItWasGiven) {
    DWORD code = 0;
    EXPECT_EQ(RunWithOutput(u"\"" + std::u16string(kStartedProgram) + u"\" echo through-the-pipe 7", code),
              "through-the-pipe");
    EXPECT_EQ(code, 7u);
}

// The program sees the command line as given, its image's path and the
// working folder asked for; found without its extension, by its folder.
TEST_F(StartingPrograms, AProgramSeesItsCommandLinePathAndFolder) {
    DWORD code = 1;
    const std::u16string line = u"\"C:\\Program Files\\Korvan\\Tools\\started\" identity";
    EXPECT_EQ(RunWithOutput(line, code, u"C:\\Windows"),
              "\"C:\\Program Files\\Korvan\\Tools\\started\" identity|C:\\Program Files\\Korvan\\Tools\\started.exe|"
              "C:\\Windows\n");
    EXPECT_EQ(code, 0u);
}

struct StartFailureCase {
    const char* name;
    const char16_t* commandLine;
    const char16_t* directory;
    DWORD error;
    DWORD flags = 0;
};
void PrintTo(const StartFailureCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const StartFailureCase kStartFailures[] = {
    {"MissingProgram", u"\"C:\\Program Files\\Korvan\\none.exe\" x", nullptr, ERROR_FILE_NOT_FOUND},
    {"MissingFolder", u"\"C:\\Nowhere\\none.exe\"", nullptr, ERROR_PATH_NOT_FOUND},
    {"FolderNotThere", u"\"C:\\Program Files\\Korvan\\Tools\\started.exe\" sleep", u"C:\\Nowhere", ERROR_DIRECTORY},
    {"UnknownImage", u"\"C:\\Program Files\\Korvan\\Tools\\foreign.exe\" /s", nullptr, ERROR_BAD_EXE_FORMAT},
    // What the machine cannot do is refused, not done halfway.
    {"Suspended", u"\"C:\\Program Files\\Korvan\\Tools\\started.exe\" sleep", nullptr, ERROR_NOT_SUPPORTED,
     CREATE_SUSPENDED},
};

class StartFailure : public StartingPrograms, public testing::WithParamInterface<StartFailureCase> {};

// A start that cannot be made fails with the error Windows gives and fills
// in no process; only an image that is there but cannot be run is logged.
TEST_P(StartFailure, FailsWithTheWin32Error) {
    std::ofstream(HostPath(u"C:\\Program Files\\Korvan\\Tools\\foreign.exe"), std::ios::binary) << "MZ\x90";
    std::u16string line = GetParam().commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    SetLastError(0);
    EXPECT_FALSE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, GetParam().flags, nullptr,
                                GetParam().directory, &startup, &info));
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_EQ(info.hProcess, nullptr);
    EXPECT_EQ(info.dwProcessId, 0u);

    const std::vector<w32::ShellLogEntry> log = w32::ShellLog();
    if (GetParam().error == ERROR_BAD_EXE_FORMAT) {
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].function, u"CreateProcessW");
        EXPECT_EQ(log[0].path, u"C:\\Program Files\\Korvan\\Tools\\foreign.exe");
        EXPECT_EQ(log[0].parameters, line);
    } else {
        EXPECT_TRUE(log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, StartFailure, testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
