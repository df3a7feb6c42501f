// A machine on which Setup runs from its installed program folder with the
// package's setup description beside it, loaded as the uninstall main
// dialog loads it; the install source folder is set as the install wizard
// would set it.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "setup/foundation/setupconfig.h"
#include "support/machine_fixture.h"

namespace tam::test {

inline constexpr char16_t kProgramFolder[] = u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall";
inline constexpr char16_t kInstallSource[] = u"C:\\KorvanSetup";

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
};

}  // namespace tam::test
