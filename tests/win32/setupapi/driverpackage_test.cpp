// A printer driver package installed onto a USB printer, as the install
// wizard does it: through the driver-package library loaded from the
// program's folder, through UpdateDriverForPlugAndPlayDevicesW, through the
// plug-and-play manager when the printer arrives or the tree is enumerated
// again, and the spooler's InstallPrinterDriverFromPackageW. Each shows on
// the device tree (the printer's driver key with its DriverDesc), the store
// and the spooler (the printer driver and a queue on the printer's port).
#include <cfgmgr32.h>
#include <difxapi.h>
#include <newdev.h>

#include "device_fixture.h"
#include "support/module_install.h"
#include "winspool/spooler.h"

namespace tam::test {
namespace {

// The library is copied into and loaded from this folder, not the system's, as the program loads
// it.
constexpr char16_t kProgramFolder[] = u"C:\\Program Files\\Korvan\\T4x";
constexpr char16_t kPrinterClassKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E979-E325-11CE-BFC1-08002BE10318}";
// The INF's model name also becomes the DriverDesc, the spooler's driver name and the queue's
// name.
constexpr char16_t kModel[] = u"Korvan T42 Series";

class DriverPackage : public DeviceTest {
protected:
    // The package is written before each test, and the library is installed and loaded from the
    // program folder. Then the four exports the tests call are bound. ASSERT_NE ends SetUp when
    // the load fails, so no export is looked up in a null module.
    void SetUp() override {
        DeviceTest::SetUp();
        WritePrinterPackage();
        InstallModule(machine(), "DIFxAPI.dll", std::u16string(kProgramFolder) + u"\\DIFxAPI.dll");
        library_ = LoadLibraryW((std::u16string(kProgramFolder) + u"\\DIFxAPI.dll").c_str());
        ASSERT_NE(library_, nullptr) << GetLastError();
        preinstall_ = Bind<DriverPackagePreinstallW_t>("DriverPackagePreinstallW");
        install_ = Bind<DriverPackageInstallW_t>("DriverPackageInstallW");
        getPath_ = Bind<DriverPackageGetPathW_t>("DriverPackageGetPathW");
        uninstall_ = Bind<DriverPackageUninstallW_t>("DriverPackageUninstallW");
    }
    // library_ stays null when LoadLibraryW failed, so FreeLibrary only ever gets a loaded module.
    void TearDown() override {
        if (library_) FreeLibrary(library_);
        DeviceTest::TearDown();
    }

    // This looks up an export by name and casts it to the given function type. EXPECT rather than
    // ASSERT lets SetUp go on binding the rest and report each missing name; a missing export is
    // returned as null.
    template <class Function>
    Function Bind(const char* name) {
        auto function = reinterpret_cast<Function>(GetProcAddress(library_, name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // What shows that the Korvan printer is installed from oem0.inf, in
    // every control set, with the driver in the spooler and a queue on USB001.
    void ExpectInstalled() {
        const std::u16string printer = KorvanPrinterDevice();
        // Every check runs for the current set and both numbered control sets, so an install that
        // wrote only one of them fails.
        for (const char16_t* set : {u"CurrentControlSet", u"ControlSet001", u"ControlSet002"}) {
            const std::u16string root = u"SYSTEM\\" + std::u16string(set);
            const std::u16string driver = root + u"\\Control\\Class\\{4D36E979-E325-11CE-BFC1-08002BE10318}\\0000";
            EXPECT_EQ(ReadString(driver, u"DriverDesc"), kModel) << w32::ToUtf8(set);
            EXPECT_EQ(ReadString(driver, u"InfPath"), u"oem0.inf");
            EXPECT_EQ(ReadString(driver, u"InfSection"), u"KORVAN_T42");
            // The matching identifier is stored folded to lower case, although the INF writes it
            // in mixed case.
            EXPECT_EQ(ReadString(driver, u"MatchingDeviceId"), u"usbprint\\korvant42_series8c1e");
            // DriverVersion is the version part of the INF's DriverVer line.
            EXPECT_EQ(ReadString(driver, u"DriverVersion"), u"1.0.3.2");
            EXPECT_EQ(ReadString(root + u"\\Enum\\" + printer, u"Driver"),
                      u"{4D36E979-E325-11CE-BFC1-08002BE10318}\\0000");
            EXPECT_EQ(ReadString(root + u"\\Enum\\" + printer, u"Class"), u"Printer");
        }
        // ConfigFlags of 0 shows that the failed-install mark left by AttachPrinter has been
        // cleared.
        EXPECT_EQ(ReadDword(u"SYSTEM\\CurrentControlSet\\Enum\\" + printer, u"ConfigFlags"), 0u);
        EXPECT_EQ(Tree().Problem(printer), 0u);
        EXPECT_EQ(ReadString(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" +
                                 std::u16string(kModel),
                             u"Configuration File"),
                  u"Tamsheetui.dll");
        // Tamsheetenus.dll appears only in the copy list, not in the data section, yet it still
        // lands in the spooler's driver folder.
        EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Tamsheetenus.dll"));
        HANDLE queue = nullptr;
        ASSERT_TRUE(OpenPrinterW(kModel, &queue, nullptr)) << GetLastError();
        DWORD needed = 0;
        // The first call, with no buffer, only reports the size needed; the second call fills a
        // buffer of that size.
        GetPrinterW(queue, 2, nullptr, 0, &needed);
        std::vector<BYTE> buffer(needed);
        ASSERT_TRUE(GetPrinterW(queue, 2, buffer.data(), needed, &needed));
        auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
        EXPECT_EQ(std::u16string(info->pPortName), u"USB001");
        EXPECT_EQ(std::u16string(info->pDriverName), kModel);
        ClosePrinter(queue);
    }

    HMODULE library_ = nullptr;
    DriverPackagePreinstallW_t preinstall_ = nullptr;
    DriverPackageInstallW_t install_ = nullptr;
    DriverPackageGetPathW_t getPath_ = nullptr;
    DriverPackageUninstallW_t uninstall_ = nullptr;
};

TEST_F(DriverPackage, InstallsOntoAnAttachedPrinter) {
    AttachPrinter();
    // Before any package is installed, the printer child carries CM_PROB_FAILED_INSTALL because no
    // driver matches it.
    EXPECT_EQ(Tree().Problem(KorvanPrinterDevice()), DWORD(CM_PROB_FAILED_INSTALL));
    EXPECT_EQ(preinstall_(kPackageInf, DRIVER_PACKAGE_FORCE), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    // reboot starts as TRUE so that FALSE afterwards shows the call wrote it.
    BOOL reboot = TRUE;
    EXPECT_EQ(install_(kPackageInf, DRIVER_PACKAGE_FORCE, nullptr, &reboot), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(reboot);
    ExpectInstalled();
    // Installed once more: the same driver key, no second queue.
    EXPECT_EQ(install_(kPackageInf, DRIVER_PACKAGE_FORCE, nullptr, &reboot), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(KeyExists(std::u16string(kPrinterClassKey) + u"\\0001"));
    HANDLE copy = nullptr;
    EXPECT_FALSE(OpenPrinterW(u"Korvan T42 Series (Copy 1)", &copy, nullptr));
    // Not forced, the driver as new as the package's stays.
    EXPECT_EQ(install_(kPackageInf, 0, nullptr, &reboot), DWORD(ERROR_NO_MORE_ITEMS));
}

// With no printer attached the package waits in the store; the printer that
// arrives later is installed from it at once.
TEST_F(DriverPackage, PrinterArrivingLaterIsInstalledFromTheStore) {
    BOOL reboot = TRUE;
    EXPECT_EQ(install_(kPackageInf, DRIVER_PACKAGE_FORCE, nullptr, &reboot), DWORD(ERROR_NO_SUCH_DEVINST));
    EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    EXPECT_EQ(install_(kPackageInf, DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT, nullptr, &reboot),
              DWORD(ERROR_NO_SUCH_DEVINST));
    // Attaching the printer alone installs it from the store; no further call is made before
    // ExpectInstalled.
    AttachPrinter();
    ExpectInstalled();
    // Another maker's printer finds no driver.
    w32::devices::UsbPrinterTraits other;
    other.vendorId = 0x04B8;
    other.serial = u"X1";
    other.manufacturer = u"Ostrea";
    other.printerId = u"OstreaLaser_90A1";
    std::u16string otherId = AttachPrinter(other);
    EXPECT_EQ(Tree().Problem(w32::pnp::PrinterOf(otherId)), DWORD(CM_PROB_FAILED_INSTALL));
}

TEST_F(DriverPackage, PreinstallRefusals) {
    struct Case {
        const char16_t* inf;
        DWORD flags;
        DWORD error;
    };
    // notes.inf has a Version section but no models, so preinstalling it gives ERROR_NO_DEVICE_ID.
    WriteMachineFile(u"C:\\Source\\notes.inf", "[Version]\r\nSignature=\"$Windows NT$\"\r\n");
    // The refusals cover a relative path, a missing file and an INF with no device identifier.
    // They also cover a flag bit outside the accepted ones, DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT
    // with no printer, and a null path.
    for (const Case& c : {Case{u"Driver\\x64\\tamsheet.inf", 0, ERROR_INVALID_NAME},
                          Case{u"C:\\Source\\none.inf", 0, ERROR_FILE_NOT_FOUND},
                          Case{u"C:\\Source\\notes.inf", 0, ERROR_NO_DEVICE_ID},
                          Case{kPackageInf, 0x100, ERROR_INVALID_FLAGS},
                          Case{kPackageInf, DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT, ERROR_NO_SUCH_DEVINST},
                          Case{nullptr, 0, ERROR_INVALID_PARAMETER}}) {
        EXPECT_EQ(preinstall_(c.inf, c.flags), c.error) << (c.inf ? w32::ToUtf8(c.inf) : "null");
    }
    // None of the refusals published anything into the store.
    EXPECT_FALSE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    EXPECT_EQ(preinstall_(kPackageInf, 0), DWORD(ERROR_SUCCESS));
    // The same INF preinstalled again is ERROR_ALREADY_EXISTS. Forced, it succeeds and keeps
    // oem0.inf rather than adding oem1.inf.
    EXPECT_EQ(preinstall_(kPackageInf, 0), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(preinstall_(kPackageInf, DRIVER_PACKAGE_FORCE), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(MachineFileExists(u"C:\\Windows\\INF\\oem1.inf"));
    INSTALLERINFO_W who{};
    // An installer record is refused with ERROR_CALL_NOT_IMPLEMENTED.
    EXPECT_EQ(install_(kPackageInf, 0, &who, nullptr), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

TEST_F(DriverPackage, StorePathFollowsTheSizeProtocol) {
    EXPECT_EQ(preinstall_(kPackageInf, DRIVER_PACKAGE_FORCE), DWORD(ERROR_SUCCESS));
    const std::u16string expected = u"C:\\Windows\\INF\\oem0.inf";
    DWORD chars = 0;
    // C:\Windows\INF\oem0.inf has 23 characters, so the count asked for is 24.
    EXPECT_EQ(getPath_(kPackageInf, nullptr, &chars), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(chars, expected.size() + 1);
    std::vector<WCHAR> path(chars, u'#');
    // 23 characters are one too few. The call fails, sets small to 24 and leaves the buffer
    // untouched.
    DWORD small = chars - 1;
    EXPECT_EQ(getPath_(kPackageInf, path.data(), &small), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small, chars);
    EXPECT_EQ(path[0], u'#');
    EXPECT_EQ(getPath_(kPackageInf, path.data(), &chars), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(path.data()), expected);
    // The published INF names its own package too.
    EXPECT_EQ(getPath_(expected.c_str(), path.data(), &chars), DWORD(ERROR_SUCCESS));

    // The marker makes this INF's text differ from the published one, so it is not found in the
    // store.
    WriteMachineFile(u"C:\\Source\\other.inf", PrinterInfText("not stored"));
    chars = 0;
    EXPECT_EQ(getPath_(u"C:\\Source\\other.inf", nullptr, &chars), DWORD(ERROR_DRIVER_PACKAGE_NOT_IN_STORE));
    EXPECT_EQ(getPath_(u"C:\\Source\\none.inf", nullptr, &chars), DWORD(ERROR_FILE_NOT_FOUND));
    // A null count is ERROR_INVALID_PARAMETER even though the package is in the store.
    EXPECT_EQ(getPath_(kPackageInf, nullptr, nullptr), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(DriverPackage, UninstallNeedsForceWhileThePrinterUsesIt) {
    AttachPrinter();
    ASSERT_EQ(install_(kPackageInf, DRIVER_PACKAGE_FORCE, nullptr, nullptr), DWORD(ERROR_SUCCESS));
    WCHAR path[260];
    DWORD chars = 260;
    ASSERT_EQ(getPath_(kPackageInf, path, &chars), DWORD(ERROR_SUCCESS));
    // Without force, uninstalling is refused while the printer uses the package, and the INF stays
    // in the store.
    EXPECT_EQ(uninstall_(path, 0, nullptr, nullptr), DWORD(ERROR_INF_IN_USE_BY_DEVICES));
    EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    BOOL reboot = TRUE;
    EXPECT_EQ(uninstall_(path, DRIVER_PACKAGE_FORCE, nullptr, &reboot), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(reboot);
    EXPECT_FALSE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    // The printer has lost its driver and found no other.
    const std::u16string printer = KorvanPrinterDevice();
    // ReadString gives nullopt here, and EXPECT_FALSE tests the optional's emptiness.
    EXPECT_FALSE(ReadString(u"SYSTEM\\CurrentControlSet\\Enum\\" + printer, u"Driver"));
    EXPECT_FALSE(KeyExists(std::u16string(kPrinterClassKey) + u"\\0000"));
    EXPECT_EQ(Tree().Problem(printer), DWORD(CM_PROB_FAILED_INSTALL));
    // The spooler keeps the printer driver.
    EXPECT_TRUE(KeyExists(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" +
                          std::u16string(kModel)));
    // Once the package is uninstalled, its path no longer names a stored package.
    EXPECT_EQ(uninstall_(path, DRIVER_PACKAGE_FORCE, nullptr, nullptr), DWORD(ERROR_DRIVER_PACKAGE_NOT_IN_STORE));
}

TEST_F(DriverPackage, UpdateDriverBindsPresentPrintersOnly) {
    BOOL reboot = TRUE;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UpdateDriverForPlugAndPlayDevicesW(nullptr, u"USBPRINT\\KorvanT42_Series8C1E", kPackageInf,
                                                    INSTALLFLAG_FORCE, &reboot));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SUCH_DEVINST));
    EXPECT_FALSE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));

    AttachPrinter();
    // The hardware identifier is matched without regard to case.
    ASSERT_TRUE(UpdateDriverForPlugAndPlayDevicesW(nullptr, u"usbprint\\korvant42_series8c1e", kPackageInf,
                                                   INSTALLFLAG_FORCE, &reboot))
        << GetLastError();
    EXPECT_FALSE(reboot);
    ExpectInstalled();
    // Without INSTALLFLAG_FORCE, the driver already bound is kept and the call reports
    // ERROR_NO_MORE_ITEMS.
    EXPECT_FALSE(UpdateDriverForPlugAndPlayDevicesW(nullptr, u"USBPRINT\\KorvanT42_Series8C1E", kPackageInf, 0, &reboot));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
    // A present device the INF has no driver for.
    EXPECT_FALSE(UpdateDriverForPlugAndPlayDevicesW(nullptr, u"USB\\VID_2F1A&PID_0042", kPackageInf,
                                                    INSTALLFLAG_FORCE, &reboot));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_COMPAT_DRIVERS));
    // A flag bit outside the accepted ones is refused before the INF is read.
    EXPECT_FALSE(UpdateDriverForPlugAndPlayDevicesW(nullptr, u"USBPRINT\\KorvanT42_Series8C1E", kPackageInf, 0x10,
                                                    &reboot));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    EXPECT_FALSE(UpdateDriverForPlugAndPlayDevicesW(nullptr, u"USBPRINT\\KorvanT42_Series8C1E", u"C:\\none.inf",
                                                    INSTALLFLAG_FORCE, &reboot));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// A printer is installed as the system installs it: while the spooler is
// stopped nothing of it is bound.
TEST_F(DriverPackage, StoppedSpoolerFailsThePrinterInstallation) {
    AttachPrinter();
    w32::SetSpoolerRunning(false);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UpdateDriverForPlugAndPlayDevicesW(nullptr, u"USBPRINT\\KorvanT42_Series8C1E", kPackageInf,
                                                    INSTALLFLAG_FORCE, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_FALSE(KeyExists(std::u16string(kPrinterClassKey) + u"\\0000"));
    EXPECT_EQ(install_(kPackageInf, DRIVER_PACKAGE_FORCE, nullptr, nullptr), DWORD(RPC_S_SERVER_UNAVAILABLE));
    w32::SetSpoolerRunning(true);
    // Marked for reinstallation and enumerated again, the printer is installed.
    HDEVINFO set = Set(nullptr, u"USBPRINT", DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA data = DevInfoData();
    ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 0, &data));
    // CONFIGFLAG_REINSTALL is set through the device set so that the next enumeration installs the
    // printer again.
    DWORD flags = CONFIGFLAG_REINSTALL;
    ASSERT_TRUE(SetupDiSetDeviceRegistryPropertyW(set, &data, SPDRP_CONFIGFLAGS, reinterpret_cast<BYTE*>(&flags),
                                                  sizeof(flags)));
    DEVINST root = 0;
    // A null device identifier locates the root node.
    ASSERT_EQ(CM_Locate_DevNodeW(&root, nullptr, 0), DWORD(CR_SUCCESS));
    // Reenumeration runs with flags 0, and the install is checked at once after the call returns.
    ASSERT_EQ(CM_Reenumerate_DevNode(root, 0), DWORD(CR_SUCCESS));
    ExpectInstalled();
}

TEST_F(DriverPackage, ReenumerationWithoutADriverMarksTheInstallationFailed) {
    AttachPrinter();
    const std::u16string printer = KorvanPrinterDevice();
    // This time the reinstall mark is set on the tree directly, and the store holds no package.
    ASSERT_EQ(Tree().SetConfigFlags(printer, CONFIGFLAG_REINSTALL), DWORD(ERROR_SUCCESS));
    DEVINST root = 0;
    ASSERT_EQ(CM_Locate_DevNodeW(&root, nullptr, 0), DWORD(CR_SUCCESS));
    ASSERT_EQ(CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS), DWORD(CR_SUCCESS));
    // With no driver in the store, the reinstall ends with ConfigFlags marking a failed install.
    EXPECT_EQ(ReadDword(u"SYSTEM\\CurrentControlSet\\Enum\\" + printer, u"ConfigFlags"),
              DWORD(CONFIGFLAG_FAILEDINSTALL));
    // An unknown flag bit, a device node that does not exist and a filtered token are each refused
    // with their own CR_ code.
    EXPECT_EQ(CM_Reenumerate_DevNode(root, 0x10), DWORD(CR_INVALID_FLAG));
    EXPECT_EQ(CM_Reenumerate_DevNode(0x7FFFFFF0, 0), DWORD(CR_INVALID_DEVNODE));
    w32::Machine::Current().MutableSettings().uacFiltered = true;
    EXPECT_EQ(CM_Reenumerate_DevNode(root, 0), DWORD(CR_ACCESS_DENIED));
}

using InstallFromPackage = HRESULT(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, DWORD);

TEST_F(DriverPackage, SpoolerInstallsADriverFromTheStore) {
    ASSERT_EQ(preinstall_(kPackageInf, DRIVER_PACKAGE_FORCE), DWORD(ERROR_SUCCESS));
    // The install worker binds it from the spooler's client library it has loaded already.
    HMODULE winspool = GetModuleHandleW(u"Winspool.drv");
    ASSERT_NE(winspool, nullptr);
    auto install = reinterpret_cast<InstallFromPackage>(GetProcAddress(winspool, "InstallPrinterDriverFromPackageW"));
    ASSERT_NE(install, nullptr);
    WCHAR stored[260];
    DWORD chars = 260;
    ASSERT_EQ(getPath_(kPackageInf, stored, &chars), DWORD(ERROR_SUCCESS));

    struct Case {
        const char16_t* inf;
        const char16_t* driver;
        DWORD flags;
        HRESULT result;
    };
    // The source INF, outside the store, is not found. An unknown model and a null INF give
    // ERROR_UNKNOWN_PRINTER_DRIVER, and flags of 2 give ERROR_INVALID_PARAMETER.
    for (const Case& c : {Case{kPackageInf, kModel, 0, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
                          Case{stored, u"Korvan T99 Series", 0, HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER)},
                          Case{nullptr, kModel, 0, HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER)},
                          Case{stored, kModel, 2, HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER)}}) {
        EXPECT_EQ(install(nullptr, c.inf, c.driver, nullptr, c.flags), c.result) << w32::ToUtf8(c.driver);
    }
    // None of the refused calls left a driver key in the spooler's environment.
    EXPECT_FALSE(KeyExists(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" +
                           std::u16string(kModel)));
    w32::SetSpoolerRunning(false);
    EXPECT_EQ(install(nullptr, stored, kModel, nullptr, 0), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
    w32::SetSpoolerRunning(true);
    EXPECT_EQ(install(nullptr, stored, u"korvan t42 series", nullptr, 0), S_OK);
    DWORD needed = 0, count = 0;
    EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count));
    // Exactly one driver is enumerated, so the refused and failed calls above added none.
    ASSERT_EQ(count, 1u);
    auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
    EXPECT_EQ(std::u16string(info->pName), kModel);
    EXPECT_EQ(std::u16string(info->pDriverPath), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Tamrend.dll");
    // pDependentFiles is a list of strings, and building a u16string reads only up to the first
    // terminator, so only its first entry is compared.
    EXPECT_EQ(std::u16string(info->pDependentFiles),
              u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Tamsheetenus.dll");
}


// A model line whose quote never closes names no hardware: the package goes
// into the store but installs on nothing, and long or odd lines do no harm.
TEST_F(DriverPackage, MalformedModelLinesMatchNothing) {
    std::string inf = PrinterInfText();
    const std::string good = "\"Korvan T42 Series\" = KORVAN_T42, USBPRINT\\KorvanT42_Series8C1E, KorvanT42_Series8C1E";
    // The model line's quote never closes. It is followed by a 100000-character line of '%', a
    // line of only separators and an unclosed section header.
    inf.replace(inf.find(good), good.size(),
                "\"Korvan T42 Series\" = \"KORVAN_T42, USBPRINT\\KorvanT42_Series8C1E\r\n" + std::string(100000, '%') +
                    "\r\n=,,,=\r\n[\r\n%%%");
    WriteMachineFile(kPackageInf, inf);
    AttachPrinter();
    EXPECT_EQ(install_(kPackageInf, DRIVER_PACKAGE_FORCE, nullptr, nullptr), DWORD(ERROR_NO_SUCH_DEVINST));
    EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    EXPECT_EQ(Tree().Problem(KorvanPrinterDevice()), DWORD(CM_PROB_FAILED_INSTALL));
}

}  // namespace
}  // namespace tam::test
