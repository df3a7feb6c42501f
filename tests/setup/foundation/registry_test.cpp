// The registry entries installation writes and uninstallation removes: the
// product key and its 32-bit twin, the uninstall entry, the driver package
// version, the printer and scanner class keys, the product key below
// Wow6432Node, and registry trees.
#include <gtest/gtest.h>

#include "machine_snapshot.h"
#include "setup/foundation/registryops.h"
#include "setup_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

using ValueMap = std::map<std::u16string, std::u16string>;
using Names = std::vector<std::u16string>;

// Product key under HKLM, named after the model passed to the writer.
constexpr char16_t kProduct[] = u"Software\\Korvan T45 Series";
// Its twin below Wow6432Node, which only a 64-bit machine gets.
constexpr char16_t kWowProduct[] = u"SOFTWARE\\Wow6432Node\\Korvan T45 Series";
// Root of the uninstall entries; each entry's subkey is the model's name.
constexpr char16_t kUninstall[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// SetupTest's machine is 64-bit, so the writer fills the main key and its twin.
TEST_F(SetupTest, TheProductKeyHoldsTheWizardsValuesOnA64BitSystem) {
    // 0 is success; throughout these tests 3 is the failure answer.
    EXPECT_EQ(WriteProductRegistryInfo(u"Korvan T45 Series", u"English", u"enu", u"192.168.1.20", u"734012"), 0);
    EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, kProduct),
              (ValueMap{{u"Language", u"English"},
                      {u"Suffix", u"enu"},
                      {u"IP", u"192.168.1.20"},
                      {u"IP TIME", u"734012"},
                      {u"Printer", u"C:\\Program Files"},
                      {u"Scanner", u"C:\\Program Files"},
                      {u"Scantool", u"C:\\Program Files"},
                      {u"Type", u"Printer"},
                      {u"StatusMonitor", u"C:\\Users\\User\\AppData\\Roaming\\Korvan"}}));
    // The three folder values each have an empty subkey of the same name.
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kProduct), (Names{u"Printer", u"Scanner", u"Scantool"}));
    for (const char16_t* sub : {u"\\Printer", u"\\Scanner", u"\\Scantool"})
        EXPECT_TRUE(Values(HKEY_LOCAL_MACHINE, kProduct + std::u16string(sub)).empty());
    // The twin holds only the language, the suffix and the three folders: no IP, IP TIME, Type or
    // StatusMonitor, and no subkeys.
    EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, kWowProduct), (ValueMap{{u"Language", u"English"},
                                                               {u"Suffix", u"enu"},
                                                               {u"Printer", u"C:\\Program Files"},
                                                               {u"Scanner", u"C:\\Program Files"},
                                                               {u"Scantool", u"C:\\Program Files"}}));
    EXPECT_TRUE(Subkeys(HKEY_LOCAL_MACHINE, kWowProduct).empty());
}

TEST_F(SetupTest, TheProductKeyOfADriverWithoutTypeHasAnEmptyType) {
    // A null language is written as an empty value, not left out.
    EXPECT_EQ(WriteProductRegistryInfo(u"Korvan T99 Series", nullptr, u"", u"", u"1"), 0);
    const ValueMap values = Values(HKEY_LOCAL_MACHINE, u"Software\\Korvan T99 Series");
    // at() throws when a value is missing, so these lines also prove that Type and Language are
    // written.
    EXPECT_EQ(values.at(u"Type"), u"");
    EXPECT_EQ(values.at(u"Language"), u"");
}

// Builds on SetupTest's settings and changes only the word size, so everything else matches the
// 64-bit tests.
class ThirtyTwoBit : public SetupTest {
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = SetupTest::MakeSettings();
        settings.is64Bit = false;
        return settings;
    }
};

TEST_F(ThirtyTwoBit, TheProductKeyHasNoTwin) {
    EXPECT_EQ(WriteProductRegistryInfo(u"Korvan T46 Series", u"German", u"deu", u"", u"5"), 0);
    // The Type value here is MFP, unlike T45's Printer, and no twin is written on a 32-bit
    // machine.
    EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, u"Software\\Korvan T46 Series").at(u"Type"), u"MFP");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Korvan T46 Series"));
}

// Same machine as SetupTest, but the user is not an administrator and so cannot write below HKLM.
class StandardUser : public SetupTest {
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = SetupTest::MakeSettings();
        settings.administrator = false;
        return settings;
    }
};

TEST_F(StandardUser, AProductKeyThatCannotBeMadeIsAFailure) {
    // The failed product key answers 3 and leaves nothing behind; the uninstall entry fails the
    // same way.
    EXPECT_EQ(WriteProductRegistryInfo(u"Korvan T45 Series", u"English", u"enu", u"", u"1"), 3);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProduct));
    EXPECT_EQ(RegisterUninstallEntry(u"Korvan T45 Series", u"English"), 3);
}

// Names that would make a writer or remover reach a shared key.
class SharedKeyNames : public SetupTest, public testing::WithParamInterface<const char16_t*> {};

// A maker-level key of another model is set first, so that a writer or remover reaching the shared
// maker key would show up as a snapshot change.
TEST_P(SharedKeyNames, AreRefusedAndNothingChanges) {
    SetString(HKEY_CURRENT_USER, u"Software\\Vembrick\\Other Model", u"CurrentVersion", u"9.9");
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_EQ(WriteProductRegistryInfo(GetParam(), u"English", u"enu", u"", u"1"), 3);
    EXPECT_EQ(RegisterUninstallEntry(GetParam(), u"English"), 3);
    EXPECT_EQ(WriteDriverPackageVersion(GetParam()), 3);
    EXPECT_EQ(DeleteDriverPackageVersion(GetParam()), 3);
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

// Empty, a path of two levels, parent steps, the root alone, and a trailing separator.
INSTANTIATE_TEST_SUITE_P(Names, SharedKeyNames,
                         testing::Values(u"", u"Microsoft\\Windows", u"..\\..\\Classes", u"\\", u"Korvan\\"),
                         tam::test::CaseNames());

TEST_F(SetupTest, TheUninstallEntryStartsTheInstalledProgram) {
    // The uninstall program is written in capitals; the UninstallString below keeps that case,
    // quoted, in the uninstall folder.
    WriteFile(std::u16string(kInstallSource) + u"\\Setup\\x64\\SETUP.EXE", "MZ");  // the name as it is on disk
    EXPECT_EQ(RegisterUninstallEntry(u"Korvan T45 Series", u"English"), 0);
    EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, kUninstall + std::u16string(u"\\Korvan T45 Series")),
              (ValueMap{{u"DisplayName", u"Korvan T45 Series"},
                      {u"DisplayIcon", u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\Korvan.ico"},
                      {u"URLInfoAbout", u""},
                      {u"DisplayVersion", u"1.0.0.1"},
                      {u"Publisher", u""},
                      {u"UninstallString", u"\"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\SETUP.EXE\""}}));
}

TEST_F(SetupTest, WithoutTheUninstallProgramTheEntryHasNoUninstallString) {
    // Without the program the answer is 3, yet the entry is still written, only without
    // UninstallString.
    EXPECT_EQ(RegisterUninstallEntry(u"Korvan T45 Series", u"English"), 3);
    const ValueMap values = Values(HKEY_LOCAL_MACHINE, kUninstall + std::u16string(u"\\Korvan T45 Series"));
    EXPECT_EQ(values.count(u"UninstallString"), 0u);
    EXPECT_EQ(values.at(u"DisplayVersion"), u"1.0.0.1");
}

TEST_F(SetupTest, TheDriverPackageVersionIsTheUsers) {
    // The version goes below HKCU in the maker's key, one subkey per model.
    EXPECT_EQ(WriteDriverPackageVersion(u"Korvan T45 Series"), 0);
    EXPECT_EQ(Values(HKEY_CURRENT_USER, u"Software\\Vembrick\\Korvan T45 Series"),
              (ValueMap{{u"CurrentVersion", u"1.0.3.2"}}));
    MakeKey(HKEY_CURRENT_USER, u"Software\\Vembrick\\Other Model");
    // Only this model's subkey goes; the other model's key stays.
    EXPECT_EQ(DeleteDriverPackageVersion(u"Korvan T45 Series"), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Vembrick\\Korvan T45 Series"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Vembrick\\Other Model"));
    EXPECT_EQ(DeleteDriverPackageVersion(u"Korvan T45 Series"), 0);  // the maker's key opened
}

// An empty DrvPackageVer means no version to write.
TEST_F(SetupTest, WithoutAVersionNothingIsWritten) {
    UseDescription("<SERTUP_INFO><DrvPackageVer></DrvPackageVer></SERTUP_INFO>");
    EXPECT_EQ(WriteDriverPackageVersion(u"Korvan T45 Series"), 3);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Vembrick"));
    // Here the maker's key was never made, so the delete cannot open it and answers 3.
    EXPECT_EQ(DeleteDriverPackageVersion(u"Korvan T45 Series"), 3);  // no maker's key
}

TEST_F(SetupTest, ATreeIsDeletedWithEveryLevel) {
    SetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\A\\B\\C", u"v", u"1");
    MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\A\\B2");
    MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\D");
    MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TreeNext");
    // A trailing separator is accepted; "TreeNext" shares the text prefix but is another key and
    // stays.
    EXPECT_TRUE(DeleteRegistryTreeEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TreeNext"));
    EXPECT_TRUE(DeleteRegistryTreeEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree"));  // already gone
    const MachineSnapshot before = TakeSnapshot();
    // An empty path and the root alone are refused without touching anything.
    EXPECT_FALSE(DeleteRegistryTreeEx(HKEY_LOCAL_MACHINE, u""));
    EXPECT_FALSE(DeleteRegistryTreeEx(HKEY_LOCAL_MACHINE, u"\\"));
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

TEST_F(SetupTest, EmptyingAKeyKeepsTheKeyAndItsValues) {
    SetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree", u"kept", u"yes");
    SetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\A\\B\\C", u"v", u"1");
    MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\A\\B2");
    MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\D");
    // A null root still works on HKLM here, as the checks below show; subkeys go, while the key
    // and its own values stay.
    DeleteRegistryTree(nullptr, u"SOFTWARE\\Tree");
    EXPECT_TRUE(Subkeys(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree").empty());
    EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree"), (ValueMap{{u"kept", u"yes"}}));
}

TEST_F(SetupTest, KeysThatCannotBeDeletedAreGivenUp) {
    // A standard user may read the machine's keys but not delete them: the
    // walks end with the keys in place.
    MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\A\\B\\C");
    // The setting changes on the running machine, after the key was made as administrator.
    machine().MutableSettings().administrator = false;
    EXPECT_FALSE(DeleteRegistryTreeEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree"));
    DeleteRegistryTree(nullptr, u"SOFTWARE\\Tree");
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree\\A\\B\\C"));
}

class ClassKeys : public SetupTest {
protected:
    // A key with a description gets DriverDesc; with nullptr it gets only ProviderName, so the key
    // has no DriverDesc at all.
    void AddClassKey(const char16_t* classKey, const std::u16string& name, const char16_t* description) {
        const std::u16string path = classKey + (u"\\" + name);
        if (description) SetString(HKEY_LOCAL_MACHINE, path, u"DriverDesc", description);
        else SetString(HKEY_LOCAL_MACHINE, path, u"ProviderName", u"Other");
    }
};

TEST_F(ClassKeys, PrinterClassKeysOfTheModelsGoLeafOnly) {
    AddClassKey(kPrinterClass, u"0000", u"Korvan T45 Series");
    AddClassKey(kPrinterClass, u"0001", u"Korvan T42 Series");
    AddClassKey(kPrinterClass, u"0002", u"Korvan T46 Series");
    MakeKey(HKEY_LOCAL_MACHINE, kPrinterClass + std::u16string(u"\\0002\\PnPData"));  // has a sub-key: stays
    AddClassKey(kPrinterClass, u"0003", u"Other Maker Laser");
    AddClassKey(kPrinterClass, u"0004", nullptr);
    AddClassKey(kPrinterClass, u"0005", u"korvan t45 series");
    AddClassKey(kPrinterClass, u"0006", u"");
    // 0000 and 0001 go; 0002 matches but keeps its subkey, and a lowercase, an empty, another
    // maker's or a missing DriverDesc does not match.
    EXPECT_EQ(DeletePrinterClassKeys(), 0);
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kPrinterClass), (Names{u"0002", u"0003", u"0004", u"0005", u"0006"}));
}

TEST_F(ClassKeys, AModelListedTwiceOrEmptyDeletesOnceAndNothingElse) {
    // Lists T45 twice and one empty model.
    UseDescription(R"(<SERTUP_INFO><MODEL>
        <Model_Info type="1">Korvan T45 Series</Model_Info>
        <Model_Info type="2">Korvan T45 Series</Model_Info>
        <Model_Info type="3"></Model_Info></MODEL></SERTUP_INFO>)");
    AddClassKey(kPrinterClass, u"0000", u"Korvan T45 Series");
    AddClassKey(kPrinterClass, u"0001", nullptr);
    AddClassKey(kPrinterClass, u"0002", u"");
    EXPECT_EQ(DeletePrinterClassKeys(), 0);
    // T45 is deleted once; the empty model matches neither the key without DriverDesc nor the one
    // whose DriverDesc is empty.
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kPrinterClass), (Names{u"0001", u"0002"}));
}

TEST_F(ClassKeys, WithoutThePrinterClassTheAnswerIsAFailure) {
    // Every machine has the class; here it has been deleted.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPrinterClass), ERROR_SUCCESS);
    EXPECT_EQ(DeletePrinterClassKeys(), 3);
}

// Unlike printer class keys, scanner keys go together with their subkeys.
TEST_F(ClassKeys, EveryScannerKeyOfTheModelGoesWithItsSubkeys) {
    // Two matching keys in a row: the second must not be skipped.
    AddClassKey(kImageClass, u"0000", u"Korvan T46 Series Scanner");
    MakeKey(HKEY_LOCAL_MACHINE, kImageClass + std::u16string(u"\\0000\\DeviceData"));
    AddClassKey(kImageClass, u"0001", u"Korvan T46 Series Scanner");
    AddClassKey(kImageClass, u"0002", u"Other Maker Scanner");
    AddClassKey(kImageClass, u"0003", nullptr);
    DeleteScannerClassKeys(kImageClass, u"Korvan T46 Series");
    // Both matching keys and the subkey of 0000 are gone; the other maker's key and the key
    // without DriverDesc stay.
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kImageClass), (Names{u"0002", u"0003"}));
}

TEST_F(ClassKeys, AModelWithoutScannerDescriptionDeletesNothing) {
    AddClassKey(kImageClass, u"0000", nullptr);
    AddClassKey(kImageClass, u"0001", u"");
    const MachineSnapshot before = TakeSnapshot();
    // This model has no scanner description, so even the key with an empty DriverDesc stays.
    DeleteScannerClassKeys(kImageClass, u"Korvan T45 Series");
    // An empty class path deletes nothing, even for a model that has a scanner.
    DeleteScannerClassKeys(CString(), u"Korvan T46 Series");
    // An empty description passed in does not match the empty DriverDesc of 0001.
    DeleteKeyIfDriverDesc(CString(kImageClass) + u"\\0001", CString());
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

// The maker's key below Wow6432Node; the product's key is one level below it.
constexpr char16_t kWowMaker[] = u"SOFTWARE\\Wow6432Node\\Korvan";

TEST_F(SetupTest, TheProductKeyBelowWow6432NodeGoesAndItsNeighboursStay) {
    SetString(HKEY_LOCAL_MACHINE, kWowMaker + std::u16string(u"\\T4x"), u"Language", u"English");
    MakeKey(HKEY_LOCAL_MACHINE, kWowMaker + std::u16string(u"\\Other Product"));
    // The argument is the parent of the maker's key; the product's level comes from the
    // description.
    EXPECT_EQ(DeleteProductRegistryKeys(u"SOFTWARE\\Wow6432Node"), 0);
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, kWowMaker), (Names{u"Other Product"}));
}

// Descriptions whose levels cannot name the product's key.
class ProductKeyLevels : public SetupTest, public testing::WithParamInterface<DescriptionCase> {};

// A product key and another maker's key are both in place, so a removal that reached either one
// would be seen.
TEST_P(ProductKeyLevels, DeleteNothing) {
    UseDescription(GetParam().xml);
    SetString(HKEY_LOCAL_MACHINE, kWowMaker + std::u16string(u"\\T4x"), u"Language", u"English");
    MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Other Maker");
    const MachineSnapshot before = TakeSnapshot();
    // Each of these descriptions answers 3 and leaves the snapshot unchanged.
    EXPECT_EQ(DeleteProductRegistryKeys(u"SOFTWARE\\Wow6432Node"), 3);
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

// Cases: the maker alone, an empty level before or after it, parent steps up to another maker or
// back from the product level, and no levels at all.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, ProductKeyLevels,
    testing::Values(
        DescriptionCase{"MakerOnly",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>\\Korvan</Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{
            "MakerAndAnEmptyLevel",
            "<SERTUP_INFO><CreateFolder><Folder><Dir>\\Korvan</Dir><Dir></Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{
            "AnEmptyLevelAndMaker",
            "<SERTUP_INFO><CreateFolder><Folder><Dir></Dir><Dir>\\Korvan</Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"UpTheTreeToAnotherMaker",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>..</Dir><Dir>Other "
                        "Maker</Dir></Folder></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"ProductLevelUpTheTree",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>\\Korvan</Dir><Dir>T4x\\..</Dir></Folder></"
                        "CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"Empty", "<SERTUP_INFO></SERTUP_INFO>"}),
    tam::test::CaseNames());

}  // namespace
}  // namespace tam::test
