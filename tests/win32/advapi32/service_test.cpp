// The service control manager over the machine's services: states that move
// on the virtual clock with check points and wait hints, the errors a
// program handles, the dependants in the order they can be stopped with the
// buffer-size protocol of EnumDependentServicesW, and the rights of users.
#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "machine/services.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace {

// Each test starts with a manager handle opened with connect rights; an ASSERT failure in SetUp
// stops the test. Service handles from Open are collected in opened_ and closed in TearDown before
// the manager handle.
class Services : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override {
        // Service handles are closed first, then the manager handle.
        for (SC_HANDLE handle : opened_) CloseServiceHandle(handle);
        CloseServiceHandle(manager_);
        MachineTest::TearDown();
    }

    // Only non-null handles are recorded, so TearDown never closes null. A test that closes a
    // handle itself must clear opened_ so TearDown does not close it again.
    SC_HANDLE Open(const char16_t* name, DWORD access = SERVICE_ALL_ACCESS) {
        SC_HANDLE handle = OpenServiceW(manager_, name, access);
        if (handle) opened_.push_back(handle);
        return handle;
    }

    // QueryServiceStatusEx gets a buffer of exactly one SERVICE_STATUS_PROCESS. On failure the
    // EXPECT reports it, and the zeroed struct is returned.
    SERVICE_STATUS_PROCESS Status(SC_HANDLE service) {
        SERVICE_STATUS_PROCESS status{};
        DWORD needed = 0;
        EXPECT_TRUE(QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<LPBYTE>(&status),
                                         sizeof(status), &needed));
        return status;
    }

    // A service the tests control: a chain stisvc <- Scanner <- Monitor.
    void AddScannerChain() {
        w32::ServiceDefinition scanner;
        scanner.name = u"KorvanScan";
        scanner.displayName = u"Korvan Scan Service";
        scanner.dependencies = {u"stisvc"};
        scanner.running = true;
        scanner.stopTime = 400;
        scanner.waitHint = 1000;
        w32::services::Add(scanner);
        w32::ServiceDefinition monitor;
        monitor.name = u"KorvanMonitor";
        monitor.displayName = u"Korvan Push Monitor";
        monitor.dependencies = {u"KorvanScan"};
        monitor.running = true;
        w32::services::Add(monitor);
    }

    // State changes in these tests happen only when this virtual clock is moved.
    void Advance(DWORD milliseconds) { machine().TheClock().Advance(milliseconds); }

    // Opened with SC_MANAGER_CONNECT in SetUp and closed in TearDown.
    SC_HANDLE manager_ = nullptr;
    std::vector<SC_HANDLE> opened_;
};

TEST_F(Services, ANewMachineHasTheSpoolerAndTheStillImageService) {
    struct Case {
        const char16_t* name;
        DWORD state;
    };
    // "STISVC" opens the service that other tests call "stisvc", so service names ignore case.
    const Case cases[] = {{u"Spooler", SERVICE_RUNNING}, {u"STISVC", SERVICE_RUNNING}, {u"Fax", SERVICE_STOPPED},
                          {u"RpcSs", SERVICE_RUNNING}};
    for (const auto& c : cases) {
        SC_HANDLE service = Open(c.name, SERVICE_QUERY_STATUS);
        ASSERT_NE(service, nullptr) << w32::ToUtf8(c.name);
        const SERVICE_STATUS_PROCESS status = Status(service);
        EXPECT_EQ(status.dwCurrentState, c.state) << w32::ToUtf8(c.name);
        // A process id is reported exactly when the service is running.
        EXPECT_EQ(status.dwProcessId != 0, c.state == SERVICE_RUNNING) << w32::ToUtf8(c.name);
        EXPECT_EQ(status.dwCheckPoint, 0u);
        EXPECT_EQ(status.dwWaitHint, 0u);
    }
    // Clearing the error first means a stale ERROR_SERVICE_DOES_NOT_EXIST from an earlier call
    // cannot make the check pass.
    SetLastError(0);
    EXPECT_EQ(Open(u"NoSuchService"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_DOES_NOT_EXIST));
}

// Stopping and starting stisvc: pending states whose check point advances
// every half second of the machine clock, each with its wait hint, until the
// service is where it was sent.
TEST_F(Services, PendingStatesMoveOnTheMachineClock) {
    SC_HANDLE still = Open(u"stisvc");
    ASSERT_NE(still, nullptr);
    SERVICE_STATUS status{};
    // The stop is accepted at once and reported as pending at check point 1. While stopping, the
    // service accepts no controls.
    ASSERT_TRUE(ControlService(still, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOP_PENDING));
    EXPECT_EQ(status.dwCheckPoint, 1u);
    EXPECT_EQ(status.dwWaitHint, 3000u);
    EXPECT_EQ(status.dwControlsAccepted, 0u);
    // Each step: the clock moves on, then the service reports this status.
    struct Step {
        DWORD advance;
        DWORD state, checkPoint, waitHint;
    };
    // Each step moves the clock before reading the status, so the advances add up across the list.
    const auto expectSteps = [&](std::initializer_list<Step> steps) {
        for (const Step& step : steps) {
            Advance(step.advance);
            const SERVICE_STATUS_PROCESS now = Status(still);
            EXPECT_EQ(now.dwCurrentState, step.state);
            EXPECT_EQ(now.dwCheckPoint, step.checkPoint);
            EXPECT_EQ(now.dwWaitHint, step.waitHint);
        }
    };
    // Check point is 1 + elapsed/500. At 499 ms it is still 1, at 500 it is 2, at 1499 it is 3,
    // and at 1500 the service is stopped, so stopping stisvc takes 1500 ms.
    expectSteps({{499, SERVICE_STOP_PENDING, 1, 3000},
                 {1, SERVICE_STOP_PENDING, 2, 3000},
                 {999, SERVICE_STOP_PENDING, 3, 3000},
                 {1, SERVICE_STOPPED, 0, 0}});
    EXPECT_EQ(Status(still).dwProcessId, 0u);
    EXPECT_EQ(Status(still).dwWin32ExitCode, 0u);

    ASSERT_TRUE(StartServiceW(still, 0, nullptr));
    // Starting follows the same half-second rule: 1 + 1500/500 = 4 at 1500 ms, and the service
    // runs at 2000 ms.
    expectSteps({{0, SERVICE_START_PENDING, 1, 3000},
                 {1500, SERVICE_START_PENDING, 4, 3000},
                 {500, SERVICE_RUNNING, 0, 0}});
    EXPECT_EQ(Status(still).dwControlsAccepted, DWORD(SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN));
}

TEST_F(Services, AStoppedServiceStaysStoppedWhenTheMachineIsOpenedAgain) {
    SC_HANDLE still = Open(u"stisvc");
    SERVICE_STATUS status{};
    // 1500 ms is enough for the stop to finish, as traced in the previous test.
    ASSERT_TRUE(ControlService(still, SERVICE_CONTROL_STOP, &status));
    Advance(1500);
    CloseServiceHandle(still);
    // The handle was already closed on the previous line, so opened_ is emptied to keep TearDown
    // from closing it again.
    opened_.clear();
    CloseServiceHandle(manager_);
    // Reopen happens after the manager handle is closed, and a new manager handle is opened on the
    // next line for the check and for TearDown.
    Reopen();
    manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    EXPECT_EQ(Status(Open(u"stisvc", SERVICE_QUERY_STATUS)).dwCurrentState, DWORD(SERVICE_STOPPED));
}

// One control that must fail, with the expected last error and the state the status must hold
// afterwards.
struct ControlErrorCase {
    const char* name;
    const char16_t* service;
    DWORD control;
    DWORD error;
    DWORD stateReported;  // 0: nothing is reported
};
// Prints the case through CaseName rather than as raw fields.
void PrintTo(const ControlErrorCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Stopping or interrogating a stopped service fails as not active. RpcSs refuses a stop and
// Spooler refuses a pause. In every case the current state is still reported.
const ControlErrorCase kControlErrors[] = {
    {"StopAStoppedService", u"Fax", SERVICE_CONTROL_STOP, ERROR_SERVICE_NOT_ACTIVE, SERVICE_STOPPED},
    {"StopAServiceThatNeverStops", u"RpcSs", SERVICE_CONTROL_STOP, ERROR_INVALID_SERVICE_CONTROL, SERVICE_RUNNING},
    {"PauseAServiceThatDoesNotPause", u"Spooler", SERVICE_CONTROL_PAUSE, ERROR_INVALID_SERVICE_CONTROL,
     SERVICE_RUNNING},
    {"InterrogateAStoppedService", u"Fax", SERVICE_CONTROL_INTERROGATE, ERROR_SERVICE_NOT_ACTIVE, SERVICE_STOPPED},
};

class ControlErrors : public Services, public testing::WithParamInterface<ControlErrorCase> {};

TEST_P(ControlErrors, AreReportedWithTheStatus) {
    SC_HANDLE service = Open(GetParam().service);
    ASSERT_NE(service, nullptr);
    SERVICE_STATUS status{};
    // A sentinel state that no expected state equals, so the last check shows the status was
    // written even though the call failed.
    status.dwCurrentState = 0xEEEE;
    SetLastError(0);
    EXPECT_FALSE(ControlService(service, GetParam().control, &status));
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_EQ(status.dwCurrentState, GetParam().stateReported);
}

INSTANTIATE_TEST_SUITE_P(All, ControlErrors, testing::ValuesIn(kControlErrors),
                         [](const auto& info) { return info.param.name; });

// Fax depends on Spooler. While Fax runs, the Spooler stop fails and Spooler keeps running.
TEST_F(Services, AServiceOthersNeedDoesNotStopWhileTheyRun) {
    SC_HANDLE fax = Open(u"Fax");
    SC_HANDLE spooler = Open(u"Spooler");
    ASSERT_TRUE(StartServiceW(fax, 0, nullptr));
    SERVICE_STATUS status{};
    SetLastError(0);
    EXPECT_FALSE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEPENDENT_SERVICES_RUNNING));
    EXPECT_EQ(Status(spooler).dwCurrentState, DWORD(SERVICE_RUNNING));
    // Pending: stop accepted no more, start refused as already running.
    SetLastError(0);
    EXPECT_FALSE(StartServiceW(fax, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_ALREADY_RUNNING));
    SetLastError(0);
    // A stop during the start is refused with ERROR_SERVICE_CANNOT_ACCEPT_CTRL, and the status
    // still reports the pending state.
    EXPECT_FALSE(ControlService(fax, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_CANNOT_ACCEPT_CTRL));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_START_PENDING));
    Advance(500);
    // 500 ms is enough for Fax to finish starting, so the stop is accepted now.
    ASSERT_TRUE(ControlService(fax, SERVICE_CONTROL_STOP, &status));
    Advance(500);
    // By 1000 ms Fax has stopped, since Spooler's stop now succeeds and goes to pending.
    ASSERT_TRUE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOP_PENDING));
}

TEST_F(Services, StartingNeedsTheServiceEnabledAndStartsWhatItNeeds) {
    SC_HANDLE spooler = Open(u"Spooler");
    SC_HANDLE fax = Open(u"Fax");
    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
    Advance(1000);
    ASSERT_EQ(Status(spooler).dwCurrentState, DWORD(SERVICE_STOPPED));
    // Starting Fax starts the stopped Spooler, which reports running without any clock advance.
    ASSERT_TRUE(StartServiceW(fax, 0, nullptr));
    EXPECT_EQ(Status(spooler).dwCurrentState, DWORD(SERVICE_RUNNING));

    // A disabled service fails to start with ERROR_SERVICE_DISABLED and stays stopped.
    w32::ServiceDefinition off;
    off.name = u"KorvanOff";
    off.start = SERVICE_DISABLED;
    w32::services::Add(off);
    SC_HANDLE disabled = Open(u"KorvanOff");
    SetLastError(0);
    EXPECT_FALSE(StartServiceW(disabled, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_DISABLED));
    EXPECT_EQ(Status(disabled).dwCurrentState, DWORD(SERVICE_STOPPED));
}

// With startFails set, the service spends startTime in START_PENDING and then ends stopped with
// ERROR_PROCESS_ABORTED.
TEST_F(Services, AServiceThatStopsDuringItsStartEndsStoppedWithAnExitCode) {
    w32::ServiceDefinition flaky;
    flaky.name = u"KorvanFlaky";
    flaky.startTime = 800;
    flaky.waitHint = 1000;
    flaky.startFails = true;
    w32::services::Add(flaky);
    SC_HANDLE service = Open(u"KorvanFlaky");
    ASSERT_TRUE(StartServiceW(service, 0, nullptr));
    EXPECT_EQ(Status(service).dwCurrentState, DWORD(SERVICE_START_PENDING));
    Advance(800);
    const SERVICE_STATUS_PROCESS status = Status(service);
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOPPED));
    EXPECT_EQ(status.dwWin32ExitCode, DWORD(ERROR_PROCESS_ABORTED));
}

TEST_F(Services, DependantsComeInTheOrderTheyCanBeStoppedWithTheSizeProtocol) {
    AddScannerChain();
    SC_HANDLE still = Open(u"stisvc");
    DWORD needed = 0, returned = 99;
    SetLastError(0);
    EXPECT_FALSE(EnumDependentServicesW(still, SERVICE_ACTIVE, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(returned, 0u);
    // sizeof on a u"" literal counts its terminator in char16_t: 28 + 40 + 22 + 40 = 130 bytes of
    // strings after the two fixed entries.
    const DWORD names = DWORD((sizeof(u"KorvanMonitor") + sizeof(u"Korvan Push Monitor") + sizeof(u"KorvanScan") +
                               sizeof(u"Korvan Scan Service")));
    EXPECT_EQ(needed, 2 * sizeof(ENUM_SERVICE_STATUSW) + names);
    // One byte short is still too small, and nothing is written.
    std::vector<BYTE> buffer(needed, 0xCC);
    auto* entries = reinterpret_cast<LPENUM_SERVICE_STATUSW>(buffer.data());
    DWORD again = 0;
    EXPECT_FALSE(EnumDependentServicesW(still, SERVICE_ACTIVE, entries, needed - 1, &again, &returned));
    EXPECT_EQ(again, needed);
    EXPECT_EQ(buffer[0], 0xCC);
    ASSERT_TRUE(EnumDependentServicesW(still, SERVICE_ACTIVE, entries, needed, &again, &returned));
    ASSERT_EQ(returned, 2u);
    // KorvanMonitor comes first because it depends on KorvanScan, so it must stop before
    // KorvanScan can.
    EXPECT_EQ(std::u16string(entries[0].lpServiceName), u"KorvanMonitor");  // needs the other: stopped first
    EXPECT_EQ(std::u16string(entries[0].lpDisplayName), u"Korvan Push Monitor");
    EXPECT_EQ(std::u16string(entries[1].lpServiceName), u"KorvanScan");
    EXPECT_EQ(entries[1].ServiceStatus.dwCurrentState, DWORD(SERVICE_RUNNING));
    // Both name pointers must point past the two fixed entries and inside the caller's buffer,
    // where the strings are stored.
    for (DWORD i = 0; i < returned; ++i) {
        const BYTE* name = reinterpret_cast<const BYTE*>(entries[i].lpServiceName);
        EXPECT_GE(name, buffer.data() + 2 * sizeof(ENUM_SERVICE_STATUSW));
        EXPECT_LT(name, buffer.data() + buffer.size());
    }
    // Stopped ones are listed only when asked for.
    SERVICE_STATUS status{};
    SC_HANDLE monitor = Open(u"KorvanMonitor");
    // Right after the stop control, with no clock advance, KorvanMonitor is no longer listed as
    // active and is listed as inactive.
    ASSERT_TRUE(ControlService(monitor, SERVICE_CONTROL_STOP, &status));
    ASSERT_TRUE(EnumDependentServicesW(still, SERVICE_ACTIVE, entries, needed, &again, &returned));
    ASSERT_EQ(returned, 1u);
    EXPECT_EQ(std::u16string(entries[0].lpServiceName), u"KorvanScan");
    ASSERT_TRUE(EnumDependentServicesW(still, SERVICE_INACTIVE, entries, needed, &again, &returned));
    ASSERT_EQ(returned, 1u);
    EXPECT_EQ(std::u16string(entries[0].lpServiceName), u"KorvanMonitor");
    // None: success with nothing.
    SC_HANDLE fax = Open(u"Fax");
    // Preset to 7 to prove that a service with no dependants sets needed to 0 and succeeds even
    // with a null buffer.
    needed = 7;
    ASSERT_TRUE(EnumDependentServicesW(fax, SERVICE_STATE_ALL, nullptr, 0, &needed, &returned));
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(needed, 0u);
    SetLastError(0);
    // A state filter of 0 is rejected with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(EnumDependentServicesW(fax, 0, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Services, StatusExTakesOnlyProcessInfoAndAFullBuffer) {
    SC_HANDLE spooler = Open(u"Spooler", SERVICE_QUERY_STATUS);
    BYTE buffer[64];
    DWORD needed = 0;
    SetLastError(0);
    // One byte short of a SERVICE_STATUS_PROCESS fails and reports the 36 bytes it needs.
    EXPECT_FALSE(QueryServiceStatusEx(spooler, SC_STATUS_PROCESS_INFO, buffer, 35, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, 36u);
    SetLastError(0);
    // Only SC_STATUS_PROCESS_INFO is accepted as a level; 1 fails with ERROR_INVALID_LEVEL.
    EXPECT_FALSE(QueryServiceStatusEx(spooler, SC_STATUS_TYPE(1), buffer, sizeof(buffer), &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
    // A handle without the right cannot stop it.
    SERVICE_STATUS status{};
    SetLastError(0);
    // The handle was opened with SERVICE_QUERY_STATUS only, so the stop is refused.
    EXPECT_FALSE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(CloseServiceHandle(spooler));
    opened_.clear();
    SetLastError(0);
    EXPECT_FALSE(CloseServiceHandle(spooler));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// Same fixture, on a machine whose user is not an administrator.
class ServicesOfAStandardUser : public Services {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings s = Services::MakeSettings();
        s.administrator = false;
        return s;
    }
};

TEST_F(ServicesOfAStandardUser, MayLookButNotStartOrStop) {
    // Query and enumerate rights are granted. Asking for start or stop together with query refuses
    // the whole open.
    EXPECT_NE(Open(u"stisvc", SERVICE_QUERY_STATUS | SERVICE_ENUMERATE_DEPENDENTS), nullptr);
    SetLastError(0);
    EXPECT_EQ(Open(u"stisvc", SERVICE_START | SERVICE_STOP | SERVICE_QUERY_STATUS), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    SetLastError(0);
    // Full access to the manager is refused to this user.
    EXPECT_EQ(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Executing on the manager includes locking its database.
    SetLastError(0);
    // GENERIC_EXECUTE on the manager is refused, like full access.
    EXPECT_EQ(OpenSCManagerW(nullptr, nullptr, GENERIC_EXECUTE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Opened directly rather than through the fixture, so it is closed here by hand.
    SC_HANDLE reading = OpenSCManagerW(nullptr, nullptr, GENERIC_READ);
    EXPECT_NE(reading, nullptr);
    CloseServiceHandle(reading);
}

}  // namespace
