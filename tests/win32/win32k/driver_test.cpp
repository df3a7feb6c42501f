// The engine loading a printer's graphics driver and enabling and disabling
// its PDEVs, through the engine's own entry (EnablePrinterDevice), as GDI
// uses it for a printer DC.
#include "engine_fixture.h"
#include "support/case_names.h"

using tam::test::EngineTest;
using tam::test::kFakePrinter;
using Calls = std::vector<std::string>;

namespace {

// Fixture helpers that open the printer by name and hand the fresh handle to the engine; the tests
// below expect the engine to close that handle, both when enabling fails and when the device is
// later disabled.
class EngineDriver : public EngineTest {
protected:
    // EXPECT rather than ASSERT, so a failed open reports the error code and returns a null handle
    // instead of leaving the helper early.
    HANDLE OpenFakePrinter(const std::u16string& name = kFakePrinter) {
        HANDLE printer = nullptr;
        EXPECT_TRUE(OpenPrinterW(name.c_str(), &printer, nullptr)) << GetLastError();
        return printer;
    }

    // Opens a new printer handle on every call, so each device owns its own handle.
    std::shared_ptr<w32::PrinterDevice> Enable(const DEVMODEW* devMode = nullptr, bool informationOnly = false,
                                               const std::u16string& name = kFakePrinter) {
        return w32::EnablePrinterDevice(OpenFakePrinter(name), name, devMode, informationOnly);
    }
};

TEST_F(EngineDriver, EnablesInWindowsOrderAndKeepsWhatTheDriverAnswered) {
    InstallFakePrinter();
    std::vector<BYTE> settings = MakeDevMode(DMPAPER_A4, 2, 300, 16);
    HANDLE printer = OpenFakePrinter();
    auto device = w32::EnablePrinterDevice(printer, kFakePrinter, AsDevMode(settings), false);
    ASSERT_NE(device, nullptr) << GetLastError();

    // Query comes first, then the driver is enabled once, then the PDEV is created and completed,
    // and only then is the surface made.
    const Calls order = {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV",
                         "DrvEnableSurface"};
    // The driver's record of what it was called with and the engine's record of what it called
    // must list the same functions.
    EXPECT_EQ(DriverCalls(), order);
    EXPECT_EQ(EngineCalls(), order);
    EXPECT_EQ(DriverLine("DrvEnableDriver"),
              "DrvEnableDriver engine=0x30101 size=" + std::to_string(sizeof(DRVENABLEDATA)));
    EXPECT_EQ(DriverLine("DrvQueryDriverInfo"), "DrvQueryDriverInfo mode=1 size=4");
    std::string enable = DriverLine("DrvEnablePDEV");
    // Searched as a substring because the same line also carries the HDEV, whose pointer value
    // differs from run to run and is checked separately below.
    EXPECT_NE(enable.find("device=Korvan Fake devmode=[name=Korvan Fake paper=9 copies=2 quality=300 extra=16 sum=272] "
                          "patterns=6 caps=" + std::to_string(sizeof(GDIINFO)) +
                          " devinfo=" + std::to_string(sizeof(DEVINFO)) + " logaddress=none"),
              std::string::npos)
        << enable;
    // The driver must receive exactly the handle the test opened, not a copy or a reopened one.
    EXPECT_EQ(PrinterHandleGiven(), printer);
    EXPECT_EQ(device->printer, printer);

    // The engine's view: the PDEV, its HDEV as the driver got it, and the answers.
    ASSERT_NE(device->pdev, nullptr);
    const w32::EnginePdev& pdev = *device->pdev;
    char hdev[32];
    // Formatted with %p so it matches the way the driver printed the HDEV in its own log lines.
    std::snprintf(hdev, sizeof(hdev), "hdev=%p", (void*)pdev.Hdev());
    EXPECT_NE(enable.find(hdev), std::string::npos);
    EXPECT_EQ(DriverLine("DrvCompletePDEV"), std::string("DrvCompletePDEV pdev=1 ") + hdev);
    // The PDEV registry must resolve the HDEV the driver was given back to this very object.
    EXPECT_EQ(w32::LookupPdev(pdev.Hdev()).get(), &pdev);
    for (const w32::DdiCall& call : w32::DdiCallLog()) {
        // These two calls run before any PDEV exists, so they carry no dhpdev or HDEV to compare.
        if (call.function == "DrvEnableDriver" || call.function == "DrvQueryDriverInfo") continue;
        EXPECT_EQ(call.dhpdev, pdev.dhpdev) << call.function;
        EXPECT_EQ(call.hdev, pdev.Hdev()) << call.function;
    }
    EXPECT_EQ(pdev.gdiInfo.ulHorzRes, 4768u);
    EXPECT_EQ(pdev.gdiInfo.ulLogPixelsX, 300u);
    EXPECT_EQ(pdev.devInfo.cFonts, 2u);
    EXPECT_EQ(std::u16string(pdev.devInfo.lfDefaultFont.lfFaceName), u"Courier");
    EXPECT_NE(w32::LookupPalette(pdev.devInfo.hpalDefault), nullptr);
    // The engine keeps the caller's settings byte for byte, including the driver-private extra
    // bytes.
    EXPECT_EQ(pdev.devMode, settings);

    // The callback table: what the driver gave, nothing else.
    ASSERT_NE(device->driver, nullptr);
    EXPECT_EQ(device->driver->driverVersion, ULONG(DDI_DRIVER_VERSION_NT4));
    EXPECT_EQ(device->driver->module, GetModuleHandleW(tam::test::kFakeDriverFile));
    // Every entry point the driver reported must be in the table.
    for (ULONG index : {INDEX_DrvEnablePDEV, INDEX_DrvCompletePDEV, INDEX_DrvDisablePDEV, INDEX_DrvEnableSurface,
                        INDEX_DrvDisableSurface, INDEX_DrvResetPDEV, INDEX_DrvStartDoc, INDEX_DrvEscape})
        EXPECT_NE(device->driver->callbacks[index], nullptr) << index;
    // Entry points the driver left out stay null; the engine fills in no fall-backs of its own.
    for (ULONG index : {INDEX_DrvPlgBlt, INDEX_DrvLineTo, INDEX_DrvQueryFontData})
        EXPECT_EQ(device->driver->callbacks[index], nullptr) << index;

    // The device surface the driver made and associated with its PDEV.
    EXPECT_EQ(DriverLine("DrvEnableSurface"), "DrvEnableSurface pdev=1 associated=1");
    SURFOBJ* so = device->SurfaceObject();
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->hsurf, pdev.surface);
    EXPECT_EQ(so->iType, STYPE_DEVICE);
    EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(pdev.dhpdev));
    EXPECT_EQ(so->dhpdev, pdev.dhpdev);
    EXPECT_EQ(so->hdev, pdev.Hdev());
    EXPECT_EQ(so->sizlBitmap.cx, 4768);
    EXPECT_EQ(so->sizlBitmap.cy, 6816);
    EXPECT_EQ(so->iBitmapFormat, ULONG(BMF_24BPP));
    // A device surface is managed by the driver, so the engine holds no bits for it.
    EXPECT_EQ(so->pvBits, nullptr);
    EXPECT_EQ(w32::LookupSurface(pdev.surface)->hooks, 0x284EBu);

    // Disabled here so the driver is unloaded and the next test starts with nothing loaded.
    w32::DisablePrinterDevice(*device);
}

TEST_F(EngineDriver, DisablingEndsThePdevClosesThePrinterAndUnloadsTheDriver) {
    InstallFakePrinter();
    auto device = Enable();
    ASSERT_NE(device, nullptr) << GetLastError();
    HDEV hdev = device->pdev->Hdev();
    HSURF surface = device->pdev->surface;
    HANDLE printer = device->printer;
    // Both logs are cleared so that only the calls made by disabling are compared.
    w32::DebugLogClear();
    w32::ClearDdiCallLog();

    w32::DisablePrinterDevice(*device);
    // The teardown runs in the reverse order of enabling.
    const Calls order = {"DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"};
    EXPECT_EQ(DriverCalls(), order);
    EXPECT_EQ(EngineCalls(), order);
    EXPECT_EQ(device->pdev, nullptr);
    EXPECT_EQ(device->printer, nullptr);
    EXPECT_EQ(w32::LookupPdev(hdev), nullptr);
    EXPECT_EQ(w32::LookupSurface(surface), nullptr);
    EXPECT_TRUE(PrinterHandleClosed(printer));
    EXPECT_FALSE(DriverLoaded());
    EXPECT_TRUE(w32::LoadedDrivers().empty());

    // Disabling has already nulled the PDEV and the printer handle, so a repeat call finds nothing
    // to tear down.
    w32::DisablePrinterDevice(*device);  // a second time does nothing
    EXPECT_EQ(DriverCalls(), order);
}

TEST_F(EngineDriver, AnInformationContextHasNoSurface) {
    InstallFakePrinter();
    auto device = Enable(nullptr, true);
    ASSERT_NE(device, nullptr) << GetLastError();
    EXPECT_EQ(device->pdev->surface, nullptr);
    EXPECT_EQ(device->SurfaceObject(), nullptr);
    w32::DisablePrinterDevice(*device);
    // An information context never asks for a surface, so neither DrvEnableSurface nor
    // DrvDisableSurface appears.
    EXPECT_EQ(DriverCalls(), (Calls{"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV",
                                   "DrvDisablePDEV", "DrvDisableDriver"}));
}

// What the driver answers when it is enabled, and what becomes of the device.
struct EnableCase {
    // Passed to SetDriverWishes to tell the fake driver how to answer.
    const char16_t* wishes;
    DWORD error;  // ERROR_SUCCESS: the device is enabled
    // The DDI calls expected, in order, in both the driver's log and the engine's log.
    Calls calls;
};

// Each failure is undone in step with how far enabling got. A failed DrvEnableDriver is not
// followed by DrvDisableDriver, because the driver was never enabled. A kernel-mode driver stops
// after the query. A failed surface undoes the PDEV but calls no DrvDisableSurface, while a
// surface the driver did return, even a bogus one, is also disabled.
const EnableCase kEnableCases[] = {
    {u"driverversion=0x20000", ERROR_SUCCESS,
     {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface"}},
    {u"driverversion=0x30101", ERROR_SUCCESS,
     {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface"}},
    // The driver's own reason.
    {u"enabledriver-fails", ERROR_BAD_DRIVER_LEVEL, {"DrvQueryDriverInfo", "DrvEnableDriver"}},
    // Versions before NT 4 and after the engine's own.
    {u"driverversion=0x10000", ERROR_BAD_DRIVER_LEVEL, {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvDisableDriver"}},
    {u"driverversion=0x30102", ERROR_BAD_DRIVER_LEVEL, {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvDisableDriver"}},
    {u"kernelmode", ERROR_NOT_SUPPORTED, {"DrvQueryDriverInfo"}},
    {u"enablepdev-fails", ERROR_NOT_ENOUGH_MEMORY,
     {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvDisableDriver"}},
    // A PDEV refused without a reason: the settings were not taken.
    {u"enablepdev-fails-silently", ERROR_INVALID_PARAMETER,
     {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvDisableDriver"}},
    {u"enablesurface-fails", ERROR_BAD_DRIVER,
     {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface",
      "DrvDisablePDEV", "DrvDisableDriver"}},
    // A surface the engine never made is no surface.
    {u"bogus-surface", ERROR_BAD_DRIVER,
     {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface",
      "DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"}},
};

// Prints each case in test output as its wishes string.
void PrintTo(const EnableCase& c, std::ostream* os) { *os << w32::ToUtf8(c.wishes); }

class EngineDriverEnable : public EngineDriver, public testing::WithParamInterface<EnableCase> {};

TEST_P(EngineDriverEnable, SucceedsOrUndoesEverything) {
    const EnableCase& c = GetParam();
    InstallFakePrinter();
    SetDriverWishes(c.wishes);
    HANDLE printer = OpenFakePrinter();
    // A sentinel value, so the check on the error code passes only if the failing path sets an
    // error of its own.
    SetLastError(0xdeadbeef);
    auto device = w32::EnablePrinterDevice(printer, kFakePrinter, nullptr, false);
    EXPECT_EQ(DriverCalls(), c.calls);
    EXPECT_EQ(EngineCalls(), c.calls);
    if (c.error == ERROR_SUCCESS) {
        ASSERT_NE(device, nullptr) << GetLastError();
        EXPECT_TRUE(DriverLoaded());
        w32::DisablePrinterDevice(*device);
    } else {
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Nothing is left behind either way.
    EXPECT_TRUE(PrinterHandleClosed(printer));
    EXPECT_FALSE(DriverLoaded());
    EXPECT_TRUE(w32::LoadedDrivers().empty());
}

// CaseNames gives each instance a readable name.
INSTANTIATE_TEST_SUITE_P(All, EngineDriverEnable, testing::ValuesIn(kEnableCases), tam::test::CaseNames());

TEST_F(EngineDriver, RefusesSettingsWithoutAPlausibleSizeBeforeLoadingTheDriver) {
    InstallFakePrinter();
    std::vector<BYTE> settings = MakeDevMode(DMPAPER_A4, 1);
    // A dmSize this small cannot hold a DEVMODEW, so the settings are refused before the driver is
    // even loaded; the empty call log below shows this.
    reinterpret_cast<DEVMODEW*>(settings.data())->dmSize = 40;
    HANDLE printer = OpenFakePrinter();
    SetLastError(0xdeadbeef);
    EXPECT_EQ(w32::EnablePrinterDevice(printer, kFakePrinter, AsDevMode(settings), false), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(DriverCalls().empty());
    EXPECT_TRUE(PrinterHandleClosed(printer));
}

TEST_F(EngineDriver, APrinterWhoseDriverFileIsNoModuleFailsWithTheLoadersError) {
    // The placeholder driver file is not a loadable module, so the loader's own error,
    // ERROR_BAD_EXE_FORMAT, is expected to reach the caller.
    tam::test::DriverFiles files;  // placeholder files only
    files.name = u"Placeholder Driver";
    ASSERT_EQ(tam::test::InstallPrinter(machine(), files, u"Placeholder"), DWORD(ERROR_SUCCESS));
    HANDLE printer = OpenFakePrinter(u"Placeholder");
    SetLastError(0xdeadbeef);
    EXPECT_EQ(w32::EnablePrinterDevice(printer, u"Placeholder", nullptr, false), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
    EXPECT_TRUE(PrinterHandleClosed(printer));
    EXPECT_TRUE(w32::LoadedDrivers().empty());
}

TEST_F(EngineDriver, DevicesShareOneLoadOfTheirDriverUntilTheLastGoes) {
    InstallFakeDriver();
    AddFakePrinter(u"First");
    AddFakePrinter(u"Second");
    auto first = Enable(nullptr, false, u"First");
    auto second = Enable(nullptr, false, u"Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The driver is queried and enabled once, and each printer then gets its own PDEV and surface.
    EXPECT_EQ(DriverCalls(), (Calls{"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV",
                                   "DrvEnableSurface", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface"}));
    EXPECT_EQ(first->driver, second->driver);
    ASSERT_EQ(w32::LoadedDrivers().size(), 1u);
    // One shared load, with one user counted for each device.
    EXPECT_EQ(w32::LoadedDrivers()[0]->users, 2u);
    EXPECT_NE(first->pdev->dhpdev, second->pdev->dhpdev);
    // This DriverLine overload returns the line that also contains the given text, or an empty
    // string if no such line exists.
    EXPECT_NE(DriverLine("DrvEnablePDEV", "device=Second"), "");

    // One reference in the loader for the engine's one load.
    HMODULE module = first->driver->module;
    w32::DisablePrinterDevice(*first);
    // Disabling one of two users leaves the module loaded at the same address and does not disable
    // the driver.
    EXPECT_EQ(GetModuleHandleW(tam::test::kFakeDriverFile), module);
    EXPECT_EQ(DriverLine("DrvDisableDriver"), "");
    w32::DisablePrinterDevice(*second);
    // Only the last user's departure calls DrvDisableDriver and unloads the module.
    EXPECT_EQ(DriverLine("DrvDisableDriver"), "DrvDisableDriver");
    EXPECT_FALSE(DriverLoaded());

    // A later device loads and enables the driver afresh.
    w32::DebugLogClear();
    auto third = Enable(nullptr, false, u"First");
    ASSERT_NE(third, nullptr);
    // Index 1 because DrvQueryDriverInfo comes first, as it does on any fresh load.
    EXPECT_EQ(DriverCalls().at(1), "DrvEnableDriver");
    EXPECT_NE(DriverLine("DrvEnablePDEV", "-> pdev 1"), "");  // the module's state started again
    w32::DisablePrinterDevice(*third);
}

TEST_F(EngineDriver, FreesWhatTheDriverLeftWhenTheDeviceGoes) {
    InstallFakePrinter();
    // With this wish the fake driver does not free its default palette or its surface when the
    // device is disabled.
    SetDriverWishes(u"leak");
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    HPALETTE palette = device->pdev->devInfo.hpalDefault;
    HSURF surface = device->pdev->surface;
    // Objects made outside the driver's calls belong to no device.
    HPALETTE mine = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    ASSERT_NE(mine, nullptr);

    w32::DisablePrinterDevice(*device);
    EXPECT_EQ(w32::LookupPalette(palette), nullptr);
    EXPECT_EQ(w32::LookupSurface(surface), nullptr);
    // The engine has already freed the leaked palette, so deleting it again fails.
    EXPECT_FALSE(EngDeletePalette(palette));
    EXPECT_TRUE(EngDeletePalette(mine));
}

}  // namespace
