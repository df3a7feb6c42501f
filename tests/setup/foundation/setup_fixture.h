// A machine on which Setup runs from its installed program folder with the
// package's setup description beside it, loaded as the uninstall main
// dialog loads it; the install source folder is set as the install wizard
// would set it.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "setup/foundation/setupconfig.h"
#include "support/machine_fixture.h"

namespace tam::test {

inline constexpr char16_t kProgramFolder[] = u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall";
inline constexpr char16_t kInstallSource[] = u"C:\\KorvanSetup";
// The class keys of printers and of imaging devices, where each device
// bound to a driver has its numbered key.
inline constexpr char16_t kPrinterClass[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E979-E325-11CE-BFC1-08002BE10318}";
inline constexpr char16_t kImageClass[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Class\\{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}";

// A setup description of a table of cases, named by what it holds.
struct DescriptionCase {
    const char* name;
    const char* xml;
};
inline void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }

// What a test's exit hook throws to see the code the program ends with.
struct ProgramEnded {
    UINT code;
};

class SetupTest : public MachineTest {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = MachineTest::MakeSettings();
        settings.programPath = std::u16string(kProgramFolder) + u"\\Setup.exe";
        settings.programManifestsVersion = true;
        return settings;
    }

    void SetUp() override {
        MachineTest::SetUp();
        std::filesystem::path description = HostPath(std::u16string(kProgramFolder) + u"\\SetupCFG.xml");
        std::filesystem::create_directories(description.parent_path());
        std::filesystem::copy_file(SETUP_DESCRIPTION_FIXTURE, description);
        LoadSetupConfig();
        LoadHeadingText();
        LoadMultiFuncType();
        lstrcpyW(InstallSourceFolder, kInstallSource);
    }

    void TearDown() override {
        SetupDocument.reset();
        HeadingText[0] = MultiFuncType[0] = InstallSourceFolder[0] = 0;
        MachineTest::TearDown();
    }

    // Replaces the loaded description by this text (for descriptions that
    // lack or spoil something).
    static void UseDescription(const char* xml) {
        ASSERT_TRUE(SetupDocument.load_string(xml)) << xml;
    }

    // Files and folders of the machine, by their Windows paths.
    void WriteFile(std::u16string_view windowsPath, const std::string& content = "data") const {
        std::filesystem::path host = HostPath(windowsPath);
        std::filesystem::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << content;
    }
    void MakeFolder(std::u16string_view windowsPath) const { std::filesystem::create_directories(HostPath(windowsPath)); }
    bool Exists(std::u16string_view windowsPath) const {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(HostPath(windowsPath), ec));
    }
    std::string ReadFile(std::u16string_view windowsPath) const {
        std::ifstream in(HostPath(windowsPath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Registry keys and REG_SZ values, by path below a root.
    static void SetString(HKEY root, const std::u16string& path, const std::u16string& name,
                          const std::u16string& value, DWORD type = REG_SZ) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                                 DWORD((value.size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void MakeKey(HKEY root, const std::u16string& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static bool KeyExists(HKEY root, const std::u16string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // The REG_SZ values of a key, by name; values of other types show their type.
    static std::map<std::u16string, std::u16string> Values(HKEY root, const std::u16string& path) {
        std::map<std::u16string, std::u16string> values;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
        for (DWORD index = 0;; ++index) {
            WCHAR name[256];
            BYTE data[4096];
            DWORD nameLength = 256, size = sizeof(data) - 2, type = 0;
            if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
            data[size] = data[size + 1] = 0;
            values[name] = type == REG_SZ ? std::u16string(reinterpret_cast<const char16_t*>(data))
                                          : u"type " + std::u16string(1, char16_t(u'0' + type));
        }
        RegCloseKey(key);
        return values;
    }
    static std::vector<std::u16string> Subkeys(HKEY root, const std::u16string& path) {
        std::vector<std::u16string> names;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
        WCHAR name[256];
        for (DWORD index = 0;; ++index) {
            DWORD length = 256;
            if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.emplace_back(name);
        }
        RegCloseKey(key);
        return names;
    }

    // Another user of the machine, as ProfileList lists it.
    void AddProfile(const std::u16string& sid, const std::u16string& imagePath) {
        SetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\" + sid,
                  u"ProfileImagePath", imagePath, REG_EXPAND_SZ);
    }
};

}  // namespace tam::test
