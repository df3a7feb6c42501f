// Printer DCs: CreateDCW and CreateICW through the spooler and the graphics
// engine, GetObjectType and DeleteDC.
#include "gdi32/dc.h"
#include "support/case_names.h"
#include "win32/win32k/engine_fixture.h"
#include "winspool/spooler.h"

using tam::test::EngineTest;
using tam::test::kFakePrinter;
using Calls = std::vector<std::string>;

namespace {

// Each test installs the fake printer or driver it needs itself.
class PrinterDC : public EngineTest {};

TEST_F(PrinterDC, IsCreatedForAPrinterWhateverDriverNameIsGiven) {
    InstallFakePrinter();
    // The driver argument is null, WINSPOOL in both cases, or any name; every one gives a DC for
    // the named printer, so that argument does not choose the driver.
    for (const char16_t* driver : {(const char16_t*)nullptr, u"WINSPOOL", u"winspool", u"Korvan Fake Driver"}) {
        // Cleared each pass so DriverCalls holds only this pass's calls.
        w32::DebugLogClear();
        HDC dc = CreateDCW(driver, kFakePrinter, u"FILE:", nullptr);
        ASSERT_NE(dc, nullptr) << GetLastError();
        EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_DC));
        EXPECT_EQ(DriverCalls(), (Calls{"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV",
                                       "DrvEnableSurface"}));
        // The engine's device behind the DC, reached to check the surface and the device name it
        // was given.
        w32::PrinterDevice* device = w32::EngineDeviceOfDC(dc);
        ASSERT_NE(device, nullptr);
        EXPECT_NE(device->SurfaceObject(), nullptr);
        EXPECT_EQ(device->deviceName, kFakePrinter);
        // A non-empty result means the DrvEnablePDEV log line contains this text.
        EXPECT_NE(DriverLine("DrvEnablePDEV", "device=Korvan Fake "), "");
        EXPECT_TRUE(DeleteDC(dc));
        // The driver is unloaded after each DeleteDC, so the next pass loads it again and the same
        // five calls repeat.
        EXPECT_FALSE(DriverLoaded());
    }
}

TEST_F(PrinterDC, TheProgramsSettingsReachTheDriver) {
    InstallFakeDriver();
    // The stored settings and the program's differ in every field the log shows, so the logged
    // line tells which of them reached the driver.
    std::vector<BYTE> stored = MakeDevMode(DMPAPER_A5, 4, 0, 8);
    AddFakePrinter(kFakePrinter, AsDevMode(stored));
    std::vector<BYTE> settings = MakeDevMode(DMPAPER_A3, 3, 300, 24);
    // Settings passed as the fourth argument are used instead of the printer's stored ones.
    HDC dc = CreateDCW(nullptr, kFakePrinter, nullptr, AsDevMode(settings));
    ASSERT_NE(dc, nullptr) << GetLastError();
    EXPECT_NE(DriverLine("DrvEnablePDEV", "devmode=[name=Korvan Fake paper=8 copies=3 quality=300 extra=24 sum=408]"),
              "")
        << DriverLine("DrvEnablePDEV");
    // The PDEV keeps the program's settings byte for byte.
    EXPECT_EQ(w32::EngineDeviceOfDC(dc)->pdev->devMode, settings);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrinterDC, WithoutSettingsThePrintersStoredDefaultReachesTheDriver) {
    InstallFakeDriver();
    std::vector<BYTE> stored = MakeDevMode(DMPAPER_A5, 4, 0, 8);
    AddFakePrinter(kFakePrinter, AsDevMode(stored));
    // With nothing stored and none passed, DrvEnablePDEV gets no settings, logged as
    // devmode=[none].
    AddFakePrinter(u"Bare");  // no stored settings

    HDC dc = CreateDCW(nullptr, kFakePrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << GetLastError();
    EXPECT_NE(DriverLine("DrvEnablePDEV", "devmode=[name=Korvan Fake paper=11 copies=4 quality=0 extra=8 sum=136]"), "")
        << DriverLine("DrvEnablePDEV");
    EXPECT_EQ(w32::EngineDeviceOfDC(dc)->pdev->devMode, stored);

    HDC bare = CreateDCW(nullptr, u"Bare", nullptr, nullptr);
    ASSERT_NE(bare, nullptr) << GetLastError();
    EXPECT_NE(DriverLine("DrvEnablePDEV", "device=Bare devmode=[none]"), "") << DriverLog().back();
    EXPECT_TRUE(DeleteDC(bare));
    EXPECT_TRUE(DeleteDC(dc));
}

// One refused CreateDCW or CreateICW call and the error it must leave.
struct RefusedCase {
    const char16_t* driver;
    const char16_t* device;
    WORD dmSize;  // settings of this size; 0 for none
    DWORD error;
};

// Display names are refused with ERROR_NOT_SUPPORTED even when the device names the fake printer;
// a null or empty device is an invalid parameter, as are settings whose dmSize is 12 or
// sizeof(DEVMODEW) + 2.
const RefusedCase kRefused[] = {
    {nullptr, u"No Such Printer", 0, ERROR_INVALID_PRINTER_NAME},  // the spooler's answer
    {u"DISPLAY", nullptr, 0, ERROR_NOT_SUPPORTED},
    {u"display", kFakePrinter, 0, ERROR_NOT_SUPPORTED},
    {nullptr, u"\\\\.\\DISPLAY1", 0, ERROR_NOT_SUPPORTED},
    {nullptr, nullptr, 0, ERROR_INVALID_PARAMETER},
    {nullptr, u"", 0, ERROR_INVALID_PARAMETER},
    {nullptr, kFakePrinter, 12, ERROR_INVALID_PARAMETER},
    {nullptr, kFakePrinter, sizeof(DEVMODEW) + 2, ERROR_INVALID_PARAMETER},
};

// Null names print as "null", others as UTF-8.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << "driver " << (c.driver ? w32::ToUtf8(c.driver) : "null") << ", device "
        << (c.device ? w32::ToUtf8(c.device) : "null") << ", settings of " << c.dmSize;
}

class PrinterDCRefused : public PrinterDC, public testing::WithParamInterface<RefusedCase> {};

TEST_P(PrinterDCRefused, WithTheReasonAndWithoutTouchingTheDriver) {
    const RefusedCase& c = GetParam();
    InstallFakePrinter();
    std::vector<BYTE> settings = MakeDevMode(DMPAPER_A4, 1);
    // Only dmSize is changed, so the rest of the settings stay as MakeDevMode built them.
    if (c.dmSize) reinterpret_cast<DEVMODEW*>(settings.data())->dmSize = c.dmSize;
    // CreateDCW and CreateICW must refuse each case the same way.
    for (bool information : {false, true}) {
        SetLastError(0xdeadbeef);
        const DEVMODEW* dm = c.dmSize ? AsDevMode(settings) : nullptr;
        HDC dc = information ? CreateICW(c.driver, c.device, nullptr, dm) : CreateDCW(c.driver, c.device, nullptr, dm);
        EXPECT_EQ(dc, nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The refusal comes before any driver call or load.
    EXPECT_TRUE(DriverCalls().empty());
    EXPECT_TRUE(w32::LoadedDrivers().empty());
}

INSTANTIATE_TEST_SUITE_P(All, PrinterDCRefused, testing::ValuesIn(kRefused), tam::test::CaseNames());

TEST_F(PrinterDC, FailsWithTheSpoolersErrorWhileTheSpoolerIsStopped) {
    InstallFakePrinter();
    // While the spooler is stopped, its RPC error passes through unchanged.
    w32::SetSpoolerRunning(false);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDCW(nullptr, kFakePrinter, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE));
    // Restarted before the test ends.
    w32::SetSpoolerRunning(true);
}

struct FailingDriverCase {
    const char16_t* wishes;
    DWORD error;
    Calls calls;
};

// When DrvEnablePDEV fails, only DrvDisableDriver follows; when DrvEnableSurface fails,
// DrvDisablePDEV comes first. Each leaves a different error.
const FailingDriverCase kFailingDrivers[] = {
    {u"enablepdev-fails", ERROR_NOT_ENOUGH_MEMORY,
     {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvDisableDriver"}},
    {u"enablesurface-fails", ERROR_BAD_DRIVER,
     {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface",
      "DrvDisablePDEV", "DrvDisableDriver"}},
};

void PrintTo(const FailingDriverCase& c, std::ostream* os) { *os << w32::ToUtf8(c.wishes); }

class PrinterDCFailingDriver : public PrinterDC, public testing::WithParamInterface<FailingDriverCase> {};

TEST_P(PrinterDCFailingDriver, LeavesNoDCAndNothingOpenOrLoaded) {
    const FailingDriverCase& c = GetParam();
    InstallFakePrinter();
    SetDriverWishes(c.wishes);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDCW(nullptr, kFakePrinter, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(DriverCalls(), c.calls);
    // The printer handle the spooler gave during the failed call must have been closed.
    HANDLE printer = PrinterHandleGiven();
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(PrinterHandleClosed(printer));
    EXPECT_FALSE(DriverLoaded());
}

INSTANTIATE_TEST_SUITE_P(All, PrinterDCFailingDriver, testing::ValuesIn(kFailingDrivers), tam::test::CaseNames());

TEST_F(PrinterDC, DeleteDCDisablesInOrderAndUnloadsTheDriverAtTheLastDC) {
    InstallFakePrinter();
    HDC first = CreateDCW(nullptr, kFakePrinter, nullptr, nullptr);
    HDC second = CreateDCW(nullptr, kFakePrinter, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Handles are indexed in the order the DCs were created.
    HANDLE firstPrinter = PrinterHandleGiven(0), secondPrinter = PrinterHandleGiven(1);
    EXPECT_NE(firstPrinter, secondPrinter);  // a printer handle of its own for each DC
    // The driver is queried and enabled once; the second DC adds only its own PDEV and surface.
    EXPECT_EQ(DriverCalls(), (Calls{"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV",
                                   "DrvEnableSurface", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface"}));

    w32::DebugLogClear();
    EXPECT_TRUE(DeleteDC(first));
    // DriverLog keeps whole lines with the PDEV number: the first DC's surface is disabled before
    // its PDEV, and the driver stays loaded for the second DC.
    EXPECT_EQ(DriverLog(), (Calls{"DrvDisableSurface pdev=1", "DrvDisablePDEV pdev=1"}));
    EXPECT_TRUE(PrinterHandleClosed(firstPrinter));
    EXPECT_TRUE(DriverLoaded());
    SetLastError(0xdeadbeef);
    // A deleted DC's handle is no longer an object of any type.
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteDC(first));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    EXPECT_TRUE(DeleteDC(second));
    // The log was not cleared, so it holds both deletions; DrvDisableDriver comes only with the
    // last DC.
    EXPECT_EQ(DriverLog(), (Calls{"DrvDisableSurface pdev=1", "DrvDisablePDEV pdev=1", "DrvDisableSurface pdev=2",
                                 "DrvDisablePDEV pdev=2", "DrvDisableDriver"}));
    EXPECT_TRUE(PrinterHandleClosed(secondPrinter));
    EXPECT_FALSE(DriverLoaded());
}

TEST_F(PrinterDC, AnInformationContextAnswersCapabilitiesWithoutASurface) {
    InstallFakePrinter();
    HDC ic = CreateICW(nullptr, kFakePrinter, nullptr, nullptr);
    ASSERT_NE(ic, nullptr) << GetLastError();
    EXPECT_EQ(GetObjectType(ic), DWORD(OBJ_DC));
    // An information context gets a PDEV but no DrvEnableSurface call.
    EXPECT_EQ(DriverCalls(), (Calls{"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV"}));
    EXPECT_EQ(w32::EngineDeviceOfDC(ic)->SurfaceObject(), nullptr);
    EXPECT_TRUE(w32::gdi::LookupDC(ic)->informationContext);
    // The capability comes from the PDEV, with no surface.
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 4768);
    w32::DebugLogClear();
    EXPECT_TRUE(DeleteDC(ic));
    EXPECT_EQ(DriverCalls(), (Calls{"DrvDisablePDEV", "DrvDisableDriver"}));
}

TEST_F(PrinterDC, HandlesThatAreNoDCAreRefused) {
    // Null, and a value never given out as a handle.
    for (HDC bad : {static_cast<HDC>(nullptr), reinterpret_cast<HDC>(0x12345)}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeleteDC(bad));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetObjectType(bad), 0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        // No engine device is found for a handle that is no DC.
        EXPECT_EQ(w32::EngineDeviceOfDC(bad), nullptr);
    }
}

}  // namespace
