// Pausing and continuing a service that takes those controls: pending states
// on the machine clock, the controls a paused service still takes, and the
// errors of services that do not pause or are not in a state to.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "machine/activity.h"
#include "machine/services.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace {

// Every test starts with one running service that accepts pause, registered through
// w32::services::Add before any handle is opened, and with manager_ and service_ open on it.
class PausingService : public tam::test::MachineTest {
protected:
    // MachineTest::SetUp runs first so the machine exists when the service is added. A null
    // service_ is a fatal failure here, so gtest skips the test body.
    void SetUp() override {
        MachineTest::SetUp();
        w32::ServiceDefinition service;
        service.name = u"KorvanPausing";
        service.running = true;
        service.acceptsPause = true;
        // Pausing and continuing each take 600 ms of machine clock, and stopping takes 400. The
        // tests advance by exactly these amounts to land on the end states.
        service.pauseTime = 600;
        service.stopTime = 400;
        service.waitHint = 1000;
        // The checkpoint starts at 1 and rises by one per 200 ms while pending. After 400 ms it
        // reads 1 + 400/200 = 3.
        service.checkPointInterval = 200;
        w32::services::Add(service);
        manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        service_ = OpenServiceW(manager_, u"KorvanPausing", SERVICE_ALL_ACCESS);
        ASSERT_NE(service_, nullptr);
    }
    void TearDown() override {
        CloseServiceHandle(service_);
        CloseServiceHandle(manager_);
        MachineTest::TearDown();
    }
    // It uses EXPECT rather than ASSERT because a fatal gtest assertion cannot sit in a function
    // that returns a value. A failed query returns the zeroed status.
    SERVICE_STATUS Status() {
        SERVICE_STATUS status{};
        EXPECT_TRUE(QueryServiceStatus(service_, &status));
        return status;
    }
    // Pending states move only with this machine clock, never with real time. Nothing changes
    // between calls unless a test advances it.
    void Advance(DWORD milliseconds) { machine().TheClock().Advance(milliseconds); }

    // Both handles are closed in TearDown, the service before its manager.
    SC_HANDLE manager_ = nullptr;
    SC_HANDLE service_ = nullptr;
};

TEST_F(PausingService, PausesAndContinuesThroughPendingStates) {
    EXPECT_EQ(Status().dwControlsAccepted,
              DWORD(SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE | SERVICE_ACCEPT_SHUTDOWN));
    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_PAUSE, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_PAUSE_PENDING));
    EXPECT_EQ(status.dwCheckPoint, 1u);
    EXPECT_EQ(status.dwWaitHint, 1000u);
    // No controls are accepted while pending. That is why the CONTINUE below fails with
    // ERROR_SERVICE_CANNOT_ACCEPT_CTRL, yet it still fills the returned status.
    EXPECT_EQ(status.dwControlsAccepted, 0u);
    // Pending: no control is taken, and the status comes back.
    SetLastError(0);
    EXPECT_FALSE(ControlService(service_, SERVICE_CONTROL_CONTINUE, &status));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_CANNOT_ACCEPT_CTRL));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_PAUSE_PENDING));
    // At 400 of the 600 ms it is still pending with checkpoint 3. The next 200 ms reach 600, the
    // service is paused, and the checkpoint drops back to 0.
    Advance(400);
    EXPECT_EQ(Status().dwCheckPoint, 3u);
    Advance(200);
    status = Status();
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_PAUSED));
    EXPECT_EQ(status.dwCheckPoint, 0u);
    EXPECT_EQ(status.dwControlsAccepted,
              DWORD(SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE | SERVICE_ACCEPT_SHUTDOWN));
    // Paused again, or started while paused: nothing changes.
    EXPECT_TRUE(ControlService(service_, SERVICE_CONTROL_PAUSE, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_PAUSED));
    SetLastError(0);
    // A paused service counts as running for StartServiceW.
    EXPECT_FALSE(StartServiceW(service_, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_ALREADY_RUNNING));

    ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_CONTINUE, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_CONTINUE_PENDING));
    // Continuing takes the same 600 ms as pausing.
    Advance(600);
    EXPECT_EQ(Status().dwCurrentState, DWORD(SERVICE_RUNNING));
    // CONTINUE on a running service succeeds and leaves it as it is.
    EXPECT_TRUE(ControlService(service_, SERVICE_CONTROL_CONTINUE, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_RUNNING));
}

TEST_F(PausingService, APausedServiceStops) {
    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_PAUSE, &status));
    Advance(600);
    // Stopping is taken from the paused state and runs for the 400 ms of stopTime.
    ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOP_PENDING));
    Advance(400);
    EXPECT_EQ(Status().dwCurrentState, DWORD(SERVICE_STOPPED));
    SetLastError(0);
    // Once stopped, CONTINUE fails with ERROR_SERVICE_NOT_ACTIVE, but the status is still filled
    // in.
    EXPECT_FALSE(ControlService(service_, SERVICE_CONTROL_CONTINUE, &status));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_NOT_ACTIVE));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOPPED));
    // A start runs it, not paused.
    ASSERT_TRUE(StartServiceW(service_, 0, nullptr));
    // No clock advance comes after the start, so the start reaches RUNNING at once.
    EXPECT_EQ(Status().dwCurrentState, DWORD(SERVICE_RUNNING));
}

TEST_F(PausingService, PausingNeedsTheRight) {
    // These rights lack SERVICE_PAUSE_CONTINUE, so the pause below is refused and the service
    // stays running.
    SC_HANDLE reading = OpenServiceW(manager_, u"KorvanPausing", SERVICE_QUERY_STATUS | SERVICE_STOP);
    SERVICE_STATUS status{};
    SetLastError(0);
    EXPECT_FALSE(ControlService(reading, SERVICE_CONTROL_PAUSE, &status));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseServiceHandle(reading);
    EXPECT_EQ(Status().dwCurrentState, DWORD(SERVICE_RUNNING));
}

// Every change of state goes into the machine's activity record at the tick
// it happened, also a pending state that ended while nobody looked.
TEST_F(PausingService, ChangesOfStateAreRecordedAtTheirTicks) {
    // Recording starts before the first control, so only the four changes below are in it. start
    // is read after recording begins, so ticks are taken relative to it.
    w32::StartActivityRecord();
    const ULONGLONG start = GetTickCount64();
    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_PAUSE, &status));
    // The pause ends at 600, inside this 1000 ms step, and the record keeps 600. The stop sent at
    // 1000 ends at 1000 + 400 = 1400, inside the next step, and Status at 2000 finds it stopped.
    Advance(1000);
    ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_STOP, &status));
    Advance(1000);
    Status();
    const std::vector<w32::ActivityEntry> record = w32::ActivityRecord();
    w32::StopActivityRecord();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0].what, "service KorvanPausing pause pending");
    EXPECT_EQ(record[0].tick - start, 0u);
    EXPECT_EQ(record[1].what, "service KorvanPausing paused");
    EXPECT_EQ(record[1].tick - start, 600u);
    EXPECT_EQ(record[2].what, "service KorvanPausing stop pending");
    EXPECT_EQ(record[2].tick - start, 1000u);
    EXPECT_EQ(record[3].what, "service KorvanPausing stopped");
    EXPECT_EQ(record[3].tick - start, 1400u);
}

// Each row gives a case name, the service to open, the control to send, the expected last error,
// and the state the failing call must still report.
struct PauseErrorCase {
    const char* name;
    const char16_t* service;
    DWORD control;
    DWORD error;
    DWORD stateReported;
};
// gtest prints a case by its name instead of by its bytes.
void PrintTo(const PauseErrorCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// The rows open services other than the fixture's: one the row expects stopped, and one expected
// running that does not take continue.
const PauseErrorCase kPauseErrors[] = {
    {"PauseAStoppedService", u"Fax", SERVICE_CONTROL_PAUSE, ERROR_SERVICE_NOT_ACTIVE, SERVICE_STOPPED},
    {"ContinueAServiceThatDoesNotPause", u"stisvc", SERVICE_CONTROL_CONTINUE, ERROR_INVALID_SERVICE_CONTROL,
     SERVICE_RUNNING},
};

// It derives from PausingService only to reuse manager_. The fixture's own service is added but
// not used here.
class PauseErrors : public PausingService, public testing::WithParamInterface<PauseErrorCase> {};

TEST_P(PauseErrors, AreReportedWithTheStatus) {
    // Each row opens its own handle, and a null handle ends the test before use.
    SC_HANDLE service = OpenServiceW(manager_, GetParam().service, SERVICE_ALL_ACCESS);
    ASSERT_NE(service, nullptr);
    SERVICE_STATUS status{};
    SetLastError(0);
    EXPECT_FALSE(ControlService(service, GetParam().control, &status));
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_EQ(status.dwCurrentState, GetParam().stateReported);
    CloseServiceHandle(service);
}

// Each instance is named by its row's name.
INSTANTIATE_TEST_SUITE_P(All, PauseErrors, testing::ValuesIn(kPauseErrors),
                         [](const auto& info) { return info.param.name; });

}  // namespace
