// The copyright line the device settings page shows: from the driver's
// configuration file beside the module, in the section of the driver's
// language, else in "enus".
#include <fstream>
#include <ostream>

#include "ui/ui/printerport.h"
#include "ui_fixture.h"

namespace tam::test {
namespace {

class CopyrightText : public UiModuleTest {
protected:
    void PutConfig(const std::string& text) {
        std::ofstream(HostPath(InDriverFolder(u"TamsheetConfig.ini")), std::ios::binary | std::ios::trunc) << text;
    }
};

struct CopyrightCase {
    const char* name;
    const char16_t* suffix;  // the driver's; null: none, the user's language decides
    const char16_t* text;
};
void PrintTo(const CopyrightCase& c, std::ostream* out) { *out << c.name; }

const CopyrightCase kCopyrights[] = {
    {"OwnSection", u"frfr", u"Droits Korvan"},
    {"SectionWithoutTheLine", u"dede", u"Copyright Korvan"},
    {"NoSuchSection", u"itit", u"Copyright Korvan"},
    {"Enus", u"enus", u"Copyright Korvan"},
};

class CopyrightSections : public CopyrightText, public testing::WithParamInterface<CopyrightCase> {};

TEST_P(CopyrightSections, LanguageElseEnus) {
    PutConfig("[enus]\r\nCopyRight=Copyright Korvan\r\n[frfr]\r\nCopyRight=Droits Korvan\r\n[dede]\r\nOther=1\r\n");
    SetSuffixKey(GetParam().suffix);
    WCHAR text[MAX_PATH];
    lstrcpyW(text, u"stale");
    ReadCopyrightText(kDriverName, text);
    EXPECT_EQ(std::u16string(text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Sections, CopyrightSections, testing::ValuesIn(kCopyrights),
                         [](const testing::TestParamInfo<CopyrightCase>& info) { return std::string(info.param.name); });

TEST_F(CopyrightText, NoFileNoText) {
    DeleteFileW(InDriverFolder(u"TamsheetConfig.ini").c_str());
    SetSuffixKey(u"frfr");
    WCHAR text[MAX_PATH];
    lstrcpyW(text, u"stale");
    ReadCopyrightText(kDriverName, text);
    EXPECT_EQ(std::u16string(text), u"");
}

}  // namespace
}  // namespace tam::test
