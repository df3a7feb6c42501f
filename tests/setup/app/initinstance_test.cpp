// The Setup program's start-up run in the test's process, which the machine
// takes for Setup.exe in the product folder below the system directory: the
// pause a restart asks for, the wizard's main window, and a second copy that
// says the program runs and ends.
#include <windows.h>

#include "kernel32/commandline.h"
#include "kernel32/exithook.h"
#include "setup/app/swiftsetapp.h"
#include "setup/uninstall/wizard/mainmanage.h"
#include "setup_fixture.h"
#include "support/machine_peer.h"
#include "user32/scripteduser.h"

#include <chrono>
#include <thread>

namespace tam::test {
namespace {

class StartupInProcess : public SetupTest {
protected:
    void TearDown() override {
        InstanceRunningFlag = 0;
        UnregisterClassW(kSetupWindowClass, GetModuleHandleW(nullptr));
        w32::SetProcessCommandLine(u"");
        SetupTest::TearDown();
    }
    // Runs the program's main routine with `arguments` after its path.
    static int RunSetup(std::u16string_view arguments) {
        w32::SetProcessCommandLine(u"\"" + std::u16string(kProgramFolder) + u"\\Setup.exe\" " +
                                   std::u16string(arguments));
        WCHAR commandLine[] = u"";
        return AfxWinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    }
    static w32::ScriptedUser::Reporter FailTheTest() {
        return [](const std::string& message) { ADD_FAILURE() << message; };
    }
};

struct PauseCase {
    const char* name;
    const WCHAR* arguments;
    ULONGLONG pause;  // milliseconds of the clock before the wizard shows
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

const PauseCase kPauseCases[] = {
    {"NoArguments", u"", 0},
    {"Uninstall", u"-uninstall", 0},
    {"InstallUpperCase", u"-INSTALL", 200},
    {"InstallWithLanguage", u"-install -Languange English", 200},
};

class StartupPause : public StartupInProcess, public testing::WithParamInterface<PauseCase> {};

TEST_P(StartupPause, OnlyARestartOfTheInstallerWaits200Milliseconds) {
    CSwiftsetApp app;
    w32::ScriptedUser user(FailTheTest());
    ULONGLONG shownAt = 0;
    HANDLE heldFlag = nullptr;
    WCHAR className[64] = u"";
    user.AnswerDialogTemplate(IDD_UNINSTALL_MAIN, [&](w32::ScriptedUser&, HWND dialog) {
        shownAt = GetTickCount64();
        heldFlag = OpenMutexW(SYNCHRONIZE, FALSE, kSetupInstanceMutex);
        GetClassNameW(dialog, className, 64);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const ULONGLONG start = GetTickCount64();
    // The framework's exit code: the wParam of the last message its loops
    // took, the command that closed the wizard.
    EXPECT_EQ(RunSetup(GetParam().arguments), IDCANCEL);
    EXPECT_EQ(shownAt - start, GetParam().pause);
    // The wizard showed in the program's class, while the program held its
    // mutex.
    EXPECT_EQ(std::u16string(className), kSetupWindowClass);
    EXPECT_NE(heldFlag, nullptr);
    if (heldFlag) CloseHandle(heldFlag);
    EXPECT_TRUE(user.UnansweredDialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(All, StartupPause, testing::ValuesIn(kPauseCases),
                         [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

struct ProgramEndedHere {
    UINT code;
};

TEST_F(StartupInProcess, ASecondCopySaysTheProgramRunsAndEndsWithCode0) {
    // The first copy: another process of the machine holding the mutex.
    InstallPeerProgram(u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\First.exe");
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, u"Korvan.FirstCopy.Ready");
    ASSERT_NE(ready, nullptr);
    StartedProgram first(u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\First.exe",
                         u"mutex-hold Local\\ZOV_TALVEN_FLAG_INS Korvan.FirstCopy.Ready");
    ASSERT_TRUE(first.Started());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WaitForSingleObject(ready, 0) != WAIT_OBJECT_0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(WaitForSingleObject(ready, 0), WAIT_OBJECT_0);

    CSwiftsetApp app;
    w32::ScriptedUser user(FailTheTest());
    user.AnswerMessageBox(u"程序正在运行", IDOK);
    w32::SetExitHook([](UINT code) { throw ProgramEndedHere{code}; });
    try {
        RunSetup(u"");
        ADD_FAILURE() << "the second copy went on";
    } catch (const ProgramEndedHere& ended) {
        EXPECT_EQ(ended.code, 0u);
    }
    w32::SetExitHook(nullptr);
    EXPECT_TRUE(user.UnansweredDialogs().empty());
    // The first copy goes on, holding its mutex.
    EXPECT_EQ(WaitForSingleObject(first.Process(), 0), DWORD(WAIT_TIMEOUT));
    CloseHandle(ready);
}

}  // namespace
}  // namespace tam::test
