// A machine on which the package was installed as installation installs
// it, beside other makers' printers, another product of the maker and other
// users' data; and the progress page of the uninstaller with a window of its
// own that records the positions the roads post.
//
// The package's things are made through the foundation's writers where
// there is one (product keys, uninstall entries, driver package versions,
// Run value, Start-menu and desktop shortcuts, the uninstaller's copies),
// and through the spooler, the driver-package library and the device tree
// for the rest. kPackageEntries lists, by the names a machine snapshot
// gives them, every entry of the package that the whole road must remove.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <difxapi.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "machine/activity.h"
#include "machine/services.h"
#include "machine_snapshot.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/restart.h"
#include "setup/foundation/shortcuts.h"
#include "setup/foundation/installfiles.h"
#include "setup/uninstall/modellist.h"
#include "setup/uninstall/uninstalldoing.h"
#include "setup_devices.h"
#include "support/foreign_things.h"
#include "support/machine_peer.h"
#include "support/module_install.h"
#include "support/printer_fixture.h"

namespace tam::test {

inline constexpr char16_t kProductFolder[] = u"C:\\Program Files\\Korvan\\T4x";
inline constexpr char16_t kSiblingFolder[] = u"C:\\Program Files\\Korvan\\T5x";
inline constexpr char16_t kPushMonitor[] = u"C:\\Program Files\\Korvan\\T4x\\Scan\\KorvanPushMonitor.exe";
inline constexpr char16_t kSiblingPushMonitor[] = u"C:\\Program Files\\Korvan\\T5x\\Scan\\KorvanPushMonitor.exe";
inline constexpr char16_t kStatusMonitor[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Tamsheetsm.exe";
inline constexpr char16_t kCommonPrograms[] = u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
inline constexpr char16_t kDriverFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
inline constexpr char16_t kPrintersKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr char16_t kVersion3Key[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";
inline constexpr char16_t kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char16_t kBobSid[] = u"S-1-5-21-1-2-3-1002";
inline constexpr char16_t kCarolSid[] = u"S-1-5-21-1-2-3-1003";

// The package's drivers (the printer models and the fax model) and their
// printers: one on a WSD port, two on one driver.
inline const char16_t* const kPackageDrivers[] = {u"Korvan T42 Series", u"Korvan T45 Series", u"Korvan T46 Series",
                                                  u"Korvan T46 Series Fax"};
struct PrinterOnPort {
    const char16_t* printer;
    const char16_t* driver;
    const char16_t* port;
};
inline const PrinterOnPort kPackagePrinters[] = {
    {u"Korvan T42 Series", u"Korvan T42 Series", u"USB001"},
    {u"Korvan T45 Series", u"Korvan T45 Series", u"WSD-5f1c2a9e"},
    {u"Korvan T46 Series", u"Korvan T46 Series", u"USB002"},
    {u"Korvan T46 Series (Copy 1)", u"Korvan T46 Series", u"USB002"},
    {u"Korvan T46 Series Fax", u"Korvan T46 Series Fax", u"USB002"},
};
// Other makers' drivers and printers: one driver's name begins with a
// model's name, one printer's name with a model's, and one driver shares a
// file with a driver of the package.
inline const PrinterOnPort kForeignPrinters[] = {
    {u"Korvan T42 Series (office)", u"Korvan T42 Series PS", u"USB003"},
    {u"Other Laser 42", u"Other Laser 42", u"USB003"},
};

// The INF texts of the package's driver packages and of another maker's,
// each with the model line that uninstallers read as its mark.
inline std::string PackageInfText(const std::string& klass, const std::string& classGuid, const std::string& mark,
                                  const std::string& model, const std::string& hardwareId, const std::string& file) {
    return "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=" + klass + "\r\nClassGuid=" + classGuid +
           "\r\nProvider=%Maker%\r\nDriverVer=03/14/2024,1.0.3.2\r\n\r\n"
           "[Manufacturer]\r\n%Maker%=Korvan,NTamd64\r\n\r\n[Korvan]\r\n" +
           mark + "\r\n\r\n[Korvan.NTamd64]\r\n\"" + model + "\" = MODEL_INSTALL, " + hardwareId +
           "\r\n\r\n[MODEL_INSTALL]\r\nCopyFiles=MODEL_FILES\r\n\r\n[MODEL_FILES]\r\n" + file +
           "\r\n\r\n[SourceDisksNames.amd64]\r\n1 = %Disk%,,,\r\n\r\n[SourceDisksFiles.amd64]\r\n" + file +
           " = 1\r\n\r\n[Strings]\r\nMaker=\"Korvan\"\r\nDisk=\"Driver Disk\"\r\n";
}

class InstalledMachineTest : public SetupDeviceTest {
protected:
    void TearDown() override {
        running_.clear();
        w32::StopActivityRecord();
        SetupDeviceTest::TearDown();
    }

    // The package and the foreign things, as described above.
    void InstallEverything() {
        InstallPackage();
        if (HasFatalFailure()) return;
        SeedForeign();
    }

    void InstallPackage() {
        // Drivers: each with files of its own; the T42 driver carries the
        // help file installation copies beside it and a file another
        // maker's driver uses too.
        int index = 0;
        for (const char16_t* name : kPackageDrivers) {
            DriverFiles driver;
            const std::u16string tag = w32::FromUtf8(std::to_string(index++));
            driver.name = name;
            driver.driverFile = u"korrend" + tag + u".dll";
            driver.dataFile = u"kordata" + tag + u".gpd";
            driver.configFile = u"korui" + tag + u".dll";
            // The printer drivers start the status monitor.
            if (index < 4) driver.dependentFiles = {u"Tamsheetsm.exe"};
            if (index == 1) {
                driver.helpFile = u"Korvan Help.chm";
                driver.dependentFiles.push_back(u"korshared.dll");
            }
            ASSERT_EQ(InstallDriver(machine(), driver), DWORD(ERROR_SUCCESS)) << w32::ToUtf8(name);
        }
        InstallMonitor(u"Korvan TCP/IP Port", u"Tamtcpmon.dll");
        InstallMonitor(u"Korvan Language Monitor", u"Tamlm.dll");
        for (const PrinterOnPort& printer : kPackagePrinters) AddPrinterOn(printer);

        // The devices, plugged in before the packages are in the store.
        Attach(KorvanDevice(0x0042, u"SN42"));
        Attach(KorvanDevice(0x0046, u"SN46"));

        // The program folder with the driver-package library and the
        // packages, put into the store.
        const std::u16string folder = kProductFolder;
        InstallModule(machine(), "DIFxAPI.dll", folder + u"\\DIFxAPI.dll");
        const std::string printerClass = "{4D36E979-E325-11CE-BFC1-08002BE10318}";
        WritePackage(folder + u"\\Driver\\x64", u"tamsheet.inf",
                     PackageInfText("Printer", printerClass, "Korvan T42 Series = \"Korvan T42-T45-T46 Series\"",
                                    "Korvan T42 Series", "USBPRINT\\KorvanT42_Series8C1E", "korpkg.dll"));
        WritePackage(folder + u"\\Fax\\x64", u"tamfax.inf",
                     PackageInfText("Printer", printerClass, "Korvan T46 Series Fax = \"Korvan T46 Series Fax\"",
                                    "Korvan T46 Series Fax", "USBPRINT\\KorvanT46_Fax", "korfax.dll"));
        WritePackage(folder + u"\\Scanner\\x64", u"tamscan.inf",
                     PackageInfText("Image", "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}",
                                    "Korvan T46 Scanner = \"Korvan T46 Series Scanner\"", "Korvan T46 Series Scanner",
                                    "USB\\VID_2F1A&PID_0046&MI_01", "korscan.dll"));
        for (const char16_t* inf :
             {u"Driver\\x64\\tamsheet.inf", u"Fax\\x64\\tamfax.inf", u"Scanner\\x64\\tamscan.inf"})
            Preinstall(folder + u"\\" + inf);
        for (const char16_t* store : {u"tamsheet.inf_amd64_korvan", u"tamfax.inf_amd64_korvan"})
            WriteFile(std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\x64\\") + store + u"\\package.cab");

        // What installation copies from its source folder, and the programs.
        for (const char16_t* source :
             {u"Setup\\Korvan.ico", u"Setup\\x64\\Uninstallenu.dll", u"Setup\\x64\\Setup.exe",
              u"System\\x64\\KorvanStatus_x64.dll", u"System\\x64\\KorvanPort.dll", u"System\\x86\\KorvanPort32.dll",
              u"Driver\\x64\\KorvanColor.icm", u"Help\\English\\Korvan Help.chm"})
            WriteFile(std::u16string(kInstallSource) + u"\\" + source);
        CopyUninstallFiles(u"English");
        for (const char16_t* twain : {u"C:\\Windows\\twain_32\\Korvan", u"C:\\Windows\\twain_64\\Korvan"})
            for (const char16_t* file : {u"KorvanDS.ds", u"KorvanDSui.dll", u"KorvanDS.ini"})
                WriteFile(std::u16string(twain) + u"\\" + file);
        for (const char16_t* program : {u"Scan\\KorvanScan.exe", u"Scan\\KorvanPushScan.exe", u"Wifi\\KorvanWifi_x64.exe"})
            WriteFile(folder + u"\\" + program);
        InstallPeerProgram(kPushMonitor);
        InstallPeerProgram(kStatusMonitor);
        WriteFile(u"C:\\Windows\\Korvan\\T4x\\KorvanStatus.log");
        WriteFile(u"C:\\Users\\User\\AppData\\Roaming\\Tamsheetsettings.dat");
        WriteFile(u"C:\\Users\\User\\AppData\\Roaming\\Tamfaxsettings.dat");

        // The product's data folder of three users.
        foreign::SeedProfile(kBobSid, u"C:\\Users\\Bob");
        foreign::SeedProfile(kCarolSid, u"C:\\Users\\Carol");
        for (const char16_t* user : {u"User", u"Bob", u"Carol"})
            WriteFile(u"C:\\Users\\" + std::u16string(user) + u"\\AppData\\Roaming\\Korvan\\T4x\\status.dat");

        // Keys, values and shortcuts.
        for (const char16_t* driver : kPackageDrivers)
            ASSERT_EQ(WriteProductRegistryInfo(driver, u"English", u"enu", u"", u""), 0) << w32::ToUtf8(driver);
        MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Korvan\\T4x");
        SetString(HKEY_CURRENT_USER, u"Software\\Korvan", u"LastModel", u"Korvan T42 Series");
        for (const char16_t* key : {u"Korvan T42 Series", u"Korvan T45 Series", u"Korvan T46 Series"}) {
            ASSERT_EQ(RegisterUninstallEntry(key, u"English"), 0) << w32::ToUtf8(key);
            ASSERT_EQ(WriteDriverPackageVersion(key), 0);
            ASSERT_EQ(CreateProgramShortcuts(key, u"C:\\Program Files", u"English"), 0) << w32::ToUtf8(key);
            ASSERT_TRUE(CreateShortcut(u"Korvan扫描应用软件", CString(kProductFolder) + u"\\Scan\\", key));
        }
        ASSERT_EQ(SetRunValue(u"KorvanPushMonitor", (u"\"" + std::u16string(kPushMonitor) + u"\"").c_str()), 0);
        SetString(HKEY_LOCAL_MACHINE, std::u16string(kPrinterClass) + u"\\0000", u"DriverDesc", u"Korvan T42 Series");
        SetString(HKEY_LOCAL_MACHINE, std::u16string(kImageClass) + u"\\0000", u"DriverDesc",
                  u"Korvan T46 Series Scanner");
        SetString(HKEY_LOCAL_MACHINE, std::u16string(kImageClass) + u"\\0000\\DeviceData", u"Port", u"USB");
    }

    void SeedForeign() {
        DriverFiles other;
        other.name = u"Other Laser 42";
        other.driverFile = u"othrend.dll";
        other.dataFile = u"othdata.gpd";
        other.configFile = u"othui.dll";
        other.dependentFiles = {u"korshared.dll"};
        ASSERT_EQ(InstallDriver(machine(), other), DWORD(ERROR_SUCCESS));
        DriverFiles lookalike;
        lookalike.name = u"Korvan T42 Series PS";
        lookalike.driverFile = u"pscript5.dll";
        lookalike.dataFile = u"kt42ps.ppd";
        lookalike.configFile = u"ps5ui.dll";
        ASSERT_EQ(InstallDriver(machine(), lookalike), DWORD(ERROR_SUCCESS));
        for (const PrinterOnPort& printer : kForeignPrinters) AddPrinterOn(printer);
        InstallMonitor(u"Other Port Monitor", u"othmon.dll");

        // Another maker's package, published with a line that names a
        // model of ours with another value, and its devices.
        const std::u16string folder = u"C:\\Program Files\\Other Maker\\Driver";
        WritePackage(folder, u"other.inf",
                     PackageInfText("Printer", "{4D36E979-E325-11CE-BFC1-08002BE10318}",
                                    "Korvan T42 Series = \"Other Laser Series\"", "Other Laser 42",
                                    "USBPRINT\\OtherLaser_422E5A", "othpkg.dll"));
        Preinstall(folder + u"\\other.inf");
        Attach(ForeignPrinter());
        AttachKeyboard();
        SetString(HKEY_LOCAL_MACHINE, std::u16string(kPrinterClass) + u"\\0001", u"DriverDesc", u"Other Laser 42");
        SetString(HKEY_LOCAL_MACHINE, std::u16string(kImageClass) + u"\\0001", u"DriverDesc", u"Other Scanner");

        // The maker's other product, with its own push monitor running, its
        // Start-menu folder, keys and data; another program's Run value.
        foreign::PutFile(std::u16string(kSiblingFolder) + u"\\Scan\\KorvanScan.exe");
        InstallPeerProgram(kSiblingPushMonitor);
        foreign::PutFile(std::u16string(kCommonPrograms) + u"\\Korvan\\Korvan T55 Series\\Help.lnk");
        foreign::PutFile(u"C:\\Windows\\System32\\Korvan\\T5x\\Uninstall\\Setup.exe");
        foreign::PutFile(u"C:\\Users\\Bob\\AppData\\Roaming\\Korvan\\T5x\\status.dat");
        foreign::PutFile(u"C:\\Windows\\twain_32\\Other\\other.ds");
        SetString(HKEY_LOCAL_MACHINE, u"Software\\Korvan T55 Series", u"Language", u"English");
        SetString(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan T55 Series",
                  u"DisplayName", u"Korvan T55 Series");
        SetString(HKEY_CURRENT_USER, u"Software\\Korvan\\T5x", u"LastModel", u"Korvan T55 Series");
        SetString(HKEY_CURRENT_USER, u"Software\\Vembrick\\Korvan T55 Series", u"CurrentVersion", u"2.0");
        ASSERT_EQ(SetRunValue(u"OtherMakerTray", u"\"C:\\Program Files\\Other Maker\\app.exe\""), 0);
        foreign::SeedOtherMaker();

        // Links in the product's folders that lead to another user's
        // documents and another maker's program folder.
        foreign::PutJunction(std::u16string(kProductFolder) + u"\\Documents", u"C:\\Users\\Bob\\Documents");
        foreign::PutJunction(std::u16string(kProductFolder) + u"\\Scan\\Other", foreign::kOtherMaker);
        foreign::PutJunction(u"C:\\Users\\User\\AppData\\Roaming\\Korvan\\T4x\\Shared", u"C:\\Users\\Bob\\Documents");
    }

    // The package's status monitor and two copies of its push monitor (0 to
    // 2), the sibling's push monitor (3).
    void StartPrograms() {
        for (const char16_t* program : {kPushMonitor, kPushMonitor, kStatusMonitor, kSiblingPushMonitor}) {
            running_.push_back(std::make_unique<StartedProgram>(program, u"sleep"));
            ASSERT_TRUE(running_.back()->Started()) << w32::ToUtf8(program);
        }
    }
    bool IsRunning(size_t index) const { return WaitForSingleObject(running_[index]->Process(), 0) == WAIT_TIMEOUT; }
    bool HasEnded(size_t index) const {
        return WaitForSingleObject(running_[index]->Process(), 10000) == WAIT_OBJECT_0;
    }

    static void InstallMonitor(const char16_t* name, const char16_t* dll) {
        MONITOR_INFO_2W monitor{const_cast<LPWSTR>(name), nullptr, const_cast<LPWSTR>(dll)};
        ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor))) << GetLastError();
    }
    static void AddLocalPort(const char16_t* name) {
        PORT_INFO_1W port{const_cast<LPWSTR>(name)};
        if (!AddPortExW(nullptr, 1, reinterpret_cast<LPBYTE>(&port), const_cast<LPWSTR>(u"Local Port"))) {
            ASSERT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
        }
    }
    static void AddPrinterOn(const PrinterOnPort& printer) {
        AddLocalPort(printer.port);
        PrinterSettings settings;
        settings.port = printer.port;
        ASSERT_EQ(AddTestPrinter(printer.printer, printer.driver, settings), DWORD(ERROR_SUCCESS))
            << w32::ToUtf8(printer.printer);
    }

    void WritePackage(const std::u16string& folder, const std::u16string& inf, const std::string& text,
                      const char* file = nullptr) {
        WriteFile(folder + u"\\" + inf, text);
        const std::string marker = "CopyFiles=MODEL_FILES\r\n\r\n[MODEL_FILES]\r\n";
        const size_t at = text.find(marker) + marker.size();
        const std::string name = file ? file : text.substr(at, text.find('\r', at) - at);
        WriteFile(folder + u"\\" + w32::FromUtf8(name));
    }
    void Preinstall(const std::u16string& inf) {
        HMODULE library = LoadLibraryW((std::u16string(kProductFolder) + u"\\DIFxAPI.dll").c_str());
        ASSERT_NE(library, nullptr);
        auto preinstall =
            reinterpret_cast<DriverPackagePreinstallW_t>(GetProcAddress(library, "DriverPackagePreinstallW"));
        ASSERT_NE(preinstall, nullptr);
        EXPECT_EQ(preinstall(inf.c_str(), DRIVER_PACKAGE_FORCE), DWORD(ERROR_SUCCESS)) << w32::ToUtf8(inf);
        FreeLibrary(library);
    }

    // The local printers and the drivers, by name.
    static std::vector<std::u16string> PrinterNames() {
        DWORD needed = 0, count = 0;
        EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 1, nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed + 1);
        std::vector<std::u16string> names;
        if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 1, buffer.data(), needed, &needed, &count))
            for (DWORD i = 0; i < count; ++i) names.emplace_back(reinterpret_cast<PRINTER_INFO_1W*>(buffer.data())[i].pName);
        return names;
    }
    static std::vector<std::u16string> DriverNames() {
        DWORD needed = 0, count = 0;
        EnumPrinterDriversW(nullptr, nullptr, 1, nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed + 1);
        std::vector<std::u16string> names;
        if (EnumPrinterDriversW(nullptr, nullptr, 1, buffer.data(), needed, &needed, &count))
            for (DWORD i = 0; i < count; ++i) names.emplace_back(reinterpret_cast<DRIVER_INFO_1W*>(buffer.data())[i].pName);
        return names;
    }
    static DWORD ServiceState(const char16_t* service) {
        w32::ServiceStatusNow status;
        EXPECT_EQ(w32::services::Status(service, status), DWORD(ERROR_SUCCESS)) << w32::ToUtf8(service);
        return status.state;
    }

    std::vector<std::unique_ptr<StartedProgram>> running_;
};

// The page of the uninstaller on a window that records, in order, the
// progress positions the roads post to it.
class RecordedPage {
public:
    explicit RecordedPage(const std::vector<UninstallModelEntry>& models) : page_(nullptr, models) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"TamUninstallProgress";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, u"TamUninstallProgress", u"progress", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        page_.Attach(window_);
    }
    ~RecordedPage() {
        page_.Detach();
        DestroyWindow(window_);
    }
    RecordedPage(const RecordedPage&) = delete;
    RecordedPage& operator=(const RecordedPage&) = delete;

    CDlg_UinstallDoing& page() { return page_; }

    // The positions posted since the last call; any other message posted
    // with WM_UNINSTALL_PROGRESS shows as -1.
    std::vector<int> Positions() {
        std::vector<int> positions;
        MSG message;
        while (PeekMessageW(&message, window_, WM_UNINSTALL_PROGRESS, WM_UNINSTALL_PROGRESS, PM_REMOVE))
            positions.push_back(message.wParam == kUninstallProgressPosition ? int(message.lParam) : -1);
        return positions;
    }

private:
    HWND window_ = nullptr;
    CDlg_UinstallDoing page_;
};

inline std::vector<UninstallModelEntry> ModelList() {
    std::vector<UninstallModelEntry> models;
    LoadUninstallModelList(models);
    return models;
}

}  // namespace tam::test
