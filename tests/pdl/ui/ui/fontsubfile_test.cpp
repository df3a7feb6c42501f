// The user's font-substitution file and the list the dialog builds: the
// file's exact bytes, its replacement as a whole, damaged files read as the
// whole entries they hold, the printer-resident font names, and the list
// built from the machine's fonts and matched to the resident fonts.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "kernel32/filefaults.h"
#include "machine/unicode.h"
#include "sfnt_builder.h"
#include "ui/ui/fontfacelist.h"
#include "ui/ui/pages/fontsubfile.h"
#include "ui_fixture.h"

using namespace sfnt_test;

namespace {

using tam::test::UiModuleTest;

// Entry starts from a zeroed entry so that every unit after the name's terminator is zero, which
// the byte-for-byte checks in FileBytes and memcmp depend on. lstrcpynW copies at most
// FONTSUB_FACE_CHARS - 1 units and always ends the name with a zero. The replacement is stored as
// one wide unit at FONTSUB_RESIDENT_INDEX, so a value such as 500 still fits.
FontSubstitutionEntry Entry(const std::u16string& name, UINT replacement) {
    FontSubstitutionEntry entry{};
    lstrcpynW(entry.Units, name.c_str(), FONTSUB_FACE_CHARS);
    entry.Units[FONTSUB_RESIDENT_INDEX] = WCHAR(replacement);
    return entry;
}

// NameOf reads up to the first zero unit. It is called only on loaded entries and on expectations
// built by Entry or Terminated, because those hold a zero inside the face part.
std::u16string NameOf(const FontSubstitutionEntry& entry) { return entry.Units; }

class FontSubFileTest : public UiModuleTest {
protected:
    // Every test reads or writes through path_, so a failure to get the path stops the test before
    // anything else runs.
    void SetUp() override {
        UiModuleTest::SetUp();
        ASSERT_TRUE(GetFontSubstitutionFilePath(path_));
    }
    // File faults are cleared first so that a fault armed by a failing test cannot reach the next
    // test. FreeFontFaces releases what GetFontFaces built. Both steps run before the base fixture
    // tears the machine down.
    void TearDown() override {
        w32::ClearFileFaults();
        FreeFontFaces();
        UiModuleTest::TearDown();
    }

    // If the file cannot be opened, ReadFileBytes returns the "<missing>" marker, so a comparison
    // with expected bytes fails and shows that marker. The buffer is sized from GetFileSize and
    // then cut to the count ReadFile reports.
    std::string ReadFileBytes() const {
        HANDLE file = CreateFileW(path_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return "<missing>";
        std::string bytes(GetFileSize(file, nullptr), '\0');
        DWORD read = 0;
        ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
        CloseHandle(file);
        return bytes.substr(0, read);
    }

    // CREATE_ALWAYS truncates any earlier content, so the file holds exactly the given bytes. An
    // ASSERT failure here leaves only this helper, not the calling test.
    void WriteFileBytes(const std::string& bytes) const {
        HANDLE file = CreateFileW(path_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
        CloseHandle(file);
    }

    // Writes a font file into the machine's fonts folder.
    void InstallFont(const std::string& name, const std::string& bytes) const {
        // The temporary ofstream is flushed and closed at the end of the statement, so each font
        // is complete on disk before the next call.
        std::ofstream(machine().DriveRoot() / "Windows" / "Fonts" / name, std::ios::binary) << bytes;
    }

    // path_ is filled once in SetUp and used by every file helper and test.
    WCHAR path_[MAX_PATH];
};

// The count, then each entry's 1026 bytes.
std::string FileBytes(UINT32 count, const std::vector<FontSubstitutionEntry>& entries) {
    std::string bytes(reinterpret_cast<const char*>(&count), 4);
    for (const auto& entry : entries) bytes.append(reinterpret_cast<const char*>(&entry), sizeof(entry));
    return bytes;
}

// The expected path is APPDATA followed by Printer\Tamsheet\Tamsheetfont.dat, built from the
// shell's CSIDL_APPDATA folder.
TEST_F(FontSubFileTest, FileLiesInTheUsersPrinterFolder) {
    WCHAR appData[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData), S_OK);
    EXPECT_EQ(std::u16string(path_), std::u16string(appData) + u"\\Printer\\Tamsheet\\Tamsheetfont.dat");
}

// Saving returns 1, and the file must equal the FileBytes layout exactly: 4 + 3 × 1026 = 3082
// bytes. It must also carry the hidden attribute. Loading gives the same three entries back byte
// for byte, including replacement 0 and the highest index, 93.
TEST_F(FontSubFileTest, SavedFileIsHiddenCountAndEntries) {
    const FontSubstitutionEntries list{Entry(u"Arial", 6), Entry(u"DejaVu Sans", 0), Entry(u"Zeta", 93)};
    ASSERT_EQ(SaveFontSubstitutions(list), 1);
    const std::string bytes = ReadFileBytes();
    EXPECT_EQ(bytes.size(), 3082u);
    EXPECT_EQ(bytes, FileBytes(3, list));
    const DWORD attributes = GetFileAttributesW(path_);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    FontSubstitutionEntries loaded;
    EXPECT_EQ(LoadFontSubstitutions(&loaded), 1);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(std::memcmp(loaded.data(), list.data(), 3 * sizeof(FontSubstitutionEntry)), 0);
}

// An empty list is saved as a count of zero and nothing else.
TEST_F(FontSubFileTest, EmptyListIsFourBytes) {
    ASSERT_EQ(SaveFontSubstitutions({}), 1);
    EXPECT_EQ(ReadFileBytes(), std::string(4, '\0'));
}

// The second save must leave only the new entries, with no bytes of "Old" left over, even though
// the first save's file is hidden.
TEST_F(FontSubFileTest, SavingOverTheHiddenFileReplacesIt) {
    ASSERT_EQ(SaveFontSubstitutions({Entry(u"Old", 1)}), 1);
    ASSERT_EQ(SaveFontSubstitutions({Entry(u"New", 2), Entry(u"Other", 0)}), 1);
    EXPECT_EQ(ReadFileBytes(), FileBytes(2, {Entry(u"New", 2), Entry(u"Other", 0)}));
}

// The fault hits only the first write to a file matching *.tmp. The expected result of 0 therefore
// needs the save to write its new bytes through such a file, and the old file must still hold
// exactly its one entry.
TEST_F(FontSubFileTest, FailedWriteKeepsTheOldFileWhole) {
    const FontSubstitutionEntries old{Entry(u"Kept", 6)};
    ASSERT_EQ(SaveFontSubstitutions(old), 1);
    w32::FileFaults faults;
    faults.namePattern = u"*.tmp";
    faults.failNthWrite = 1;
    faults.writeError = ERROR_DISK_FULL;
    w32::SetFileFaults(faults);
    EXPECT_EQ(SaveFontSubstitutions({Entry(u"Lost", 1), Entry(u"Lost too", 2)}), 0);
    // The fault is cleared before the file is read back, so the check sees the disk as the failed
    // save left it.
    w32::ClearFileFaults();
    EXPECT_EQ(ReadFileBytes(), FileBytes(1, old));
    // Nothing is left beside it.
    WIN32_FIND_DATAW found;
    // The path is cut at its last backslash to get the folder. Any .tmp file left there by the
    // failed save would be found by the search below.
    std::u16string folder(path_);
    folder.resize(folder.find_last_of(u'\\'));
    HANDLE search = FindFirstFileW((folder + u"\\*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// With no file, loading returns 0 and also empties the list, so a stale entry from before does not
// survive.
TEST_F(FontSubFileTest, MissingFileLoadsNothing) {
    FontSubstitutionEntries list{Entry(u"Stale", 3)};
    EXPECT_EQ(LoadFontSubstitutions(&list), 0);
    EXPECT_TRUE(list.empty());
}

// A file as any program may have left it, and the entries read from it.
struct DamagedFileCase {
    // name becomes the test's name, bytes are written as the file, and expected lists the entries
    // the load must give.
    const char* name;
    std::string bytes;
    std::vector<FontSubstitutionEntry> expected;
};

// Every face unit is 'n', so the face part holds no zero at all. The replacement is 5.
FontSubstitutionEntry Unterminated() {
    FontSubstitutionEntry entry{};
    for (int i = 0; i < FONTSUB_FACE_CHARS; ++i) entry.Units[i] = u'n';
    entry.Units[FONTSUB_RESIDENT_INDEX] = 5;
    return entry;
}

// Terminated gives what loading is expected to make of such an entry: the last face unit is forced
// to zero, so the name keeps FONTSUB_FACE_CHARS - 1 units and the replacement stays 5.
FontSubstitutionEntry Terminated(FontSubstitutionEntry entry) {
    entry.Units[FONTSUB_FACE_CHARS - 1] = 0;
    return entry;
}

// The load keeps the smaller of the stored count and the number of whole 1026-byte entries after
// it. A count of 2 over 4 + 1026 + 700 bytes gives 1, and a count of 5 over two entries gives 2. A
// replacement above 93, such as 500 or 94, comes back as 0, while 93 is kept.
std::vector<DamagedFileCase> DamagedFiles() {
    const auto a = Entry(u"Alpha", 6), b = Entry(u"Beta", 0);
    return {
        {"CountZero", FileBytes(0, {a}), {}},
        {"ShorterThanTheCount", "\x01\x00", {}},
        {"CountPastTheEntries", FileBytes(5, {a, b}), {a, b}},
        {"CountAllOnes", FileBytes(0xFFFFFFFF, {a}), {a}},
        {"CountBelowTheEntries", FileBytes(1, {a, b}), {a}},
        {"PartEntryAtTheEnd", FileBytes(2, {a, b}).substr(0, 4 + 1026 + 700), {a}},
        {"UnterminatedName", FileBytes(1, {Unterminated()}), {Terminated(Unterminated())}},
        {"Replacement500", FileBytes(2, {Entry(u"Big", 500), Entry(u"Last", 93)}), {Entry(u"Big", 0), Entry(u"Last", 93)}},
        {"Replacement94", FileBytes(1, {Entry(u"Past", 94)}), {Entry(u"Past", 0)}},
    };
}

class FontSubDamagedFile : public FontSubFileTest, public testing::WithParamInterface<DamagedFileCase> {};

// Every damaged case is still a file that was read, so loading returns 1 and the stale entry is
// gone. Names and replacements are compared rather than whole entries.
TEST_P(FontSubDamagedFile, LoadsTheWholeEntriesItHolds) {
    WriteFileBytes(GetParam().bytes);
    FontSubstitutionEntries list{Entry(u"Stale", 3)};
    EXPECT_EQ(LoadFontSubstitutions(&list), 1);
    ASSERT_EQ(list.size(), GetParam().expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(NameOf(list[i]), NameOf(GetParam().expected[i]));
        EXPECT_EQ(EntryReplacement(list[i]), EntryReplacement(GetParam().expected[i]));
    }
}

// The name generator uses each case's name field, so each damaged file shows up by name in the
// results.
INSTANTIATE_TEST_SUITE_P(All, FontSubDamagedFile, testing::ValuesIn(DamagedFiles()),
                         [](const testing::TestParamInfo<DamagedFileCase>& info) { return info.param.name; });

// Resident names exist for indices 1 to 93 only; indices 0 and 94 give null. All 93 names must
// differ and be shorter than 100 units, and the spot checks pin the names at fixed positions in
// the table.
TEST(ResidentFonts, NamesAreThePrintersOwnInIndexOrder) {
    EXPECT_EQ(ResidentFontName(0), nullptr);
    EXPECT_EQ(ResidentFontName(94), nullptr);
    EXPECT_EQ(std::u16string(ResidentFontName(1)), u"Albertus Extra Bold");
    EXPECT_EQ(std::u16string(ResidentFontName(6)), u"Arial");
    EXPECT_EQ(std::u16string(ResidentFontName(18)), u"Clarendon Condencsed");
    EXPECT_EQ(std::u16string(ResidentFontName(54)), u"ITC Bookman light Italic");
    EXPECT_EQ(std::u16string(ResidentFontName(80)), u"Times New Roman");
    EXPECT_EQ(std::u16string(ResidentFontName(93)), u"Wingdings");
    std::set<std::u16string> names;
    for (UINT i = 1; i <= 93; ++i) {
        ASSERT_NE(ResidentFontName(i), nullptr) << i;
        EXPECT_LT(lstrlenW(ResidentFontName(i)), 100) << i;
        names.insert(ResidentFontName(i));
    }
    EXPECT_EQ(names.size(), 93u);
}

// Matching compares the whole name exactly and with case. "arial" and "Arial " (with a trailing
// space) stay at 0, while "Arial" becomes 6 and "Wingdings" becomes 93. A name that matches no
// resident font, here "DejaVu Sans", keeps its replacement of 20.
TEST(ResidentFonts, MatchingIsExactAndKeepsOtherChoices) {
    FontSubstitutionEntries list{Entry(u"Arial", 0), Entry(u"arial", 0), Entry(u"Wingdings", 0),
                                 Entry(u"DejaVu Sans", 20), Entry(u"Arial ", 0)};
    MatchResidentFonts(&list);
    EXPECT_EQ(EntryReplacement(list[0]), 6u);
    EXPECT_EQ(EntryReplacement(list[1]), 0u);
    EXPECT_EQ(EntryReplacement(list[2]), 93u);
    EXPECT_EQ(EntryReplacement(list[3]), 20u);
    EXPECT_EQ(EntryReplacement(list[4]), 0u);
}

// The five fixture fonts test deduplication and filtering. "Arial" is installed twice but must be
// listed once, and "arial" is a separate name because it differs in case. The .otf file and the
// font cut to 40 bytes must not be listed. "DejaVu Sans", "Liberation Serif Bold Italic" and
// "WenQuanYi Micro Hei" are not installed here and are expected from the machine's own fonts. The
// list is sorted by std::u16string order.
TEST_F(FontSubFileTest, BuiltListHoldsTheInstalledFontsSortedOnce) {
    InstallFont("fixture-arial.ttf", BuildFont({WindowsFullName(u"Arial")}));
    InstallFont("fixture-lower.TTF", BuildFont({WindowsFullName(u"arial")}));
    InstallFont("fixture-again.ttf", BuildFont({WindowsFullName(u"Arial")}));
    InstallFont("fixture-open.otf", BuildFont({WindowsFullName(u"Open Type Only")}));
    InstallFont("fixture-broken.ttf", BuildFont({WindowsFullName(u"Broken Face")}).substr(0, 40));
    FontSubstitutionEntries list;
    ASSERT_TRUE(BuildFontList(&list));
    MatchResidentFonts(&list);
    std::vector<std::u16string> names;
    for (const auto& entry : list) names.push_back(NameOf(entry));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name twice";
    // replacementOf returns -1 for a name that is absent, which keeps "not listed" apart from a
    // listed entry whose replacement is 0.
    auto replacementOf = [&](const std::u16string& name) -> int {
        auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : int(EntryReplacement(list[size_t(at - names.begin())]));
    };
    EXPECT_EQ(replacementOf(u"Arial"), 6);
    EXPECT_EQ(replacementOf(u"arial"), 0);
    EXPECT_EQ(replacementOf(u"DejaVu Sans"), 0);
    EXPECT_EQ(replacementOf(u"Liberation Serif Bold Italic"), 0);
    // The collection's vertical face, in both forms.
    EXPECT_EQ(replacementOf(u"@WenQuanYi Micro Hei"), 0);
    EXPECT_EQ(replacementOf(u"WenQuanYi Micro Hei"), 0);
    EXPECT_EQ(replacementOf(u"Open Type Only"), -1);
    EXPECT_EQ(replacementOf(u"Broken Face"), -1);
    EXPECT_EQ(replacementOf(u""), -1);
    // Every unit after the resident index must be zero in each built entry, because those units
    // are written to the file as they are.
    for (const auto& entry : list)
        for (int unit = FONTSUB_RESIDENT_INDEX + 1; unit < FONTSUB_ENTRY_CHARS; ++unit)
            ASSERT_EQ(entry.Units[unit], 0) << w32::ToUtf8(NameOf(entry));
}

// Each face name appears once, and each kind is TrueType or device. "DejaVu Sans" must be
// TrueType, and the '@' vertical face must be present. A second call must give the same count, so
// calling again does not add to the first list; TearDown frees it.
TEST_F(FontSubFileTest, FaceListNamesEachScreenFaceOnce) {
    const std::vector<FontFace> faces = GetFontFaces();
    ASSERT_FALSE(faces.empty());
    std::set<std::u16string> names;
    bool dejaVu = false;
    for (const auto& face : faces) {
        EXPECT_TRUE(names.insert(face.name).second) << w32::ToUtf8(face.name);
        EXPECT_TRUE(face.kind == FONT_FACE_TRUETYPE || face.kind == FONT_FACE_DEVICE);
        if (std::u16string(face.name) == u"DejaVu Sans") dejaVu = face.kind == FONT_FACE_TRUETYPE;
    }
    EXPECT_TRUE(dejaVu);
    EXPECT_TRUE(names.count(u"@WenQuanYi Micro Hei"));
    const std::vector<FontFace> again = GetFontFaces();
    EXPECT_EQ(again.size(), faces.size());
}

}  // namespace
