// Deleting a folder with everything in it, and the paths the deletion
// refuses: drive roots, paths that are not absolute, and the system and
// profile folders of the machine.
#include <gtest/gtest.h>

#include "machine/links.h"
#include "machine_snapshot.h"
#include "setup/foundation/restart.h"
#include "setup_fixture.h"
#include "support/case_names.h"
#include "support/foreign_things.h"

namespace tam::test {
namespace {

constexpr char16_t kFolder[] = u"C:\\Program Files\\Korvan\\T4x";

TEST_F(SetupTest, AFolderGoesWithEverythingInItReadOnlyFilesToo) {
    WriteFile(std::u16string(kFolder) + u"\\a.txt");
    WriteFile(std::u16string(kFolder) + u"\\Scan\\b.dll");
    WriteFile(std::u16string(kFolder) + u"\\Scan\\Deep\\Deeper\\c.dat");
    WriteFile(std::u16string(kFolder) + u"\\locked.ini");
    ASSERT_TRUE(SetFileAttributesW((std::u16string(kFolder) + u"\\locked.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW((std::u16string(kFolder) + u"\\Scan\\Deep").c_str(),
                                   FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    WriteFile(u"C:\\Program Files\\Korvan\\T4x Other\\keep.txt");  // a neighbour whose name begins alike
    EXPECT_EQ(DeleteDirectoryTree(kFolder), 0);
    EXPECT_FALSE(Exists(kFolder));
    EXPECT_TRUE(Exists(u"C:\\Program Files\\Korvan\\T4x Other\\keep.txt"));
    EXPECT_TRUE(Exists(u"C:\\Program Files\\Korvan"));
}

TEST_F(SetupTest, AnEmptyFolderIsRemovedAndAMissingOneAnswers2) {
    MakeFolder(kFolder);
    EXPECT_EQ(DeleteDirectoryTree(kFolder), 0);
    EXPECT_FALSE(Exists(kFolder));
    EXPECT_EQ(DeleteDirectoryTree(kFolder), 2);
}

TEST_F(SetupTest, APathThatNamesAFileDeletesTheFile) {
    WriteFile(u"C:\\Program Files\\Korvan\\T4x.dat");
    EXPECT_EQ(DeleteDirectoryTree(u"C:\\Program Files\\Korvan\\T4x.dat"), 0);
    EXPECT_FALSE(Exists(u"C:\\Program Files\\Korvan\\T4x.dat"));
}

TEST_F(SetupTest, AFileInUseStaysAndTheAnswerIsStill0) {
    WriteFile(std::u16string(kFolder) + u"\\busy.dll");
    WriteFile(std::u16string(kFolder) + u"\\free.dll");
    HANDLE busy = CreateFileW((std::u16string(kFolder) + u"\\busy.dll").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DeleteDirectoryTree(kFolder), 0);
    CloseHandle(busy);
    EXPECT_TRUE(Exists(std::u16string(kFolder) + u"\\busy.dll"));
    EXPECT_FALSE(Exists(std::u16string(kFolder) + u"\\free.dll"));
}

TEST_F(SetupTest, LinksInsideGoAsLinks) {
    WriteFile(u"C:\\Users\\Public\\Documents\\shared.txt");
    WriteFile(std::u16string(kFolder) + u"\\a.txt");
    MakeFolder(std::u16string(kFolder) + u"\\Sub");
    w32::MakeJunction(std::u16string(kFolder) + u"\\Sub\\Shared", u"C:\\Users\\Public\\Documents");
    w32::MakeSymbolicLink(std::u16string(kFolder) + u"\\Windows", u"C:\\Windows", true);
    w32::MakeSymbolicLink(std::u16string(kFolder) + u"\\shared.txt", u"C:\\Users\\Public\\Documents\\shared.txt",
                          false);
    ASSERT_NE(GetFileAttributesW((std::u16string(kFolder) + u"\\Sub\\Shared").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT,
              0u);
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_EQ(DeleteDirectoryTree(kFolder), 0);
    EXPECT_FALSE(Exists(kFolder));
    EXPECT_EQ(ForeignLosses(before, TakeSnapshot(), {"C:\\Program Files\\Korvan\\T4x"}),
              std::vector<std::string>{});
}

TEST_F(SetupTest, AFolderThatIsALinkGoesAloneAndLeavesItsTarget) {
    WriteFile(u"C:\\Users\\Public\\Documents\\shared.txt");
    MakeFolder(u"C:\\Program Files\\Korvan");
    w32::MakeJunction(kFolder, u"C:\\Users\\Public\\Documents");
    EXPECT_EQ(DeleteDirectoryTree(kFolder), 0);
    EXPECT_FALSE(Exists(kFolder));
    EXPECT_EQ(ReadFile(u"C:\\Users\\Public\\Documents\\shared.txt"), "data");
}

// Paths no deletion may take, each on a machine with a second user and the
// folders Windows and other vendors share.
class RefusedTree : public SetupTest, public testing::WithParamInterface<const char16_t*> {};

TEST_P(RefusedTree, DeletesNothing) {
    AddProfile(u"S-1-5-21-1-2-3-1002", u"%SystemDrive%\\Users\\Bob");
    WriteFile(u"C:\\Users\\Bob\\AppData\\Roaming\\Microsoft\\keep.dat");
    WriteFile(u"C:\\Users\\Bob\\Documents\\letter.txt");
    WriteFile(u"C:\\Program Files\\Other\\other.exe");
    WriteFile(u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\Empty1\\x.txt");
    WriteFile(u"C:\\Users\\Carol\\Documents\\letter.txt");
    foreign::SeedSystemFolders();
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_EQ(DeleteDirectoryTree(GetParam()), 3);
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedTree,
    testing::Values(u"", u"C:", u"C:\\", u"c:/", u"C:Empty1", u"Empty1", u"\\Program Files",
                    u"\\\\server\\share\\folder", u"C:\\Program Files\\Other\\..", u"C:\\Program Files\\.",
                    u"C:\\Windows", u"C:\\Windows\\System32", u"C:\\WINDOWS\\system32\\", u"C:\\Windows\\SysWOW64",
                    u"C:\\Windows\\System32\\spool\\drivers\\x64\\3", u"C:\\Program Files", u"C:\\Program Files.",
                    u"C:\\ProgramData", u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
                    u"C:\\ProgramData\\Microsoft", u"C:\\Users", u"C:\\Users\\Bob", u"C:\\Users\\Bob\\AppData",
                    u"C:\\Users\\Bob\\AppData\\Roaming", u"C:\\Users\\User\\AppData\\Roaming",
                    u"C:\\Users\\User\\Desktop", u"C:\\Users\\Bob\\Documents", u"C:\\Users\\Public\\Desktop",
                    // The system folder followed by hostile folder levels.
                    u"C:\\Windows\\System32C:C:", u"C:\\Windows\\System32C:Korvan", u"C:\\Windows\\System32....",
                    u"C:\\Windows\\System32\\..\\..", u"C:\\Windows\\System32\\\\",
                    // The folders Windows and every vendor share, and everything in them.
                    u"C:\\Windows\\System32\\drivers", u"C:\\Windows\\System32\\drivers\\etc",
                    u"C:\\Windows\\System32\\DriverStore",
                    u"C:\\Windows\\System32\\DriverStore\\FileRepository\\prnms001.inf", u"C:\\Windows\\INF",
                    u"C:\\Windows\\twain_32", u"C:\\Windows\\twain_32\\Other Maker", u"C:\\Windows\\twain_64",
                    u"C:\\Windows\\twain_64\\Other Maker", u"C:\\Windows\\System32\\spool\\prtprocs",
                    u"C:\\Windows\\System32\\spool\\prtprocs\\x64", u"C:\\Program Files\\Common Files",
                    u"C:\\Program Files\\Common Files\\Other Maker",
                    u"C:\\Program Files (x86)\\Common Files\\Other Maker", u"C:\\Users\\Default",
                    u"C:\\Users\\Default\\AppData\\Roaming\\Other Maker", u"C:\\Users\\Public\\Documents",
                    // A profile root that ProfileList does not list.
                    u"C:\\Users\\Carol"),
    tam::test::CaseNames());

TEST_F(SetupTest, RunValuesAreWrittenBesideOtherPrograms) {
    const std::u16string run = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    SetString(HKEY_LOCAL_MACHINE, run, u"OtherApp", u"\"C:\\Other\\other.exe\" /tray");
    EXPECT_EQ(SetRunValue(u"KorvanPushMonitor", u"\"C:\\Korvan\\monitor.exe\""), 0);
    EXPECT_EQ(SetRunValue(u"KorvanStatus", u""), 0);  // an empty command is an empty value
    EXPECT_EQ(SetRunValue(u"KorvanStatus", u"status.exe"), 0);  // replaced
    EXPECT_EQ(SetRunValue(u"KorvanLong", std::u16string(1500, u'x').c_str()), 0);
    const auto values = Values(HKEY_LOCAL_MACHINE, run);
    EXPECT_EQ(values.size(), 4u);
    EXPECT_EQ(values.at(u"OtherApp"), u"\"C:\\Other\\other.exe\" /tray");
    EXPECT_EQ(values.at(u"KorvanPushMonitor"), u"\"C:\\Korvan\\monitor.exe\"");
    EXPECT_EQ(values.at(u"KorvanStatus"), u"status.exe");
    EXPECT_EQ(values.at(u"KorvanLong"), std::u16string(1023, u'x'));

    EXPECT_EQ(SetRunValue(u"KorvanEmpty", u""), 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, run.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 64;
    BYTE data[64];
    EXPECT_EQ(RegQueryValueExW(key, u"KorvanEmpty", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, 2u);
    RegCloseKey(key);
}

TEST_F(SetupTest, ARunValueWithoutANameIsRefused) {
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_EQ(SetRunValue(u"", u"C:\\Korvan\\monitor.exe"), 3);
    EXPECT_EQ(SetRunValue(nullptr, u"C:\\Korvan\\monitor.exe"), 3);
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tam::test
