// ExitWindowsEx: written down, never acted on, and refused without the
// shutdown privilege enabled, as Windows refuses it.
#include <gtest/gtest.h>
#include <windows.h>

#include "machine/shutdownlog.h"
#include "support/machine_fixture.h"

namespace {

// Each test runs on the fixture's machine, whose settings, Reopen and shutdown log are used below.
class ExitWindows : public tam::test::MachineTest {
protected:
    // Enables the shutdown privilege on the process token by looking up its LUID and turning it
    // on. The reboot test calls this before ExitWindowsEx, which is refused without it.
    void EnableShutdown() {
        HANDLE token = nullptr;
        ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
        LUID luid{};
        ASSERT_TRUE(LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &luid));
        // One privilege entry, marked enabled.
        TOKEN_PRIVILEGES change{1, {{luid, SE_PRIVILEGE_ENABLED}}};
        ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &change, 0, nullptr, nullptr));
        CloseHandle(token);
    }
};

TEST_F(ExitWindows, ARestartWithoutThePrivilegeIsRefused) {
    SetLastError(0);
    EXPECT_FALSE(ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRIVILEGE_NOT_HELD));
    // A refused request leaves the shutdown log empty.
    EXPECT_TRUE(w32::ShutdownRequests().empty());
}

TEST_F(ExitWindows, ARestartIsWrittenDownAndSeenAfterReopening) {
    EnableShutdown();
    // The recorded request carries this program path.
    machine().MutableSettings().programPath = u"C:\\Windows\\System32\\spool\\drivers\\x64\\Setup.exe";
    ASSERT_TRUE(ExitWindowsEx(EWX_REBOOT | EWX_FORCE, SHTDN_REASON_MAJOR_APPLICATION));
    ASSERT_TRUE(ExitWindowsEx(EWX_LOGOFF, 0));
    // The requests are still listed after reopening, in the order they were made.
    Reopen();
    const auto requests = w32::ShutdownRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].flags, UINT(EWX_REBOOT | EWX_FORCE));
    EXPECT_EQ(requests[0].reason, DWORD(SHTDN_REASON_MAJOR_APPLICATION));
    EXPECT_EQ(requests[0].program, u"C:\\Windows\\System32\\spool\\drivers\\x64\\Setup.exe");
    EXPECT_EQ(requests[1].flags, UINT(EWX_LOGOFF));
}

// No EnableShutdown here, yet the log-off succeeds and is recorded.
TEST_F(ExitWindows, ALogOffNeedsNoPrivilege) {
    EXPECT_TRUE(ExitWindowsEx(EWX_LOGOFF, 0));
    EXPECT_EQ(w32::ShutdownRequests().size(), 1u);
}

}  // namespace
