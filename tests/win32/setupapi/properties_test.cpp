// Device registry properties: what SetupDiGetDeviceRegistryPropertyW gives
// for each property (type and exact bytes), its size protocol, and which
// properties SetupDiSetDeviceRegistryPropertyW takes, with the
// configuration flags of a printer as a program marks it for
// reinstallation.
#include <cstring>

#include "device_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

// Encodes UTF-16 text as little-endian registry bytes, two per code unit with the low byte first,
// and adds no terminator: u"AB" gives {0x41, 0, 0x42, 0}.
std::vector<BYTE> Bytes(std::u16string_view text) {
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
        bytes.push_back(BYTE(c & 0xFF));
        bytes.push_back(BYTE(c >> 8));
    }
    return bytes;
}
// Appends one null code unit before encoding, so u"USB" becomes 8 bytes, the layout of a REG_SZ
// value.
std::vector<BYTE> Sz(std::u16string_view text) { return Bytes(std::u16string(text) + u'\0'); }
// Ends each item with a null and the whole list with one more, so {u"a", u"b"} becomes "a\0b\0\0",
// 10 bytes in all, the layout of a REG_MULTI_SZ value.
std::vector<BYTE> MultiSz(std::initializer_list<std::u16string_view> items) {
    std::u16string all;
    for (auto item : items) all += std::u16string(item) + u'\0';
    return Bytes(all + u'\0');
}
// Little-endian, as REG_DWORD data is stored: 0x20 gives {0x20, 0, 0, 0}.
std::vector<BYTE> Dword(DWORD value) { return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)}; }

class Properties : public DeviceTest {
protected:
    // Each test starts with the printer attached, so both device information sets are made after
    // the USB device and its USBPRINT printer exist.
    void SetUp() override {
        DeviceTest::SetUp();
        AttachPrinter();
        printer_ = KorvanPrinterDevice();
        // Limited to present devices under the USB enumerator; the USB device must be found in it,
        // or the test stops here.
        set_ = Set(nullptr, u"USB", DIGCF_ALLCLASSES | DIGCF_PRESENT);
        ASSERT_TRUE(Member(set_, kKorvanUsb, usb_));
        // Made without DIGCF_PRESENT, so this set is not limited to present devices.
        printers_ = Set(nullptr, u"USBPRINT", DIGCF_ALLCLASSES);
        ASSERT_TRUE(Member(printers_, printer_, printer_data_));
    }

    // The property through the size protocol; ERROR_SUCCESS and the data, or the error.
    static DWORD Get(HDEVINFO set, SP_DEVINFO_DATA& data, DWORD property, DWORD& type, std::vector<BYTE>& bytes) {
        // The first call passes no buffer and a size of 0; it must fail with
        // ERROR_INSUFFICIENT_BUFFER and report the size the data needs.
        DWORD required = 0;
        // Type is set before the first call, so a first call that did not write it shows up as a
        // mismatch with the second call's type.
        type = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        // A call with no buffer is never expected to succeed, so success returns a value that
        // matches no case's expected error.
        if (SetupDiGetDeviceRegistryPropertyW(set, &data, property, &type, nullptr, 0, &required)) return 0xFFFFFFFF;
        DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER) return error;
        // Filled with 0xCC, so any byte the second call does not write stays visible in the
        // comparison.
        bytes.assign(required, 0xCC);
        DWORD again = 0, secondType = 0;
        if (!SetupDiGetDeviceRegistryPropertyW(set, &data, property, &secondType, bytes.data(), required, &again))
            return GetLastError();
        // The second call, with exactly the reported size, must report the same size and type as
        // the first.
        EXPECT_EQ(again, required);
        EXPECT_EQ(secondType, type);
        return ERROR_SUCCESS;
    }

    // The printer's device instance identifier; the two SP_DEVINFO_DATA fields are filled by
    // Member in SetUp.
    std::u16string printer_;
    HDEVINFO set_ = nullptr, printers_ = nullptr;
    SP_DEVINFO_DATA usb_ = DevInfoData(), printer_data_ = DevInfoData();
};

struct PropertyCase {
    const char* name;
    // Selects printers_ and printer_data_ when true, set_ and usb_ when false.
    bool printer;  // the USBPRINT printer, else its USB device
    DWORD property;
    // Expected return of Get; type and bytes are compared only when it is ERROR_SUCCESS.
    DWORD error;
    DWORD type;
    std::vector<BYTE> bytes;
};
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class PropertyValues : public Properties, public testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyValues, AreTheDevicesValues) {
    const PropertyCase& c = GetParam();
    DWORD type = 0;
    std::vector<BYTE> bytes;
    EXPECT_EQ(Get(c.printer ? printers_ : set_, c.printer ? printer_data_ : usb_, c.property, type, bytes), c.error);
    if (c.error == ERROR_SUCCESS) {
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// A property the device does not have reads as ERROR_INVALID_DATA, and a number that names no
// property reads as ERROR_INVALID_REG_PROPERTY; SPDRP_MAXIMUM_PROPERTY itself is one of the
// refused numbers.
const PropertyCase kPropertyCases[] = {
    {"HardwareIds", false, SPDRP_HARDWAREID, ERROR_SUCCESS, REG_MULTI_SZ,
     MultiSz({u"USB\\VID_2F1A&PID_0042&REV_0100", u"USB\\VID_2F1A&PID_0042"})},
    {"CompatibleIds", false, SPDRP_COMPATIBLEIDS, ERROR_SUCCESS, REG_MULTI_SZ,
     MultiSz({u"USB\\Class_07&SubClass_01&Prot_02", u"USB\\Class_07&SubClass_01", u"USB\\Class_07"})},
    {"BoundDriver", false, SPDRP_DRIVER, ERROR_SUCCESS, REG_SZ, Sz(u"{36FC9E60-C465-11CF-8056-444553540000}\\0001")},
    {"ClassName", false, SPDRP_CLASS, ERROR_SUCCESS, REG_SZ, Sz(u"USB")},
    {"ClassGuid", false, SPDRP_CLASSGUID, ERROR_SUCCESS, REG_SZ, Sz(u"{36FC9E60-C465-11CF-8056-444553540000}")},
    {"Service", false, SPDRP_SERVICE, ERROR_SUCCESS, REG_SZ, Sz(u"usbprint")},
    {"Enumerator", false, SPDRP_ENUMERATOR_NAME, ERROR_SUCCESS, REG_SZ, Sz(u"USB")},
    {"InstalledState", false, SPDRP_INSTALL_STATE, ERROR_SUCCESS, REG_DWORD, Dword(0)},
    {"PrinterHardwareIds", true, SPDRP_HARDWAREID, ERROR_SUCCESS, REG_MULTI_SZ,
     MultiSz({u"USBPRINT\\KorvanT42_Series8C1E", u"KorvanT42_Series8C1E"})},
    {"PrinterDescription", true, SPDRP_DEVICEDESC, ERROR_SUCCESS, REG_SZ, Sz(u"Korvan T42 Series")},
    {"PrinterMaker", true, SPDRP_MFG, ERROR_SUCCESS, REG_SZ, Sz(u"Korvan")},
    // No driver in the store for it: its installation failed.
    {"PrinterConfigFlags", true, SPDRP_CONFIGFLAGS, ERROR_SUCCESS, REG_DWORD, Dword(CONFIGFLAG_FAILEDINSTALL)},
    {"PrinterInstallState", true, SPDRP_INSTALL_STATE, ERROR_SUCCESS, REG_DWORD, Dword(2)},
    {"PrinterWithoutDriver", true, SPDRP_DRIVER, ERROR_INVALID_DATA, 0, {}},
    {"NoFriendlyName", false, SPDRP_FRIENDLYNAME, ERROR_INVALID_DATA, 0, {}},
    {"UnusedNumber", false, SPDRP_UNUSED0, ERROR_INVALID_REG_PROPERTY, 0, {}},
    {"PastTheLast", false, SPDRP_MAXIMUM_PROPERTY, ERROR_INVALID_REG_PROPERTY, 0, {}},
};

// Each instantiated test takes its name from the case's name field.
INSTANTIATE_TEST_SUITE_P(All, PropertyValues, testing::ValuesIn(kPropertyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Properties, ShortBufferGetsTheSizeAndNothingElse) {
    // The printer's hardware ids, the same bytes as the PrinterHardwareIds case.
    const std::vector<BYTE> expected = MultiSz({u"USBPRINT\\KorvanT42_Series8C1E", u"KorvanT42_Series8C1E"});
    std::vector<BYTE> buffer(expected.size(), 0xCC);
    DWORD type = 0, required = 0;
    SetLastError(0xdeadbeef);
    // The size passed is two bytes, one UTF-16 code unit, short of what the data needs.
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(printers_, &printer_data_, SPDRP_HARDWAREID, &type, buffer.data(),
                                                   DWORD(buffer.size() - 2), &required));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // A short buffer still reports both the size needed and the type.
    EXPECT_EQ(required, expected.size());
    EXPECT_EQ(type, DWORD(REG_MULTI_SZ));
    // Nothing is written to a buffer that is too small, not even the part that would fit.
    EXPECT_EQ(buffer, std::vector<BYTE>(expected.size(), 0xCC));
    // No buffer with a nonzero size is refused as a bad parameter, unlike the null buffer with
    // size 0 that Get uses.
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(printers_, &printer_data_, SPDRP_HARDWAREID, &type, nullptr, 8,
                                                   &required));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SP_DEVINFO_DATA wrong = printer_data_;
    // An SP_DEVINFO_DATA whose cbSize is not its size is refused even though it names the right
    // device.
    wrong.cbSize = 0;
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(printers_, &wrong, SPDRP_HARDWAREID, &type, buffer.data(),
                                                   DWORD(buffer.size()), &required));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(INVALID_HANDLE_VALUE, &printer_data_, SPDRP_HARDWAREID, &type,
                                                   buffer.data(), DWORD(buffer.size()), &required));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// A program marks the printer for reinstallation and takes the mark off
// again; each change reaches every control set.
TEST_F(Properties, ConfigFlagsAreWrittenBitByBit) {
    // Reads the printer's configuration flags through Get and returns them as a DWORD; the copy
    // takes at most 4 bytes and never more than Get returned.
    auto flags = [&] {
        DWORD type = 0;
        std::vector<BYTE> bytes;
        EXPECT_EQ(Get(printers_, printer_data_, SPDRP_CONFIGFLAGS, type, bytes), DWORD(ERROR_SUCCESS));
        DWORD value = 0;
        std::memcpy(&value, bytes.data(), std::min<size_t>(4, bytes.size()));
        return value;
    };
    // ORs into the flags already there, so CONFIGFLAG_FAILEDINSTALL stays set beside the new bit.
    DWORD value = flags() | CONFIGFLAG_REINSTALL;
    ASSERT_TRUE(SetupDiSetDeviceRegistryPropertyW(printers_, &printer_data_, SPDRP_CONFIGFLAGS,
                                                  reinterpret_cast<BYTE*>(&value), sizeof(value)));
    EXPECT_EQ(flags(), DWORD(CONFIGFLAG_FAILEDINSTALL | CONFIGFLAG_REINSTALL));
    // The write must be visible under each of the three control sets, not only under
    // CurrentControlSet.
    for (const char16_t* set : {u"CurrentControlSet", u"ControlSet001", u"ControlSet002"})
        EXPECT_EQ(ReadDword(u"SYSTEM\\" + std::u16string(set) + u"\\Enum\\" + printer_, u"ConfigFlags"),
                  DWORD(CONFIGFLAG_FAILEDINSTALL | CONFIGFLAG_REINSTALL));
    DWORD type = 0;
    std::vector<BYTE> bytes;
    // With the reinstall bit set, the install state reads 1, not the 2 the PrinterInstallState
    // case reads before the change.
    EXPECT_EQ(Get(printers_, printer_data_, SPDRP_INSTALL_STATE, type, bytes), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(bytes, Dword(1));
    // Writing 0 clears every bit, CONFIGFLAG_FAILEDINSTALL included, so the next read gives 0.
    value = 0;
    ASSERT_TRUE(SetupDiSetDeviceRegistryPropertyW(printers_, &printer_data_, SPDRP_CONFIGFLAGS,
                                                  reinterpret_cast<BYTE*>(&value), sizeof(value)));
    EXPECT_EQ(flags(), 0u);
}

struct SetCase {
    const char* name;
    DWORD property;
    std::vector<BYTE> bytes;
    // When true, the set call gets a null buffer but still the size of bytes.
    bool nullBuffer;
    DWORD error;
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class PropertyChanges : public Properties, public testing::WithParamInterface<SetCase> {};

TEST_P(PropertyChanges, AreTakenOrRefused) {
    const SetCase& c = GetParam();
    DWORD type = 0;
    std::vector<BYTE> before, bytes;
    // Read first, so a refused change can be checked against the value and the error from before.
    DWORD readBefore = Get(set_, usb_, c.property, type, before);
    SetLastError(0xdeadbeef);
    BOOL done = SetupDiSetDeviceRegistryPropertyW(set_, &usb_, c.property, c.nullBuffer ? nullptr : c.bytes.data(),
                                                  DWORD(c.bytes.size()));
    // The call must succeed exactly when the case expects ERROR_SUCCESS; the last error is checked
    // only on failure.
    EXPECT_EQ(done, c.error == ERROR_SUCCESS);
    if (!done) {
        EXPECT_EQ(GetLastError(), c.error);
    }
    // On success the stored bytes must read back exactly as written.
    DWORD read = Get(set_, usb_, c.property, type, bytes);
    if (c.error == ERROR_SUCCESS) {
        EXPECT_EQ(read, DWORD(ERROR_SUCCESS));
        EXPECT_EQ(bytes, c.bytes);
    } else {
        // A refused change leaves the property as it was.
        EXPECT_EQ(read, readBefore);
        EXPECT_EQ(bytes, before);
    }
}

const SetCase kSetCases[] = {
    {"FriendlyName", SPDRP_FRIENDLYNAME, Sz(u"Front desk printer"), false, ERROR_SUCCESS},
    {"Location", SPDRP_LOCATION_INFORMATION, Sz(u"Room 4"), false, ERROR_SUCCESS},
    {"ShortConfigFlags", SPDRP_CONFIGFLAGS, {0x20, 0}, false, ERROR_INVALID_DATA},
    {"Description", SPDRP_DEVICEDESC, Sz(u"Mine"), false, ERROR_INVALID_REG_PROPERTY},
    {"DriverKey", SPDRP_DRIVER, Sz(u"{x}\\0001"), false, ERROR_INVALID_REG_PROPERTY},
    // Only root-enumerated devices take identifiers from a program.
    {"HardwareIdOfUsbDevice", SPDRP_HARDWAREID, MultiSz({u"USB\\VID_1111&PID_2222"}), false,
     ERROR_INVALID_REG_PROPERTY},
    {"SizeWithoutBuffer", SPDRP_FRIENDLYNAME, Sz(u"x"), true, ERROR_INVALID_PARAMETER},
    {"Unused", SPDRP_UNUSED1, Sz(u"x"), false, ERROR_INVALID_REG_PROPERTY},
};

INSTANTIATE_TEST_SUITE_P(All, PropertyChanges, testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets a friendly name, then deletes it with a null buffer of size 0; afterwards it reads as
// absent, with the same error as the NoFriendlyName case.
TEST_F(Properties, NoBufferDeletesTheProperty) {
    std::vector<BYTE> name = Sz(u"Front desk printer");
    ASSERT_TRUE(SetupDiSetDeviceRegistryPropertyW(set_, &usb_, SPDRP_FRIENDLYNAME, name.data(), DWORD(name.size())));
    ASSERT_TRUE(SetupDiSetDeviceRegistryPropertyW(set_, &usb_, SPDRP_FRIENDLYNAME, nullptr, 0));
    DWORD type = 0;
    std::vector<BYTE> bytes;
    EXPECT_EQ(Get(set_, usb_, SPDRP_FRIENDLYNAME, type, bytes), DWORD(ERROR_INVALID_DATA));
}

class UserProperties : public Properties {
protected:
    // Takes the base settings and turns on uacFiltered, so every test of this fixture runs with
    // that setting.
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = Properties::MakeSettings();
        settings.uacFiltered = true;
        return settings;
    }
};

TEST_F(UserProperties, ReadingIsAllowedChangingIsNot) {
    DWORD type = 0;
    std::vector<BYTE> bytes;
    // Reading the flags still succeeds with uacFiltered set.
    EXPECT_EQ(Get(printers_, printer_data_, SPDRP_CONFIGFLAGS, type, bytes), DWORD(ERROR_SUCCESS));
    DWORD value = CONFIGFLAG_REINSTALL;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetupDiSetDeviceRegistryPropertyW(printers_, &printer_data_, SPDRP_CONFIGFLAGS,
                                                   reinterpret_cast<BYTE*>(&value), sizeof(value)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The refused write left the stored flags at CONFIGFLAG_FAILEDINSTALL alone.
    EXPECT_EQ(ReadDword(u"SYSTEM\\CurrentControlSet\\Enum\\" + printer_, u"ConfigFlags"), DWORD(CONFIGFLAG_FAILEDINSTALL));
}

}  // namespace
}  // namespace tam::test
