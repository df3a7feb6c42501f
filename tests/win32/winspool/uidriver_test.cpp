// ConvertDevMode: the spooler loads the printer's user-interface DLL (the
// driver's configuration file) into the caller's process and hands the call
// to its DrvConvertDevMode, whose answer is the caller's.
#include <winddiui.h>

#include "machine/debuglog.h"
#include "spooler_fixture.h"

namespace {

// The name under which every test here installs the printer whose configuration file is being
// tested.
constexpr char16_t kConverterPrinter[] = u"Korvan Converter";

// Fixes the printer name for every test, so each test only chooses the configuration file and the
// module copied under that name.
class UiDriverTest : public tam::test::UiDriverPrinterTest {
protected:
    void InstallWithConfigFile(const std::u16string& configFile, const char* builtModule) {
        UiDriverPrinterTest::InstallWithConfigFile(kConverterPrinter, configFile, builtModule);
    }
};

TEST_F(UiDriverTest, CallReachesTheDriverAndItsAnswerComesBack) {
    InstallWithConfigFile(u"TamFakeUi.dll", "TamFakeUi.dll");
    // A 100-byte output buffer, with size saying the same, so the driver has room to answer.
    std::vector<BYTE> out(100, 0);
    LONG size = 100;
    SetLastError(0xdeadbeef);
    ASSERT_TRUE(ConvertDevMode(kConverterPrinter, nullptr, reinterpret_cast<PDEVMODEW>(out.data()), &size,
                               CDM_DRIVER_DEFAULT))
        << GetLastError();
    // On success the driver leaves the size at what the buffer held.
    EXPECT_EQ(size, 100);
    EXPECT_EQ(std::u16string(reinterpret_cast<PDEVMODEW>(out.data())->dmDeviceName), kConverterPrinter);
    // The driver's own log line shows it received the call with this printer's name, a size of
    // 100, no input and an output buffer.
    EXPECT_NE(w32::DebugLogText().find("fakeui DrvConvertDevMode Korvan Converter mode=4 size=100 in=no out=yes"),
              std::string::npos)
        << w32::DebugLogText();
    // The module was loaded for the call only.
    EXPECT_EQ(GetModuleHandleW(ConfigPath(u"TamFakeUi.dll").c_str()), nullptr);

    // A refusal comes back with the driver's size and last error.
    size = 10;
    // A size of 10 is too small; the call is expected to fail with insufficient buffer and write
    // back the 100 bytes the driver needs.
    SetLastError(0);
    EXPECT_FALSE(ConvertDevMode(kConverterPrinter, nullptr, reinterpret_cast<PDEVMODEW>(out.data()), &size,
                                CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, 100);
    SetLastError(0);
    // Converting with the same buffer as input and output: the driver refuses with
    // ERROR_INVALID_DATA, and that error reaches the caller unchanged.
    EXPECT_FALSE(ConvertDevMode(kConverterPrinter, reinterpret_cast<PDEVMODEW>(out.data()),
                                reinterpret_cast<PDEVMODEW>(out.data()), &size, CDM_CONVERT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    EXPECT_NE(w32::DebugLogText().find("mode=1 size=100 in=yes out=yes"), std::string::npos);
}

// Checks that the call adds and drops only its own module reference, so a reference the process
// already holds keeps the module loaded.
TEST_F(UiDriverTest, ModuleTheProcessHoldsIsTheSameModule) {
    InstallWithConfigFile(u"TamFakeUi.dll", "TamFakeUi.dll");
    // The test's own reference, taken before the call.
    HMODULE held = LoadLibraryW(ConfigPath(u"TamFakeUi.dll").c_str());
    ASSERT_NE(held, nullptr);
    std::vector<BYTE> out(100, 0);
    LONG size = 100;
    EXPECT_TRUE(ConvertDevMode(kConverterPrinter, nullptr, reinterpret_cast<PDEVMODEW>(out.data()), &size,
                               CDM_DRIVER_DEFAULT));
    // The call's own reference is gone; the process's stays.
    EXPECT_EQ(GetModuleHandleW(ConfigPath(u"TamFakeUi.dll").c_str()), held);
    // Releasing the test's reference unloads the module, which shows the call left no reference of
    // its own behind.
    FreeLibrary(held);
    EXPECT_EQ(GetModuleHandleW(ConfigPath(u"TamFakeUi.dll").c_str()), nullptr);
}

// The module loads but lacks the conversion entry point, so the call fails with
// ERROR_NOT_SUPPORTED, keeps the size and never reaches driver code.
TEST_F(UiDriverTest, DriverWithoutTheEntryPointConvertsNothing) {
    InstallWithConfigFile(u"TamFakeUiBare.dll", "TamFakeUiBare.dll");
    std::vector<BYTE> out(100, 0);
    LONG size = 100;
    SetLastError(0);
    EXPECT_FALSE(ConvertDevMode(kConverterPrinter, nullptr, reinterpret_cast<PDEVMODEW>(out.data()), &size,
                                CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(size, 100);
    EXPECT_EQ(w32::DebugLogText().find("fakeui"), std::string::npos);
}

// A configuration file that is no module fails as the loader does.
TEST_F(UiDriverTest, ConfigurationFileThatDoesNotLoadFailsWithTheLoadersError) {
    // A null built module means the file that is installed is not a module.
    InstallWithConfigFile(u"notamodule.dll", nullptr);
    SetLastError(0);
    // Loading the file directly gives the loader's own error, which the ConvertDevMode call below
    // must report unchanged.
    ASSERT_EQ(LoadLibraryW(ConfigPath(u"notamodule.dll").c_str()), nullptr);
    const DWORD loaderError = GetLastError();
    ASSERT_NE(loaderError, 0u);
    LONG size = 100;
    SetLastError(0);
    EXPECT_FALSE(ConvertDevMode(kConverterPrinter, nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), loaderError);
}

// An unknown printer, a null size and a null printer name are each refused before any driver code
// runs.
TEST_F(UiDriverTest, UnknownPrinterOrMissingArgumentsFail) {
    InstallWithConfigFile(u"TamFakeUi.dll", "TamFakeUi.dll");
    LONG size = 100;
    SetLastError(0);
    EXPECT_FALSE(ConvertDevMode(u"No Such Printer", nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    SetLastError(0);
    EXPECT_FALSE(ConvertDevMode(kConverterPrinter, nullptr, nullptr, nullptr, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    // A null printer name fails as an invalid parameter, not as an unknown printer.
    EXPECT_FALSE(ConvertDevMode(nullptr, nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(w32::DebugLogText().find("fakeui"), std::string::npos);
}

}  // namespace
