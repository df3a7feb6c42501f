// The package's devices on a machine with printers plugged in: matching
// identifiers against the supported USB devices, the reinstall mark,
// uninstalling and removing devices, and the INF files of the source folder.
#include <gtest/gtest.h>
#include <setupapi.h>

#include "machine/debuglog.h"
#include "machine_snapshot.h"
#include "pdl/ui/ui/devicepath.h"
#include "setup/foundation/devices.h"
#include "setup_devices.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

struct HardwareIdCase {
    const char* name;
    const char16_t* identifier;
    const char16_t* model;  // null: no match
    const char* log;
};
void PrintTo(const HardwareIdCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const HardwareIdCase kHardwareIds[] = {
    {"InterfaceOfItsEntry", u"USB\\VID_2F1A&PID_0046&MI_00\\6&1A2B3C4D&0&0000", u"Korvan T46 Series",
     "CheckPrintHardIdGetName MI_ TRUE"},
    {"OtherInterfaceOfTheDevice", u"USB\\VID_2F1A&PID_0046&MI_01\\6&1A2B3C4D&0&0001", nullptr, ""},
    // "MI_" is found without regard to case.
    {"OtherInterfaceInSmallLetters", u"USB\\VID_2F1A&PID_0046&mi_01\\6&1a2b3c4d&0&0001", nullptr, ""},
    {"DeviceInSmallLetters", u"usb\\vid_2f1a&pid_0042\\sn0001", u"Korvan T42 Series", "CheckPrintHardIdGetName TRUE"},
    {"CompositeOfAnInterfaceEntryByItsProduct", u"USB\\VID_2F1A&PID_0046\\SN0003", u"Korvan T46 Series",
     "CheckPrintHardIdGetName TRUE"},
    {"AnyInterfaceOfAVendorAndProductEntry", u"USB\\VID_2F1A&PID_0045&MI_02\\7&0&0002", u"Korvan T45 Series",
     "CheckPrintHardIdGetName MI_ TRUE"},
    {"OtherProduct", u"USB\\VID_2F1A&PID_0043\\SN0001", nullptr, ""},
    {"OtherVendor", u"USB\\VID_04F9&PID_0042\\OTHER01", nullptr, ""},
    {"Empty", u"", nullptr, ""},
};

class HardwareIds : public SetupDeviceTest, public testing::WithParamInterface<HardwareIdCase> {};

TEST_P(HardwareIds, MatchTheSupportedDevices) {
    w32::DebugLogClear();
    WCHAR name[260];
    lstrcpyW(name, u"previous");
    const HardwareIdCase& c = GetParam();
    EXPECT_EQ(CheckPrinterHardwareId(c.identifier, name), c.model != nullptr);
    EXPECT_EQ(std::u16string(name), c.model ? c.model : u"previous");
    EXPECT_EQ(w32::DebugLogText(), c.log);
}

INSTANTIATE_TEST_SUITE_P(All, HardwareIds, testing::ValuesIn(kHardwareIds),
                         [](const auto& info) { return info.param.name; });

TEST_F(SetupDeviceTest, AModelNameIsCutToItsBuffer) {
    WCHAR name[8];
    EXPECT_TRUE(CheckPrinterHardwareId(u"USB\\VID_2F1A&PID_0042\\SN0001", name));
    EXPECT_EQ(std::u16string(name), u"Korvan ");
}

// Texts that do not name one kind of device match nothing, not even the
// devices they are a prefix of.
TEST_F(SetupDeviceTest, EntriesThatNameNoDeviceMatchNothing) {
    UseDescription(R"(<SERTUP_INFO><USB>
        <USB_Info ID="empty"></USB_Info><USB_Info ID="bus">USB</USB_Info><USB_Info ID="bus2">USB\</USB_Info>
        <USB_Info ID="vendor">USB\VID_2F1A</USB_Info><USB_Info ID="vendor2">USB\VID_2F1A&amp;PID_</USB_Info>
        <USB_Info ID="wild">USB\VID_2F1A&amp;PID_*</USB_Info><USB_Info ID="device">\VID_2F1A&amp;PID_0042</USB_Info>
        <USB_Info ID="printers">USBPRINT\</USB_Info></USB></SERTUP_INFO>)");
    for (const char16_t* id : {u"USB\\VID_2F1A&PID_0042\\SN0001", u"USB\\VID_046D&PID_C31C\\5&1D3B8C2A&0&1",
                               u"USBPRINT\\KorvanT42_Series8C1E\\7&1&0&USB001"}) {
        WCHAR name[260] = {};
        EXPECT_FALSE(CheckPrinterHardwareId(id, name)) << w32::ToUtf8(id);
    }
    for (const char16_t* text : {u"USB\\VID_2F1A&PID_0042", u"usb\\vid_2f1a&pid_0042&mi_00", u"USBPRINT\\Korvan"})
        EXPECT_TRUE(foundation::IsDeviceIdPrefix(text)) << w32::ToUtf8(text);
}

TEST_F(SetupDeviceTest, TheReinstallMarkIsSetAndCleared) {
    const std::u16string printer = w32::pnp::PrinterOf(Attach(KorvanDevice(0x0042, u"SN0001")));
    const std::u16string keyboard = AttachKeyboard();
    const DWORD keyboardFlags = Tree().ConfigFlags(keyboard);
    // No driver package is published, so the printer's installation failed.
    ASSERT_EQ(Tree().ConfigFlags(printer), w32::devices::kConfigFlagFailedInstall);
    EXPECT_TRUE(MarkPrinterDevicesForReinstall(u"USBPRINT"));
    EXPECT_EQ(Tree().ConfigFlags(printer), w32::devices::kConfigFlagFailedInstall | w32::devices::kConfigFlagReinstall);
    EXPECT_TRUE(SetPrinterDeviceConfigFlags(u"USBPRINT", 1));
    EXPECT_EQ(Tree().ConfigFlags(printer), w32::devices::kConfigFlagFailedInstall | w32::devices::kConfigFlagReinstall);
    EXPECT_TRUE(SetPrinterDeviceConfigFlags(u"USBPRINT", 0));
    EXPECT_EQ(Tree().ConfigFlags(printer), w32::devices::kConfigFlagFailedInstall);
    EXPECT_TRUE(SetPrinterDeviceConfigFlags(u"USBPRINT", 0));
    EXPECT_EQ(Tree().ConfigFlags(printer), w32::devices::kConfigFlagFailedInstall);
    // An empty enumerator would take every device: refused; one that names
    // no devices cannot be walked.
    for (const char16_t* enumerator : {u"", u"USBPRINT\\KORVANT42_SERIES", u"NOSUCHBUS"}) {
        EXPECT_FALSE(SetPrinterDeviceConfigFlags(enumerator, 1)) << w32::ToUtf8(enumerator);
        EXPECT_FALSE(MarkPrinterDevicesForReinstall(enumerator)) << w32::ToUtf8(enumerator);
    }
    EXPECT_FALSE(SetPrinterDeviceConfigFlags(nullptr, 1));
    EXPECT_EQ(Tree().ConfigFlags(printer), w32::devices::kConfigFlagFailedInstall);
    EXPECT_EQ(Tree().ConfigFlags(keyboard), keyboardFlags);
}

// The package's USB printing devices are uninstalled with the printers they
// enumerated: a multifunction device's interfaces go with it and are passed
// over after, and a supported device later in the list still goes.
TEST_F(SetupDeviceTest, ThePackagesUsbDevicesAreUninstalledWithTheirPrinters) {
    UseDescription(R"(<SERTUP_INFO><USB>
        <USB_Info ID="Korvan T46 Series">USB\VID_2F1A&amp;PID_0046&amp;MI_00</USB_Info>
        <USB_Info ID="Korvan T50 Series">USB\VID_3A00&amp;PID_0050</USB_Info></USB></SERTUP_INFO>)");
    const std::u16string multifunction = Attach(KorvanDevice(0x0046, u"SN0003"));
    w32::devices::UsbPrinterTraits later = KorvanDevice(0x0042, u"SN0050");
    later.vendorId = 0x3A00;
    later.productId = 0x0050;
    const std::u16string laterDevice = Attach(later);
    const std::u16string laterPrinter = w32::pnp::PrinterOf(laterDevice);
    const std::u16string other = Attach(KorvanDevice(0x0042, u"SN0001"));
    const std::vector<std::u16string> before = Tree().Devices();
    w32::DebugLogClear();

    EXPECT_EQ(UninstallDevicesByInstanceId(), 1);

    for (const std::u16string& gone : {multifunction, laterDevice, laterPrinter})
        EXPECT_FALSE(DeviceExists(gone)) << w32::ToUtf8(gone);
    for (const std::u16string& id : before) {
        const bool ofMultifunction = id.find(u"PID_0046") != std::u16string::npos ||
                                     id.find(u"KorvanT46") != std::u16string::npos;
        if (ofMultifunction) {
            EXPECT_FALSE(DeviceExists(id)) << w32::ToUtf8(id);
        }
    }
    EXPECT_TRUE(DeviceExists(other));
    EXPECT_TRUE(DeviceExists(w32::pnp::PrinterOf(other)));
    EXPECT_EQ(w32::DebugLogText().find("faile error"), std::string::npos);
}

TEST_F(SetupDeviceTest, TheScannerFunctionsAreRemoved) {
    const std::u16string multifunction = Attach(KorvanDevice(0x0046, u"SN0003"));
    const std::u16string printer = Attach(KorvanDevice(0x0042, u"SN0001"));
    std::u16string scanner;
    for (const std::u16string& id : Tree().Devices())
        if (id.find(u"PID_0046&MI_01") != std::u16string::npos) scanner = id;
    ASSERT_FALSE(scanner.empty());
    w32::DebugLogClear();

    EXPECT_EQ(RemoveScannerDevices(), 0);

    EXPECT_FALSE(DeviceExists(scanner));
    EXPECT_TRUE(DeviceExists(multifunction));
    EXPECT_TRUE(DeviceExists(printer));
    const std::string log = w32::DebugLogText();
    EXPECT_NE(log.find("DeleteDevices: deleted successfully : " + w32::ToUtf8(scanner)), std::string::npos) << log;
    EXPECT_NE(log.find(w32::ToUtf8(printer) + "\r\n"), std::string::npos) << log;  // every device is logged
}

struct FlaggedCase {
    const char* name;
    const char16_t* modelKey;
    int result;
    bool t42Goes, t45Goes;
};
void PrintTo(const FlaggedCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const FlaggedCase kFlagged[] = {
    {"OneModel", u"Korvan T42 Series", 0, true, false},
    {"EveryModel", u"", 0, true, true},
    {"AModelWithoutFlag", u"Korvan T99 Series", 2, false, false},
};

class FlaggedDevices : public SetupDeviceTest, public testing::WithParamInterface<FlaggedCase> {};

TEST_P(FlaggedDevices, AreRemovedBelowUsbprint) {
    const std::u16string t42 = Attach(KorvanDevice(0x0042, u"SN0001"));
    const std::u16string t45 = Attach(KorvanDevice(0x0045, u"SN0002"));
    const std::u16string t42Printer = w32::pnp::PrinterOf(t42), t45Printer = w32::pnp::PrinterOf(t45);
    w32::DebugLogClear();
    EXPECT_EQ(DeleteFlaggedDevices(GetParam().modelKey), GetParam().result);
    EXPECT_EQ(DeviceExists(t42Printer), !GetParam().t42Goes);
    EXPECT_EQ(DeviceExists(t45Printer), !GetParam().t45Goes);
    EXPECT_TRUE(DeviceExists(t42));  // the USB devices stay
    EXPECT_TRUE(DeviceExists(t45));
    EXPECT_EQ(w32::DebugLogText().find("atchDrvHID is NULL_CONTEXT") != std::string::npos, GetParam().result == 2);
}

INSTANTIATE_TEST_SUITE_P(All, FlaggedDevices, testing::ValuesIn(kFlagged),
                         [](const auto& info) { return info.param.name; });

// Other makers' printers, and other models, whose names below USBPRINT
// begin with the name a flag identifier of the package gives
// ("USBPRINT\KORVANT42_SERIES"), beside the package's T42 and a printer of
// another maker under another name. The package's steps that walk the
// printers below USBPRINT take the T42 and leave every other device and
// its keys as they were.
struct ForeignPrinterCase {
    const char* name;
    const char16_t* manufacturer;
    const char16_t* model;
    const char16_t* printerId;  // empty: made from the two, with its checksum
};
void PrintTo(const ForeignPrinterCase& c, std::ostream* os) { *os << c.name; }

const ForeignPrinterCase kForeignPrinters[] = {
    {"AnotherModelOfTheSeries", u"Korvan", u"T42 Series Pro", u""},
    {"ANameGoingOnAfterTheSeries", u"Korvan", u"T42 SeriesXL", u""},
    {"AChecksumWithMoreDigits", u"Korvan", u"T42 Series", u"KorvanT42_Series8C1E0"},
    {"ANameWithADigitMore", u"Korvan", u"T42 Series2", u""},
    {"AnotherMakerAndName", u"Other", u"Laser 42", u"OtherLaser_422E5A"},
};

class ForeignPrinters : public SetupDeviceTest, public testing::WithParamInterface<ForeignPrinterCase> {
protected:
    void SetUp() override {
        SetupDeviceTest::SetUp();
        ours_ = w32::pnp::PrinterOf(Attach(KorvanDevice(0x0042, u"SN0001")));
        w32::devices::UsbPrinterTraits traits;
        traits.vendorId = 0x04F9;
        traits.productId = 0x0099;
        traits.serial = u"OTHER99";
        traits.manufacturer = GetParam().manufacturer;
        traits.model = GetParam().model;
        traits.printerId = GetParam().printerId;
        foreign_ = w32::pnp::PrinterOf(Attach(traits));
        ASSERT_FALSE(ours_.empty());
        ASSERT_FALSE(foreign_.empty());
    }
    // What changed on the machine besides the package's printer (its keys
    // are named by its device name, "KorvanT42_Series8C1E").
    std::vector<std::string> ChangedBesidesOurs(const MachineSnapshot& before) const {
        const std::string ourName = w32::ToUtf8(ours_.substr(9, ours_.find(u'\\', 9) - 9));
        std::vector<std::string> changed;
        for (const std::string& change : ForeignLosses(before, TakeSnapshot())) {
            bool ours = false;
            for (const char* after : {"\\", "#", " "})
                if (change.find(ourName + after) != std::string::npos) ours = true;
            if (!ours) changed.push_back(change);
        }
        return changed;
    }
    std::u16string ours_, foreign_;
};

TEST_P(ForeignPrinters, FlaggedRemovalTakesOnlyThePackagesModel) {
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_EQ(DeleteFlaggedDevices(u"Korvan T42 Series"), 0);
    EXPECT_EQ(DeleteFlaggedDevices(u""), 0);
    EXPECT_FALSE(DeviceExists(ours_));
    EXPECT_TRUE(DeviceExists(foreign_)) << w32::ToUtf8(foreign_);
    EXPECT_EQ(ChangedBesidesOurs(before), std::vector<std::string>{});
}

TEST_P(ForeignPrinters, TheReinstallMarkIsOnlyThePackages) {
    const DWORD ourFlags = Tree().ConfigFlags(ours_);
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_TRUE(MarkPrinterDevicesForReinstall(u"USBPRINT"));
    EXPECT_EQ(Tree().ConfigFlags(ours_), ourFlags | w32::devices::kConfigFlagReinstall);
    EXPECT_TRUE(SetPrinterDeviceConfigFlags(u"USBPRINT", 0));
    EXPECT_EQ(Tree().ConfigFlags(ours_), ourFlags & ~w32::devices::kConfigFlagReinstall);
    EXPECT_TRUE(SetPrinterDeviceConfigFlags(u"USBPRINT", 1));
    EXPECT_EQ(Tree().ConfigFlags(ours_), ourFlags | w32::devices::kConfigFlagReinstall);
    EXPECT_EQ(ChangedBesidesOurs(before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Devices, ForeignPrinters, testing::ValuesIn(kForeignPrinters),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether an identifier is a device a description's entry names: the
// entry must end where a part of the identifier ends, or where Windows
// only adds to the same device.
struct EntryDeviceCase {
    const char* name;
    const char16_t* identifier;
    const char16_t* entry;
    bool named;
};
void PrintTo(const EntryDeviceCase& c, std::ostream* os) { *os << c.name; }

const EntryDeviceCase kEntryDevices[] = {
    {"PrinterNameWithItsChecksum", u"USBPRINT\\KorvanT42_Series8C1E\\7&1&0&USB001", u"USBPRINT\\KORVANT42_SERIES",
     true},
    {"PrinterNameWhole", u"USBPRINT\\KorvanT42_Series8C1E\\7&1&0&USB001", u"USBPRINT\\KorvanT42_Series8C1E", true},
    {"AnotherModelsName", u"USBPRINT\\KorvanT42_Series_Pro5A3B\\7&1&0&USB002", u"USBPRINT\\KORVANT42_SERIES",
     false},
    {"ANameThatGoesOn", u"USBPRINT\\KorvanT42_SeriesXL12AB\\7&1&0&USB002", u"USBPRINT\\KORVANT42_SERIES", false},
    {"NotHexAfterTheName", u"USBPRINT\\KorvanT42_SeriesWXYZ\\7&1&0&USB002", u"USBPRINT\\KORVANT42_SERIES", false},
    {"ACutName", u"USBPRINT\\KorvanT42_Series8C1E\\7&1&0&USB001", u"USBPRINT\\KorvanT42_Ser", false},
    {"AnInterfaceOfTheUsbDevice", u"USB\\VID_2F1A&PID_0046&MI_01\\6&1&0&0001", u"USB\\VID_2F1A&PID_0046", true},
    {"TheInterfaceNamed", u"USB\\VID_2F1A&PID_0046&MI_01\\6&1&0&0001", u"usb\\vid_2f1a&pid_0046&mi_01", true},
    {"AnotherInterface", u"USB\\VID_2F1A&PID_0046&MI_01\\6&1&0&0001", u"USB\\VID_2F1A&PID_0046&MI_0", false},
    {"AnotherUsbProduct", u"USB\\VID_2F1A&PID_00461\\SN", u"USB\\VID_2F1A&PID_0046", false},
    {"AnEntryOfNoDevice", u"USBPRINT\\KorvanT42_Series8C1E\\7&1&0&USB001", u"USBPRINT\\", false},
};

class EntryDevices : public testing::TestWithParam<EntryDeviceCase> {};

TEST_P(EntryDevices, AreNamedWhole) {
    EXPECT_EQ(foundation::IsDeviceOfEntry(GetParam().identifier, GetParam().entry), GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(All, EntryDevices, testing::ValuesIn(kEntryDevices),
                         [](const auto& info) { return std::string(info.param.name); });

struct InfCase {
    const char* name;
    const char* description;  // null: the package's own
    const char16_t* file;     // written below the source folder, or null
    const char16_t* folder;   // made below the source folder, or null
    int printer, scanner;
};
void PrintTo(const InfCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const InfCase kInfs[] = {
    {"Present", nullptr, u"Driver\\x64\\tamsheet.inf", u"Scanner\\x64\\tamscan.inf", 1, 0},
    {"Missing", nullptr, nullptr, nullptr, 0, 0},
    {"ScannerPresent", nullptr, u"Scanner\\x64\\tamscan.inf", nullptr, 0, 1},
    // The source folder exists; no entry names no file in it.
    {"NoEntry", "<SERTUP_INFO></SERTUP_INFO>", u"tamsheet.inf", u"Driver", 0, 0},
    {"EmptyEntry",
     R"(<SERTUP_INFO><INF><Infinpackage ID="PRINTER"></Infinpackage></INF>
        <SCINF><InfPath ID="Korvan T46 Series"></InfPath></SCINF></SERTUP_INFO>)",
     u"tamsheet.inf", nullptr, 0, 0},
    {"EntryNamesAFolder",
     R"(<SERTUP_INFO><INF><Infinpackage ID="PRINTER">Driver</Infinpackage></INF></SERTUP_INFO>)", nullptr,
     u"Driver", 0, 0},
};

class InfFiles : public SetupDeviceTest, public testing::WithParamInterface<InfCase> {};

TEST_P(InfFiles, ArePresentWhenTheSourceHoldsThem) {
    const InfCase& c = GetParam();
    if (c.description) UseDescription(c.description);
    MakeFolder(kInstallSource);
    if (c.file) WriteFile(std::u16string(kInstallSource) + u"\\" + c.file);
    if (c.folder) MakeFolder(std::u16string(kInstallSource) + u"\\" + c.folder);
    EXPECT_EQ(IsInfPackagePresent() != 0, c.printer != 0);
    EXPECT_EQ(IsScannerInfPresent(u"Korvan T46 Series") != 0, c.scanner != 0);
    EXPECT_EQ(IsScannerInfPresent(u"Korvan T42 Series"), 0);  // no scanner
}

INSTANTIATE_TEST_SUITE_P(All, InfFiles, testing::ValuesIn(kInfs), [](const auto& info) { return info.param.name; });

// Setup finds a printer's device path with the driver user interface's
// lookup, in its own buffer of 260 characters.
TEST_F(SetupDeviceTest, SetupFindsAPrintersDevicePath) {
    const std::u16string printer = Attach(KorvanDevice(0x0042, u"SN0001"));
    WCHAR path[260];
    ASSERT_TRUE(GetPrinterDeviceName(u"USB001", path));
    EXPECT_EQ(std::u16string(path), w32::devices::InterfacePath(printer, w32::devices::kUsbPrintInterfaceClass));
}

}  // namespace
}  // namespace tam::test
