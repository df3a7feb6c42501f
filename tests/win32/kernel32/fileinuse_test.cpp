// DeleteFileW refuses the file of a running program of the machine and of a
// module the process has loaded, as Windows does (ERROR_ACCESS_DENIED), so
// the folder that holds it stays; once the program has ended or the module
// is freed the file goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "machine/unicode.h"
#include "support/machine_fixture.h"
#include "support/machine_peer.h"
#include "support/module_install.h"

namespace {

constexpr char16_t kInUseFolder[] = u"C:\\Program Files\\InUse";
constexpr char16_t kInUseModule[] = u"C:\\Program Files\\InUse\\TamTestMod.dll";
constexpr char16_t kInUseProgram[] = u"C:\\Program Files\\InUse\\peer.exe";

class FileInUse : public tam::test::MachineTest {
protected:
    // Whether the event is set within ten seconds of real time (the peer
    // sets it; the virtual clock cannot know of it before it opens it).
    static bool SetSoon(HANDLE event) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (WaitForSingleObject(event, 0) != WAIT_OBJECT_0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

TEST_F(FileInUse, ALoadedModuleStaysUntilItIsFreed) {
    tam::test::InstallModule(machine(), "TamTestMod.dll", kInUseModule);
    HMODULE module = LoadLibraryW(kInUseModule);
    ASSERT_NE(module, nullptr);

    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(kInUseModule));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(RemoveDirectoryW(kInUseFolder));
    EXPECT_NE(GetFileAttributesW(kInUseModule), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(DeleteFileW(kInUseModule)) << GetLastError();
}

TEST_F(FileInUse, AModuleAnotherProcessLoadedStaysUntilThatProcessEnds) {
    tam::test::InstallModule(machine(), "TamTestMod.dll", kInUseModule);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, u"FileInUseModuleLoaded");
    ASSERT_NE(ready, nullptr);
    tam::test::Peer peer({"load-hold", w32::ToUtf8(kInUseModule), "FileInUseModuleLoaded"});
    ASSERT_TRUE(SetSoon(ready));

    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(kInUseModule));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    const std::filesystem::path list = machine().Folder() / "modules" / std::to_string(peer.Pid());
    EXPECT_TRUE(std::filesystem::exists(list));
    peer.Kill();
    EXPECT_TRUE(DeleteFileW(kInUseModule)) << GetLastError();
    // The ended process's list goes when another process joins the machine.
    tam::test::RunPeer({"identity"});
    EXPECT_FALSE(std::filesystem::exists(list));
    CloseHandle(ready);
}

TEST_F(FileInUse, ARunningProgramsFileStaysUntilItEnds) {
    tam::test::InstallPeerProgram(kInUseProgram);
    tam::test::StartedProgram program(kInUseProgram, u"sleep");
    ASSERT_TRUE(program.Started()) << program.Error();

    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(kInUseProgram));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(RemoveDirectoryW(kInUseFolder));

    ASSERT_TRUE(TerminateProcess(program.Process(), 1));
    ASSERT_EQ(WaitForSingleObject(program.Process(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(DeleteFileW(kInUseProgram)) << GetLastError();
    EXPECT_TRUE(RemoveDirectoryW(kInUseFolder)) << GetLastError();
}

TEST_F(FileInUse, ACopyOfARunningProgramCanBeDeleted) {
    tam::test::InstallPeerProgram(kInUseProgram);
    constexpr char16_t kCopy[] = u"C:\\Program Files\\InUse\\copy.exe";
    ASSERT_TRUE(CopyFileW(kInUseProgram, kCopy, TRUE));
    tam::test::StartedProgram program(kInUseProgram, u"sleep");
    ASSERT_TRUE(program.Started()) << program.Error();
    EXPECT_TRUE(DeleteFileW(kCopy)) << GetLastError();
}

}  // namespace
