// The mutex by which a second copy of Setup on the machine knows that
// another copy runs: created owned by each copy, it exists already for the
// second, which gets a handle and ERROR_ALREADY_EXISTS but not the mutex.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "setup_fixture.h"
#include "support/machine_peer.h"

namespace tam::test {
namespace {

constexpr char16_t kCopyFlag[] = u"Local\\ZOV_TALVEN_FLAG_INS";
constexpr char16_t kOtherCopy[] = u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\Copy.exe";

class SecondCopy : public SetupTest {};

// This copy made the flag: the other copy finds it existing.
TEST_F(SecondCopy, AnotherCopyFindsTheFlagOfThisOne) {
    SetLastError(0);
    HANDLE flag = CreateMutexW(nullptr, TRUE, kCopyFlag);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(RunPeer({"mutex-create", "Local\\ZOV_TALVEN_FLAG_INS"}), "opened");
    ASSERT_TRUE(ReleaseMutex(flag));
    CloseHandle(flag);
}

// Another copy holds the flag: this one gets a handle with
// ERROR_ALREADY_EXISTS and does not own the mutex; once the other copy has
// ended, a new start makes the flag afresh.
TEST_F(SecondCopy, ThisCopyFindsTheFlagOfAnotherOne) {
    InstallPeerProgram(kOtherCopy);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, u"Korvan.Copy.Ready");
    ASSERT_NE(ready, nullptr);
    {
        StartedProgram other(kOtherCopy, u"mutex-hold Local\\ZOV_TALVEN_FLAG_INS Korvan.Copy.Ready");
        ASSERT_TRUE(other.Started());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (WaitForSingleObject(ready, 0) != WAIT_OBJECT_0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(WaitForSingleObject(ready, 0), WAIT_OBJECT_0);

        SetLastError(0);
        HANDLE flag = CreateMutexW(nullptr, TRUE, kCopyFlag);
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
        EXPECT_FALSE(ReleaseMutex(flag));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
        CloseHandle(flag);
    }
    SetLastError(0);
    HANDLE flag = CreateMutexW(nullptr, TRUE, kCopyFlag);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(ReleaseMutex(flag));
    CloseHandle(flag);
    CloseHandle(ready);
}

}  // namespace
}  // namespace tam::test
