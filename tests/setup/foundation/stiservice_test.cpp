// The still-image service on the machine's service manager, whose states
// move on the (virtual) machine clock: stopped with its dependants within
// 3000 ms, started while it reports progress, and required running without
// waiting for ever.
#include <gtest/gtest.h>
#include <winsvc.h>

#include <string>
#include <vector>

#include "machine/services.h"
#include "setup/foundation/systemops.h"
#include "setup_fixture.h"

namespace tam::test {
namespace {

// Drives the simulated service manager. GetTickCount64 follows the machine's virtual clock, so
// Elapsed gives exact simulated milliseconds; that is why some tests compare it with 3000 exactly.
class StillImage : public SetupTest {
protected:
    // The still-image service as the test wants it, and a service that needs it.
    static void Define(bool running, DWORD startTime, DWORD stopTime, DWORD waitHint, DWORD checkPointInterval,
                       DWORD start = w32::kServiceDemandStart, bool startFails = false) {
        w32::ServiceDefinition service;
        service.name = u"stisvc";
        service.displayName = u"Windows Image Acquisition (WIA)";
        service.start = start;
        service.running = running;
        service.startTime = startTime;
        service.stopTime = stopTime;
        service.waitHint = waitHint;
        service.checkPointInterval = checkPointInterval;
        service.startFails = startFails;
        w32::services::Add(service);
    }
    // A dependant is a service listing stisvc as a dependency. It reports a 500 ms wait hint and
    // moves its check point every 250 ms.
    static void DefineDependant(const char16_t* name, bool running, DWORD stopTime) {
        w32::ServiceDefinition service;
        service.name = name;
        service.running = running;
        service.stopTime = stopTime;
        service.waitHint = 500;
        service.checkPointInterval = 250;
        service.dependencies = {u"stisvc"};
        w32::services::Add(service);
    }
    static DWORD State(const char16_t* name) {
        w32::ServiceStatusNow status;
        // A missing service fails the calling test here, yet a state is still returned so the
        // caller can go on.
        EXPECT_EQ(w32::services::Status(name, status), DWORD(ERROR_SUCCESS));
        return status.state;
    }
    ULONGLONG Elapsed() const { return GetTickCount64() - start_; }
    void StartClock() { start_ = GetTickCount64(); }
    ULONGLONG start_ = 0;
    // StopStiService fills this with the dependants it stopped. StartStiService takes the list
    // back to start them again.
    StoppedServices stopped_;
};

TEST_F(StillImage, StopsAfterItsDependantsWithinTheTimeLimit) {
    // The service takes 1200 ms to stop and the running dependant 600 ms. The dependant is stopped
    // first, so at least 1800 ms pass, within the 3000 ms limit.
    Define(true, 0, 1200, 400, 200);
    DefineDependant(u"KorvanScanMonitor", true, 600);
    DefineDependant(u"IdleScanHelper", false, 600);
    StartClock();
    EXPECT_FALSE(StopStiService(stopped_));
    EXPECT_EQ(State(u"stisvc"), w32::kServiceStopped);
    EXPECT_EQ(State(u"KorvanScanMonitor"), w32::kServiceStopped);
    EXPECT_GE(Elapsed(), 1800u);  // the dependant's stop, then the service's
    EXPECT_LE(Elapsed(), 3000u);
    // The dependant that was not running is not listed, so a later start will not start it.
    EXPECT_EQ(stopped_, StoppedServices{u"KorvanScanMonitor"});
}

TEST_F(StillImage, GivesUpOnASlowStopAfter3000Milliseconds) {
    // A 60000 ms stop is abandoned at exactly 3000 ms, leaving the service stop-pending.
    Define(true, 0, 60000, 30000, 1000);
    StartClock();
    EXPECT_FALSE(StopStiService(stopped_));
    EXPECT_EQ(State(u"stisvc"), w32::kServiceStopPending);
    EXPECT_EQ(Elapsed(), 3000u);
}

TEST_F(StillImage, AServiceWithoutWaitHintIsPolledNotSpunOn) {
    // With no wait hint and no check point, the wait still ends on the same 3000 ms limit.
    Define(true, 0, 60000, 0, 0);
    StartClock();
    EXPECT_FALSE(StopStiService(stopped_));
    EXPECT_EQ(Elapsed(), 3000u);
}

TEST_F(StillImage, AStoppedServiceCostsNoTime) {
    // An already stopped service returns at once, with no simulated time spent.
    Define(false, 0, 1000, 500, 100);
    StartClock();
    EXPECT_FALSE(StopStiService(stopped_));
    EXPECT_EQ(Elapsed(), 0u);
    EXPECT_EQ(State(u"stisvc"), w32::kServiceStopped);
}

TEST_F(StillImage, StartsWhileItsCheckPointMoves) {
    // The start takes 7000 ms. The check point moves every 1000 ms, inside the 2000 ms hint, so
    // the wait keeps going until running, and ends before 8000 ms.
    Define(false, 7000, 0, 2000, 1000);
    StartClock();
    EXPECT_TRUE(StartStiService({}));
    EXPECT_EQ(State(u"stisvc"), w32::kServiceRunning);
    EXPECT_GE(Elapsed(), 7000u);
    EXPECT_LE(Elapsed(), 8000u);
    // A second call on a running service also succeeds.
    EXPECT_TRUE(StartStiService({}));  // already running
}

TEST_F(StillImage, AStartWithoutProgressIsGivenUp) {
    // The check point stands still: after more than the wait hint without
    // progress the start is not waited for.
    Define(false, 60000, 0, 2000, 0);
    StartClock();
    EXPECT_FALSE(StartStiService({}));
    EXPECT_EQ(State(u"stisvc"), w32::kServiceStartPending);
    EXPECT_LE(Elapsed(), 4000u);
}

TEST_F(StillImage, IsRequiredRunning) {
    Define(false, 3000, 0, 1000, 500);
    StartClock();
    // The answer is 1 once the service runs. The second call at 337 finds it running and answers 1
    // again.
    EXPECT_EQ(EnsureStiServiceRunning(), 1);
    EXPECT_EQ(State(u"stisvc"), w32::kServiceRunning);
    EXPECT_GE(Elapsed(), 3000u);
    EXPECT_EQ(EnsureStiServiceRunning(), 1);
}

TEST_F(StillImage, ADisabledServiceAnswers0WithoutWaiting) {
    // A disabled service answers 0 at once and is not started.
    Define(false, 3000, 0, 1000, 500, w32::kServiceDisabled);
    StartClock();
    EXPECT_EQ(EnsureStiServiceRunning(), 0);
    EXPECT_EQ(Elapsed(), 0u);
    EXPECT_EQ(State(u"stisvc"), w32::kServiceStopped);
}

TEST_F(StillImage, AMissingServiceAnswers0) {
    // Deleting the service's registry key removes it from the simulated manager. All three calls
    // then fail.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services\\stisvc"), ERROR_SUCCESS);
    EXPECT_EQ(EnsureStiServiceRunning(), 0);
    EXPECT_FALSE(StopStiService(stopped_));
    EXPECT_FALSE(StartStiService({}));
}

TEST_F(StillImage, AServiceThatStopsDuringItsStartIsNotWaitedForEver) {
    // startFails makes the service fall back to stopped during its start. The call must return
    // within 10000 ms instead of waiting on.
    Define(false, 4000, 0, 1000, 500, w32::kServiceDemandStart, true);
    StartClock();
    EXPECT_EQ(EnsureStiServiceRunning(), 1);
    EXPECT_EQ(State(u"stisvc"), w32::kServiceStopped);
    EXPECT_LE(Elapsed(), 10000u);
}

// Services of other makers that need the still-image service, directly or
// through another service, as the machine runs them before the scanner
// files are replaced: after the stop and the start every one is in the
// state it was found in, those that ran running again and those that were
// stopped still stopped.
struct ServiceOfOthers {
    const char16_t* name;
    // The one service this one depends on. It is either stisvc or another service in the same
    // case; one case names RPCSS, a service that does not depend on stisvc.
    const char16_t* needs;
    bool running;
};

struct DependantsCase {
    const char* name;
    std::vector<ServiceOfOthers> services;
};
void PrintTo(const DependantsCase& c, std::ostream* os) { *os << c.name; }

const DependantsCase kDependants[] = {
    {"OneRunningDependant", {{u"OtherScanEvents", u"stisvc", true}}},
    {"TwoLevelsDeep", {{u"OtherScanEvents", u"stisvc", true}, {u"OtherScanToCloud", u"OtherScanEvents", true}}},
    {"ThreeLevelsDeep",
     {{u"OtherScanEvents", u"stisvc", true},
      {u"OtherScanToCloud", u"OtherScanEvents", true},
      {u"OtherCloudSync", u"OtherScanToCloud", true}}},
    {"OnlyWhatRan",
     {{u"OtherScanEvents", u"stisvc", true},
      {u"OtherScanToCloud", u"OtherScanEvents", false},
      {u"OtherIdleHelper", u"stisvc", false}}},
    {"BesideAnUnrelatedService", {{u"OtherScanEvents", u"stisvc", true}, {u"OtherBackup", u"RPCSS", true}}},
};

class StillImageDependants : public StillImage, public testing::WithParamInterface<DependantsCase> {};

TEST_P(StillImageDependants, RunAgainAfterTheRestartAsTheyWereFound) {
    // The still-image service runs at first and takes 500 ms to stop or start.
    Define(true, 500, 500, 300, 100);
    for (const ServiceOfOthers& other : GetParam().services) {
        w32::ServiceDefinition service;
        service.name = other.name;
        service.running = other.running;
        // The comma operator sets all four timing fields in one statement.
        service.startTime = 400, service.stopTime = 400, service.waitHint = 300, service.checkPointInterval = 100;
        service.dependencies = {other.needs};
        w32::services::Add(service);
    }
    std::vector<DWORD> before;
    // States before the stop, compared at 421 with the states after the restart.
    for (const ServiceOfOthers& other : GetParam().services) before.push_back(State(other.name));

    EXPECT_FALSE(StopStiService(stopped_));
    EXPECT_EQ(State(u"stisvc"), w32::kServiceStopped);
    for (const ServiceOfOthers& other : GetParam().services) {
        // A service that needs RPCSS does not depend on stisvc, so the stop must leave it alone.
        // Its unchanged state is checked through before and after.
        if (std::u16string(other.needs) != u"RPCSS") {
            EXPECT_EQ(State(other.name), w32::kServiceStopped);
        }
    }
    // Starting with the stop's list must bring back every dependant that had been running, whether
    // it depended on stisvc directly or through another service.
    EXPECT_TRUE(StartStiService(stopped_));

    EXPECT_EQ(State(u"stisvc"), w32::kServiceRunning);
    std::vector<DWORD> after;
    for (const ServiceOfOthers& other : GetParam().services) after.push_back(State(other.name));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Services, StillImageDependants, testing::ValuesIn(kDependants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
