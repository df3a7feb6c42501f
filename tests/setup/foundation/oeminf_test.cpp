// Uninstalling the package's published INF files, found by the value of a
// model line in one of the package's sections, on a machine whose INF
// folder also holds other makers' packages.
#include <gtest/gtest.h>
#include <setupapi.h>

#include "machine/debuglog.h"
#include "setup/foundation/driverremoval.h"
#include "setup_fixture.h"
#include "support/case_names.h"

#include <map>
#include <string>
#include <vector>

namespace tam::test {
namespace {

constexpr char16_t kModelKey[] = u"Korvan T42 Series";
constexpr char16_t kPackageMark[] = u"Korvan T42-T45-T46 Series";

// An INF of a printer package whose model lines are `sections` (section
// names with their lines). Keys of model lines stand unquoted: the profile
// reader strips quotation marks from values only.
std::string PublishedInfText(const std::string& provider, const std::map<std::string, std::string>& sections) {
    std::string text =
        "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n"
        "ClassGuid={4D36E979-E325-11CE-BFC1-08002BE10318}\r\nProvider=\"" +
        provider + "\"\r\nDriverVer=03/14/2024,1.0.3.2\r\n\r\n";
    for (const auto& [section, line] : sections) text += "[" + section + "]\r\n" + line + "\r\n\r\n";
    return text;
}

struct OemInfCase {
    const char* name;
    // The published INFs, by a name of the test's, with their text.
    std::vector<std::pair<const char*, std::string>> infs;
    const char16_t* key;
    const char16_t* expected;
    int result;
    std::vector<const char*> removed;  // by the test's names
    size_t matchesLogged;
};
void PrintTo(const OemInfCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const std::string kMarkLine = "Korvan T42 Series = \"Korvan T42-T45-T46 Series\"";

// A model line's value longer than a buffer of 260 characters would hold:
// the package's own, and another maker's that begins with the same 259
// characters.
const std::u16string kLongMark = u"Korvan " + std::u16string(252, u'X');
const std::u16string kLongerMark = kLongMark + u"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
std::string LongLine(const std::u16string& value) { return "Korvan T42 Series = \"" + w32::ToUtf8(value) + "\""; }

const OemInfCase kOemInfs[] = {
    {"MatchedInTwoSectionsGoesOnce",
     {{"package", PublishedInfText("Korvan", {{"Korvan", kMarkLine}, {"Korvan.NTx86", kMarkLine}})}},
     kModelKey, kPackageMark, 0, {"package"}, 1},
    {"MatchedInALaterSection",
     {{"package", PublishedInfText("Korvan", {{"Ostrea.NTx86", kMarkLine}})},
      {"foreign", PublishedInfText("Other", {{"Other", "Laser = \"Other Laser\""}})}},
     kModelKey, kPackageMark, 0, {"package"}, 1},
    {"OtherMakersKeepTheirs",
     {{"sameKey", PublishedInfText("Other", {{"Korvan", "Korvan T42 Series = \"Other Series\""}})},
      {"noKey", PublishedInfText("Other", {{"Other", "Laser = \"Other Laser\""}})},
      {"caseDiffers", PublishedInfText("Other", {{"Korvan", "Korvan T42 Series = \"KORVAN T42-T45-T46 SERIES\""}})},
      {"package", PublishedInfText("Korvan", {{"Korvan", kMarkLine}})}},
     kModelKey, kPackageMark, 0, {"package"}, 1},
    {"AKeyNoInfHas", {{"package", PublishedInfText("Korvan", {{"Korvan", kMarkLine}})}}, u"Korvan T99 Series",
     kPackageMark, 0, {}, 0},
    // An empty value would equal the missing line of every other INF.
    {"EmptyExpectedValue", {{"noKey", PublishedInfText("Other", {{"Other", "Laser = \"Other Laser\""}})}},
     kModelKey, u"", 2, {}, 0},
    {"EmptyKey", {{"package", PublishedInfText("Korvan", {{"Korvan", kMarkLine}})}}, u"", kPackageMark, 2, {}, 0},
    {"NoPublishedInf", {}, kModelKey, kPackageMark, 3, {}, 0},
    // Values are compared whole, however long: one that only begins with
    // the package's is another's.
    {"AForeignValueGoingOnPastTheBuffer",
     {{"foreign", PublishedInfText("Other", {{"Korvan", LongLine(kLongMark + u" Plus")}})},
      {"package", PublishedInfText("Korvan", {{"Korvan", LongLine(kLongMark)}})}},
     kModelKey, kLongMark.c_str(), 0, {"package"}, 0},
    {"APackageValueLongerThanTheBuffer",
     {{"package", PublishedInfText("Korvan", {{"Korvan", LongLine(kLongerMark)}})},
      {"foreign", PublishedInfText("Other", {{"Korvan", LongLine(kLongMark)}})}},
     kModelKey, kLongerMark.c_str(), 0, {"package"}, 0},
};

class OemInfs : public SetupTest, public testing::WithParamInterface<OemInfCase> {
protected:
    // Publishes an INF as installation does; its published name.
    std::u16string Publish(const char* name, const std::string& text) {
        const std::u16string source = u"C:\\Source\\" + w32::FromUtf8(name) + u"\\printer.inf";
        WriteFile(source, text);
        WCHAR published[MAX_PATH];
        PWSTR file = nullptr;
        EXPECT_TRUE(SetupCopyOEMInfW(source.c_str(), nullptr, SPOST_PATH, 0, published, MAX_PATH, nullptr, &file))
            << name << " " << GetLastError();
        return file ? std::u16string(file) : std::u16string();
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }
};

// The INF folder is Windows' own: its attributes stay as they were.
TEST_P(OemInfs, OnlyThePackagesAreUninstalled) {
    std::map<std::string, std::u16string> published;
    for (const auto& [name, text] : GetParam().infs) published[name] = Publish(name, text);
    MakeFolder(u"C:\\Windows\\INF");
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Windows\\INF", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const DWORD folderAttributes = GetFileAttributesW(u"C:\\Windows\\INF");
    w32::DebugLogClear();

    EXPECT_EQ(RemoveOemInfFiles(GetParam().key, GetParam().expected), GetParam().result);

    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\INF"), folderAttributes);

    for (const auto& [name, file] : published) {
        const bool removed = std::find(GetParam().removed.begin(), GetParam().removed.end(), std::string(name)) !=
                             GetParam().removed.end();
        const std::u16string inf = u"C:\\Windows\\INF\\" + file;
        const std::u16string twin = inf.substr(0, inf.size() - 3) + u"PNF";
        EXPECT_EQ(Exists(inf), !removed) << name;
        EXPECT_EQ(Exists(twin), !removed) << name;
    }
    const std::string match = "---inf型号信息--- Korvan T42-T45-T46 Series=====Korvan T42-T45-T46 Series";
    EXPECT_EQ(Count(w32::DebugLogText(), match), GetParam().matchesLogged);
}

INSTANTIATE_TEST_SUITE_P(All, OemInfs, testing::ValuesIn(kOemInfs), [](const auto& info) { return info.param.name; });

// Windows 2000 has no SetupUninstallOEMInfW: the INF and its precompiled
// twin are deleted as files.
TEST_F(SetupTest, OnWindows2000ThePackagesInfAndTwinAreDeleted) {
    WriteFile(u"C:\\Windows\\INF\\oem7.inf", PublishedInfText("Korvan", {{"Korvan", kMarkLine}}));
    WriteFile(u"C:\\Windows\\INF\\oem7.PNF");
    WriteFile(u"C:\\Windows\\INF\\oem8.inf", PublishedInfText("Other", {{"Other", "Laser = \"Other Laser\""}}));
    WriteFile(u"C:\\Windows\\INF\\oem8.PNF");
    machine().MutableSettings().osMajor = 5;
    machine().MutableSettings().osMinor = 0;
    EXPECT_EQ(RemoveOemInfFiles(kModelKey, kPackageMark), 0);
    EXPECT_FALSE(Exists(u"C:\\Windows\\INF\\oem7.inf"));
    EXPECT_FALSE(Exists(u"C:\\Windows\\INF\\oem7.PNF"));
    EXPECT_TRUE(Exists(u"C:\\Windows\\INF\\oem8.inf"));
    EXPECT_TRUE(Exists(u"C:\\Windows\\INF\\oem8.PNF"));
}

}  // namespace
}  // namespace tam::test
