// A printer's spooler information in counted blocks.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "machine/debuglog.h"
#include "pcl6/intrface/util.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/printer_fixture.h"

namespace tam::test {
namespace {

constexpr char16_t kPrinter[] = u"Korvan Office";

// Each test starts with the printer installed with the default driver files, an open handle, and
// an empty debug log.
class PrinterInfo : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_EQ(InstallPrinter(machine(), DriverFiles{}, kPrinter), DWORD(ERROR_SUCCESS));
        ASSERT_TRUE(OpenPrinterW(kPrinter, &printer_, nullptr));
        // The log is cleared after the install and open, so the tests see only text written by the
        // call under test.
        w32::DebugLogClear();
    }
    void TearDown() override {
        // The handle is checked because SetUp can stop at a failed assertion before OpenPrinterW
        // sets it.
        if (printer_) ClosePrinter(printer_);
        MachineTest::TearDown();
    }
    HANDLE printer_ = nullptr;
};

TEST_F(PrinterInfo, PrinterLevel2) {
    // The block comes back as one counted block that the caller frees with Util_GlobalFree.
    LPBYTE block = Registry_GetHL(printer_, 2);
    ASSERT_NE(block, nullptr);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block);
    EXPECT_EQ(std::u16string(info->pPrinterName), kPrinter);
    EXPECT_EQ(std::u16string(info->pDriverName), DriverFiles{}.name);
    EXPECT_EQ(std::u16string(info->pPortName), u"FILE:");
    // A successful lookup writes nothing to the debug log.
    EXPECT_EQ(w32::DebugLogText(), "");
    Util_GlobalFree(nullptr, block);
    SetLastError(0);
    Util_GlobalFree(nullptr, block);  // freed before: refused
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// The level and handle to pass, the last error expected, and the exact debug text written on
// failure.
struct FailureCase {
    DWORD level;
    bool validHandle;
    DWORD error;
    const char* text;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.validHandle ? "" : " without printer");
}

// The debug text carries the level and the error in decimal: 124 is ERROR_INVALID_LEVEL and 6 is
// ERROR_INVALID_HANDLE.
const FailureCase kFailures[] = {
    {99, true, ERROR_INVALID_LEVEL, "Registry_GetHL fail, level:99, error code is 124\n"},
    {2, false, ERROR_INVALID_HANDLE, "Registry_GetHL fail, level:2, error code is 6\n"},
};

class PrinterInfoFailure : public PrinterInfo, public testing::WithParamInterface<FailureCase> {};

TEST_P(PrinterInfoFailure, NoneAndTheDebugText) {
    const FailureCase& c = GetParam();
    SetLastError(0);
    // When validHandle is false a null handle is passed in place of the open printer.
    EXPECT_EQ(Registry_GetHL(c.validHandle ? printer_ : nullptr, c.level), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(w32::DebugLogText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(All, PrinterInfoFailure, testing::ValuesIn(kFailures), tam::test::CaseNames());

TEST_F(PrinterInfo, DriverLevel3) {
    LPBYTE block = GetPrinterDriverInfo(printer_, 3);
    ASSERT_NE(block, nullptr);
    auto* info = reinterpret_cast<DRIVER_INFO_3W*>(block);
    EXPECT_EQ(std::u16string(info->pName), DriverFiles{}.name);
    // The configuration file is given as a full path inside the machine's driver folder.
    EXPECT_EQ(std::u16string(info->pConfigFile), DriverFolder(machine()) + u"\\testui.dll");
    Util_GlobalFree(nullptr, block);

    SetLastError(0);
    // An unknown level and a null handle fail as in Registry_GetHL, returning null and setting the
    // matching last error.
    EXPECT_EQ(GetPrinterDriverInfo(printer_, 99), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
    EXPECT_EQ(GetPrinterDriverInfo(nullptr, 3), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace tam::test
