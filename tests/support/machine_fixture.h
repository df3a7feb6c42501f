// A fresh simulated machine for each test, in its own temporary folder, with
// a virtual clock. The folder is removed when the test ends.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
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

// Removes the machine folders that tests ended before removing (a test
// killed for taking too long, or one that crashed): a folder of ours that
// holds a machine no process has open (a process that uses a machine holds
// a lock on its folder) and that was made long ago. The temporary folder
// of a test machine persists between runs, so nothing piles up in it.
inline void RemoveAbandonedMachineFolders(const char* prefix = "tam-test-") {
    std::error_code ec;
    const auto limit = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10);
    for (std::filesystem::directory_iterator it(std::filesystem::temp_directory_path(ec), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !it->is_directory(ec) || it->is_symlink(ec)) continue;
        std::error_code timeError;
        const auto made = std::filesystem::last_write_time(it->path(), timeError);
        if (timeError || made > limit) continue;
        const int fd = open((it->path() / "machine").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removeError;
            std::filesystem::remove_all(it->path(), removeError);
        }
        close(fd);
    }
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
        RemoveAbandonedMachineFolders();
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
        EXPECT_EXIT(
            {
                body();
                TearDown();
                std::fflush(nullptr);
                std::_Exit(HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        GTEST_FLAG_SET(death_test_style, style);
    }

    // Where a Windows path of the machine lies on the host (existing or not).
    std::filesystem::path HostPath(std::u16string_view windowsPath) const {
        auto normalized = w32::NormalizeWindowsPath(windowsPath, u"C:\\");
        return w32::ResolveOnDrive(machine().DriveRoot(), normalized).host;
    }

private:
    std::filesystem::path folder_;
};

}  // namespace tam::test
