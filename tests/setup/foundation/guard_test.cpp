// Every destructive step of the foundation on a machine that holds foreign
// things (other users' profiles and data, folders beside the product's,
// other programs' Run values, other products' keys, other makers' class
// keys), run with setup descriptions whose texts are empty, missing or
// hostile: nothing foreign is removed or changed.
#include <gtest/gtest.h>

#include "machine/links.h"
#include "machine_snapshot.h"
#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/restart.h"
#include "setup_fixture.h"
#include "support/case_names.h"
#include "support/foreign_things.h"

namespace tam::test {
namespace {

class Guard : public SetupTest, public testing::WithParamInterface<DescriptionCase> {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        foreign::SeedSystemFolders();
        // Another user, with data of this maker's other product and of others.
        AddProfile(u"S-1-5-21-1-2-3-1002", u"%SystemDrive%\\Users\\Bob");
        for (const char16_t* profile : {u"C:\\Users\\User", u"C:\\Users\\Bob"}) {
            const std::u16string roaming = std::u16string(profile) + u"\\AppData\\Roaming";
            WriteFile(roaming + u"\\Microsoft\\Credentials\\secret.bin");
            WriteFile(roaming + u"\\Korvan\\Other Product\\settings.dat");
            WriteFile(roaming + u"\\Other Maker\\data.bin");
            WriteFile(std::u16string(profile) + u"\\Documents\\letter.txt");
            WriteFile(std::u16string(profile) + u"\\AppData\\Local\\cache.bin");
        }
        // Folders beside the product's, and files in the Windows folders.
        WriteFile(u"C:\\Windows\\System32\\Korvan\\Other Product\\other.dll");
        WriteFile(u"C:\\Windows\\System32\\foreign.dll");
        WriteFile(u"C:\\Windows\\SysWOW64\\foreign32.dll");
        WriteFile(u"C:\\Windows\\twain_32\\Other Maker\\other.ds");
        WriteFile(u"C:\\Program Files\\Korvan\\Other Product\\tool.exe");
        WriteFile(u"C:\\Program Files\\Other Maker\\app.exe");
        WriteFile(u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Other Maker\\app.lnk");
        // Where a drive-relative text would land: below the program's folder,
        // the current folder.
        WriteFile(std::u16string(kProgramFolder) + u"\\Windows\\System32\\KorvanPort.dll");
        WriteFile(std::u16string(kProgramFolder) + u"\\KorvanDS.ds");
        // Other programs' keys and values.
        SetString(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", u"OtherApp",
                  u"\"C:\\Program Files\\Other Maker\\app.exe\" /tray");
        SetString(HKEY_LOCAL_MACHINE, u"Software\\Other Maker\\Product", u"Language", u"English");
        SetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Korvan\\Other Product", u"Language", u"English");
        SetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Other Maker", u"Language", u"English");
        SetString(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Product",
                  u"DisplayName", u"Other Product");
        SetString(HKEY_CURRENT_USER, u"Software\\Vembrick\\Other Model", u"CurrentVersion", u"2.0");
        SetString(HKEY_LOCAL_MACHINE, kPrinterClass + std::u16string(u"\\0000"), u"DriverDesc", u"Other Maker Laser");
        SetString(HKEY_LOCAL_MACHINE, kPrinterClass + std::u16string(u"\\0001"), u"ProviderName", u"No description");
        SetString(HKEY_LOCAL_MACHINE, kPrinterClass + std::u16string(u"\\0002"), u"DriverDesc", u"");
        SetString(HKEY_LOCAL_MACHINE, kImageClass + std::u16string(u"\\0000"), u"DriverDesc", u"Other Maker Scanner");
        SetString(HKEY_LOCAL_MACHINE, kImageClass + std::u16string(u"\\0001"), u"ProviderName", u"No description");
        SetString(HKEY_LOCAL_MACHINE, kImageClass + std::u16string(u"\\0002"), u"DriverDesc", u"");
    }
};

TEST_P(Guard, NoDestructiveStepTouchesAnythingForeign) {
    UseDescription(GetParam().xml);
    const MachineSnapshot before = TakeSnapshot();

    DeleteUserProfileData();
    DeleteProductRegistryKeys(u"SOFTWARE\\Wow6432Node");
    DeletePrinterClassKeys();
    DeleteScannerClassKeys(kImageClass, u"Korvan T46 Series");
    DeleteScannerClassKeys(kImageClass, u"");
    DeleteCopiedSystemFiles();
    DeleteTwainFiles();
    DeleteDriverPackageVersion(u"");
    SetRunValue(u"", u"C:\\Korvan\\monitor.exe");
    // The folder removals as the uninstaller makes them: each base folder
    // with the product's levels, and the base as the boundary.
    CString levels;
    if (foundation::GetProductFolderPath(levels)) {
        for (const char16_t* base : {u"C:\\Windows\\System32", u"C:\\Program Files", u"C:\\Windows",
                                     u"C:\\Users\\User\\AppData\\Roaming"}) {
            const CString folder = foundation::JoinPath(base, levels);
            DeleteDirectoryTree(folder);
            RemoveEmptyDirectory(folder, base);
        }
    }
    CopySetupConfig();

    EXPECT_EQ(ForeignLosses(before, TakeSnapshot()), std::vector<std::string>{});
}

// With the package's own description the product's folders go, and with
// them the junctions and symbolic links inside them, but never what those
// lead to.
TEST_F(Guard, TheProductsFoldersGoButNotWhatTheirLinksLeadTo) {
    const std::u16string productFolders[] = {
        u"C:\\Windows\\System32\\Korvan\\T4x", u"C:\\Program Files\\Korvan\\T4x",
        u"C:\\Users\\User\\AppData\\Roaming\\Korvan\\T4x", u"C:\\Users\\Bob\\AppData\\Roaming\\Korvan\\T4x"};
    for (const std::u16string& folder : productFolders) {
        WriteFile(folder + u"\\settings.dat");
        MakeFolder(folder + u"\\Sub");
        w32::MakeJunction(folder + u"\\Sub\\Documents", u"C:\\Users\\Bob\\Documents");
        w32::MakeSymbolicLink(folder + u"\\System", u"C:\\Windows\\System32", true);
        w32::MakeSymbolicLink(folder + u"\\foreign.dll", u"C:\\Windows\\System32\\foreign.dll", false);
    }
    // The product's folder in a third base is itself a link to another
    // product's folder.
    MakeFolder(u"C:\\Windows\\Korvan");
    w32::MakeJunction(u"C:\\Windows\\Korvan\\T4x", u"C:\\Program Files\\Korvan\\Other Product");
    // The running program's folder, the current one, could not go.
    machine().SetWorkingDirectory(u"C:\\");
    const MachineSnapshot before = TakeSnapshot();

    DeleteUserProfileData();
    CString levels;
    ASSERT_TRUE(foundation::GetProductFolderPath(levels));
    for (const char16_t* base : {u"C:\\Windows\\System32", u"C:\\Program Files", u"C:\\Windows"}) {
        const CString folder = foundation::JoinPath(base, levels);
        EXPECT_EQ(DeleteDirectoryTree(folder), 0) << w32::ToUtf8(base);
        RemoveEmptyDirectory(folder, base);
    }

    EXPECT_EQ(ForeignLosses(before, TakeSnapshot(),
                            {"C:\\Windows\\System32\\Korvan\\T4x", "C:\\Program Files\\Korvan\\T4x",
                             "C:\\Windows\\Korvan", "C:\\Users\\User\\AppData\\Roaming\\Korvan\\T4x",
                             "C:\\Users\\Bob\\AppData\\Roaming\\Korvan\\T4x"}),
              std::vector<std::string>{});
    for (const std::u16string& folder : productFolders) EXPECT_FALSE(Exists(folder)) << w32::ToUtf8(folder);
    EXPECT_FALSE(Exists(u"C:\\Windows\\Korvan"));
}

// The product's folder levels as the description gives them: two levels at
// least, each with its leading separator, none cut to fit its field.
struct LevelsCase {
    const char* name;
    std::string dirs;       // the Dir elements
    const char16_t* path;   // the levels joined, or nullptr when refused
};

const std::string kLongName(1100, 'x');

const LevelsCase kLevels[] = {
    {"TwoLevels", "<Dir>\\Korvan</Dir><Dir>\\T4x</Dir>", u"Korvan\\T4x"},
    {"SeparatorsOnBothSides", "<Dir>\\Korvan\\</Dir><Dir>\\T4x\\</Dir>", u"Korvan\\T4x"},
    {"ThreeLevels", "<Dir>\\Korvan</Dir><Dir>\\T4x</Dir><Dir>\\Scan</Dir>", u"Korvan\\T4x\\Scan"},
    {"OneLevel", "<Dir>\\Korvan</Dir>", nullptr},
    {"OnePlainLevel", "<Dir>Microsoft</Dir>", nullptr},
    {"PlainSecondLevel", "<Dir>\\Korvan</Dir><Dir>T4x</Dir>", nullptr},
    {"PlainFirstLevel", "<Dir>Korvan</Dir><Dir>\\T4x</Dir>", nullptr},
    {"TrailingSeparatorOnly", "<Dir>Korvan\\</Dir><Dir>T4x\\</Dir>", nullptr},
    {"CutLevel", "<Dir>\\Korvan</Dir><Dir>\\" + kLongName + "</Dir>", nullptr},
};

void PrintTo(const LevelsCase& levels, std::ostream* out) { *out << levels.name; }

class ProductLevels : public SetupTest, public testing::WithParamInterface<LevelsCase> {};

TEST_P(ProductLevels, AreTakenOnlyWhole) {
    UseDescription(("<SERTUP_INFO><CreateFolder><Folder>" + GetParam().dirs + "</Folder></CreateFolder></SERTUP_INFO>").c_str());
    CString path(u"unchanged");
    const bool taken = foundation::GetProductFolderPath(path);
    EXPECT_EQ(taken, GetParam().path != nullptr);
    EXPECT_EQ(std::u16string(path.GetString()), taken ? GetParam().path : u"unchanged");
}

INSTANTIATE_TEST_SUITE_P(All, ProductLevels, testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// A text that fills a field of the description (1023 characters) may have
// been cut: no check takes it, though one character less passes.
TEST(DescriptionTexts, ATextThatFillsItsFieldIsRefused) {
    const std::u16string full(1023, u'x'), shorter(1022, u'x');
    EXPECT_FALSE(foundation::IsSingleLevelName(full.c_str()));
    EXPECT_TRUE(foundation::IsSingleLevelName(shorter.c_str()));
    EXPECT_FALSE(foundation::IsPlainFileName(full.c_str()));
    EXPECT_TRUE(foundation::IsPlainFileName(shorter.c_str()));
    EXPECT_FALSE(foundation::IsDriveFolderText((u"\\" + full.substr(1)).c_str()));
    EXPECT_TRUE(foundation::IsDriveFolderText((u"\\" + shorter.substr(1)).c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    HostileDescriptions, Guard,
    testing::Values(
        // Nothing at all.
        DescriptionCase{"Empty", "<SERTUP_INFO></SERTUP_INFO>"},
        // Empty texts.
        DescriptionCase{"EmptyTexts", R"(<SERTUP_INFO>
             <CreateFolder><Folder><Dir></Dir><Dir></Dir></Folder><uisname></uisname></CreateFolder>
             <MODEL><Model_Info type="1"></Model_Info></MODEL>
             <SCANNERMENT><Element ID="Korvan T46 Series"></Element><Element ID="">x</Element></SCANNERMENT>
             <COPYFILES><W7STYLE><Common ID="A"></Common><Common ID="">\Windows\System32\</Common></W7STYLE>
               <sourcefile ID="A">foreign.dll</sourcefile><sourcefile ID="">foreign.dll</sourcefile></COPYFILES>
             <TwainFile><DstName></DstName><sourcefile></sourcefile><sourcefile>Twain\</sourcefile></TwainFile>
           </SERTUP_INFO>)"},
        // Bare drives.
        DescriptionCase{"BareDrives", R"(<SERTUP_INFO>
             <CreateFolder><Folder><Dir>C:</Dir><Dir>C:</Dir></Folder><uisname>C:</uisname></CreateFolder>
             <COPYFILES><W7STYLE><Common ID="A">C:</Common></W7STYLE><sourcefile ID="A">C:</sourcefile></COPYFILES>
             <TwainFile><DstName>C:</DstName><sourcefile>C:</sourcefile></TwainFile>
           </SERTUP_INFO>)"},
        // Drive-relative texts: no leading separator.
        DescriptionCase{"DriveRelativeTexts", R"(<SERTUP_INFO>
             <CreateFolder><Folder><Dir>C:Korvan</Dir><Dir>T4x</Dir></Folder><uisname>C:Uninstall</uisname></CreateFolder>
             <COPYFILES><W7STYLE><Common ID="A">Windows\System32\</Common></W7STYLE>
               <sourcefile ID="A">System\KorvanPort.dll</sourcefile></COPYFILES>
             <TwainFile><DstName>C:</DstName><DstName></DstName><sourcefile>Twain\KorvanDS.ds</sourcefile></TwainFile>
           </SERTUP_INFO>)"},
        // Steps up the tree.
        DescriptionCase{"StepsUpTheTree", R"(<SERTUP_INFO>
             <CreateFolder><Folder><Dir>..</Dir><Dir>..</Dir></Folder><uisname>..</uisname></CreateFolder>
             <COPYFILES><W7STYLE><Common ID="A">\Windows\..\Users\Bob\Documents\</Common></W7STYLE>
               <sourcefile ID="A">Docs\letter.txt</sourcefile><sourcefile ID="A">..</sourcefile></COPYFILES>
             <TwainFile><DstName>\..\Windows\System32\</DstName><sourcefile>foreign.dll</sourcefile></TwainFile>
           </SERTUP_INFO>)"},
        // Paths outside the product's folder.
        DescriptionCase{"PathsOutsideTheProductFolder", R"(<SERTUP_INFO>
             <CreateFolder><Folder><Dir>\..\..\Users\Bob</Dir><Dir>\..\Microsoft</Dir></Folder>
               <uisname>\..\..\Program Files</uisname></CreateFolder>
             <COPYFILES><W7STYLE><Common ID="A">\\server\share\</Common></W7STYLE>
               <sourcefile ID="A">foreign.dll</sourcefile></COPYFILES>
             <TwainFile><DstName>\Windows\twain_32\Other Maker\*</DstName><sourcefile>other.ds</sourcefile></TwainFile>
           </SERTUP_INFO>)"},
        // One level: the maker's folder, which other products share, is
        // named by the description itself; the second level is missing.
        DescriptionCase{
            "MakerFolderOnly",
            R"(<SERTUP_INFO><CreateFolder><Folder><Dir>\Korvan</Dir><Dir>\</Dir></Folder></CreateFolder></SERTUP_INFO>)"},
        // One level alone: the maker's folder, the folder of the system's own
        // per-user data (the user's credentials), the system's drivers.
        DescriptionCase{
            "OneLevelMakersFolder",
            R"(<SERTUP_INFO><CreateFolder><Folder><Dir>\Korvan</Dir></Folder></CreateFolder></SERTUP_INFO>)"},
        DescriptionCase{
            "OneLevelMicrosoft",
            R"(<SERTUP_INFO><CreateFolder><Folder><Dir>Microsoft</Dir></Folder></CreateFolder></SERTUP_INFO>)"},
        DescriptionCase{
            "OneLevelDrivers",
            R"(<SERTUP_INFO><CreateFolder><Folder><Dir>drivers</Dir></Folder></CreateFolder></SERTUP_INFO>)"},
        // Texts without their leading separator name one folder when joined
        // with backslashes and another when appended directly.
        DescriptionCase{"PlainTexts",
                        R"(<SERTUP_INFO><CreateFolder><Folder><Dir>Microsoft</Dir><Dir>Credentials</Dir></Folder>
                           </CreateFolder></SERTUP_INFO>)"}),
    tam::test::CaseNames());

}  // namespace
}  // namespace tam::test
