// The watermark preview's numbers, the bitmap watermark's file and path
// checks, and the editors' rules for names, angles and percentages.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "devmode_test_support.h"
#include "ui/ui/devmode.h"
#include "ui/ui/settingsstore.h"
#include "ui/ui/watermarkdraw.h"
#include "ui/ui/watermarkeditrules.h"
#include "ui/ui/watermarklist.h"
#include "ui/ui/watermarkpreview.h"
#include "ui_fixture.h"

namespace {

using tam::test::CaseNames;

// tenths is the expected PreviewFontHeight for a point size at a dpi. The values are not
// proportional: 20 and 24 both give 33, 12 gives 20 at both 96 and 144 dpi, and 72 drops from 98
// to 65 at 144.
struct HeightCase {
    const char* name;
    int size;
    int dpi;
    int tenths;
};
void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

const HeightCase kHeights[] = {
    {"Size12", 12, 96, 20},   {"Size20", 20, 96, 33},   {"Size24", 24, 96, 33},   {"Size36", 36, 96, 41},
    {"Size54", 54, 96, 70},   {"Size72", 72, 96, 98},   {"Size114", 114, 96, 155}, {"Size200", 200, 96, 279},
    {"Size72At144", 72, 144, 65}, {"Size12At144", 12, 144, 20},
};

class PreviewFontHeightTable : public testing::TestWithParam<HeightCase> {};
TEST_P(PreviewFontHeightTable, IsThePreviewsOwn) {
    EXPECT_EQ(PreviewFontHeight(GetParam().size, GetParam().dpi), GetParam().tenths);
}
INSTANTIATE_TEST_SUITE_P(All, PreviewFontHeightTable, testing::ValuesIn(kHeights), CaseNames());

// Each level up to 3 is 0x30 darker per channel than the one before, and level 4 or any higher
// level is black. In both grey cases the result is the average of the channels: 0x30 + 0x60 + 0xC0
// = 336, and 336 / 3 = 112 = 0x70. The escapement is the angle in tenths of a degree, with
// negatives wrapped by 3600: -45 gives -450 + 3600 = 3150.
TEST(WatermarkPreview, GreysAndEscapements) {
    EXPECT_EQ(PreviewTextColour(0), 0xC0C0C0u);
    EXPECT_EQ(PreviewTextColour(1), 0x909090u);
    EXPECT_EQ(PreviewTextColour(2), 0x606060u);
    EXPECT_EQ(PreviewTextColour(3), 0x303030u);
    EXPECT_EQ(PreviewTextColour(4), 0u);
    EXPECT_EQ(PreviewTextColour(77), 0u);
    EXPECT_EQ(PreviewGreyOfColour(0x0000FF), 0x555555u);
    EXPECT_EQ(PreviewGreyOfColour(0x3060C0), 0x707070u);
    EXPECT_EQ(WatermarkEscapement(-45), 3150);
    EXPECT_EQ(WatermarkEscapement(45), 450);
    EXPECT_EQ(WatermarkEscapement(-90), 2700);
}

// A 24-bit pixel is blue, green, red: red weighs 74, green 155, blue 27.
TEST(WatermarkPreview, PixelGreyWeighsRedGreenBlue) {
    // The weights add up to 256 and the result is cut, not rounded: red gives 255 x 74 / 256 =
    // 73.7, so 73, and white gives 255 x 256 / 256 = 255.
    const BYTE red[3] = {0, 0, 255}, green[3] = {0, 255, 0}, blue[3] = {255, 0, 0}, white[3] = {255, 255, 255};
    EXPECT_EQ(PreviewPixelGrey(red), 73);
    EXPECT_EQ(PreviewPixelGrey(green), 154);
    EXPECT_EQ(PreviewPixelGrey(blue), 26);
    EXPECT_EQ(PreviewPixelGrey(white), 255);
}

TEST(WatermarkPreview, RotatedBoxesAndCircles) {
    // The box is the rotated rectangle's bounding box: at 45 degrees each side is (100 + 20) x cos
    // 45 = 84.85, cut to 84, and -45 gives the same. In every PreviewCircleSide case shown, the
    // side is the sum of the first two arguments whatever the third is.
    EXPECT_EQ(PreviewRotatedBox(100, 20, 0).cx, 100);
    EXPECT_EQ(PreviewRotatedBox(100, 20, 0).cy, 20);
    EXPECT_EQ(PreviewRotatedBox(100, 20, 90).cx, 20);
    EXPECT_EQ(PreviewRotatedBox(100, 20, 90).cy, 100);
    EXPECT_EQ(PreviewRotatedBox(100, 20, 45).cx, 84);
    EXPECT_EQ(PreviewRotatedBox(100, 20, -45).cy, 84);
    EXPECT_EQ(PreviewCircleSide(40, 10, 1), 50);
    EXPECT_EQ(PreviewCircleSide(30, 10, 2), 40);
    EXPECT_EQ(PreviewCircleSide(60, 10, 3), 70);
    EXPECT_EQ(PreviewCircleSide(10, 160, 9), 170);
}

// A tile is never smaller than a pixel (a scale of 0 used to divide by
// zero), and large bitmaps and scales are worked in 64 bits.
TEST(WatermarkPreview, TileSizes) {
    // A zero first argument still gives a 1 x 1 tile, while a zero second or fourth argument makes
    // the call fail. The 1000/9999 case gives widths far above the small cases.
    LONG w = 0, h = 0;
    ASSERT_TRUE(PreviewTileSize(100, 99, 49, 116, 162, &w, &h));
    EXPECT_EQ(w, 14);
    EXPECT_EQ(h, 7);
    ASSERT_TRUE(PreviewTileSize(0, 99, 49, 116, 162, &w, &h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    ASSERT_TRUE(PreviewTileSize(1000, 9999, 2999, 1000, 1000, &w, &h));
    EXPECT_EQ(w, 89174);
    EXPECT_EQ(h, 26752);
    EXPECT_FALSE(PreviewTileSize(100, 0, 49, 116, 162, &w, &h));
    EXPECT_FALSE(PreviewTileSize(100, 99, 49, 0, 162, &w, &h));
}

struct PathCase {
    const char16_t* path;
    bool accepted;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << tam::test::SpeltName(std::u16string_view(c.path)); }

// The table pins down the edges: a path with no extension passes, ".bmp" followed by more text
// fails, a second ".bmp" earlier in the path fails, and a bare file name fails while
// "abc/logo.bmp" passes. A UNC path, a bare drive and an empty string also fail.
const PathCase kPaths[] = {
    {u"C:\\pictures\\logo.bmp", true}, {u"c:/logo.BMP", true},         {u"C:\\logo", true},
    {u"C:\\logo.bmp.txt", false},      {u"C:\\logo.bmpx", false},      {u"C:\\a.bmp\\b.bmp", false},
    {u"logo.bmp", false},              {u"\\\\server\\logo.bmp", false}, {u"abc/logo.bmp", true},
    {u"C:", false},                    {u"", false},
};
class BmpPathTable : public testing::TestWithParam<PathCase> {};
// IsBmpPath gives a BOOL, so it is compared with FALSE to get a bool.
TEST_P(BmpPathTable, AcceptsDrivePathsEndingInBmp) { EXPECT_EQ(IsBmpPath(GetParam().path) != FALSE, GetParam().accepted); }
INSTANTIATE_TEST_SUITE_P(All, BmpPathTable, testing::ValuesIn(kPaths), CaseNames());

// A 24-bit bitmap file of w x h pixels, all grey.
std::string BmpBytes(int w, int h) {
    // Rows are padded to a multiple of 4 bytes: w = 3 needs 9 bytes, so the stride is 12, and a 3
    // x 2 file is 14 + 40 + 24 = 78 bytes.
    const int stride = (3 * w + 3) & ~3;
    const DWORD bits = DWORD(stride * h);
    // The whole file starts as 0x80 bytes, so the pixel data is grey, and the 54 header bytes are
    // then written over it.
    std::string file(14 + 40 + bits, '\x80');
    // Header fields are little-endian: put32 writes the low 16 bits before the high 16 bits, each
    // as low byte then high byte.
    auto put16 = [&](size_t at, int v) { file[at] = char(v & 0xFF), file[at + 1] = char((v >> 8) & 0xFF); };
    auto put32 = [&](size_t at, DWORD v) { put16(at, int(v & 0xFFFF)), put16(at + 2, int(v >> 16)); };
    file[0] = 'B', file[1] = 'M';
    put32(2, DWORD(file.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, DWORD(w));
    put32(22, DWORD(h));
    put16(26, 1);
    put16(28, 24);
    put32(30, 0);
    put32(34, bits);
    put32(38, 2835), put32(42, 2835), put32(46, 0), put32(50, 0);
    return file;
}

// Files are written to the host path behind the machine's C:\marks, so the code under test reads
// them through the Windows path that Write returns.
class BitmapFileCheck : public tam::test::UiModuleTest {
protected:
    // Writes `bytes` to C:\marks\<name> and gives its Windows path.
    std::u16string Write(const std::u16string& name, const std::string& bytes) {
        const std::u16string path = u"C:\\marks\\" + name;
        const auto host = HostPath(path);
        std::filesystem::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << bytes;
        return path;
    }
    // Only "BM" is written; resize_file then grows the file to the size wanted, so the size-limit
    // cases need not write that many bytes themselves.
    std::u16string Sparse(const std::u16string& name, uintmax_t size) {
        const std::u16string path = Write(name, "BM");
        std::filesystem::resize_file(HostPath(path), size);
        return path;
    }
};

// CheckBitmapFile gives 0 for any file that starts with "BM", up to and including the size of
// atLimit. One byte more gives 2, and a missing, empty, non-"BM" or directory path, or a null one,
// gives 1. IsBmpFile is stricter: of these files, only the real bitmap passes.
TEST_F(BitmapFileCheck, ResultsOfTheBrowseCheckAndTheLoadCheck) {
    const std::u16string good = Write(u"good.bmp", BmpBytes(3, 2));
    const std::u16string empty = Write(u"empty.bmp", "");
    const std::u16string notBm = Write(u"text.bmp", "Hello, this is not a picture");
    const std::u16string lying = Write(u"lying.bmp", "BM" + std::string(60, '\xFF'));
    const std::u16string atLimit = Sparse(u"limit.bmp", 31457280);
    const std::u16string overLimit = Sparse(u"over.bmp", 31457281);
    EXPECT_EQ(CheckBitmapFile(good.c_str()), 0);
    EXPECT_EQ(CheckBitmapFile(lying.c_str()), 0);
    EXPECT_EQ(CheckBitmapFile(atLimit.c_str()), 0);
    EXPECT_EQ(CheckBitmapFile(u"C:\\marks\\missing.bmp"), 1);
    EXPECT_EQ(CheckBitmapFile(u"C:\\marks"), 1);
    EXPECT_EQ(CheckBitmapFile(empty.c_str()), 1);
    EXPECT_EQ(CheckBitmapFile(notBm.c_str()), 1);
    EXPECT_EQ(CheckBitmapFile(overLimit.c_str()), 2);
    EXPECT_EQ(CheckBitmapFile(nullptr), 1);
    EXPECT_TRUE(IsBmpFile(good.c_str()));
    EXPECT_FALSE(IsBmpFile(lying.c_str()));  // "BM", but no bitmap
    EXPECT_FALSE(IsBmpFile(atLimit.c_str()));
    EXPECT_FALSE(IsBmpFile(overLimit.c_str()));
    EXPECT_FALSE(IsBmpFile(empty.c_str()));
    EXPECT_FALSE(IsBmpFile(u"C:\\marks\\missing.bmp"));
}

// Records named as the list names them, with their index and text.
WatermarkRecord Mark(int index, const char16_t* name, const char16_t* text) {
    // Each record starts as a copy of the seeded new-text record, so fields not set here keep the
    // seeded values. lstrcpynW cuts the name and text to fit their arrays.
    WatermarkRecord mark = g_SeededWatermarks[SEEDED_WATERMARK_NEW_TEXT];
    mark.index = INT16(index);
    lstrcpynW(mark.name, name, ARRAYSIZE(mark.name));
    lstrcpynW(mark.text, text, ARRAYSIZE(mark.text));
    return mark;
}

struct NameCase {
    const char* name;
    std::vector<WatermarkRecord> list;
    int edited;  // the index being edited, -1 for a new record
    const char16_t* text;
    const char16_t* expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// kLong has 32 characters. The expected name keeps the length at 32 by giving up two of the L's to
// make room for "~1".
const std::u16string kLong(32, u'L');
const std::u16string kLongName = std::u16string(30, u'L') + u"~1";

// A taken name gets "~1", then "~2". When editing, the record with the edited index does not count
// as taking its own name, and a seeded name such as "Confidential" counts as taken like any other.
const NameCase kNames[] = {
    {"NewFreeText", {Mark(0, u"[No Watermark]", u""), Mark(3, u"A", u"A")}, -1, u"T", u"T"},
    {"NewTakenText", {Mark(3, u"T", u"T")}, -1, u"T", u"T~1"},
    {"NewTakenTwice", {Mark(3, u"T", u"T"), Mark(4, u"T~1", u"T")}, -1, u"T", u"T~2"},
    {"EditUnchangedKeepsName", {Mark(3, u"T", u"T"), Mark(4, u"T~1", u"T")}, 4, u"T", u"T~1"},
    {"EditOwnNameIsFree", {Mark(3, u"X", u"X"), Mark(4, u"T", u"Y")}, 4, u"T", u"T"},
    {"EditToTakenName", {Mark(3, u"T", u"T"), Mark(4, u"Y", u"Y")}, 4, u"T", u"T~1"},
    {"SeedNameIsTaken", {Mark(1, u"Confidential", u"Confidential")}, -1, u"Confidential", u"Confidential~1"},
    {"LongTextCutToFit", {Mark(3, kLong.c_str(), u"x")}, -1, kLong.c_str(), kLongName.c_str()},
};
class UniqueNameTable : public testing::TestWithParam<NameCase> {};
TEST_P(UniqueNameTable, FollowsTheText) {
    const NameCase& c = GetParam();
    // The edited record has a blank name and differs from the others only by its index. A new
    // record passes null instead.
    WatermarkRecord edited = Mark(c.edited, u"", u"");
    const std::u16string name =
        UniqueWatermarkName(c.list.data(), int(c.list.size()), c.edited >= 0 ? &edited : nullptr, c.text);
    EXPECT_EQ(name, std::u16string(c.expected));
}
INSTANTIATE_TEST_SUITE_P(All, UniqueNameTable, testing::ValuesIn(kNames), CaseNames());

// store tells whether the typing is kept, and value is what is kept, limited to -90..90.
// replace/text give the text the field is reset to, and leaving is the value taken when the field
// is left.
struct AngleCase {
    const char16_t* typed;
    bool store;
    int value;
    const char16_t* replaced;  // nullptr: left as typed
    int leaving;
};
void PrintTo(const AngleCase& c, std::ostream* os) { *os << tam::test::SpeltName(std::u16string_view(c.typed)); }

// An empty field is not stored but becomes -90 on leaving. A lone "-" is stored as 0, repeated
// dashes are cut back to one, "00" and "-0" are cleared to empty, and an eleven-digit number is
// held at 90.
const AngleCase kAngles[] = {
    {u"", false, 0, nullptr, -90},     {u"45", true, 45, nullptr, 45},   {u"120", true, 90, nullptr, 90},
    {u"-100", true, -90, nullptr, -90}, {u"-", true, 0, nullptr, 0},     {u"0", true, 0, nullptr, 0},
    {u"--", true, 0, u"-", 0},         {u"---", true, 0, u"-", 0},       {u"00", false, 0, u"", 0},
    {u"-0", false, 0, u"", 0},         {u"99999999999", true, 90, nullptr, 90},
};
class AngleTable : public testing::TestWithParam<AngleCase> {};
TEST_P(AngleTable, TypedAndLeft) {
    const AngleCase& c = GetParam();
    const AngleInput input = ReadAngleTyping(c.typed);
    EXPECT_EQ(input.store, c.store);
    if (c.store) {
        EXPECT_EQ(input.value, c.value);
    }
    EXPECT_EQ(input.replace, c.replaced != nullptr);
    if (c.replaced) {
        EXPECT_EQ(input.text, std::u16string(c.replaced));
    }
    EXPECT_EQ(ReadAngleLeaving(c.typed), c.leaving);
}
INSTANTIATE_TEST_SUITE_P(All, AngleTable, testing::ValuesIn(kAngles), CaseNames());

TEST(WatermarkEditRules, PercentagesStayWithinTheRange) {
    // Values are held to the range 0 to 100.
    EXPECT_EQ(ClampPercentage(150), 100);
    EXPECT_EQ(ClampPercentage(-1), 0);
    EXPECT_EQ(ClampPercentage(20), 20);
}

// Built on UiModuleTest, so the module is loaded and told it is the module while the editor's
// record is loaded.
class EditorRecord : public tam::test::UiModuleTest {};

TEST_F(EditorRecord, EditingCopiesTheDocumentsWatermarkAndItsCompanion) {
    // A null context is refused with E_POINTER before anything else.
    EXPECT_EQ(LoadWatermarkEditorRecord(nullptr, FALSE), E_POINTER);
    auto context = devmode_test::MakeContext();
    context->priv->WatermarkData = Mark(7, u"Mine", u"Mine");
    const UINT32 companion = 0x12345678;
    std::memcpy(context->priv->watermarkCompanion, &companion, sizeof(companion));
    ASSERT_EQ(LoadWatermarkEditorRecord(context.get(), FALSE), S_OK);
    // EditorWorkingRecord gives back what LoadWatermarkEditorRecord filled. Its record must match
    // the document's WatermarkData byte for byte, and its companion must be the four bytes copied
    // into watermarkCompanion.
    EXPECT_EQ(std::memcmp(&EditorWorkingRecord().record, &context->priv->WatermarkData, sizeof(WatermarkRecord)), 0);
    EXPECT_EQ(EditorWorkingRecord().companion, companion);
}

TEST_F(EditorRecord, NewRecordsStartFromTheirTemplateWithTheNextIndex) {
    auto context = devmode_test::MakeContext();
    // Once the store's file exists, the list holds 3 records, and a new record takes the next
    // index, 3.
    ASSERT_EQ(WatermarkStore().EnsureFile(), 1);
    INT count = 0;
    LoadWatermarkList(&count);
    ASSERT_EQ(count, 3);
    ASSERT_EQ(LoadWatermarkEditorRecord(context.get(), TRUE), S_OK);
    EXPECT_EQ(EditorWorkingRecord().record.index, 3);
    EXPECT_EQ(EditorWorkingRecord().record.type, 1);
    EXPECT_EQ(EditorWorkingRecord().record.fontSize, 72);
    EXPECT_EQ(EditorWorkingRecord().companion, 0u);
    // The third argument TRUE starts the new record from a different template, type 2, while the
    // index stays 3.
    ASSERT_EQ(LoadWatermarkEditorRecord(context.get(), TRUE, TRUE), S_OK);
    EXPECT_EQ(EditorWorkingRecord().record.type, 2);
    EXPECT_EQ(EditorWorkingRecord().record.index, 3);
}

}  // namespace
