/*
 * Checks how the spooler behaves when its service stops and starts, and how it treats a user who
 * is not an administrator. Calls() builds one lambda for each spooler entry point, and each lambda
 * returns the error code that call reports. A test can therefore run every call under one
 * condition and compare results. Handles opened before a stop are expected to die with that run,
 * while the installed printer outlives it. The service tests drive the stop and the start either
 * directly through w32::SetSpoolerRunning or through the service control manager. In the second
 * case the machine clock has to be advanced before a pending state ends.
 */
#include <functional>

#include "spooler_fixture.h"
#include "winspool/spooler.h"

using tam::test::DriverFiles;
using tam::test::LaserPrinterTest;
using Names = std::vector<std::u16string>;

namespace {

// Turns a BOOL result into one error code: ERROR_SUCCESS on success, otherwise the thread's last
// error. For example, a failed call that set RPC_S_SERVER_UNAVAILABLE yields that code.
DWORD ErrorOf(BOOL ok) { return ok ? DWORD(ERROR_SUCCESS) : GetLastError(); }

// Reuses the laser-printer fixture, so printer_ is an open handle to the installed printer and
// Open and PrinterNames are available to the tests.
class SpoolerService : public LaserPrinterTest {
protected:
    // Each call of the spooler, made with arguments that would otherwise
    // succeed or fail for a reason of their own; gives the error it reports.
    std::vector<std::pair<const char*, std::function<DWORD()>>> Calls() {
        // Copies the handle into a local so that each [=] lambda holds the value printer_ had when
        // Calls() ran, not a later one.
        HANDLE printer = printer_;
        return {
            {"OpenPrinterW",
             [=] {
                 // Receives the handle only on success; the stopped-spooler test expects no
                 // success, so nothing is closed here.
                 HANDLE h = nullptr;
                 return ErrorOf(OpenPrinterW(u"Korvan Laser", &h, nullptr));
             }},
            {"GetPrinterW",
             [=] {
                 DWORD n;
                 // With no buffer and a size of 0, a running spooler would fail for want of room.
                 // Under a stopped spooler the service error has to come back instead.
                 return ErrorOf(GetPrinterW(printer, 2, nullptr, 0, &n));
             }},
            {"SetPrinterW", [=] { return ErrorOf(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PAUSE)); }},
            {"EnumPrintersW",
             [] {
                 DWORD n, r;
                 // Level 1 with no buffer: the same zero-size probe, used for a call that needs no
                 // handle.
                 return ErrorOf(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 1, nullptr, 0, &n, &r));
             }},
            {"AddPrinterW",
             [] {
                 PRINTER_INFO_2W info{};
                 // AddPrinterW returns a HANDLE, not a BOOL, so ErrorOf cannot be used. The last
                 // error is cleared first, so on failure only an error the call itself sets is
                 // reported.
                 SetLastError(0);
                 return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)) ? DWORD(ERROR_SUCCESS)
                                                                                 : GetLastError();
             }},
            {"DeletePrinter", [=] { return ErrorOf(DeletePrinter(printer)); }},
            {"GetPrinterDriverW",
             [=] {
                 DWORD n;
                 // Level 3 driver info probed with an empty buffer, through the fixture's printer
                 // handle.
                 return ErrorOf(GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &n));
             }},
            {"EnumPrinterDriversW",
             [] {
                 DWORD n, r;
                 return ErrorOf(EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &n, &r));
             }},
            {"AddPrinterDriverExW", [] { return ErrorOf(AddPrinterDriverExW(nullptr, 1, nullptr, 0)); }},
            {"DeletePrinterDriverW",
             [] { return ErrorOf(DeletePrinterDriverW(nullptr, nullptr, u"Korvan Test Driver")); }},
            {"GetPrinterDriverDirectoryW",
             [] {
                 DWORD n;
                 return ErrorOf(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &n));
             }},
            {"EnumPortsW",
             [] {
                 DWORD n, r;
                 return ErrorOf(EnumPortsW(nullptr, 1, nullptr, 0, &n, &r));
             }},
            {"EnumMonitorsW",
             [] {
                 DWORD n, r;
                 return ErrorOf(EnumMonitorsW(nullptr, 1, nullptr, 0, &n, &r));
             }},
            {"AddMonitorW", [] { return ErrorOf(AddMonitorW(nullptr, 2, nullptr)); }},
            {"EnumPrintProcessorsW",
             [] {
                 DWORD n, r;
                 return ErrorOf(EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &n, &r));
             }},
            {"GetPrinterDataW",
             [=] {
                 DWORD t, n;
                 // GetPrinterDataW returns its error code directly rather than a BOOL, so the
                 // result is passed back without ErrorOf.
                 return GetPrinterDataW(printer, u"X", &t, nullptr, 0, &n);
             }},
            {"SetPrinterDataW", [=] { return SetPrinterDataW(printer, u"X", REG_BINARY, nullptr, 0); }},
            {"GetDefaultPrinterW",
             [] {
                 // The buffer holds 64 characters and n gives that same count, so only the
                 // spooler's state decides the outcome.
                 WCHAR b[64];
                 DWORD n = 64;
                 return ErrorOf(GetDefaultPrinterW(b, &n));
             }},
            {"SetDefaultPrinterW", [] { return ErrorOf(SetDefaultPrinterW(u"Korvan Laser")); }},
            // What a driver package's removal and installation use.
            {"DeletePrinterDriverExW",
             [] {
                 // Removes the driver together with its unused files, as a package removal would.
                 return ErrorOf(DeletePrinterDriverExW(nullptr, nullptr, u"Korvan Test Driver",
                                                       DPD_DELETE_UNUSED_FILES, 0));
             }},
            {"DeleteMonitorW", [] { return ErrorOf(DeleteMonitorW(nullptr, nullptr, u"USB Monitor")); }},
            {"GetPrintProcessorDirectoryW",
             [] {
                 DWORD n;
                 return ErrorOf(GetPrintProcessorDirectoryW(nullptr, nullptr, 1, nullptr, 0, &n));
             }},
            {"EnumPortsW level 2",
             [] {
                 DWORD n, r;
                 // The same probe as EnumPortsW, but at level 2; it is listed as its own entry so
                 // a failure names the level.
                 return ErrorOf(EnumPortsW(nullptr, 2, nullptr, 0, &n, &r));
             }},
            {"InstallPrinterDriverFromPackageW",
             [] {
                 // Returns an HRESULT; only S_OK maps to ERROR_SUCCESS, and any other result
                 // reports the thread's last error.
                 return InstallPrinterDriverFromPackageW(nullptr, u"C:\\Windows\\INF\\oem0.inf",
                                                         u"Korvan Test Driver", nullptr, 0) == S_OK
                            ? DWORD(ERROR_SUCCESS)
                            : GetLastError();
             }},
        };
    }
};

// Every entry of Calls() must fail with the RPC-unavailable error while the spooler is stopped.
// After a restart, the printer must still be installed and only fresh handles may work.
TEST_F(SpoolerService, StoppedSpoolerRefusesEveryCall) {
    w32::SetSpoolerRunning(false);
    // Checks that the stop takes effect at once when it is set directly, with no pending state.
    EXPECT_FALSE(w32::IsSpoolerRunning());
    for (auto& [name, call] : Calls()) {
        // Cleared before each call, so an error left behind by the previous entry cannot satisfy
        // the second check.
        SetLastError(0);
        // Both the returned code and the last error are required to carry the service error;
        // `name` labels the entry that failed.
        EXPECT_EQ(call(), DWORD(RPC_S_SERVER_UNAVAILABLE)) << name;
        EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE)) << name;
    }

    // Started again: the printer is still there, but handles of the earlier run are not.
    w32::SetSpoolerRunning(true);
    // The installed printer survives the stop: the list holds exactly the one printer the fixture
    // installed.
    EXPECT_EQ(PrinterNames(), Names{u"Korvan Laser"});
    DWORD needed = 0;
    SetLastError(0);
    // printer_ was opened before the stop, so it is expected to be rejected as an invalid handle
    // rather than give data.
    EXPECT_FALSE(GetPrinterW(printer_, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A handle opened after the restart works, which shows the rejection above comes from the
    // handle's age and not from the printer.
    EXPECT_NE(Open(u"Korvan Laser"), nullptr);
}

// The stopped state is kept across Reopen(), and handles opened before Reopen() are invalid
// afterwards even once the spooler runs again.
TEST_F(SpoolerService, HandlesEndWithTheMachineAndAStoppedSpoolerStaysStoppedAfterAReopen) {
    w32::SetSpoolerRunning(false);
    // Called while the spooler is stopped, so the next line checks that the stopped state is not
    // reset by Reopen().
    Reopen();
    EXPECT_FALSE(w32::IsSpoolerRunning());
    w32::SetSpoolerRunning(true);
    DWORD needed = 0;
    SetLastError(0);
    // printer_ still holds a handle from before Reopen(); once the spooler runs again it is
    // expected to fail as invalid.
    EXPECT_FALSE(GetPrinterW(printer_, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // The printer itself is kept across both Reopen() and the restart.
    EXPECT_EQ(PrinterNames(), Names{u"Korvan Laser"});
}

// The spooler is the service "Spooler": stopped through the service control
// manager it refuses calls once its stop has run its time, and started again
// it answers, with new handles.
TEST_F(SpoolerService, FollowsTheSpoolerServiceOnTheMachineClock) {
    // Connect rights are enough to open the service below with stop, start and query rights.
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE spooler = OpenServiceW(manager, u"spooler", SERVICE_STOP | SERVICE_START | SERVICE_QUERY_STATUS);
    ASSERT_NE(spooler, nullptr);
    SERVICE_STATUS status{};
    // The stop does not finish at once: it reports a pending state and a wait hint that the clock
    // must pass before it ends.
    ASSERT_TRUE(ControlService(spooler, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOP_PENDING));
    // While the stop is pending the spooler no longer answers.
    EXPECT_FALSE(w32::IsSpoolerRunning());
    // Moving the machine clock by exactly the wait hint the stop reported is expected to complete
    // the stop.
    machine().TheClock().Advance(status.dwWaitHint);
    ASSERT_TRUE(QueryServiceStatus(spooler, &status));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOPPED));
    HANDLE other = nullptr;
    SetLastError(0);
    // A new open is refused with the same service error that Calls() expects, so the stop is seen
    // by the printing calls and not only by the service status.
    EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Korvan Laser"), &other, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE));

    // Starting is also pending at first; the spooler answers only after the clock passes 5000.
    ASSERT_TRUE(StartServiceW(spooler, 0, nullptr));
    EXPECT_FALSE(w32::IsSpoolerRunning());  // start pending
    machine().TheClock().Advance(5000);
    EXPECT_TRUE(w32::IsSpoolerRunning());
    DWORD needed = 0;
    SetLastError(0);
    // The handle from before the stop stays invalid after the service restarts, as in the direct
    // stop test.
    EXPECT_FALSE(GetPrinterW(printer_, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));  // a handle of the earlier run
    EXPECT_NE(Open(u"Korvan Laser"), nullptr);
    // Service handles are closed in reverse order of opening: the service handle first, then the
    // manager.
    CloseServiceHandle(spooler);
    CloseServiceHandle(manager);
}

// Once the administrator setting is cleared, every call that installs, removes or administers must
// fail with access denied. Using a printer, setting one's own printer settings and choosing the
// default printer must still succeed.
TEST_F(SpoolerService, UsersWhoAreNotAdministratorsOnlyUsePrinters) {
    // Opened while the process is still an administrator, with use rights only; the SetPrinterW
    // call at the end goes through this handle.
    HANDLE user = Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    // Cleared after the first open, so only later calls run as a user who is not an administrator.
    machine().MutableSettings().administrator = false;

    // Places the print processor's DLL on the machine, so AddPrintProcessorW has no missing-file
    // reason to fail and only the rights check can refuse it.
    tam::test::PutMachineFile(machine(), u"C:\\Windows\\System32\\spool\\prtprocs\\x64\\korproc.dll");
    // The driver, printer, monitor and port records are filled with usable values, so the only
    // ground left for refusal is the caller's rights.
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(u"Another Driver");
    driver.pDriverPath = const_cast<LPWSTR>(u"testrend.dll");
    driver.pDataFile = const_cast<LPWSTR>(u"testdata.gpd");
    driver.pConfigFile = const_cast<LPWSTR>(u"testui.dll");
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<LPWSTR>(u"Another");
    printer.pDriverName = const_cast<LPWSTR>(u"Korvan Test Driver");
    printer.pPortName = const_cast<LPWSTR>(u"FILE:");
    printer.pPrintProcessor = const_cast<LPWSTR>(u"winprint");
    MONITOR_INFO_2W monitor{const_cast<LPWSTR>(u"Another Monitor"), nullptr, const_cast<LPWSTR>(u"mon.dll")};
    PORT_INFO_1W port{const_cast<LPWSTR>(u"ANOTHER:")};
    // Each entry pairs a label with a call that returns TRUE on success; every one of them is
    // expected to fail.
    const std::pair<const char*, std::function<BOOL()>> refused[] = {
        {"AddPrinterW", [&] { return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer)) != nullptr; }},
        {"DeletePrinter", [&] { return DeletePrinter(printer_); }},
        {"AddPrinterDriverExW",
         [&] { return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver), APD_COPY_NEW_FILES); }},
        {"DeletePrinterDriverExW",
         [] { return DeletePrinterDriverExW(nullptr, nullptr, u"Korvan Test Driver", 0, 0); }},
        {"AddMonitorW", [&] { return AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)); }},
        {"DeleteMonitorW", [] { return DeleteMonitorW(nullptr, nullptr, u"USB Monitor"); }},
        {"AddPortExW", [&] { return AddPortExW(nullptr, 1, reinterpret_cast<LPBYTE>(&port), u"Local Port"); }},
        {"DeletePortW", [] { return DeletePortW(nullptr, nullptr, u"LPT1:"); }},
        {"AddPrintProcessorW", [] { return AddPrintProcessorW(nullptr, nullptr, u"korproc.dll", u"Korvan"); }},
        {"DeletePrintProcessorW", [] { return DeletePrintProcessorW(nullptr, nullptr, u"winprint"); }},
        {"OpenPrinterW to administer",
         [] {
             // Asking for full access to a printer is an administering request, even though a
             // plain open of the same printer succeeds.
             PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
             HANDLE h = nullptr;
             return OpenPrinterW(u"Korvan Laser", &h, &defaults);
         }},
        {"OpenPrinterW to administer the server",
         [] {
             // A null printer name opens the server itself; asking to administer it is refused in
             // the same way.
             PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
             HANDLE h = nullptr;
             return OpenPrinterW(nullptr, &h, &defaults);
         }},
    };
    for (const auto& [name, call] : refused) {
        // Cleared before each call so the access-denied check reflects that call alone.
        SetLastError(0);
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << name;
    }
    // Nothing was added or removed: the printer list still holds only the fixture's printer.
    EXPECT_EQ(PrinterNames(), Names{u"Korvan Laser"});

    // Using a printer is every user's right; so is choosing the default.
    HANDLE mine = Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    ASSERT_NE(mine, nullptr);
    // Reading level 2 is allowed through a handle with use rights only.
    std::vector<BYTE> level2 = GetPrinterBytes(mine, 2);
    EXPECT_EQ(Str(reinterpret_cast<PRINTER_INFO_2W*>(level2.data())->pPrinterName), u"Korvan Laser");
    // Builds a device mode for this printer with A5 paper, to be stored as the user's own setting
    // through level 9.
    std::vector<BYTE> devMode = MakeDevMode(u"Korvan Laser", DMPAPER_A5, 1);
    PRINTER_INFO_9W own{const_cast<LPDEVMODEW>(AsDevMode(devMode))};
    // Level 9 changes only the calling user's device mode, so the use-rights handle `user` from
    // before the setting change is enough.
    EXPECT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&own), 0)) << GetLastError();
    EXPECT_TRUE(SetDefaultPrinterW(u"Korvan Laser")) << GetLastError();
}

}  // namespace
