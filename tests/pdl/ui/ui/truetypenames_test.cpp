// The full names read from TrueType files: the same names FreeType finds in
// Debian's fonts, the names of a hand-built collection, the language and
// platform rules, the extension rule, and damaged files, which give no
// names and never read outside the file.
#include <gtest/gtest.h>
#include <windows.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/unicode.h"
#include "sfnt_builder.h"
#include "support/machine_fixture.h"
#include "ui/ui/pages/truetypenames.h"

using namespace sfnt_test;

namespace {

// Puts each font file under the machine's drive root so the reader is given it by a C: path, as it
// would be under Windows.
class TrueTypeNamesTest : public tam::test::MachineTest {
protected:
    // Writes `bytes` as C:\fonttest\<name> and answers its Windows path.
    std::u16string WriteFont(const std::string& name, const std::string& bytes) {
        // The host folder behind the machine's C: drive; the returned path names the same file as
        // C:\fonttest\<name>.
        const auto folder = machine().DriveRoot() / "fonttest";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return u"C:\\fonttest\\" + w32::FromUtf8(name);
    }

    // The names read from `bytes` stored under `name`; `count` gets the answer.
    std::vector<std::u16string> Read(const std::string& name, const std::string& bytes, int* count) {
        // Starts empty, so the list holds only what the reader appended for this file.
        std::vector<std::u16string> names;
        *count = ReadTrueTypeFullNames(WriteFont(name, bytes).c_str(), &names);
        return names;
    }
};

// The full name FreeType's view of the face's records gives under the rule
// the dialog lists fonts by, or false when a record in language 0x0804 makes
// the file give none.
bool OracleFullName(FT_Face face, std::u16string* name) {
    name->clear();
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName record;
        if (FT_Get_Sfnt_Name(face, i, &record) != 0 || record.name_id != 4) continue;
        // A full-name record in language 0x0804 makes the whole file give no names, not just this
        // face; the caller clears every expected name of the file when any face refuses.
        if (record.language_id == 0x0804) return false;
        // Names are cut at 512 bytes: a 300-character UTF-16 name is 600 bytes and keeps 256
        // characters.
        const FT_UInt length = record.string_len < 512 ? record.string_len : 512;
        // An empty record is skipped and leaves the name of an earlier accepted record in place.
        if (!length) continue;
        // Accepted are the Unicode platform, any record with encoding 1 and language 0, and US
        // English 0x0409; each later accepted record replaces the name, so the last one wins.
        if (record.platform_id == 0 || (record.encoding_id == 1 && record.language_id == 0) ||
            record.language_id == 0x0409) {
            name->clear();
            // Big-endian UTF-16 pairs; an odd last byte is dropped.
            for (FT_UInt at = 0; at + 1 < length; at += 2)
                name->push_back(char16_t((record.string[at] << 8) | record.string[at + 1]));
        } else if (record.platform_id == 1) {
            // Macintosh bytes are widened one to one into code units, so 0xE9 becomes U+00E9.
            name->assign(record.string, record.string + length);
        }
    }
    return true;
}

// Checks every .ttf and .ttc under the host's TrueType folder against the names FreeType's records
// give, face by face.
TEST_F(TrueTypeNamesTest, DebianFontsGiveTheNamesFreeTypeFinds) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/fonts/truetype")) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || (entry.path().extension() != ".ttf" && entry.path().extension() != ".ttc"))
            continue;
        SCOPED_TRACE(file);
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, entry.path().c_str(), 0, &face), 0);
        // The first open only learns the face count; each face is then opened by its index to read
        // its names.
        const FT_Long faces = face->num_faces;
        FT_Done_Face(face);
        std::vector<std::u16string> expected;
        bool refused = false;
        for (FT_Long index = 0; index < faces; ++index) {
            ASSERT_EQ(FT_New_Face(library, entry.path().c_str(), index, &face), 0);
            std::u16string name;
            if (!OracleFullName(face, &name)) refused = true;
            expected.push_back(name);
            FT_Done_Face(face);
        }
        // One refused face makes the reader give nothing for the file, so the expected list is
        // emptied as a whole.
        if (refused) expected.clear();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int count = 0;
        const auto names = Read(file, bytes, &count);
        EXPECT_EQ(count, int(expected.size()));
        EXPECT_EQ(names, expected);
        ++files;
    }
    FT_Done_FreeType(library);
    // Fails when the folder held too few fonts, so an empty or missing folder cannot pass without
    // checking anything.
    EXPECT_GT(files, 20);
}

// A collection gives one name per font, in the order of its offset table.
TEST_F(TrueTypeNamesTest, CollectionGivesEachFontsNameInOrder) {
    int count = 0;
    const auto names =
        Read("pair.ttc", BuildCollection({{WindowsFullName(u"Alpha Book")}, {WindowsFullName(u"Beta Bold")}}), &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha Book", u"Beta Bold"}));
}

// The reader appends and answers only the count it added, 1 here, not the list's new size of 2.
TEST_F(TrueTypeNamesTest, NamesAreAppendedToThoseAlreadyInTheList) {
    std::vector<std::u16string> names{u"Kept"};
    EXPECT_EQ(ReadTrueTypeFullNames(WriteFont("one.ttf", BuildFont({WindowsFullName(u"Added")})).c_str(), &names), 1);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Kept", u"Added"}));
}

// Which full-name record names a font.
struct RecordCase {
    const char* name;
    std::vector<NameRecord> records;
    int count;                 // what the reading answers
    const char16_t* fullName;  // the one name given when count is 1
};

// A file with no full-name record still counts one font, with an empty name. A Macintosh record
// followed by a Windows one gives the Windows name, because the later accepted record wins.
const RecordCase kRecordCases[] = {
    {"WindowsEnglish", {WindowsFullName(u"Face One")}, 1, u"Face One"},
    {"UnicodePlatform", {{0, 3, 0, 4, Utf16Be(u"Uni Face")}}, 1, u"Uni Face"},
    {"EncodingOneLanguageZero", {{3, 1, 0, 4, Utf16Be(u"Lang Zero")}}, 1, u"Lang Zero"},
    {"MacintoshWidened", {{1, 0, 0, 4, "Mac \xE9t\xE9"}}, 1, u"Mac \u00E9t\u00E9"},
    {"LaterAcceptedRecordWins", {{1, 0, 0, 4, "Mac Name"}, WindowsFullName(u"Win Name")}, 1, u"Win Name"},
    {"OtherLanguageIsSkipped", {WindowsFullName(u"English"), {3, 1, 0x0407, 4, Utf16Be(u"Deutsch")}}, 1, u"English"},
    {"OtherNameIdsAreSkipped", {{3, 1, 0x0409, 1, Utf16Be(u"Family")}}, 1, u""},
    {"EmptyRecordKeepsTheEarlierName", {WindowsFullName(u"First"), {0, 3, 0, 4, ""}}, 1, u"First"},
    {"ChineseFullNameGivesNothing", {WindowsFullName(u"Face"), {3, 1, 0x0804, 4, Utf16Be(u"\u5B8B\u4F53")}}, 0,
     nullptr},
    {"NameEndsAtItsFirstNul", {WindowsFullName(std::u16string(u"Cut\0Tail", 8))}, 1, u"Cut"},
    {"LongNameIsCutAt512Bytes", {WindowsFullName(std::u16string(300, u'x'))}, 1, nullptr},
};

class TrueTypeRecords : public TrueTypeNamesTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(TrueTypeRecords, GiveTheFullName) {
    const RecordCase& c = GetParam();
    int count = 0;
    const auto names = Read("case.ttf", BuildFont(c.records), &count);
    EXPECT_EQ(count, c.count);
    ASSERT_EQ(names.size(), size_t(c.count));
    if (c.count) {
        // A null name stands for the long-name case: 300 'x' characters cut at 512 bytes leave
        // 256.
        EXPECT_EQ(names[0], c.fullName ? std::u16string(c.fullName) : std::u16string(256, u'x'));
    }
}

INSTANTIATE_TEST_SUITE_P(All, TrueTypeRecords, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// The extension decides whether a file is read, without regard to case.
struct ExtensionCase {
    const char* name;
    const char* file;
    int count;
};

// Only the last extension is compared, ignoring case, so "face.ttf.bak" is not read, and neither
// is an OpenType .otf file.
const ExtensionCase kExtensions[] = {
    {"LowerTtf", "face.ttf", 1}, {"UpperTtf", "FACE.TTF", 1}, {"MixedTtc", "face.TtC", 1},
    {"Otf", "face.otf", 0},      {"NoExtension", "face", 0},  {"TtfInTheMiddle", "face.ttf.bak", 0},
};

class TrueTypeExtensions : public TrueTypeNamesTest, public testing::WithParamInterface<ExtensionCase> {};

TEST_P(TrueTypeExtensions, DecideWhetherTheFileIsRead) {
    int count = 0;
    const auto names = Read(GetParam().file, BuildFont({WindowsFullName(u"Face")}), &count);
    EXPECT_EQ(count, GetParam().count);
    EXPECT_EQ(names.size(), size_t(GetParam().count));
}

INSTANTIATE_TEST_SUITE_P(All, TrueTypeExtensions, testing::ValuesIn(kExtensions),
                         [](const testing::TestParamInfo<ExtensionCase>& info) { return info.param.name; });

// Every proper prefix of a valid font, down to zero bytes, must give no name and add nothing to
// the list.
TEST_F(TrueTypeNamesTest, FontCutAnywhereGivesNoName) {
    const std::string whole = BuildFont({WindowsFullName(u"Whole Face")});
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        int count = 0;
        const auto names = Read("cut.ttf", whole.substr(0, length), &count);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(names.empty());
    }
}

TEST_F(TrueTypeNamesTest, CollectionCutAnywhereGivesOnlyTheWholeFonts) {
    const std::string whole = BuildCollection({{WindowsFullName(u"First")}, {WindowsFullName(u"Second")}});
    // The collection header is 12 bytes plus a 4-byte offset for each of the two fonts, 20 in all,
    // so the second font starts 20 bytes plus the first font's size into the file.
    const size_t secondStarts = 20 + BuildFont({WindowsFullName(u"First")}).size();
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        int count = 0;
        const auto names = Read("cut.ttc", whole.substr(0, length), &count);
        // From here the first font is whole and the second is cut, so only the first one's name is
        // given; any shorter prefix gives none.
        if (length >= secondStarts) {
            EXPECT_EQ(names, std::vector<std::u16string>{u"First"});
            EXPECT_EQ(count, 1);
        } else {
            EXPECT_TRUE(names.empty());
            EXPECT_EQ(count, 0);
        }
    }
}

// A font whose numbers point outside the file or its name table.
struct DamageCase {
    const char* name;
    bool collection;
    size_t at;  // where the 16- or 32-bit number goes, from the start of the file
    // Only 32 writes a 32-bit number; any other value writes 16 bits.
    int bits;
    uint32_t value;
};

// In a collection of one font, that font starts at 16.
const DamageCase kDamage[] = {
    {"WrongVersion", false, 0, 32, 0x00020000},
    {"HugeTableCount", false, 4, 16, 0xFFFF},
    {"NameTablePastTheEnd", false, kTableRecordAt + 8, 32, 0xFFFFFF00},
    {"NameTableLongerThanTheFile", false, kTableRecordAt + 12, 32, 0x7FFFFFFF},
    {"NameTableShorterThanItsHeader", false, kTableRecordAt + 12, 32, 4},
    {"HugeNameRecordCount", false, kNameTableAt + 2, 16, 0xFFFF},
    {"StringsPastTheTable", false, kNameTableAt + 4, 16, 0xFFF0},
    {"StringPastTheTable", false, kNameRecordsAt + 10, 16, 0xFF00},
    {"StringLongerThanTheTable", false, kNameRecordsAt + 8, 16, 0xFFFF},
    {"HugeFontCount", true, 8, 32, 0xFFFFFFFF},
    {"FontOffsetPastTheEnd", true, 12, 32, 0xFFFFFFF0},
    {"FontOffsetNearTheEnd", true, 12, 32, 0x7FFFFFFF},
};

class TrueTypeDamage : public TrueTypeNamesTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(TrueTypeDamage, GivesNoName) {
    const DamageCase& c = GetParam();
    std::string bytes = c.collection ? BuildCollection({{WindowsFullName(u"Face")}}) : BuildFont({WindowsFullName(u"Face")});
    if (c.bits == 32)
        Set32(bytes, c.at, c.value);
    else
        Set16(bytes, c.at, c.value);
    int count = 0;
    const auto names = Read(c.collection ? "bad.ttc" : "bad.ttf", bytes, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.empty());
}

INSTANTIATE_TEST_SUITE_P(All, TrueTypeDamage, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A file that cannot be opened answers 0 and adds nothing to the list.
TEST_F(TrueTypeNamesTest, MissingFileGivesNothing) {
    std::vector<std::u16string> names;
    EXPECT_EQ(ReadTrueTypeFullNames(u"C:\\fonttest\\missing.ttf", &names), 0);
    EXPECT_TRUE(names.empty());
}

}  // namespace
