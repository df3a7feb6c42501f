// Several processes on one machine: the folder is shared by the programs
// that use it and held alone by one that asks so, and what one process
// writes into the registry is what the others read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "machine/hostprocess.h"
#include "machine/machine.h"
#include "machine/registry.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/machine_peer.h"

namespace {

using tam::test::RunPeer;

class SharedMachine : public tam::test::MachineTest {
protected:
    // A lock on the machine's folder as another process would hold it.
    int HoldFolder(int operation) {
        const int fd = open(machineFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(flock(fd, operation | LOCK_NB), 0);
        return fd;
    }
};

// Programs that use a machine share it; a program that wants it alone is
// refused while another uses it, and while it has it no other program gets
// in.
TEST_F(SharedMachine, SharedUsersOpenTogetherWhileAnExclusiveOneIsRefused) {
    w32::Machine::CloseCurrent();
    const int other = HoldFolder(LOCK_SH);
    EXPECT_NO_THROW(w32::Machine::Open(machineFolder()));
    w32::Machine::CloseCurrent();
    EXPECT_THROW(w32::Machine::Open(machineFolder(), w32::MachineAccess::Exclusive), w32::MachineBusy);
    close(other);

    w32::Machine::Open(machineFolder(), w32::MachineAccess::Exclusive);
    const int late = open(machineFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_NE(flock(late, LOCK_SH | LOCK_NB), 0);  // held alone
    w32::Machine::CloseCurrent();
    EXPECT_EQ(flock(late, LOCK_SH | LOCK_NB), 0);
    close(late);
    w32::Machine::Open(machineFolder());  // leave a machine for TearDown
}

// Opening waits while another process is making the machine (or opening
// it), so that it never sees one half made.
TEST_F(SharedMachine, OpeningWaitsForAMachineBeingMade) {
    w32::Machine::CloseCurrent();
    const int making = open((machineFolder() / "machine.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(making, 0);
    ASSERT_EQ(flock(making, LOCK_EX), 0);
    std::atomic<bool> opened{false};
    std::thread opener([&] {
        w32::Machine::Open(machineFolder());
        opened = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(opened);
    close(making);
    opener.join();
    EXPECT_TRUE(opened);
}

// An open of a folder that holds no machine leaves nothing in it.
TEST_F(SharedMachine, OpeningAFolderWithoutAMachineLeavesItAsItWas) {
    const auto empty = machineFolder().parent_path() / "empty";
    std::filesystem::create_directories(empty);
    EXPECT_THROW(w32::Machine::Open(empty), w32::MachineError);
    EXPECT_TRUE(std::filesystem::is_empty(empty));
    w32::Machine::Open(machineFolder());
}

// A registry lock that the lock file says is taken by a thread that is no
// more (a host that went down while a process held it, a copy of the
// folder) holds off no later process: the first to open the machine again
// lays it out afresh, and what the registry held is there.
TEST_F(SharedMachine, ARegistryLockLeftTakenByAGoneThreadHoldsNothingOff) {
    const char16_t kept[] = u"kept";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Korvan\\Left", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(kept), sizeof(kept)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const auto lockFile = machineFolder() / "registry" / "lock";
    std::string taken;
    std::thread holder([&] {
        auto registry = w32::Registry::Current();
        w32::Registry::Batch batch(*registry);
        std::ifstream in(lockFile, std::ios::binary);
        taken.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    holder.join();
    w32::Machine::CloseCurrent();
    ASSERT_FALSE(taken.empty());
    std::ofstream(lockFile, std::ios::binary | std::ios::trunc) << taken;

    w32::Machine::Open(machineFolder());
    char16_t text[16] = {};
    DWORD size = sizeof(text);
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, u"Software\\Korvan\\Left", u"Value", RRF_RT_REG_SZ, nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"kept");
    EXPECT_EQ(RunPeer({"reg-set", "HKLM", "Software\\Korvan\\Left", "Peer", "after"}), "done");
    size = sizeof(text);
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, u"Software\\Korvan\\Left", u"Peer", RRF_RT_REG_SZ, nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"after");
}

// A program that a test's peer started and left running ends with the peer
// (as the peer ends with a test that crashed), instead of waiting for ever.
TEST_F(SharedMachine, APeersProgramEndsWithThePeer) {
    constexpr char16_t kSleeper[] = u"C:\\Program Files\\Korvan\\sleeper.exe";
    tam::test::InstallPeerProgram(kSleeper);
    const std::string answer = RunPeer({"start", "C:\\Program Files\\Korvan\\sleeper.exe"});
    ASSERT_EQ(answer.rfind("started ", 0), 0u) << answer;
    const pid_t left = pid_t(std::stoul(answer.substr(8)));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (w32::HostProcessStart(left) != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool ended = w32::HostProcessStart(left) == 0;
    if (!ended) kill(left, SIGKILL);
    EXPECT_TRUE(ended);
}

struct RootCase {
    const char* name;
    HKEY root;
};
void PrintTo(const RootCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const RootCase kRoots[] = {{"HKLM", HKEY_LOCAL_MACHINE}, {"HKCU", HKEY_CURRENT_USER}};

class SharedRegistry : public SharedMachine, public testing::WithParamInterface<RootCase> {
protected:
    HKEY Create(HKEY root, const char16_t* path, DWORD options = 0) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    static std::u16string ReadText(HKEY key, const char16_t* name) {
        char16_t text[64] = {};
        DWORD size = sizeof(text), type = 0;
        const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        if (status != ERROR_SUCCESS) return u"<error " + w32::FromUtf8(std::to_string(status)) + u">";
        EXPECT_EQ(type, DWORD(REG_SZ));
        return text;
    }
};

// A value another process writes is read through a handle opened before it
// wrote, beside what this process wrote; a volatile key of this process,
// which no hive holds, stays.
TEST_P(SharedRegistry, WhatAnotherProcessWritesIsRead) {
    HKEY key = Create(GetParam().root, u"Software\\Korvan\\Shared");
    const char16_t mine[] = u"mine";
    ASSERT_EQ(RegSetValueExW(key, u"Own", 0, REG_SZ, reinterpret_cast<const BYTE*>(mine), sizeof(mine)), ERROR_SUCCESS);
    HKEY fleeting = Create(key, u"Fleeting", REG_OPTION_VOLATILE);

    EXPECT_EQ(RunPeer({"reg-set", GetParam().name, "Software\\Korvan\\Shared", "Peer", "from the peer"}), "done");
    EXPECT_EQ(ReadText(key, u"Peer"), u"from the peer");
    EXPECT_EQ(ReadText(key, u"Own"), u"mine");
    DWORD subkeys = 0;
    EXPECT_EQ(RegQueryInfoKeyW(fleeting, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    HKEY reopened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key, u"Fleeting", 0, KEY_READ, &reopened), ERROR_SUCCESS);
    RegCloseKey(reopened);
    RegCloseKey(fleeting);
    RegCloseKey(key);
}

// A key another process deletes is deleted here: the handle to it fails
// with ERROR_KEY_DELETED, as on Windows, and it is no longer found.
TEST_P(SharedRegistry, AKeyAnotherProcessDeletesFailsItsHandles) {
    HKEY key = Create(GetParam().root, u"Software\\Korvan\\Doomed");
    HKEY below = Create(key, u"Below");
    EXPECT_EQ(RunPeer({"reg-delete", GetParam().name, "Software\\Korvan\\Doomed"}), "done");

    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Any", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueExW(below, u"Any", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    HKEY again = nullptr;
    EXPECT_EQ(RegOpenKeyExW(GetParam().root, u"Software\\Korvan\\Doomed", 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(again, nullptr);
    RegCloseKey(below);
    RegCloseKey(key);
}

INSTANTIATE_TEST_SUITE_P(Roots, SharedRegistry, testing::ValuesIn(kRoots),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
