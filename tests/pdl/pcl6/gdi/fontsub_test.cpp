// The reader of the user's font-substitution list, and the list a PDEV
// keeps from enabling to disabling.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fontdata.h"
#include "pcl6/gdi/draw/fontsub.h"
#include "pdev_fixture.h"

namespace tam::test {
namespace {

using FontSubstitution = PdevTest;

// Builds the face from the entry's units; the std::u16string constructor reads up to the first
// zero unit, so an exact match also shows that the reader put a terminator inside Units.
std::u16string Face(const FontSubstitutionEntry& entry) { return std::u16string(entry.Units); }

// No font data file has been written here, so the load fails, and the list the caller passed in
// keeps its count of 7 and its null Entries instead of being reset.
TEST_F(FontSubstitution, MissingFileGivesNoList) {
    FontSubstitutionList list{7, nullptr};
    EXPECT_FALSE(Job_LoadFontData(nullptr, &list));
    EXPECT_EQ(list.Count, 7u) << "the caller's list is not touched";
    EXPECT_EQ(list.Entries, nullptr);
}

// One file image and the faces the reader must return from it, in file order; an empty faces
// vector means the list must come back with a zero count and no entry array.
struct FileCase {
    const char* name;
    std::vector<BYTE> file;
    std::vector<std::u16string> faces;  // read, in order
};

TEST_F(FontSubstitution, ReadsTheEntriesTheFileHolds) {
    const auto arial = FontEntry(u"Arial", 3);
    const auto times = FontEntry(u"Times New Roman", 93);
    std::vector<BYTE> partial = FontFile(2, {arial});
    // The 500 bytes of 0x41 after the one whole entry do not make a second entry, so the head's
    // count of 2 reads only Arial.
    partial.resize(partial.size() + 500, 0x41);
    // The count in the file's head only caps the reading: a count of 5 or 0xFFFFFFFF with fewer
    // entries reads just the entries present. A two-byte file, which holds no whole count, and an
    // empty file both still load with nothing in them.
    const FileCase cases[] = {
        {"count 0", FontFile(0, {}), {}},
        {"two entries", FontFile(2, {arial, times}), {u"Arial", u"Times New Roman"}},
        {"count beyond the entries", FontFile(5, {arial}), {u"Arial"}},
        {"huge count", FontFile(0xFFFFFFFF, {arial, times}), {u"Arial", u"Times New Roman"}},
        {"half an entry", partial, {u"Arial"}},
        {"no whole count", {1, 0}, {}},
        {"empty file", {}, {}},
    };
    for (const FileCase& c : cases) {
        // Each case writes over the file before it loads, so it reads only its own image.
        WriteFontData(c.file);
        FontSubstitutionList list{};
        // Every case loads successfully, even the empty and truncated ones; only the missing file
        // at 144 makes the load fail.
        EXPECT_TRUE(Job_LoadFontData(nullptr, &list)) << c.name;
        ASSERT_EQ(list.Count, c.faces.size()) << c.name;
        if (c.faces.empty()) {
            EXPECT_EQ(list.Entries, nullptr) << c.name;
        }
        // The ASSERT on Count above keeps these indexes within Entries.
        for (size_t i = 0; i < c.faces.size(); ++i) EXPECT_EQ(Face(list.Entries[i]), c.faces[i]) << c.name;
        Job_FreeFontData(&list);
        EXPECT_EQ(list.Count, 0u);
        EXPECT_EQ(list.Entries, nullptr);
    }
}

// A 300-unit face is cut to 255 units, while the resident index stored at FONTSUB_RESIDENT_INDEX
// keeps each entry's own value.
TEST_F(FontSubstitution, EntriesKeepTheirIndexAndEndInsideTheFace) {
    const std::u16string longFace(300, u'W');
    WriteFontData(FontFile(2, {FontEntry(u"Arial", 3), FontEntry(longFace, 42)}));
    FontSubstitutionList list{};
    ASSERT_TRUE(Job_LoadFontData(nullptr, &list));
    ASSERT_EQ(list.Count, 2u);
    EXPECT_EQ(list.Entries[0].Units[FONTSUB_RESIDENT_INDEX], 3);
    EXPECT_EQ(list.Entries[1].Units[FONTSUB_RESIDENT_INDEX], 42);
    EXPECT_EQ(Face(list.Entries[1]), longFace.substr(0, 255));
    Job_FreeFontData(&list);
}

TEST_F(FontSubstitution, EnablingReadsTheListAndDisablingFreesIt) {
    WriteFontData(FontFile(2, {FontEntry(u"Arial", 3), FontEntry(u"Courier New", 7)}));
    ByteImage settings = UiSettings();
    // Enabling reads the substitution file into pdev->FontSubstitution, so the file must be
    // written before Enable.
    PDEV* pdev = Enable(settings);
    ASSERT_NE(pdev, nullptr);
    ASSERT_EQ(pdev->FontSubstitution.Count, 2u);
    EXPECT_EQ(Face(pdev->FontSubstitution.Entries[1]), u"Courier New");
    // The leak checker of the sanitizer build sees whether this frees the list.
    Disable(pdev);
}

}  // namespace
}  // namespace tam::test
