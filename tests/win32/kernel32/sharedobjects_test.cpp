// Named objects shared by the processes of one machine: what one process
// does to a named mutex or event, the other sees, and a mutex whose owning
// process ends is abandoned.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "kernel32/syncstate.h"

#include "support/machine_fixture.h"
#include "support/machine_peer.h"

namespace {

using tam::test::Peer;
using tam::test::RunPeer;

class SharedObjects : public tam::test::MachineTest {
protected:
    // Waits in real time for an event that a peer sets once it runs: until
    // the peer has the machine open, a wait of this process could not know
    // that another process may set it.
    static bool SetWithin(HANDLE event, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (WaitForSingleObject(event, 0) != WAIT_OBJECT_0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

// The mutex this process owns is owned for the other too; once released,
// the other takes it and ends without releasing it, and the next wait here
// takes it abandoned.
TEST_F(SharedObjects, NamedMutexIsSeenByBothAndAbandonedWhenItsOwnerEnds) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"Global\\Korvan.Shared.Mutex");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(RunPeer({"mutex-wait", "Local\\Korvan.Shared.Mutex", "0"}), "timeout");
    ASSERT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(RunPeer({"mutex-wait", "Korvan.Shared.Mutex", "0"}), "object0");
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_ABANDONED_0));
    // Now this process owns it, and not abandoned any more.
    EXPECT_EQ(RunPeer({"mutex-wait", "Korvan.Shared.Mutex", "0"}), "timeout");
    ASSERT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

// A mutex made here is found by another process under its name, in each of
// the name's spellings, as one that already exists; one made by a process
// that has ended is gone with it.
TEST_F(SharedObjects, AMutexMadeHereAlreadyExistsForAnotherProcess) {
    EXPECT_EQ(RunPeer({"mutex-create", "Local\\Korvan.Shared.First"}), "made");
    SetLastError(0);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"Local\\Korvan.Shared.First");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(RunPeer({"mutex-create", "Local\\Korvan.Shared.First"}), "opened");
    EXPECT_EQ(RunPeer({"mutex-create", "Korvan.Shared.First"}), "opened");
    EXPECT_EQ(RunPeer({"mutex-wait", "Korvan.Shared.First", "0"}), "timeout");  // still owned here
    ASSERT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

// A wait here sees the other process take the mutex and end: it waits for
// another process, so a virtual clock follows real time rather than
// jumping to the time-out.
TEST_F(SharedObjects, AWaitSeesTheOwningProcessEnd) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, u"Korvan.Shared.Ready");
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Korvan.Shared.Held");
    ASSERT_NE(mutex, nullptr);
    Peer holder({"mutex-hold", "Korvan.Shared.Held", "Korvan.Shared.Ready"});
    ASSERT_TRUE(SetWithin(ready, std::chrono::seconds(10)));
    const ULONGLONG before = GetTickCount64();
    EXPECT_EQ(WaitForSingleObject(mutex, 100), DWORD(WAIT_TIMEOUT));
    EXPECT_GE(GetTickCount64() - before, 100u);
    holder.Kill();
    EXPECT_EQ(WaitForSingleObject(mutex, 10000), DWORD(WAIT_ABANDONED_0));
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    CloseHandle(ready);
}

// An auto-reset event set here lets one wait of the other process through,
// which resets it for both.
TEST_F(SharedObjects, EventSetByOneIsTakenByTheOther) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"Korvan.Shared.Event");
    ASSERT_NE(event, nullptr);
    Peer waiter({"event-wait", "Korvan.Shared.Event", "10000"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // most likely waiting by now
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(waiter.Answer(), "object0");
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));

    EXPECT_EQ(RunPeer({"event-set", "Korvan.Shared.Event"}), "done");
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

// A count of a semaphore taken by another process is gone for this one
// too, and a count released here is there for the other.
TEST_F(SharedObjects, SemaphoreCountsAreTakenByEitherProcess) {
    HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 2, u"Korvan.Shared.Counts");
    ASSERT_NE(semaphore, nullptr);
    EXPECT_EQ(RunPeer({"semaphore-wait", "Korvan.Shared.Counts", "0"}), "object0");
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(RunPeer({"semaphore-wait", "Korvan.Shared.Counts", "0"}), "timeout");
    LONG previous = -1;
    ASSERT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(RunPeer({"semaphore-wait", "Korvan.Shared.Counts", "0"}), "object0");
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_TIMEOUT));
    CloseHandle(semaphore);
}

// A name lives while some process has a handle to it, and goes with the
// last: an object only the other process made is gone once it ended.
TEST_F(SharedObjects, ANameGoesWithTheLastProcessThatHasIt) {
    EXPECT_EQ(RunPeer({"event-create", "Korvan.Shared.Gone"}), "made");
    SetLastError(0);
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Korvan.Shared.Gone"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    HANDLE mine = CreateEventW(nullptr, TRUE, TRUE, u"Korvan.Shared.Gone");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(RunPeer({"event-create", "Korvan.Shared.Gone"}), "opened");
    EXPECT_EQ(RunPeer({"mutex-wait", "Korvan.Shared.Gone", "0"}), "error 6");  // an event, not a mutex
    CloseHandle(mine);
}

// A process that died after taking a mutex but before it wrote its start
// beside its id leaves the mutex abandoned, not owned for ever.
TEST_F(SharedObjects, AMutexWhoseOwnerDiedWhileTakingItIsAbandoned) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Korvan.Shared.Taken");
    ASSERT_NE(mutex, nullptr);
    Peer gone({"sleep"});
    const pid_t dead = gone.Pid();
    ASSERT_GT(dead, 0);
    gone.Kill();

    std::filesystem::path file;
    for (const auto& entry : std::filesystem::directory_iterator(machineFolder() / "objects"))
        if (entry.path().filename() != ".lock") file = entry.path();
    const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* mapping = mmap(nullptr, sizeof(w32::SyncState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(mapping, MAP_FAILED);
    auto& state = *static_cast<w32::SyncState*>(mapping);
    ASSERT_EQ(state.type, w32::SyncType::Mutex);
    w32::Atomic(state.owner).store(w32::MutexOwner(uint32_t(dead), 1));
    w32::Atomic(state.ownerStart).store(0);

    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_ABANDONED_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    munmap(mapping, sizeof(w32::SyncState));
    CloseHandle(mutex);
}

}  // namespace

namespace {

// A process whose machine folder was removed under it (the test that made
// the machine ended) makes no named object and puts no folder back.
TEST_F(SharedObjects, AMachineFolderRemovedIsNotMadeAgain) {
    std::filesystem::remove_all(machineFolder());
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Korvan.AfterTheEnd"), nullptr);
    EXPECT_NE(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(std::filesystem::exists(machineFolder()));
}

}  // namespace
