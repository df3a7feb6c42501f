// Device information sets: which devices SetupDiGetClassDevsW takes for an
// enumerator, a class and the flags, how it refuses bad requests, and the
// enumeration and identifier protocols of the set.
#include "device_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

// The machine of these tests: a Korvan printer plugged in, another maker's
// printer that was plugged in once and is gone, a keyboard and a hub.
class SeededDevices : public DeviceTest {
protected:
    // Each ASSERT_ here ends the test if seeding fails, so no case runs against a partly seeded
    // tree. The second printer is attached and then detached, so the registry knows it while it is
    // not present. Cases with DIGCF_PRESENT therefore leave out $other and $otherprint, and cases
    // without it include them.
    void SetUp() override {
        DeviceTest::SetUp();
        korvan_ = AttachPrinter();
        w32::devices::UsbPrinterTraits other;
        other.vendorId = 0x04B8;
        other.productId = 0x0005;
        other.serial = u"X1Y2";
        other.manufacturer = u"Ostrea";
        other.model = u"Laser 9";
        other.printerId = u"OstreaLaser_90A1";
        other_ = AttachPrinter(other);
        ASSERT_EQ(w32::pnp::Detach(other_), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(w32::pnp::AttachUsbKeyboard(0x046D, 0xC31C, &keyboard_), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(w32::pnp::AttachUsbHub(0x05E3, 0x0608, &hub_), DWORD(ERROR_SUCCESS));
    }

    // These are the instance identifiers that SetUp records. Resolve maps the cases' tokens onto
    // them, and the USBPRINT children are derived from them with PrinterOf.
    std::u16string korvan_, other_, keyboard_, hub_;
};

// Expected devices are written as tokens, not identifiers, because the identifiers exist only
// after SetUp has attached the devices.
struct SelectionCase {
    const char* name;
    const GUID* guid;
    const char16_t* enumerator;  // null: none; u"$korvan": the Korvan printer's instance identifier
    DWORD flags;
    std::vector<std::u16string> expected;  // "$korvan", "$other", "$keyboard", "$hub", "$korvanprint", "$otherprint", "$kbd", "$roothub"
};
// gtest finds this PrintTo through argument-dependent lookup. Failure messages then show the
// case's name instead of the bytes of the struct.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class Selection : public SeededDevices, public testing::WithParamInterface<SelectionCase> {
protected:
    // Tokens map to recorded identifiers; any other text comes back unchanged, so a literal
    // enumerator such as u"USBPRINT" passes through. For example, "$korvanprint" becomes
    // PrinterOf(korvan_), the USBPRINT child. "$kbd" takes the keyboard's first child from the
    // tree, and at(0) throws if the keyboard has none.
    std::u16string Resolve(const std::u16string& token) {
        if (token == u"$korvan") return korvan_;
        if (token == u"$other") return other_;
        if (token == u"$keyboard") return keyboard_;
        if (token == u"$hub") return hub_;
        if (token == u"$korvanprint") return w32::pnp::PrinterOf(korvan_);
        if (token == u"$otherprint") return w32::pnp::PrinterOf(other_);
        if (token == u"$kbd") return Tree().Children(keyboard_).at(0);
        if (token == u"$roothub") return std::u16string(w32::devices::kRootHubInstanceId);
        return token;
    }
};

TEST_P(Selection, TakesTheDevicesOfTheRequest) {
    const SelectionCase& c = GetParam();
    std::u16string enumerator = c.enumerator ? Resolve(c.enumerator) : u"";
    // Setting the last error before the call means the error streamed on failure is the one this
    // call left.
    SetLastError(0xdeadbeef);
    HDEVINFO set = Set(c.guid, c.enumerator ? enumerator.c_str() : nullptr, c.flags);
    ASSERT_NE(set, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    std::vector<std::u16string> expected;
    for (const auto& token : c.expected) expected.push_back(Resolve(token));
    // Both lists are sorted before they are compared, so this check covers membership only; the
    // set's own order is checked separately below.
    std::sort(expected.begin(), expected.end());
    std::vector<std::u16string> ids = Ids(set);
    std::vector<std::u16string> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    // The registry's order: by enumerator, device and instance, without regard to case.
    std::vector<std::u16string> ordered = ids;
    // This splits an identifier at each backslash and folds every piece with RegistryIndexName.
    // USB\VID_2F1A&PID_0042\SN0001 becomes three folded parts, and comparing the vectors compares
    // the enumerator first, then the device, then the instance.
    auto parts = [](const std::u16string& id) {
        std::vector<std::u16string> folded;
        size_t start = 0;
        for (size_t end; (end = id.find(u'\\', start)) != std::u16string::npos; start = end + 1)
            folded.push_back(w32::RegistryIndexName(id.substr(start, end - start)));
        folded.push_back(w32::RegistryIndexName(id.substr(start)));
        return folded;
    };
    // Pieces that are equal after folding keep their place because the sort is stable. If the set
    // already came in registry order, sorting changes nothing and ids equals ordered.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) { return parts(a) < parts(b); });
    EXPECT_EQ(ids, ordered);
}

// With DIGCF_ALLCLASSES the GUID does not narrow the set: UsbprintAllClasses passes the printer
// class and still gets both USBPRINT children. No device has a driver yet, so
// PrinterClassWithoutDrivers finds none. With DIGCF_DEVICEINTERFACE the print interface belongs to
// the USB device, not to its USBPRINT child. InterfaceOfOneDevice accepts an instance identifier
// as enumerator, which Refusal shows is refused without that flag.
const SelectionCase kSelections[] = {
    {"UsbprintAllClasses", &kPrinterClassGuid, u"USBPRINT", DIGCF_ALLCLASSES, {u"$korvanprint", u"$otherprint"}},
    {"UsbprintPresent", nullptr, u"USBPRINT", DIGCF_ALLCLASSES | DIGCF_PRESENT, {u"$korvanprint"}},
    {"UsbprintDeviceId", nullptr, u"USBPRINT\\KorvanT42_Series8C1E", DIGCF_ALLCLASSES, {u"$korvanprint"}},
    {"UsbprintDeviceIdOtherCase", nullptr, u"usbprint\\korvant42_series8c1e", DIGCF_ALLCLASSES, {u"$korvanprint"}},
    {"UsbAllClasses", &kUsbPrintGuid, u"USB", DIGCF_ALLCLASSES,
     {u"$roothub", u"$korvan", u"$other", u"$keyboard", u"$hub"}},
    {"KeyboardClassPresent", &kKeyboardClassGuid, nullptr, DIGCF_PRESENT, {u"$kbd"}},
    {"PrinterClassWithoutDrivers", &kPrinterClassGuid, nullptr, 0, {}},
    {"UsbPrintInterfacesPresent", &kUsbPrintGuid, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE, {u"$korvan"}},
    {"UsbPrintInterfacesAll", &kUsbPrintGuid, nullptr, DIGCF_DEVICEINTERFACE, {u"$korvan", u"$other"}},
    {"InterfaceOfOneDevice", &kUsbPrintGuid, u"$korvan", DIGCF_DEVICEINTERFACE, {u"$korvan"}},
    {"EmptyEnumeratorIsNone", nullptr, u"", DIGCF_ALLCLASSES | DIGCF_PRESENT,
     {u"$roothub", u"$korvan", u"$korvanprint", u"$keyboard", u"$kbd", u"$hub"}},
};

// The generator names each instance after its case. gtest needs these names to be unique and made
// of letters, digits and underscores, and every name in the tables meets that.
INSTANTIATE_TEST_SUITE_P(All, Selection, testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row is one request and the last error it must leave. machine is null for this machine, or
// the name of another one.
struct RefusalCase {
    const char* name;
    const GUID* guid;
    const char16_t* enumerator;
    DWORD flags;
    const char16_t* machine;
    DWORD error;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class Refusal : public SeededDevices, public testing::WithParamInterface<RefusalCase> {};

// The Ex variant is called directly because no handle should come back. Set would only record a
// valid handle anyway.
TEST_P(Refusal, FailsAsWindowsDoes) {
    const RefusalCase& c = GetParam();
    SetLastError(0xdeadbeef);
    HDEVINFO set = SetupDiGetClassDevsExW(c.guid, c.enumerator, nullptr, c.flags, nullptr, c.machine, nullptr);
    EXPECT_EQ(set, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
}

// The rows cover an enumerator that names no device, an unknown one, and one with a trailing
// backslash. Another row gives an instance identifier without DIGCF_DEVICEINTERFACE, another a
// null class without DIGCF_ALLCLASSES, and another a flag bit outside the accepted ones. The last
// names another machine, whose error differs from the one for this machine's own name in
// ThisMachineByNameIsServed.
const RefusalCase kRefusals[] = {
    // A device flag text that is no device identifier below USBPRINT.
    {"FlagTextAsEnumerator", &kPrinterClassGuid, u"USBPRINT\\KORVANT42_SERIES", DIGCF_ALLCLASSES, nullptr,
     ERROR_INVALID_DATA},
    {"UnknownEnumerator", nullptr, u"LPTENUM", DIGCF_ALLCLASSES, nullptr, ERROR_INVALID_DATA},
    {"TrailingBackslash", nullptr, u"USBPRINT\\", DIGCF_ALLCLASSES, nullptr, ERROR_INVALID_DATA},
    {"InstanceIdWithoutInterfaceFlag", nullptr, u"USB\\VID_2F1A&PID_0042\\SN0001", DIGCF_ALLCLASSES, nullptr,
     ERROR_INVALID_DATA},
    {"NoClassWithoutAllClasses", nullptr, u"USB", DIGCF_PRESENT, nullptr, ERROR_INVALID_PARAMETER},
    {"UnknownFlag", nullptr, nullptr, DIGCF_ALLCLASSES | 0x40, nullptr, ERROR_INVALID_FLAGS},
    {"OtherMachine", nullptr, nullptr, DIGCF_ALLCLASSES, u"\\\\SERVER9", ERROR_INVALID_MACHINENAME},
};

INSTANTIATE_TEST_SUITE_P(All, Refusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The machine named by its own name is served like a local request. The two identifiers are both
// USBPRINT children, present or not. The set is not recorded in sets_, so the test destroys it
// itself.
TEST_F(SeededDevices, ThisMachineByNameIsServed) {
    HDEVINFO set = SetupDiGetClassDevsExW(nullptr, u"USBPRINT", nullptr, DIGCF_ALLCLASSES, nullptr, u"\\\\KORVAN-PC",
                                          nullptr);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Ids(set).size(), 2u);
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(SeededDevices, EnumerationEndsAndRefusesBadRecords) {
    HDEVINFO set = Set(nullptr, u"USBPRINT", DIGCF_ALLCLASSES);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    SP_DEVINFO_DATA data = DevInfoData();
    // Index 0 is the child of korvan_ because the set follows registry order, and that child's
    // device part sorts before the other printer's.
    ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 0, &data));
    EXPECT_EQ(data.DevInst, w32::devices::DevInstOf(w32::pnp::PrinterOf(korvan_)));
    EXPECT_EQ(data.ClassGuid, GUID{});  // no driver yet, so no class

    SetLastError(0xdeadbeef);
    // Index 2 is past the end of this two-member set. It gives ERROR_NO_MORE_ITEMS, the same error
    // that ends the loop in Ids.
    EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 2, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
    SP_DEVINFO_DATA wrong = DevInfoData();
    // A cbSize four bytes short is refused as ERROR_INVALID_USER_BUFFER, even at a valid index.
    wrong.cbSize = sizeof(data) - 4;
    EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 0, &wrong));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_USER_BUFFER));
    EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Null, INVALID_HANDLE_VALUE and a handle value that was never returned are each refused with
    // ERROR_INVALID_HANDLE.
    for (HDEVINFO bad : {HDEVINFO(nullptr), INVALID_HANDLE_VALUE, HDEVINFO(0x1234)}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetupDiEnumDeviceInfo(bad, 0, &data));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
}

TEST_F(SeededDevices, DestroyedSetIsGone) {
    // This set is made with SetupDiGetClassDevsW, not Set, so TearDown does not destroy it a
    // second time after the test has done so.
    HDEVINFO set = SetupDiGetClassDevsW(nullptr, u"USB", nullptr, DIGCF_ALLCLASSES);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    SP_DEVINFO_DATA data = DevInfoData();
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 0, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // Once a handle has been destroyed, both enumerating it and destroying it again fail with
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(SeededDevices, InstanceIdFollowsTheSizeProtocol) {
    // The enumerator carries a device part, so the set holds only the USB device of korvan_, whose
    // identifier is kKorvanUsb.
    HDEVINFO set = Set(nullptr, u"USB\\VID_2F1A&PID_0042", DIGCF_ALLCLASSES);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    SP_DEVINFO_DATA data = DevInfoData();
    ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 0, &data));
    const std::u16string expected = kKorvanUsb;
    DWORD required = 0;
    SetLastError(0xdeadbeef);
    // A null buffer of size 0 reports the size needed, counting the terminator. kKorvanUsb has 28
    // characters, so required is 29.
    EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(set, &data, nullptr, 0, &required));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(required, expected.size() + 1);

    std::vector<WCHAR> buffer(required, u'#');
    // A buffer one character short, 28 for 29, fails with ERROR_INSUFFICIENT_BUFFER and leaves the
    // buffer untouched.
    EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(set, &data, buffer.data(), required - 1, &required));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_TRUE(SetupDiGetDeviceInstanceIdW(set, &data, buffer.data(), required, nullptr));
    EXPECT_EQ(std::u16string(buffer.data()), expected);

    // A null buffer with a nonzero size is ERROR_INVALID_USER_BUFFER, while a null buffer with
    // size 0 is the size query above.
    EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(set, &data, nullptr, 10, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_USER_BUFFER));
    SP_DEVINFO_DATA wrong = data;
    // A wrong cbSize gives ERROR_INVALID_PARAMETER here, where SetupDiEnumDeviceInfo gave
    // ERROR_INVALID_USER_BUFFER for the same fault.
    wrong.cbSize = 28;
    EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(set, &wrong, buffer.data(), required, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A device of another set is not one of this set's.
    HDEVINFO keyboards = Set(&kKeyboardClassGuid, nullptr, DIGCF_PRESENT);
    SP_DEVINFO_DATA keyboard = DevInfoData();
    ASSERT_TRUE(SetupDiEnumDeviceInfo(keyboards, 0, &keyboard));
    EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(set, &keyboard, buffer.data(), required, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}


// A second run of a program finds the devices as the first left them.
TEST_F(SeededDevices, PluggedInDevicesStayAcrossRuns) {
    Reopen();
    HDEVINFO set = Set(nullptr, u"USBPRINT", DIGCF_ALLCLASSES | DIGCF_PRESENT);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    // After Reopen, only the present USBPRINT child is found, and the detached printer stays
    // absent.
    EXPECT_EQ(Ids(set), std::vector<std::u16string>{w32::pnp::PrinterOf(korvan_)});
    EXPECT_FALSE(Tree().IsPresent(other_));
    EXPECT_EQ(Tree().NextUsbPortNumber(), 3u);
}

// Values a program wrote over the device's own are read as they are, and
// lead nowhere else in the registry.
TEST_F(SeededDevices, HostileDeviceValuesAreReadAsTheyAre) {
    const std::u16string key = u"SYSTEM\\CurrentControlSet\\Enum\\" + korvan_;
    HKEY device = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &device), ERROR_SUCCESS);
    const std::u16string driver = u"{36FC9E60-C465-11CF-8056-444553540000}\\..\\..\\Print";
    ASSERT_EQ(RegSetValueExW(device, u"Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(driver.c_str()),
                             DWORD((driver.size() + 1) * 2)),
              ERROR_SUCCESS);
    const BYTE odd[3] = {'A', 0, 'B'};  // an odd length, no terminator
    // The HardwareID is a REG_SZ of three bytes, and ConfigFlags is binary instead of a DWORD.
    ASSERT_EQ(RegSetValueExW(device, u"HardwareID", 0, REG_SZ, odd, 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(device, u"ConfigFlags", 0, REG_BINARY, odd, 3), ERROR_SUCCESS);
    RegCloseKey(device);

    HDEVINFO set = Set(nullptr, u"USB", DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA data = DevInfoData();
    ASSERT_TRUE(Member(set, korvan_, data));
    BYTE buffer[16];
    DWORD type = 0, required = 0;
    // The property comes back as written, of type REG_SZ with 3 bytes required. It is neither
    // padded nor given a terminator.
    EXPECT_TRUE(SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_HARDWAREID, &type, buffer, 16, &required));
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(required, 3u);
    EXPECT_EQ(Tree().DriverKey(korvan_), nullptr);
    EXPECT_EQ(Tree().Problem(korvan_), w32::devices::kProblemFailedInstall);
    // Enumerated again it finds no driver in the store.
    EXPECT_EQ(w32::pnp::Reenumerate(w32::devices::kRootInstanceId), DWORD(ERROR_SUCCESS));
    // Reenumeration writes ConfigFlags again as a DWORD that marks a failed install. ReadDword
    // asks for RRF_RT_REG_DWORD, so it would give nullopt if the three-byte binary were still
    // there.
    EXPECT_EQ(ReadDword(key, u"ConfigFlags"), DWORD(CONFIGFLAG_FAILEDINSTALL));
    // The spooler's keys are untouched by it.
    EXPECT_TRUE(KeyExists(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers"));
}


// Devices asked for into an existing set join it once each.
TEST_F(SeededDevices, ExistingSetTakesTheNewDevicesOnce) {
    // The set starts with the present keyboard class, which is the keyboard's child.
    HDEVINFO set = Set(&kKeyboardClassGuid, nullptr, DIGCF_PRESENT);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    // Passing set as the existing set returns the same handle and appends the two USBPRINT
    // children to it.
    HDEVINFO same = SetupDiGetClassDevsExW(nullptr, u"USBPRINT", nullptr, DIGCF_ALLCLASSES, set, nullptr, nullptr);
    EXPECT_EQ(same, set);
    same = SetupDiGetClassDevsExW(nullptr, u"HID", nullptr, DIGCF_ALLCLASSES, set, nullptr, nullptr);
    EXPECT_EQ(same, set);
    // Members keep the order in which they joined. The list holds three, so the HID request added
    // no second copy of any member.
    EXPECT_EQ(Ids(set), (std::vector<std::u16string>{Tree().Children(keyboard_).at(0), w32::pnp::PrinterOf(korvan_),
                                                     w32::pnp::PrinterOf(other_)}));
    SetLastError(0xdeadbeef);
    // An existing set that is not a live handle is refused with ERROR_INVALID_HANDLE.
    EXPECT_EQ(SetupDiGetClassDevsExW(nullptr, u"HID", nullptr, DIGCF_ALLCLASSES, HDEVINFO(0x4242), nullptr, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace tam::test
