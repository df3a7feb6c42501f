// "rundll32 printui.dll,PrintUIEntry" started by a program: /dl deletes the
// printer named with /n. The program runs within the caller, so its handle
// is already signalled with its exit code when CreateProcessW returns.
#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>
#include <winspool.h>

#include "machine/debuglog.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/printer_fixture.h"

namespace {

class PrinterRemoval : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_EQ(tam::test::InstallPrinter(machine(), tam::test::DriverFiles{}, u"Korvan Old"),
                  DWORD(ERROR_SUCCESS));
        ASSERT_EQ(tam::test::AddTestPrinter(u"Korvan Kept", tam::test::DriverFiles{}.name), DWORD(ERROR_SUCCESS));
    }
    static bool Exists(LPCWSTR name) {
        HANDLE printer = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(name), &printer, nullptr)) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
            return false;
        }
        ClosePrinter(printer);
        return true;
    }
};

// CreateProcessW of rundll32 with /dl deletes that printer and no other;
// the process has ended with code 0 by the time the call returns.
TEST_F(PrinterRemoval, CreateProcessOfRundll32DeletesThePrinter) {
    std::u16string line = u"rundll32 printui.dll,PrintUIEntry /dl /n \"Korvan Old\" /q";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        << GetLastError();
    EXPECT_NE(info.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
    DWORD code = 0xBAD;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_FALSE(Exists(u"Korvan Old"));
    EXPECT_TRUE(Exists(u"Korvan Kept"));
}

// ShellExecuteW finds rundll32 by its bare name; the printer name may
// follow /n without a blank.
TEST_F(PrinterRemoval, ShellExecuteOfRundll32DeletesThePrinter) {
    EXPECT_GT(INT_PTR(ShellExecuteW(nullptr, u"open", u"rundll32", u"printui.dll,PrintUIEntry /dl \"/nKorvan Old\"",
                                    nullptr, SW_HIDE)),
              32);
    EXPECT_FALSE(Exists(u"Korvan Old"));
    EXPECT_TRUE(Exists(u"Korvan Kept"));
}

struct RefusedTaskCase {
    const char* name;
    const char16_t* arguments;
    const char* logged;  // what the debug log says
};
void PrintTo(const RefusedTaskCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const RefusedTaskCase kRefusedTasks[] = {
    {"NoSuchPrinter", u"/dl /n \"Korvan Gone\"", "printui: cannot open the printer \"Korvan Gone\": error 1801"},
    {"NoPrinterNamed", u"/dl", "printui: no task for a printer"},
    {"OptionNotDone", u"/ga /n \"Korvan Old\"", "printui: the option /ga is not done here: error 120"},
};

class RefusedPrinterTask : public PrinterRemoval, public testing::WithParamInterface<RefusedTaskCase> {};

// A task that cannot be done deletes nothing and is reported where the
// user interface would show its message.
TEST_P(RefusedPrinterTask, DeletesNothingAndSaysWhy) {
    w32::DebugLogClear();
    std::u16string line = u"rundll32.exe printui.dll,PrintUIEntry " + std::u16string(GetParam().arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_NE(w32::DebugLogText().find(GetParam().logged), std::string::npos) << w32::DebugLogText();
    EXPECT_TRUE(Exists(u"Korvan Old"));
}

INSTANTIATE_TEST_SUITE_P(Tasks, RefusedPrinterTask, testing::ValuesIn(kRefusedTasks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
