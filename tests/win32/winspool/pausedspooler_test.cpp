// A spooler whose service pauses (should a machine's make it) goes on
// answering its callers and keeps their handles; the removals of drivers
// and monitors go into the machine's activity record with their outcomes.
#include <gtest/gtest.h>

#include "machine/activity.h"
#include "machine/services.h"
#include "spooler_fixture.h"
#include "winspool/spooler.h"

namespace {

// Adds nothing to the fixture. The "Korvan Laser" printer that Open finds below comes from it.
class PausedSpooler : public tam::test::LaserPrinterTest {};

TEST_F(PausedSpooler, AnswersAndKeepsItsHandles) {
    w32::ServiceDefinition spooler;
    spooler.name = u"Spooler";
    spooler.displayName = u"Print Spooler";
    spooler.running = true;
    spooler.acceptsPause = true;
    spooler.pauseTime = 500;
    // Registers a pausable Spooler service, with pauseTime set to 500, then marks the spooler
    // running so a printer handle can be opened.
    w32::services::Add(spooler);
    w32::SetSpoolerRunning(true);
    HANDLE printer = Open(u"Korvan Laser");
    ASSERT_NE(printer, nullptr);
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = OpenServiceW(manager, u"Spooler", SERVICE_PAUSE_CONTINUE | SERVICE_QUERY_STATUS);
    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_PAUSE, &status));
    // Checked right after the pause request and again after the clock moves 500. Each time the
    // spooler still counts as running, and the old handle answers the size probe with
    // ERROR_INSUFFICIENT_BUFFER.
    for (DWORD advance : {0u, 500u}) {
        machine().TheClock().Advance(advance);
        EXPECT_TRUE(w32::IsSpoolerRunning());
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER)) << advance;
    }
    ASSERT_TRUE(QueryServiceStatus(service, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_PAUSED));
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
}

TEST_F(PausedSpooler, RemovalsOfDriversAndMonitorsAreRecorded) {
    MONITOR_INFO_2W monitor{const_cast<LPWSTR>(u"Korvan Language Monitor"), nullptr,
                            const_cast<LPWSTR>(u"Tamlm.dll")};
    ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)));
    // The record starts after AddMonitorW, so the add itself is not part of it.
    w32::StartActivityRecord();
    EXPECT_TRUE(DeleteMonitorW(nullptr, nullptr, u"Korvan Language Monitor"));
    EXPECT_FALSE(DeletePrinterDriverExW(nullptr, nullptr, u"Korvan Test Driver", DPD_DELETE_UNUSED_FILES, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_DRIVER_IN_USE));
    // Stopping the spooler is recorded. The next call then fails with RPC_S_SERVER_UNAVAILABLE,
    // and that failure is recorded too.
    w32::SetSpoolerRunning(false);
    EXPECT_FALSE(DeleteMonitorW(nullptr, nullptr, u"USB Monitor"));
    std::vector<std::string> whats;
    // The entries are copied while the record is still on. Each entry gives the call, the name and
    // the outcome code, with 0 for success.
    for (const auto& entry : w32::ActivityRecord()) whats.push_back(entry.what);
    w32::StopActivityRecord();
    EXPECT_EQ(whats, (std::vector<std::string>{
                         "DeleteMonitorW Korvan Language Monitor: 0",
                         "DeletePrinterDriverExW Korvan Test Driver: " + std::to_string(ERROR_PRINTER_DRIVER_IN_USE),
                         "service Spooler stopped",
                         "DeleteMonitorW USB Monitor: " + std::to_string(RPC_S_SERVER_UNAVAILABLE)}));
}

}  // namespace
