// DeviceCapabilitiesW: the spooler loads the printer's user-interface DLL for
// the call and hands the question to its DrvDeviceCapabilities, whose answer
// is the caller's.
#include <winddiui.h>

#include "machine/debuglog.h"
#include "spooler_fixture.h"

namespace {

// Printer name used for the install and for every call; the fake module writes it into its log
// lines and, for DC_PAPERNAMES, into the caller's output buffer.
constexpr char16_t kCapabilitiesPrinter[] = u"Korvan Capabilities";

// Ties the base fixture's install to this one printer, so each test names only the configuration
// file and the built module copied in under that name.
class DeviceCapabilitiesTest : public tam::test::UiDriverPrinterTest {
protected:
    // The load-failure test passes nullptr for builtModule, and it then confirms with LoadLibraryW
    // that the configuration file does not load.
    void InstallWithConfigFile(const std::u16string& configFile, const char* builtModule) {
        UiDriverPrinterTest::InstallWithConfigFile(kCapabilitiesPrinter, configFile, builtModule);
    }
};

TEST_F(DeviceCapabilitiesTest, QuestionReachesTheDriverAndItsAnswerComesBack) {
    InstallWithConfigFile(u"TamFakeUi.dll", "TamFakeUi.dll");
    // No output buffer and no devmode, so the module logs out=no devmode=no; DC_PAPERS shows in
    // its log as capability=2, and the 1002 it returns comes back unchanged as the call's result.
    EXPECT_EQ(DeviceCapabilitiesW(kCapabilitiesPrinter, u"FILE:", DC_PAPERS, nullptr, nullptr), 1002);
    EXPECT_NE(w32::DebugLogText().find(
                  "fakeui DrvDeviceCapabilities Korvan Capabilities capability=2 printer=yes out=no devmode=no"),
              std::string::npos)
        << w32::DebugLogText();

    WCHAR output[64] = {};
    DEVMODEW devmode{};
    devmode.dmSize = sizeof(devmode);
    // A null port still reaches the driver; with a buffer and a devmode the log says out=yes
    // devmode=yes, and the driver's 1016 is the result.
    EXPECT_EQ(DeviceCapabilitiesW(kCapabilitiesPrinter, nullptr, DC_PAPERNAMES, output, &devmode), 1016);
    EXPECT_EQ(std::u16string(output), kCapabilitiesPrinter);
    EXPECT_NE(w32::DebugLogText().find("capability=16 printer=yes out=yes devmode=yes"), std::string::npos);
    // The module was loaded for the calls only.
    EXPECT_EQ(GetModuleHandleW(ConfigPath(u"TamFakeUi.dll").c_str()), nullptr);
}

// The bare module has no DrvDeviceCapabilities, so the call answers -1 with ERROR_NOT_SUPPORTED
// rather than any driver value.
TEST_F(DeviceCapabilitiesTest, DriverWithoutTheEntryPointAnswersNothing) {
    InstallWithConfigFile(u"TamFakeUiBare.dll", "TamFakeUiBare.dll");
    SetLastError(0);
    EXPECT_EQ(DeviceCapabilitiesW(kCapabilitiesPrinter, nullptr, DC_PAPERS, nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST_F(DeviceCapabilitiesTest, ConfigurationFileThatDoesNotLoadFailsWithTheLoadersError) {
    InstallWithConfigFile(u"notamodule.dll", nullptr);
    SetLastError(0);
    // Learns the loader's own error for this file first, so the next check can demand that
    // DeviceCapabilitiesW passes exactly that error through.
    ASSERT_EQ(LoadLibraryW(ConfigPath(u"notamodule.dll").c_str()), nullptr);
    const DWORD loaderError = GetLastError();
    ASSERT_NE(loaderError, 0u);
    // Cleared again so that the error left by LoadLibraryW cannot satisfy the check by itself.
    SetLastError(0);
    EXPECT_EQ(DeviceCapabilitiesW(kCapabilitiesPrinter, nullptr, DC_COPIES, nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), loaderError);
}

TEST_F(DeviceCapabilitiesTest, UnknownPrinterOrNoNameFails) {
    InstallWithConfigFile(u"TamFakeUi.dll", "TamFakeUi.dll");
    SetLastError(0);
    // An unknown name fails with ERROR_INVALID_PRINTER_NAME, and a null name with
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(DeviceCapabilitiesW(u"No Such Printer", nullptr, DC_PAPERS, nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    SetLastError(0);
    EXPECT_EQ(DeviceCapabilitiesW(nullptr, nullptr, DC_PAPERS, nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // No "fakeui" line at all: for neither bad name was the module ever called.
    EXPECT_EQ(w32::DebugLogText().find("fakeui"), std::string::npos);
}

}  // namespace
