// A fresh simulated machine for each test, in its own temporary folder, with
// a virtual clock. The folder is removed when the test ends.
#pragma once
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/unicode.h"

namespace tam::test {

inline std::filesystem::path MakeTempFolder(const char* prefix = "tam-test-") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// What a test program ends of a test's process-wide state when the test
// ends, before its machine closes (a program that uses windows ends the
// windows the test left: thread_windows.h). Registered once per program,
// from a static initializer.
inline std::vector<void (*)()>& TestEndActions() {
    static std::vector<void (*)()> actions;
    return actions;
}

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeTempFolder();
        w32::MachineSettings settings = MakeSettings();
        w32::Machine::Create(folder_ / "machine", settings);
    }

    void TearDown() override {
        for (auto action : TestEndActions()) action();
        w32::Machine::CloseCurrent();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Override to start from other settings; the clock is virtual by default.
    virtual w32::MachineSettings MakeSettings() const {
        w32::MachineSettings settings;
        settings.virtualClock = true;
        return settings;
    }

    w32::Machine& machine() const { return w32::Machine::Current(); }
    std::filesystem::path machineFolder() const { return folder_ / "machine"; }

    // Saves and closes the machine, then opens it again from its folder.
    w32::Machine& Reopen() {
        w32::Machine::CloseCurrent();
        return w32::Machine::Open(machineFolder());
    }

    // Runs `body` in a fresh process, for a test whose subject is state that
    // lasts for the life of a process by design, as on Windows (a pinned
    // module, flags a DLL keeps for the process): the test program started
    // again for this test alone runs the test's set-up and its statements up
    // to here, then `body`, then its tear-down. So the test neither finds
    // the state an earlier test of the program left nor leaves its own to
    // the tests after it. A failure in the child fails the test; its
    // messages are in the test's output.
    template <class Body>
    void InFreshProcess(Body body) {
        const std::string style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(RunAsChild(body), ::testing::ExitedWithCode(0), "");
        GTEST_FLAG_SET(death_test_style, style);
    }

    // Where a Windows path of the machine lies on the host (existing or not).
    std::filesystem::path HostPath(std::u16string_view windowsPath) const {
        auto normalized = w32::NormalizeWindowsPath(windowsPath, u"C:\\");
        return w32::ResolveOnDrive(machine().DriveRoot(), normalized).host;
    }

private:
    // The child's part of InFreshProcess: runs `body` and the tear-down,
    // writes the failures to standard error, which the parent shows when
    // the child fails, and ends the process, with 1 after a failure.
    template <class Body>
    [[noreturn]] void RunAsChild(Body& body) {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
            body();
            TearDown();
        }
        bool failed = HasFailure();
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (!result.failed()) continue;
            std::fprintf(stderr, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "?",
                         result.line_number(), result.message());
            failed = true;
        }
        std::fflush(nullptr);
        std::_Exit(failed ? 1 : 0);
    }

    std::filesystem::path folder_;
};

}  // namespace tam::test
