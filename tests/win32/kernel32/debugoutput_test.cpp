/*
 * Checks that OutputDebugStringA and OutputDebugStringW append their text to the machine's debug
 * log as UTF-8. Narrow text is converted through the ANSI code page in the machine settings, the
 * last error is left as it was, and null pointers add nothing. The fixture clears the log and sets
 * code page 1252 before each test, then restores the settings it saved. The copy to standard error
 * is checked by respawning the same executable, filtered to one test and marked by an environment
 * variable, and reading what the child writes to its stderr.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "machine/debuglog.h"
#include "machine/machine.h"

extern char** environ;

namespace {

class DebugOutput : public testing::Test {
protected:
    // The log is cleared so each test sees only its own output, and the code page is pinned
    // because the narrow-text expectations depend on it.
    void SetUp() override {
        w32::DebugLogClear();
        w32::Machine::Current().MutableSettings().ansiCodePage = 1252;
    }
    // Restores the whole settings block, which undoes changes a test makes, such as the switch to
    // code page 936.
    void TearDown() override { w32::Machine::Current().MutableSettings() = saved_; }

    // Initialized when the fixture is constructed, before SetUp overwrites the code page, so it
    // holds the settings as they were.
    w32::MachineSettings saved_ = w32::Machine::Current().Settings();
};

TEST_F(DebugOutput, WideTextReachesTheLogAsUtf8) {
    OutputDebugStringW(u"Tamrend: DrvEnablePDEV\n");
    // The pair D83D/DDA8 must be joined into one four-byte UTF-8 sequence, which is what the
    // expected text ends with, not encoded half by half.
    OutputDebugStringW(u"\u6253\u5370 \xD83D\xDDA8");
    // The two calls are simply concatenated: no separator is added, and the first call's own
    // newline is kept.
    EXPECT_EQ(w32::DebugLogText(), "Tamrend: DrvEnablePDEV\n\xE6\x89\x93\xE5\x8D\xB0 \xF0\x9F\x96\xA8");
    w32::DebugLogClear();
    EXPECT_EQ(w32::DebugLogText(), "");
}

TEST_F(DebugOutput, NarrowTextIsReadInTheAnsiCodePage) {
    OutputDebugStringA("caf\xE9 ");  // 1252: é
    // The code page is read at each call: the bytes already logged keep their 1252 conversion
    // after the switch to 936.
    w32::Machine::Current().MutableSettings().ansiCodePage = 936;
    OutputDebugStringA("\xB4\xF2\xD3\xA1");  // 936: 打印
    EXPECT_EQ(w32::DebugLogText(), "caf\xC3\xA9 \xE6\x89\x93\xE5\x8D\xB0");
}

TEST_F(DebugOutput, KeepsTheLastErrorAndIgnoresNull) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    OutputDebugStringA("x");
    OutputDebugStringW(u"y");
    // Null pointers and the empty string add nothing and, like the real calls before them, must
    // not overwrite ERROR_FILE_NOT_FOUND.
    OutputDebugStringA(nullptr);
    OutputDebugStringW(nullptr);
    OutputDebugStringA("");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(w32::DebugLogText(), "xy");
}

// The copy to standard error is decided once per process, so the test runs
// itself again as a child with the variable set and reads the child's stderr.
constexpr char kChildMarker[] = "TAM_DEBUG_OUTPUT_TEST_CHILD";

// Returns the child's captured stderr, or a marker text if the pipe or the spawn fails; a null
// setting leaves TAM_DEBUG_STDERR unset in the child.
std::string RunChild(const char* stderrSetting) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Filtering to the current test makes the child run only this test, where the marker sends it
    // down the writing branch.
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // The child runs this one test whole: not as a shard of the program.
        if (entry.rfind("TAM_DEBUG_STDERR=", 0) != 0 && entry.rfind("GTEST_TOTAL_SHARDS=", 0) != 0 &&
            entry.rfind("GTEST_SHARD_INDEX=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back(std::string(kChildMarker) + "=1");
    if (stderrSetting) env.push_back(std::string("TAM_DEBUG_STDERR=") + stderrSetting);
    std::vector<char*> envp;
    // envp points into the strings held by env, so env must stay alive until posix_spawn returns.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::vector<char*> argv = {self.data(), filter.data(), nullptr};

    int fds[2];
    if (pipe(fds) != 0) return "<pipe failed>";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stderr goes to the pipe and stdout to /dev/null, so the captured text holds only stderr and
    // none of the child's gtest report.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child closes both original pipe descriptors, leaving fd 2 as the only copy of the write
    // end it holds.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so the read loop sees end of file once the child exits;
    // otherwise read would block forever.
    close(fds[1]);
    std::string captured;
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) captured.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (rc != 0) return "<spawn failed>";
    int status = 0;
    waitpid(pid, &status, 0);
    // A nonzero exit means an EXPECT failed in the child; its stderr is attached to the message.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed: " << captured;
    return captured;
}

TEST_F(DebugOutput, CopiedToStandardErrorWhenTheEnvironmentAsks) {
    // Child branch: it writes the two lines and checks that the log receives them whatever the
    // stderr setting is.
    if (std::getenv(kChildMarker)) {
        OutputDebugStringW(u"Tamsheet: wide line\n");
        OutputDebugStringA("Tamsheet: caf\xE9\n");
        EXPECT_EQ(w32::DebugLogText(), "Tamsheet: wide line\nTamsheet: caf\xC3\xA9\n");  // the log keeps it as well
        return;
    }
    std::string on = RunChild("1");
    // Searched for rather than compared whole, since the child's stderr may carry other text
    // besides these lines.
    EXPECT_NE(on.find("Tamsheet: wide line\nTamsheet: caf\xC3\xA9\n"), std::string::npos) << on;
    // Both an unset variable and "0" must leave stderr without any of the lines.
    for (const char* setting : {static_cast<const char*>(nullptr), "0"}) {
        std::string off = RunChild(setting);
        EXPECT_EQ(off.find("Tamsheet:"), std::string::npos) << (setting ? setting : "(unset)") << ": " << off;
    }
}

}  // namespace
