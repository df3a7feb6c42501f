// The shortcuts installation leaves, read back from the bytes of their .lnk
// files: the model's Start-menu folder with the help file, the uninstaller,
// the Wi-Fi tool, the push-scan settings and the scan application, and the
// scan application on the desktop.
#include <gtest/gtest.h>

#include <map>

#include "lnk_reader.h"
#include "machine_snapshot.h"
#include "setup/foundation/shortcuts.h"
#include "setup_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

// Start-menu folder for the default model's shortcuts. The tests list it with Read and check the
// file names and how many there are.
constexpr char16_t kModelFolder[] =
    u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Korvan\\Korvan T46 Series";
// Tools base handed to CreateProgramShortcuts. The expected Wi-Fi, push-scan and scan targets all
// lie under it, below the package's two product folder levels.
constexpr char16_t kTools[] = u"C:\\Program Files";

// One shortcut as the tests expect it. Check compares it field by field with the contents parsed
// from the .lnk bytes.
struct Expected {
    std::u16string target;
    std::u16string arguments;    // none when empty
    std::u16string description;  // none when empty
    // A SW_* value. The push-scan and scan shortcuts expect SW_SHOWNORMAL; the other three expect
    // SW_SHOW.
    uint32_t showCommand;
};

class Shortcuts : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // Only a Simplified_Chinese help file is placed in the install source. Runs asking for
        // English find none, and their help shortcut points at the driver folder instead (see
        // AModelWithoutWifiGetsNoWifiTool).
        WriteFile(std::u16string(kInstallSource) + u"\\Help\\Simplified_Chinese\\Korvan帮助.chm");
        // This is the x64 form of the Setup\%Systembit%\Setup.exe path that the descriptions below
        // give for the uninstaller.
        WriteFile(std::u16string(kInstallSource) + u"\\Setup\\x64\\Setup.exe");
    }
    // Every shortcut of a folder, by file name.
    std::map<std::u16string, LnkContents> Read(std::u16string_view folder) const {
        // Keyed by file name, so tests can both count the shortcuts and look one up by its name.
        std::map<std::u16string, LnkContents> links;
        // Only the folder's own entries are listed. The regular-file check skips subfolders, such
        // as the one AShortcutThatCannotBeSavedIsReported puts where a shortcut would go, so they
        // never count toward the size.
        for (const auto& entry : std::filesystem::directory_iterator(HostPath(folder))) {
            if (!entry.is_regular_file()) continue;
            auto link = ReadLnk(entry.path());
            // A file that does not parse fails the test but stays out of the map, so the callers'
            // size checks flag it as well.
            EXPECT_TRUE(link) << entry.path();
            if (link) links[w32::FromUtf8(entry.path().filename().string())] = *link;
        }
        return links;
    }
    // ASSERT_NE returns only from this helper when the name is missing. The calling test then
    // carries on with its other checks.
    static void Check(const std::map<std::u16string, LnkContents>& links, const std::u16string& name,
                      const Expected& expected) {
        auto found = links.find(name);
        ASSERT_NE(found, links.end()) << w32::ToUtf8(name);
        const LnkContents& link = found->second;
        EXPECT_EQ(link.target, expected.target) << w32::ToUtf8(name);
        // An empty expected string means the .lnk must not carry the field at all, not merely an
        // empty one. The description is handled the same way below.
        EXPECT_EQ(link.hasArguments, !expected.arguments.empty()) << w32::ToUtf8(name);
        EXPECT_EQ(link.arguments, expected.arguments) << w32::ToUtf8(name);
        EXPECT_EQ(link.hasDescription, !expected.description.empty()) << w32::ToUtf8(name);
        EXPECT_EQ(link.description, expected.description) << w32::ToUtf8(name);
        EXPECT_EQ(link.showCommand, expected.showCommand) << w32::ToUtf8(name);
    }
};

// The target is in the x64 spool driver folder, not in the install source where SetUp put the
// file.
const Expected kHelp{u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Korvan帮助.chm", u"",
                     u"帮助文件可以为您提供关于Korvan T42-T45-T46系列打印机的所有信息", SW_SHOW};
const Expected kUninstaller{u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\Setup.exe", u"",
                            u"卸载您的Korvan T42-T45-T46打印机驱动", SW_SHOW};
// The arguments start with a space and quote each item, with the language given to
// CreateProgramShortcuts as the value after -config. APackageWithoutPushScanStopsAfterTheWifiTool
// shows that an empty CallInfo leaves them out.
const Expected kWifi{u"C:\\Program Files\\Korvan\\T4x\\Wifi\\KorvanWifi_x64.exe",
                     u" \"-config\" \"Simplified_Chinese\"", u"", SW_SHOW};
const Expected kPushScan{u"C:\\Program Files\\Korvan\\T4x\\Scan\\KorvanPushScan.exe", u"", u"为您提供推扫设置",
                         SW_SHOWNORMAL};
// The description is two quote characters, the program's own IDS_LINK_SCAN_APP_DESCRIPTION text.
// So hasDescription must be true. The argument is the model name in quotes.
const Expected kScanApp{u"C:\\Program Files\\Korvan\\T4x\\Scan\\KorvanScan.exe", u"\"Korvan T46 Series\"", u"\"\"",
                        SW_SHOWNORMAL};

TEST_F(Shortcuts, AWifiModelGetsAllFive) {
    // 0 means every shortcut was made.
    EXPECT_EQ(CreateProgramShortcuts(u"Korvan T46 Series", kTools, u"Simplified_Chinese"), 0);
    const auto links = Read(kModelFolder);
    // Five shortcuts: help, uninstaller, Wi-Fi tool, push-scan settings and scan application.
    EXPECT_EQ(links.size(), 5u);
    Check(links, u"帮助文件.lnk", kHelp);
    Check(links, u"卸载.lnk", kUninstaller);
    Check(links, u"无线网络配置工具.lnk", kWifi);
    Check(links, u"Korvan推扫管理器.lnk", kPushScan);
    Check(links, u"Korvan扫描应用软件.lnk", kScanApp);
    EXPECT_TRUE(Exists(u"C:\\Program Files\\Korvan\\T4x"));  // the tools' folders are made
    // The made tools folder must not be left read-only.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Program Files\\Korvan\\T4x") & FILE_ATTRIBUTE_READONLY, 0u);

    // Again: the same shortcuts over the old ones.
    EXPECT_EQ(CreateProgramShortcuts(u"Korvan T46 Series", kTools, u"Simplified_Chinese"), 0);
    // A second run overwrites the shortcuts rather than adding new names. Check needs its own map,
    // so the folder is read again.
    EXPECT_EQ(Read(kModelFolder).size(), 5u);
    Check(Read(kModelFolder), u"卸载.lnk", kUninstaller);
}

TEST_F(Shortcuts, AModelWithoutWifiGetsNoWifiTool) {
    // This package has an empty wifiexe and lists three models with different type attributes. The
    // first two still succeed without the tool; the third answers 3.
    UseDescription(R"(<SERTUP_INFO>
        <CreateFolder><Folder><Dir>\Korvan</Dir><Dir>\T4x</Dir></Folder><uisname>Uninstall</uisname>
          <uisexe>Setup\%Systembit%\Setup.exe</uisexe><wifiexe></wifiexe><pushexe>Scan\KorvanPushScan.exe</pushexe>
          <appexe>Scan\KorvanScan.exe</appexe></CreateFolder>
        <MODEL><Model_Info type="1">Korvan T42 Series</Model_Info><Model_Info type="2">Korvan T45 Series</Model_Info>
          <Model_Info type="4">Korvan T46 Series</Model_Info></MODEL>
      </SERTUP_INFO>)");
    for (const char16_t* model : {u"Korvan T42 Series", u"Korvan T45 Series"}) {
        EXPECT_EQ(CreateProgramShortcuts(model, kTools, u"English"), 0) << w32::ToUtf8(model);
        // Each model gets its own folder, named after the model, under the product's Start-menu
        // folder.
        const auto links = Read(u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Korvan\\" +
                                std::u16string(model));
        // Four shortcuts: everything except the Wi-Fi tool, which must be absent.
        EXPECT_EQ(links.size(), 4u);
        EXPECT_EQ(links.count(u"无线网络配置工具.lnk"), 0u);
        // No help file for the language: the shortcut leads to the driver folder.
        Check(links, u"帮助文件.lnk",
              {u"C:\\Windows\\System32\\spool\\drivers\\x64", u"", kHelp.description, SW_SHOW});
    }
    // The Wi-Fi model cannot do without its tool.
    EXPECT_EQ(CreateProgramShortcuts(u"Korvan T46 Series", kTools, u"English"), 3);
    // Two shortcuts remain. Creation stops at the missing Wi-Fi tool, so only what was made before
    // that step is left.
    EXPECT_EQ(Read(kModelFolder).size(), 2u);
}

TEST_F(Shortcuts, APackageWithoutPushScanStopsAfterTheWifiTool) {
    UseDescription(R"(<SERTUP_INFO>
        <CreateFolder><Folder><Dir>\Korvan</Dir><Dir>\T4x</Dir></Folder><uisname>Uninstall</uisname>
          <uisexe>Setup\%Systembit%\Setup.exe</uisexe><wifiexe>Wifi\KorvanWifi_%Systembit%.exe</wifiexe>
          <pushexe></pushexe><appexe>Scan\KorvanScan.exe</appexe></CreateFolder>
        <CALLWIFI><CallInfo></CallInfo></CALLWIFI>
        <MODEL><Model_Info type="3">Korvan T46 Series</Model_Info></MODEL>
      </SERTUP_INFO>)");
    // An empty pushexe answers 3. The three shortcuts made up to and including the Wi-Fi tool
    // stay.
    EXPECT_EQ(CreateProgramShortcuts(u"Korvan T46 Series", kTools, u"English"), 3);
    const auto links = Read(kModelFolder);
    EXPECT_EQ(links.size(), 3u);
    Check(links, u"无线网络配置工具.lnk", {kWifi.target, u"", u"", SW_SHOW});  // no CallInfo: no arguments
    Check(links, u"卸载.lnk", kUninstaller);
}

TEST_F(Shortcuts, AShortcutThatCannotBeSavedIsReported) {
    // A directory at the uninstaller shortcut's path makes only that save fail.
    MakeFolder(std::u16string(kModelFolder) + u"\\卸载.lnk");  // a folder where the file would go
    // The failure is reported as 3. Unlike a missing tool, it does not stop the remaining
    // shortcuts.
    EXPECT_EQ(CreateProgramShortcuts(u"Korvan T46 Series", kTools, u"Simplified_Chinese"), 3);
    const auto links = Read(kModelFolder);
    EXPECT_EQ(links.size(), 4u);  // the others are still written
    EXPECT_EQ(links.count(u"卸载.lnk"), 0u);
}

TEST_F(Shortcuts, ALongStartMenuValueIsReadWhole) {
    // The Common Programs value is made 150 characters longer than usual. The shortcuts must land
    // under the whole value, not under a shortened one.
    const std::u16string programs =
        u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" + std::u16string(150, u'p');
    // The Start-menu location comes from this registry value, not from a fixed path.
    SetString(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
              u"Common Programs", programs);
    MakeFolder(programs);
    EXPECT_EQ(CreateProgramShortcuts(u"Korvan T46 Series", kTools, u"Simplified_Chinese"), 0);
    EXPECT_EQ(Read(programs + u"\\Korvan\\Korvan T46 Series").size(), 5u);
}

TEST_F(Shortcuts, WithoutTheShellFoldersKeyNothingIsWritten) {
    // With the key gone there is no Common Programs value to read.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
              ERROR_SUCCESS);
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_EQ(CreateProgramShortcuts(u"Korvan T46 Series", kTools, u"Simplified_Chinese"), 3);
    // An empty snapshot difference means nothing on disk or in the registry changed, even though 3
    // was returned.
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

// Model keys, tools folders and descriptions that would put shortcuts or
// folders outside the product's write nothing there.
struct HostileCase {
    // Used both as the gtest name of the case and in PrintTo.
    const char* name;
    const char16_t* modelKey;
    const char16_t* tools;
    const char* description;  // null: the package's
    size_t written;           // shortcuts in the model's folder
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Every case must answer 3. The two tools-base cases still write 2 shortcuts, matching the help
// and uninstaller shortcuts, whose expected targets lie outside the tools base. The level cases
// write none.
const HostileCase kHostile[] = {
    {"ModelKeyUpTheTree", u"..\\..\\Startup", kTools, nullptr, 0},
    {"EmptyModelKey", u"", kTools, nullptr, 0},
    {"DriveInModelKey", u"C:\\Users\\Public\\Desktop", kTools, nullptr, 0},
    {"EmptyToolsBase", u"Korvan T46 Series", u"", nullptr, 2},
    {"RelativeToolsBase", u"Korvan T46 Series", u"Tools", nullptr, 2},
    {"HostileLevels", u"Korvan T46 Series", kTools,
     "<SERTUP_INFO><CreateFolder><Folder><Dir>..</Dir><Dir>C:</Dir></Folder><uisname>Uninstall</uisname>"
     "</CreateFolder></SERTUP_INFO>",
     0},
    {"EmptyLevels", u"Korvan T46 Series", kTools,
     "<SERTUP_INFO><CreateFolder><Folder><Dir></Dir></Folder><uisname>Uninstall</uisname></CreateFolder></SERTUP_INFO>",
     0},
};

class HostileShortcuts : public Shortcuts, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileShortcuts, StayInTheModelsFolder) {
    const HostileCase& c = GetParam();
    // With no description given, the fixture's default package stays in use.
    if (c.description) UseDescription(c.description);
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_EQ(CreateProgramShortcuts(c.modelKey, c.tools, u"Simplified_Chinese"), 3);
    std::vector<std::string> added;
    // Changes under the product's Start-menu folder are allowed, for example folders made before
    // the failure. Any other change counts as a write outside it.
    for (const auto& change : SnapshotChanges(before, TakeSnapshot()))
        if (change.find("Start Menu\\Programs\\Korvan") == std::string::npos) added.push_back(change);
    EXPECT_EQ(added, std::vector<std::string>{});
    // When nothing is expected, the folder is not listed at all. It may not exist, and
    // std::filesystem::directory_iterator throws on a missing folder.
    EXPECT_EQ(c.written ? Read(kModelFolder).size() : 0u, c.written);
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileShortcuts, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shortcuts, TheScanApplicationGetsADesktopShortcut) {
    // The link name is the first argument, a space, then the model. The target is the folder
    // argument followed by the scan executable's name.
    EXPECT_TRUE(CreateShortcut(u"Korvan Scan", u"C:\\Program Files\\Korvan\\T4x\\Scan\\", u"Korvan T46 Series"));
    // The test machine user's desktop. Exactly one shortcut is expected there.
    const auto links = Read(u"C:\\Users\\User\\Desktop");
    ASSERT_EQ(links.size(), 1u);
    const LnkContents& link = links.at(u"Korvan Scan Korvan T46 Series.lnk");
    EXPECT_EQ(link.target, u"C:\\Program Files\\Korvan\\T4x\\Scan\\KorvanScan.exe");
    EXPECT_EQ(link.arguments, u"\"Korvan T46 Series\"");
    // The working directory is the folder argument exactly as given, trailing backslash included.
    EXPECT_EQ(link.workingDirectory, u"C:\\Program Files\\Korvan\\T4x\\Scan\\");
    // Unlike the Start-menu scan shortcut, which carries two quote characters, this one has no
    // description field.
    EXPECT_FALSE(link.hasDescription);
}

TEST_F(Shortcuts, ADesktopShortcutNameThatLeavesTheDesktopIsRefused) {
    const MachineSnapshot before = TakeSnapshot();
    // A name that climbs out of the desktop folder is refused.
    EXPECT_FALSE(CreateShortcut(u"..\\..\\Public\\Desktop\\Scan", u"C:\\Scan\\", u"Korvan T46 Series"));
    EXPECT_FALSE(CreateShortcut(u"Scan", u"C:\\Scan\\", u"..\\x"));
    EXPECT_FALSE(CreateShortcut(u"Scan", u"C:\\Scan\\", nullptr));
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tam::test
