// A fresh machine per test with helpers for devices and driver packages:
// plugging simulated devices in, writing a printer driver package into a
// folder of the machine, reading registry values and listing device sets.
#pragma once
#include <gtest/gtest.h>
#include <regstr.h>
#include <setupapi.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "machine/devicetree.h"
#include "machine/simdevices.h"
#include "machine/unicode.h"
#include "support/machine_fixture.h"
#include "umpnpmgr/pnp.h"

namespace tam::test {

inline constexpr GUID kUsbPrintGuid = {0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};
inline constexpr GUID kPrinterClassGuid = {0x4D36E979, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
inline constexpr GUID kKeyboardClassGuid = {0x4D36E96B, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

inline constexpr char16_t kKorvanUsb[] = u"USB\\VID_2F1A&PID_0042\\SN0001";
inline constexpr char16_t kKorvanPrintId[] = u"KorvanT42_Series8C1E";
inline constexpr char16_t kPackageFolder[] = u"C:\\Source\\Driver\\x64";
inline constexpr char16_t kPackageInf[] = u"C:\\Source\\Driver\\x64\\tamsheet.inf";

// The printer package of the tests: one model, "Korvan T42 Series", for the
// printer whose USBPRINT identifier is KorvanT42_Series8C1E; its files lie
// beside the INF. `marker` goes into a comment, to make INFs that differ.
inline std::string PrinterInfText(const std::string& marker = "") {
    return "; " + marker +
           "\r\n"
           "[Version]\r\n"
           "Signature=\"$Windows NT$\"\r\n"
           "Class=Printer\r\n"
           "ClassGuid={4D36E979-E325-11CE-BFC1-08002BE10318}\r\n"
           "Provider=%Korvan%\r\n"
           "DriverVer=03/14/2024,1.0.3.2\r\n"
           "\r\n"
           "[Manufacturer]\r\n"
           "%Korvan%=Korvan,NTamd64\r\n"
           "\r\n"
           "; What uninstallers read as the package's mark.\r\n"
           "[Korvan]\r\n"
           "Korvan T42 Series = \"Korvan T42-T45-T46 Series\"\r\n"
           "\r\n"
           "[Korvan.NTamd64]\r\n"
           "\"Korvan T42 Series\" = KORVAN_T42, USBPRINT\\KorvanT42_Series8C1E, KorvanT42_Series8C1E\r\n"
           "\r\n"
           "[KORVAN_T42]\r\n"
           "CopyFiles=KORVAN_FILES\r\n"
           "DataSection=KORVAN_DATA\r\n"
           "\r\n"
           "[KORVAN_DATA]\r\n"
           "DriverFile=Tamrend.dll\r\n"
           "ConfigFile=Tamsheetui.dll\r\n"
           "DataFile=Tamsheet.gpd\r\n"
           "\r\n"
           "[KORVAN_FILES]\r\n"
           "Tamrend.dll\r\n"
           "Tamsheetui.dll\r\n"
           "Tamsheet.gpd\r\n"
           "Tamsheetenus.dll\r\n"
           "\r\n"
           "[SourceDisksNames.amd64]\r\n"
           "1 = %Disk%,,,\r\n"
           "\r\n"
           "[SourceDisksFiles.amd64]\r\n"
           "Tamrend.dll = 1\r\n"
           "Tamsheetui.dll = 1\r\n"
           "Tamsheet.gpd = 1\r\n"
           "Tamsheetenus.dll = 1\r\n"
           "\r\n"
           "[Strings]\r\n"
           "Korvan=\"Korvan\"\r\n"
           "Disk=\"Korvan Driver Disk\"\r\n";
}

// Records with their cbSize set, as a caller fills them.
inline SP_DEVINFO_DATA DevInfoData() {
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof(data);
    return data;
}
inline SP_DEVICE_INTERFACE_DATA InterfaceData() {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    return data;
}

class DeviceTest : public MachineTest {
protected:
    void TearDown() override {
        for (HDEVINFO set : sets_) SetupDiDestroyDeviceInfoList(set);
        sets_.clear();
        MachineTest::TearDown();
    }

    w32::devices::DeviceTree Tree() { return *w32::devices::DeviceTree::Current(); }

    // Writes a file of the machine, making its folders.
    void WriteMachineFile(std::u16string_view path, const std::string& bytes) {
        std::filesystem::path host = HostPath(path);
        std::filesystem::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << bytes;
    }
    bool MachineFileExists(std::u16string_view path) { return std::filesystem::exists(HostPath(path)); }

    // The printer package in kPackageFolder.
    void WritePrinterPackage(const std::string& marker = "") {
        WriteMachineFile(kPackageInf, PrinterInfText(marker));
        for (const char* file : {"Tamrend.dll", "Tamsheetui.dll", "Tamsheet.gpd", "Tamsheetenus.dll"})
            WriteMachineFile(std::u16string(kPackageFolder) + u"\\" + w32::FromUtf8(file), std::string("file ") + file);
    }

    // A Korvan T42 printer (or another traits) plugged into the root hub.
    std::u16string AttachPrinter(const w32::devices::UsbPrinterTraits& traits = {}) {
        std::u16string id;
        EXPECT_EQ(w32::pnp::AttachUsbPrinter(traits, &id), DWORD(ERROR_SUCCESS));
        return id;
    }

    HDEVINFO Set(const GUID* guid, const char16_t* enumerator, DWORD flags) {
        HDEVINFO set = SetupDiGetClassDevsW(guid, enumerator, nullptr, flags);
        if (set != INVALID_HANDLE_VALUE) sets_.push_back(set);
        return set;
    }

    // The instance identifiers of a set, in its order.
    static std::vector<std::u16string> Ids(HDEVINFO set) {
        std::vector<std::u16string> ids;
        SP_DEVINFO_DATA data = DevInfoData();
        for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &data); ++i) {
            WCHAR id[512];
            EXPECT_TRUE(SetupDiGetDeviceInstanceIdW(set, &data, id, 512, nullptr));
            ids.emplace_back(id);
        }
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
        return ids;
    }

    // The member of a set with that identifier; false when it has none.
    static bool Member(HDEVINFO set, std::u16string_view wanted, SP_DEVINFO_DATA& data) {
        data = DevInfoData();
        for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &data); ++i) {
            WCHAR id[512];
            if (SetupDiGetDeviceInstanceIdW(set, &data, id, 512, nullptr) && w32::NamesEqual(id, wanted)) return true;
        }
        return false;
    }

    // A value of an HKLM key; nullopt when the key or value is missing.
    static std::optional<std::u16string> ReadString(std::u16string_view key, const char16_t* name) {
        WCHAR value[1024];
        DWORD size = sizeof(value), type = 0;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, std::u16string(key).c_str(), name, RRF_RT_REG_SZ, &type, value, &size))
            return std::nullopt;
        return std::u16string(value);
    }
    static std::optional<DWORD> ReadDword(std::u16string_view key, const char16_t* name) {
        DWORD value = 0, size = sizeof(value);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, std::u16string(key).c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                         &size))
            return std::nullopt;
        return value;
    }
    static bool KeyExists(std::u16string_view path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, std::u16string(path).c_str(), 0, KEY_READ, &key)) return false;
        RegCloseKey(key);
        return true;
    }

    // The USBPRINT printer that the Korvan printer enumerates.
    std::u16string KorvanPrinterDevice() { return w32::pnp::PrinterOf(kKorvanUsb); }

private:
    std::vector<HDEVINFO> sets_;
};

}  // namespace tam::test
