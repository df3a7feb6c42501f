// The registry clean-up after a whole-model removal, on keys laid out as
// the spooler, installation and other makers leave them, and the model
// list it walks.
#include <gtest/gtest.h>

#include "installed_machine.h"
#include "package_entries.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

class Cleanup : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        models_ = ModelList();
        recorded_ = std::make_unique<RecordedPage>(models_);
    }
    void TearDown() override {
        recorded_.reset();
        SetupTest::TearDown();
    }
    CDlg_UinstallDoing& page() { return recorded_->page(); }

    std::vector<UninstallModelEntry> models_;
    std::unique_ptr<RecordedPage> recorded_;
};

// The list holds each printer model, then each fax model, in document
// order: the element's text as the model name, its ID as the key.
TEST_F(Cleanup, TheModelListHoldsThePrinterModelsThenTheFaxModels) {
    ASSERT_EQ(models_.size(), 4u);
    const char16_t* const names[] = {u"Korvan T42 Series", u"Korvan T45 Series", u"Korvan T46 Series",
                                     u"Korvan T46 Series Fax"};
    const char16_t* const keys[] = {u"Korvan T42 Series", u"Korvan T45 Series", u"Korvan T46 Series",
                                    u"Korvan T46 Series"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::u16string(models_[i].modelName), names[i]);
        EXPECT_EQ(std::u16string(models_[i].key), keys[i]);
    }
}

// Only the named elements count, and a text longer than 127 characters is
// cut to them.
TEST_F(Cleanup, TheModelListCutsLongTextsAndTakesOnlyModelElements) {
    const std::string longName(200, 'N'), longKey(150, 'K');
    const std::string xml = "<SERTUP_INFO><PriName><PriModel ID=\"" + longKey + "\">" + longName +
                            "</PriModel><Other ID=\"x\">Not a model</Other></PriName>"
                            "<FaxName><FaxModel ID=\"F\">Fax</FaxModel></FaxName></SERTUP_INFO>";
    UseDescription(xml.c_str());
    std::vector<UninstallModelEntry> models;
    LoadUninstallModelList(models);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(std::u16string(models[0].modelName), std::u16string(127, u'N'));
    EXPECT_EQ(std::u16string(models[0].key), std::u16string(127, u'K'));
    EXPECT_EQ(std::u16string(models[1].modelName), u"Fax");
    EXPECT_EQ(std::u16string(models[1].key), u"F");
}

// A driver key of a model's name goes unless it has a sub-key of its own;
// another maker's driver whose name holds a model's name stays.
TEST_F(Cleanup, DriverKeysGoByTheModelsExactNames) {
    const std::u16string version3 = kVersion3Key;
    for (const char16_t* driver : {u"Korvan T42 Series", u"Korvan T42 Series PS", u"Other Korvan T45 Series",
                                   u"Korvan T45 Series", u"Korvan T46 Series", u"T46"})
        SetString(HKEY_LOCAL_MACHINE, version3 + u"\\" + driver, u"Driver", u"x.dll");
    MakeKey(HKEY_LOCAL_MACHINE, version3 + u"\\Korvan T45 Series\\Files");

    page().DeleteDriverVersionKeys();

    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, version3),
              (std::vector<std::u16string>{u"Korvan T42 Series PS", u"Korvan T45 Series", u"Other Korvan T45 Series",
                                           u"T46"}));
}

// A printer key goes with its sub-keys when its driver is a model's,
// whatever the printer's name; keys next to each other all go in one walk.
TEST_F(Cleanup, PrinterKeysGoByTheirDriver) {
    const std::u16string printers = kPrintersKey;
    const std::pair<const char16_t*, const char16_t*> keys[] = {
        {u"A", u"Korvan T42 Series"},
        {u"B", u"Korvan T46 Series Fax"},
        {u"C", u"Korvan T45 Series"},
        {u"Korvan T42 Series (office)", u"Korvan T42 Series PS"},
        {u"Korvan T46 Series", u"Other Laser 42"},
    };
    for (const auto& [name, driver] : keys) {
        SetString(HKEY_LOCAL_MACHINE, printers + u"\\" + name, u"Printer Driver", driver);
        MakeKey(HKEY_LOCAL_MACHINE, printers + u"\\" + name + u"\\PrinterDriverData");
    }

    page().DeletePrinterKeys(HKEY_LOCAL_MACHINE, kPrintersKey);

    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, printers),
              (std::vector<std::u16string>{u"Korvan T42 Series (office)", u"Korvan T46 Series"}));
}

// The user's key of the maker's folder is the bare first Dir level; it
// goes once nothing is left below it.
TEST_F(Cleanup, TheUsersKeyIsTheBareFirstLevel) {
    SetString(HKEY_CURRENT_USER, u"Software\\Korvan", u"LastModel", u"Korvan T42 Series");
    SetString(HKEY_CURRENT_USER, u"Software\\Korvan\\T5x", u"LastModel", u"Korvan T55 Series");
    EXPECT_EQ(DeleteUserSoftwareKey(), 0);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Korvan\\T5x"));
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Korvan\\T5x"), ERROR_SUCCESS);
    EXPECT_EQ(DeleteUserSoftwareKey(), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Korvan"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software"));
}

// A model name becomes a key below "Software": one that is empty, of
// several levels, or possibly cut (127 characters, or longer than the key
// path of 127 takes) is refused, and no key of "Software" changes.
struct ModelNameCase {
    const char* name;
    std::u16string modelName;
    int result;
};
void PrintTo(const ModelNameCase& c, std::ostream* os) { *os << c.name; }
const ModelNameCase kModelNames[] = {
    {"TheModel", u"Korvan T42 Series", 0},
    {"Empty", u"", 3},
    {"TwoLevels", u"Microsoft\\Windows", 3},
    {"Cut", std::u16string(127, u'M'), 3},
    {"LongerThanTheKeyPath", std::u16string(119, u'M'), 3},
    {"AsLongAsTheKeyPath", std::u16string(118, u'M'), 0},
};

class ModelSoftwareKeys : public Cleanup, public testing::WithParamInterface<ModelNameCase> {};

TEST_P(ModelSoftwareKeys, TakeOnlyOneWholeKeyName) {
    const std::u16string name = GetParam().modelName;
    for (const std::u16string base : {u"Software", u"Software\\Microsoft\\Windows"})
        for (const char16_t* part : {u"Printer", u"Scanner", u"Scantool"}) {
            SetString(HKEY_LOCAL_MACHINE, base + u"\\" + part, u"Owner", u"another maker");
            SetString(HKEY_LOCAL_MACHINE, base, part, u"another maker");
        }
    if (GetParam().result == 0) {
        for (const char16_t* part : {u"Printer", u"Scanner", u"Scantool"}) {
            SetString(HKEY_LOCAL_MACHINE, u"Software\\" + name + u"\\" + part, u"Folder", u"C:\\Program Files");
            SetString(HKEY_LOCAL_MACHINE, u"Software\\" + name, part, u"C:\\Program Files");
        }
        SetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\" + name, u"Language", u"English");
    }
    const MachineSnapshot before = TakeSnapshot();

    EXPECT_EQ(page().DeleteModelSoftwareKeys(name.c_str()), GetParam().result);
    EXPECT_EQ(page().DeleteModelSoftwareKey(name.c_str()), GetParam().result);

    std::vector<std::string> allowed;
    if (GetParam().result == 0) {
        allowed = {"HKLM\\SOFTWARE\\" + w32::ToUtf8(name), "HKLM\\SOFTWARE\\Wow6432Node\\" + w32::ToUtf8(name)};
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"Software\\" + name));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\" + name));
    }
    EXPECT_EQ(LossesOutside(before, TakeSnapshot(), allowed), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Names, ModelSoftwareKeys, testing::ValuesIn(kModelNames),
                         [](const auto& info) { return std::string(info.param.name); });

// The Start-menu folder of a model is the maker's folder of the common
// programs and the model key; the common programs folder is kept for the
// removal of the empty folders. A key that is empty or not one name
// deletes nothing.
TEST_F(Cleanup, TheStartMenuFolderOfAModelGoesByItsKey) {
    const std::u16string maker = std::u16string(kCommonPrograms) + u"\\Korvan";
    for (const char16_t* folder : {u"Korvan T42 Series", u"Korvan T55 Series"})
        WriteFile(maker + u"\\" + folder + u"\\Help.lnk");
    for (const char16_t* key : {u"", u"..", u"Korvan T55 Series\\..", u"Korvan T42 Series"}) {
        EXPECT_EQ(page().DeleteStartMenuFolder(key), 1) << w32::ToUtf8(key);
        EXPECT_EQ(std::u16string(page().StartMenuPath()), kCommonPrograms);
        EXPECT_TRUE(Exists(maker + u"\\Korvan T55 Series\\Help.lnk")) << w32::ToUtf8(key);
    }
    EXPECT_FALSE(Exists(maker + u"\\Korvan T42 Series"));
    page().RemoveEmptyProgramFolders();
    EXPECT_TRUE(Exists(maker));
    ASSERT_EQ(DeleteDirectoryTree((maker + u"\\Korvan T55 Series").c_str()), 0);
    page().RemoveEmptyProgramFolders();
    EXPECT_FALSE(Exists(maker));
    EXPECT_TRUE(Exists(kCommonPrograms));
}

// The Run values of the package's start-up programs and push monitor go;
// another program's stays.
TEST_F(Cleanup, TheRunValuesOfThePackageGo) {
    ASSERT_EQ(SetRunValue(u"KorvanPushMonitor", u"\"C:\\Program Files\\Korvan\\T4x\\Scan\\KorvanPushMonitor.exe\""), 0);
    ASSERT_EQ(SetRunValue(u"OtherMakerTray", u"\"C:\\Program Files\\Other Maker\\app.exe\""), 0);
    EXPECT_EQ(page().DeleteRunValue(), 0);
    EXPECT_FALSE(page().DeleteStartUpRunValues());  // gone already
    ASSERT_EQ(SetRunValue(u"KorvanPushMonitor", u"again"), 0);
    EXPECT_TRUE(page().DeleteStartUpRunValues());
    EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, kRunKey),
              (std::map<std::u16string, std::u16string>{
                  {u"OtherMakerTray", u"\"C:\\Program Files\\Other Maker\\app.exe\""}}));
}

}  // namespace
}  // namespace tam::test
