// The Setup program's start-up: it runs its wizard only from a folder three
// levels below the system directory, whatever its arguments, and ends
// silently anywhere else. The program is started on the test's machine as
// Windows starts it, from the program image installation leaves.
#include <shellapi.h>
#include <windows.h>
#include <psapi.h>

#include <fstream>
#include <string>

#include "machine/programimage.h"
#include "machinesetup/machinesetup.h"
#include "setup/app/swiftsetapp.h"
#include "support/machine_fixture.h"

namespace tam::test {
namespace {

struct FolderCase {
    const char* name;
    const WCHAR* modulePath;
    const WCHAR* systemDirectory;
    bool inSystemFolder;
};

const FolderCase kFolderCases[] = {
    {"DriverFolder", u"C:\\Windows\\System32\\spool\\drivers\\x64\\Setup.exe", u"C:\\Windows\\System32", true},
    {"ProductFolder", u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\Setup.exe", u"C:\\Windows\\System32", true},
    {"OtherLetterCase", u"c:\\WINDOWS\\system32\\SPOOL\\Drivers\\X64\\Setup.exe", u"C:\\Windows\\System32", true},
    {"OneLevelTooHigh", u"C:\\Windows\\System32\\spool\\drivers\\Setup.exe", u"C:\\Windows\\System32", false},
    {"InstallMedium", u"D:\\Setup\\Driver\\x64\\Setup.exe", u"C:\\Windows\\System32", false},
    // Fewer than four backslashes: no folder four levels up, whatever the
    // system directory is.
    {"ThreeBackslashes", u"C:\\a\\b\\Setup.exe", u"C:", false},
    {"OneBackslash", u"C:\\Setup.exe", u"C:", false},
    {"NoBackslash", u"Setup.exe", u"Setup.exe", false},
    {"EmptyPath", u"", u"", false},
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ProgramFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolder, IsTheSystemDirectoryFourLevelsUp) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(IsProgramInSystemFolder(c.modulePath, c.systemDirectory), c.inSystemFolder ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(All, ProgramFolder, testing::ValuesIn(kFolderCases),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// Puts the built Setup program on the machine at `windowsPath`.
void InstallSetupProgram(std::u16string_view windowsPath) {
    const std::filesystem::path host = tam::setup::MachineHostPath(w32::Machine::Current(), windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << w32::ProgramImageText((tam::setup::BuiltFolder() / "Setup").string());
}

// A Setup program the machine started; ended at the test's end if it
// still runs.
class SetupRun {
public:
    SetupRun(std::u16string_view windowsPath, std::u16string_view arguments, bool byShell) {
        if (byShell) {
            // The shell gives no handle: the program is the machine's one
            // other process, unless it has ended already.
            const std::u16string file(windowsPath), parameters(arguments);
            started_ = INT_PTR(ShellExecuteW(nullptr, u"open", file.c_str(), parameters.c_str(), nullptr,
                                             SW_SHOWNORMAL)) > 32;
            DWORD ids[64] = {};
            DWORD filled = 0;
            if (started_ && EnumProcesses(ids, sizeof(ids), &filled))
                for (DWORD i = 0; i < filled / sizeof(DWORD) && !process_; ++i)
                    if (ids[i] != GetCurrentProcessId())
                        process_ = OpenProcess(PROCESS_ALL_ACCESS, FALSE, ids[i]);
        } else {
            std::u16string commandLine = u"\"" + std::u16string(windowsPath) + u"\" " + std::u16string(arguments);
            STARTUPINFOW startup{};
            startup.cb = sizeof(startup);
            PROCESS_INFORMATION info{};
            if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info)) {
                CloseHandle(info.hThread);
                process_ = info.hProcess;
                started_ = true;
            }
        }
    }
    ~SetupRun() {
        if (!process_) return;
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 10000);
        CloseHandle(process_);
    }
    SetupRun(const SetupRun&) = delete;
    SetupRun& operator=(const SetupRun&) = delete;

    bool Started() const { return started_; }

    // Waits (in real time, the program being another process) until the
    // program holds its mutex with its wizard open, or until it ends.
    // True for the first.
    bool WizardOpens() const {
        if (!process_) return false;  // started by the shell and ended already
        for (int i = 0; i < 400; ++i) {
            HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kSetupInstanceMutex);
            if (mutex) {
                CloseHandle(mutex);
                return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
            }
            if (WaitForSingleObject(process_, 50) == WAIT_OBJECT_0) return false;
        }
        return false;
    }
    DWORD ExitCode() const {
        WaitForSingleObject(process_, 20000);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_, &code);
        return code;
    }

private:
    bool started_ = false;
    HANDLE process_ = nullptr;
};

struct StartCase {
    const char* name;
    const WCHAR* folder;  // below the Windows folder, or a whole path
    const WCHAR* arguments;
    bool byShell;
    bool wizard;
};

const StartCase kStartCases[] = {
    {"DriverFolderNoArguments", u"C:\\Windows\\System32\\spool\\drivers\\x64", u"", false, true},
    {"DriverFolderUninstall", u"C:\\Windows\\System32\\spool\\drivers\\x64", u"-uninstall", false, true},
    {"DriverFolderInstallUpperCase", u"C:\\Windows\\System32\\spool\\drivers\\x64", u"-INSTALL", false, true},
    {"DriverFolderInstallLanguage", u"C:\\Windows\\System32\\spool\\drivers\\x64", u"-install -Languange English",
     false, true},
    {"ProductFolderByShell", u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall", u"-uninstall", true, true},
    {"ProductFolderOtherCase", u"c:\\windows\\SYSTEM32\\korvan\\t4x\\UNINSTALL", u"", false, true},
    {"SpoolDriversNoArguments", u"C:\\Windows\\System32\\spool\\drivers", u"", false, false},
    {"SpoolDriversUninstall", u"C:\\Windows\\System32\\spool\\drivers", u"-uninstall", true, false},
    {"InstallMediumNoArguments", u"C:\\Medium\\Setup", u"", false, false},
    {"InstallMediumInstallLanguage", u"C:\\Medium\\Setup\\Driver\\x64", u"-install -Languange English", false, false},
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class SetupStart : public MachineTest, public testing::WithParamInterface<StartCase> {};

TEST_P(SetupStart, OpensTheWizardOnlyFromAFolderBelowTheSystemDirectory) {
    const StartCase& c = GetParam();
    const std::u16string program = std::u16string(c.folder) + u"\\Setup.exe";
    InstallSetupProgram(program);
    SetupRun run(program, c.arguments, c.byShell);
    ASSERT_TRUE(run.Started()) << "error " << GetLastError();
    if (c.wizard) {
        EXPECT_TRUE(run.WizardOpens());
    } else {
        EXPECT_FALSE(run.WizardOpens());
        if (!c.byShell) {  // the shell gives no handle to ask
            EXPECT_EQ(run.ExitCode(), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, SetupStart, testing::ValuesIn(kStartCases),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
