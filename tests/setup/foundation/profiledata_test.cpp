// The product's data folder in every user profile: it goes in each profile,
// with its empty parents up to the application-data folder; the service
// profiles, the profiles' other data and the neighbours of the product's
// folder stay.
#include <gtest/gtest.h>

#include "machine_snapshot.h"
#include "setup/foundation/registryops.h"
#include "setup_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

class ProfileData : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // Bob has only this product of the maker; the machine's own user has
        // another one too. The service profiles hold the product's folder as
        // well, and stay.
        AddProfile(u"S-1-5-21-1-2-3-1002", u"%SystemDrive%\\Users\\Bob");
        AddProfile(u"S-1-5-18", u"%systemroot%\\system32\\config\\systemprofile");
        AddProfile(u"S-1-5-19", u"C:\\Windows\\ServiceProfiles\\LocalService");
        AddProfile(u"S-1-5-20", u"C:\\Windows\\ServiceProfiles\\NetworkService");
        AddProfile(u"S-1-5-21-1-2-3-1003", u"");  // a broken entry
        for (const char16_t* profile : {u"C:\\Users\\User", u"C:\\Users\\Bob",
                                        u"C:\\Windows\\System32\\config\\systemprofile",
                                        u"C:\\Windows\\ServiceProfiles\\LocalService",
                                        u"C:\\Windows\\ServiceProfiles\\NetworkService"}) {
            const std::u16string roaming = std::u16string(profile) + u"\\AppData\\Roaming";
            WriteFile(roaming + u"\\Korvan\\T4x\\Tamsheetsettings.dat");
            WriteFile(roaming + u"\\Korvan\\T4x\\Fonts\\Tamsheetfont.dat");
            WriteFile(roaming + u"\\Microsoft\\Credentials\\secret.bin");
            WriteFile(roaming + u"\\Korvan T4x Backup\\copy.dat");
        }
        WriteFile(u"C:\\Users\\User\\AppData\\Roaming\\Korvan\\Tamkit\\Tamkitfont.dat");
    }
};

TEST_F(ProfileData, TheProductsFolderGoesFromEveryUserProfile) {
    const MachineSnapshot before = TakeSnapshot();
    DeleteUserProfileData();
    EXPECT_EQ(ForeignLosses(before, TakeSnapshot(),
                            {"C:\\Users\\User\\AppData\\Roaming\\Korvan\\T4x",
                             "C:\\Users\\Bob\\AppData\\Roaming\\Korvan"}),
              std::vector<std::string>{});
    EXPECT_FALSE(Exists(u"C:\\Users\\User\\AppData\\Roaming\\Korvan\\T4x"));
    EXPECT_TRUE(Exists(u"C:\\Users\\User\\AppData\\Roaming\\Korvan\\Tamkit\\Tamkitfont.dat"));
    EXPECT_FALSE(Exists(u"C:\\Users\\Bob\\AppData\\Roaming\\Korvan"));  // left empty: removed
    EXPECT_TRUE(Exists(u"C:\\Users\\Bob\\AppData\\Roaming\\Microsoft\\Credentials\\secret.bin"));
    EXPECT_TRUE(Exists(u"C:\\Windows\\ServiceProfiles\\LocalService\\AppData\\Roaming\\Korvan\\T4x"));
}

// A ProfileList entry whose ProfileImagePath is no folder directly in the
// profiles folder names no profile: what lies below it in the product's
// place stays, and so does the profiles folder's namesake of its name.
struct ImagePathCase {
    const char* name;
    const char16_t* imagePath;
    const char16_t* folder;  // the folder the image path names
};

const ImagePathCase kImagePaths[] = {
    {"DriveRoot", u"C:\\", u"C:\\"},
    {"SystemRoot", u"%SystemRoot%", u"C:\\Windows"},
    {"ProfilesFolder", u"%SystemDrive%\\Users", u"C:\\Users"},
    {"ProgramFiles", u"C:\\Program Files", u"C:\\Program Files"},
    {"InsideAProfile", u"C:\\Users\\Bob\\Documents", u"C:\\Users\\Bob\\Documents"},
    {"OutsideTheProfilesFolder", u"C:\\Profiles\\Carol", u"C:\\Profiles\\Carol"},
};

void PrintTo(const ImagePathCase& path, std::ostream* out) { *out << path.name; }

class ProfileImagePaths : public ProfileData, public testing::WithParamInterface<ImagePathCase> {};

TEST_P(ProfileImagePaths, NameNoProfile) {
    AddProfile(u"S-1-5-21-1-2-3-1004", GetParam().imagePath);
    const std::u16string data = u"\\AppData\\Roaming\\Korvan\\T4x\\keep.dat";
    WriteFile(GetParam().folder + data);
    const std::u16string name = GetParam().folder;
    WriteFile(u"C:\\Users\\" + name.substr(name.rfind(u'\\') + 1) + data);
    const MachineSnapshot before = TakeSnapshot();
    DeleteUserProfileData();
    EXPECT_EQ(ForeignLosses(before, TakeSnapshot(),
                            {"C:\\Users\\User\\AppData\\Roaming\\Korvan\\T4x",
                             "C:\\Users\\Bob\\AppData\\Roaming\\Korvan"}),
              std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(All, ProfileImagePaths, testing::ValuesIn(kImagePaths),
                         [](const auto& info) { return std::string(info.param.name); });

// Folder levels that would name a whole application-data folder, or one
// outside the product's, delete nothing in any profile.
class ProfileDataLevels : public ProfileData, public testing::WithParamInterface<DescriptionCase> {};

TEST_P(ProfileDataLevels, DeleteNothing) {
    UseDescription(GetParam().xml);
    const MachineSnapshot before = TakeSnapshot();
    DeleteUserProfileData();
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, ProfileDataLevels,
    testing::Values(
        DescriptionCase{"Empty", "<SERTUP_INFO></SERTUP_INFO>"},
        DescriptionCase{"OneEmptyLevel",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir></Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{
            "TwoEmptyLevels",
            "<SERTUP_INFO><CreateFolder><Folder><Dir></Dir><Dir></Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{
            "TwoRootLevels",
            "<SERTUP_INFO><CreateFolder><Folder><Dir>\\</Dir><Dir>\\</Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{
            "TwoBareDrives",
            "<SERTUP_INFO><CreateFolder><Folder><Dir>C:</Dir><Dir>C:</Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"DriveRelativeLevel",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>C:Korvan</Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{
            "TwoLevelsUpTheTree",
            "<SERTUP_INFO><CreateFolder><Folder><Dir>..</Dir><Dir>..</Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{
            "RootThenUpTheTree",
            "<SERTUP_INFO><CreateFolder><Folder><Dir>\\..\\Microsoft</Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"MakerThenTwoUpTheTree",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>\\Korvan</Dir><Dir>\\..\\..</Dir></Folder></"
                        "CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"MakerThenProductThenUpTheTree",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>\\Korvan</Dir><Dir>T4x\\..\\..\\Microsoft</Dir></"
                        "Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"MakerThenAWildcard",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>\\Korvan</Dir><Dir>*</Dir></Folder></CreateFolder></"
                        "SERTUP_INFO>"}),
    tam::test::CaseNames());

}  // namespace
}  // namespace tam::test
