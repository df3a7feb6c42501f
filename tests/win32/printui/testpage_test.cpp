// "rundll32 printui.dll,PrintUIEntry /k" prints a test page through the
// spooler and the printer's own driver.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/tamrend_fixture.h"
#include "winspool/jobs.h"

namespace tam::test {
namespace {

class TestPage : public TamrendMachineTest {};

// One job of one page, named "Test Page", is printed on the printer by its
// driver, and the printer stays.
TEST_F(TestPage, IsPrintedByThePrintersDriver) {
    ASSERT_EQ(InstallKorvanLaser(machine(), nullptr), DWORD(ERROR_SUCCESS));
    std::u16string line = u"rundll32 printui.dll,PrintUIEntry /k /n \"Korvan Laser\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    DWORD code = 0xBAD;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);

    const std::vector<w32::JobInfo> jobs = w32::ListJobs(kKorvanLaser);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].document, u"Test Page");
    EXPECT_EQ(jobs[0].pages, 1u);
    const auto bytes = w32::ReadJobBytes(jobs[0].id);
    ASSERT_TRUE(bytes.has_value());
    const std::string start(bytes->begin(), bytes->begin() + std::min<size_t>(bytes->size(), 9));
    EXPECT_EQ(start, "\x1B%-12345X");  // the driver's job begins with PJL's universal exit
    HANDLE printer = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kKorvanLaser), &printer, nullptr));
    ClosePrinter(printer);
}

}  // namespace
}  // namespace tam::test
