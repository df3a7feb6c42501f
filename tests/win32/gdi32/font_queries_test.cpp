// GDI's font queries on a memory DC, against FreeType reading the host's
// files: GetFontData gives the file's own bytes (a whole file, one table,
// one face of a collection), character widths, ABC widths, glyph indices
// and kerning pairs are the face's, GetOutlineTextMetricsW lays out its
// record and names, and the buffer protocols and errors are Windows'. Bad
// input (a face name filling its field, extreme heights, a string of a
// million characters) fails cleanly or is measured.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "support/case_names.h"
#include "win32/gdi32/font_fixture.h"

using namespace tam::test;

namespace {

constexpr LONG kEm = 20;

using FontQueries = FontTest;

// Reads the whole file at path as raw bytes; a path that cannot be opened gives an empty vector,
// which the font-data test then stops on.
std::vector<BYTE> HostFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes at `at`, most significant first, as TrueType stores its numbers; bytes 00 00 01
// 0C give 268. The caller must keep at + 3 inside b.
uint32_t BigEndian32(const std::vector<BYTE>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// --- GetTextFaceW -------------------------------------------------------------------

struct FaceNameCase {
    // The count passed as GetTextFaceW's second argument, in characters.
    int c;
    // Whether the call gets the 64-character buffer or nullptr.
    bool buffer;
    // GetTextFaceW's expected answer: 0 for the failing cases, otherwise the characters counted
    // with the terminator.
    int result;
    const char16_t* text;  // what the buffer holds after a success
    DWORD error;           // for a failure, which writes nothing
};
void PrintTo(const FaceNameCase& c, std::ostream* os) {
    *os << "count " << c.c << (c.buffer ? " buffer" : " no buffer");
}
// Counts of 0 and -1 with a buffer fail, while 0 with no buffer asks for the length. A count of 1
// leaves room only for the terminator, so the text is empty.
const FaceNameCase kFaceNames[] = {
    {0, false, 6, u"", 0},                        // the length with the terminator
    {64, true, 6, u"Arial", 0},                   // "Arial" as asked for, not the face it maps to
    {6, true, 6, u"Arial", 0},
    {3, true, 3, u"Ar", 0},                       // cut and terminated
    {1, true, 1, u"", 0},
    {0, true, 0, u"", ERROR_INVALID_PARAMETER},
    {-1, true, 0, u"", ERROR_INVALID_PARAMETER},
    {-1, false, 0, u"", ERROR_INVALID_PARAMETER},
};

class TextFace : public FontTest, public testing::WithParamInterface<FaceNameCase> {};

TEST_P(TextFace, BufferProtocol) {
    const FaceNameCase& c = GetParam();
    HDC dc = MemoryDCWith(u"Arial", kEm);
    WCHAR buffer[64];
    // Every cell starts as 0xFFFF so a cell the call never wrote can be told from one it did; a
    // success must also place its own terminator.
    std::fill(std::begin(buffer), std::end(buffer), WCHAR(0xFFFF));
    // The sentinel lets the check below tell a call that set an error from one that left the last
    // error alone, as every success must.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetTextFaceW(dc, c.c, c.buffer ? buffer : nullptr), c.result);
    EXPECT_EQ(GetLastError(), c.error ? c.error : 0xdeadbeef);
    if (!c.buffer) return;
    if (c.error) {
        // Only the first cell is checked; a failed call must not have begun copying the name.
        EXPECT_EQ(buffer[0], WCHAR(0xFFFF));  // nothing written
    } else {
        // Building the string reads up to the first NUL, so this checks the text and where the
        // terminator landed together: count 3 gives "Ar", then NUL in cell 2.
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(All, TextFace, testing::ValuesIn(kFaceNames), tam::test::CaseNames());

// --- GetFontData ----------------------------------------------------------------------

struct FontDataCase {
    // Used as the test's name, both by PrintTo and by the naming lambda of the instantiation.
    const char* label;
    // The face selected into the memory DC on the GDI side.
    const char16_t* face;
    // The host file whose bytes ExpectedData reads for the comparison.
    const char* file;
    // Which face of a collection is meant; 0 for a file holding one font.
    FT_Long faceIndex;
    // 0 for a face's whole font file, or a tag built with MAKE_FONT_TABLE_TAG; 'ttcf' names the
    // whole collection.
    DWORD table;
    // How many bytes to skip at the start of the selected data.
    DWORD offset;
    // 0x7FFFFFFF offers more room than any of these data hold, so the whole remainder is expected.
    DWORD size;  // the buffer's size; 0 asks for the size
};
void PrintTo(const FontDataCase& c, std::ostream* os) { *os << tam::test::CaseName(c.label); }
const FontDataCase kFontData[] = {
    {"WholeFile", u"DejaVu Sans", kDejaVuSans, 0, 0, 0, 0},
    {"WholeFileRead", u"DejaVu Sans", kDejaVuSans, 0, 0, 0, 0x7FFFFFFF},
    {"HeadTable", u"DejaVu Sans", kDejaVuSans, 0, MAKE_FONT_TABLE_TAG('h', 'e', 'a', 'd'), 0, 0x7FFFFFFF},
    {"PartOfCmap", u"DejaVu Sans", kDejaVuSans, 0, MAKE_FONT_TABLE_TAG('c', 'm', 'a', 'p'), 10, 7},
    {"RestOfCmap", u"DejaVu Sans", kDejaVuSans, 0, MAKE_FONT_TABLE_TAG('c', 'm', 'a', 'p'), 10, 0},
    {"FaceOfCollection", u"WenQuanYi Micro Hei Mono", kMicroHei, 1, 0, 0, 0x7FFFFFFF},
    {"WholeCollection", u"WenQuanYi Micro Hei Mono", kMicroHei, 1, MAKE_FONT_TABLE_TAG('t', 't', 'c', 'f'), 0,
     0x7FFFFFFF},
    {"TableOfCollectionFace", u"WenQuanYi Micro Hei Mono", kMicroHei, 1, MAKE_FONT_TABLE_TAG('n', 'a', 'm', 'e'), 0,
     0x7FFFFFFF},
};

// What the case names, read from the host file.
std::vector<BYTE> ExpectedData(const FontDataCase& c) {
    const std::vector<BYTE> file = HostFile(c.file);
    std::vector<BYTE> all;
    if (c.table == 0) {
        // A face's font file: from its table directory on.
        const size_t start = c.faceIndex ? BigEndian32(file, 12 + 4 * size_t(c.faceIndex)) : 0;
        // For a face of a collection, start comes from the collection header's offset table, four
        // bytes per face from byte 12, so face 1's offset is read at bytes 16 to 19. Everything
        // from that table directory to the file's end is expected; face 0 takes the file from byte
        // 0.
        all.assign(file.begin() + ptrdiff_t(start), file.end());
    } else if (c.table == MAKE_FONT_TABLE_TAG('t', 't', 'c', 'f')) {
        // The 'ttcf' tag asks for the collection file as it stands, header and all faces.
        all = file;
    } else {
        // Any other tag is the named table as FreeType loads it for the same face of the same
        // file.
        const FtFace ft(c.file, kEm, c.faceIndex);
        const DWORD t = c.table;
        // MAKE_FONT_TABLE_TAG puts the first character in the low byte while FT_MAKE_TAG takes the
        // characters first to last, so the bytes are unpacked low to high. For 'head', t & 0xFF
        // gives 'h'.
        all = ft.Table(FT_MAKE_TAG(t & 0xFF, t >> 8 & 0xFF, t >> 16 & 0xFF, t >> 24));
    }
    // Drops the first offset bytes: PartOfCmap and RestOfCmap expect the cmap table from its byte
    // 10 on. The offset must not exceed the data's size.
    return std::vector<BYTE>(all.begin() + c.offset, all.end());
}

class FontData : public FontTest, public testing::WithParamInterface<FontDataCase> {};

TEST_P(FontData, BytesOfTheFile) {
    const FontDataCase& c = GetParam();
    HDC dc = MemoryDCWith(c.face, kEm);
    const std::vector<BYTE> expected = ExpectedData(c);
    // A missing host file or table stops the case here rather than comparing against nothing.
    ASSERT_FALSE(expected.empty());
    SetLastError(0xdeadbeef);
    // A size of 0 asks only for the bytes available from the offset. Both a null buffer and a real
    // one with count 0 must answer that size.
    if (c.size == 0) {
        EXPECT_EQ(GetFontData(dc, c.table, c.offset, nullptr, 0), expected.size());
        BYTE byte = 0xAB;
        EXPECT_EQ(GetFontData(dc, c.table, c.offset, &byte, 0), expected.size());
        // The byte stays 0xAB: a count of 0 copies nothing even when a buffer is given.
        EXPECT_EQ(byte, 0xAB);
        return;
    }
    // The number of bytes the call should copy, the lesser of the offered room and the data left.
    // PartOfCmap asks for 7; the 0x7FFFFFFF cases get everything.
    const size_t wanted = std::min<size_t>(c.size, expected.size());
    // Sixteen spare bytes past wanted, filled with 0xAB, catch any write beyond the bytes the call
    // answers.
    std::vector<BYTE> buffer(wanted + 16, 0xAB);
    // With 0x7FFFFFFF the call is offered wanted + 16 bytes, more room than the data fill, so it
    // must answer only what it has. With 7 it is offered exactly 7.
    EXPECT_EQ(GetFontData(dc, c.table, c.offset, buffer.data(), DWORD(std::min<size_t>(c.size, buffer.size()))),
              wanted);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + ptrdiff_t(wanted), buffer.begin()));
    // Every spare byte is still 0xAB, so nothing was written past the copied data.
    EXPECT_TRUE(std::all_of(buffer.begin() + ptrdiff_t(wanted), buffer.end(), [](BYTE b) { return b == 0xAB; }));
}

INSTANTIATE_TEST_SUITE_P(All, FontData, testing::ValuesIn(kFontData),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Widths, glyph indices, kerning -----------------------------------------------------

// Each character's width is its hinted advance; its ABC widths place the
// black box where the one-bit rendering puts it.
TEST_F(FontQueries, CharacterWidthsAndAbcWidths) {
    HDC dc = MemoryDCWith(u"DejaVu Sans", kEm);
    const FtFace ft(kDejaVuSans, kEm);
    // The printable ASCII range, 94 characters from 0x21 to 0x7E.
    const UINT first = '!', last = '~';
    std::vector<INT> widths(last - first + 1), oldWidths(widths.size());
    std::vector<ABC> abc(widths.size());
    ASSERT_TRUE(GetCharWidth32W(dc, first, last, widths.data()));
    ASSERT_TRUE(GetCharWidthW(dc, first, last, oldWidths.data()));
    ASSERT_TRUE(GetCharABCWidthsW(dc, first, last, abc.data()));
    // The 32-bit and the older width calls must agree character by character.
    EXPECT_EQ(widths, oldWidths);
    for (UINT ch = first; ch <= last; ++ch) {
        const size_t i = ch - first;
        // A one-bit rendering gives the pixel box that the ABC widths are held to.
        const FT_GlyphSlot slot = ft.Render(ch, FT_RENDER_MODE_MONO);
        // The advance is in 26.6 fixed point; adding 32 before shifting rounds to the nearest
        // pixel, so 704 becomes 736 >> 6 = 11.
        EXPECT_EQ(widths[i], (slot->advance.x + 32) >> 6) << char(ch);
        // The A width is the gap from the pen to the bitmap's left edge, negative when the glyph
        // overhangs.
        EXPECT_EQ(abc[i].abcA, slot->bitmap_left) << char(ch);
        EXPECT_EQ(abc[i].abcB, slot->bitmap.width) << char(ch);
        // A + B + C adds back to the advance, which fixes C once A and B are checked.
        EXPECT_EQ(abc[i].abcA + LONG(abc[i].abcB) + abc[i].abcC, widths[i]) << char(ch);
    }
}

TEST_F(FontQueries, GlyphIndicesMarkMissingCharacters) {
    HDC dc = MemoryDCWith(u"DejaVu Sans", kEm);
    const FtFace ft(kDejaVuSans, kEm);
    // The characters are 'A', 'é', U+4E2D and 'z'.
    const std::u16string text = u"Aé\u4E2Dz";  // DejaVu Sans has no CJK
    WORD marked[4] = {}, plain[4] = {};
    // With GGI_MARK_NONEXISTING_GLYPHS a character the face lacks comes back as 0xFFFF.
    EXPECT_EQ(GetGlyphIndicesW(dc, text.data(), 4, marked, GGI_MARK_NONEXISTING_GLYPHS), 4u);
    EXPECT_EQ(GetGlyphIndicesW(dc, text.data(), 4, plain, 0), 4u);
    for (int i = 0; i < 4; ++i) {
        const FT_UInt glyph = ft.GlyphOf(text[i]);
        // FreeType answers glyph 0 for a character the face has no mapping for.
        EXPECT_EQ(marked[i], glyph ? glyph : 0xFFFF) << i;
        EXPECT_EQ(plain[i], glyph) << i;  // the face has no default character: glyph 0
    }
    // A zero count with null pointers does no work and answers 0.
    EXPECT_EQ(GetGlyphIndicesW(dc, nullptr, 0, nullptr, 0), 0u);
}

// Every pair is the 'kern' table's amount between the characters' glyphs,
// scaled to the em; the list is ordered, and a short buffer gets its head.
TEST_F(FontQueries, KerningPairsOfArial) {
    HDC dc = MemoryDCWith(u"Arial", 100);
    // The FreeType side opens Liberation Sans, the face named by the outline metrics of an Arial
    // request.
    const FtFace ft(kLiberationSans, 100);
    // With no buffer the call answers the number of pairs the face has.
    const DWORD count = GetKerningPairsW(dc, 0, nullptr);
    ASSERT_GT(count, 100u);
    // One spare entry shows the call answers the pairs it has, not the room it was given.
    std::vector<KERNINGPAIR> pairs(count + 1);
    ASSERT_EQ(GetKerningPairsW(dc, count + 1, pairs.data()), count);
    pairs.resize(count);
    bool foundAV = false;
    for (size_t i = 0; i < count; ++i) {
        const KERNINGPAIR& p = pairs[i];
        FT_Vector kern{};
        // Unscaled kerning is in design units; Scaled then brings it to the 100-pixel em for
        // comparison.
        ASSERT_EQ(FT_Get_Kerning(ft.get(), ft.GlyphOf(p.wFirst), ft.GlyphOf(p.wSecond), FT_KERNING_UNSCALED, &kern), 0);
        EXPECT_EQ(p.iKernAmount, ft.Scaled(double(kern.x))) << p.wFirst << "," << p.wSecond;
        if (i > 0) {
            // The key first << 16 | second must strictly increase, so the list is sorted by first
            // character, then second, and no pair repeats; ('A', 'V') keys as 0x00410056.
            EXPECT_LT((pairs[i - 1].wFirst << 16) | pairs[i - 1].wSecond, (p.wFirst << 16) | p.wSecond);
        }
        foundAV |= p.wFirst == 'A' && p.wSecond == 'V' && p.iKernAmount < 0;
    }
    EXPECT_TRUE(foundAV);
    std::vector<KERNINGPAIR> head(5);
    // A buffer of five gets exactly the first five pairs of the full list, and the call answers 5.
    ASSERT_EQ(GetKerningPairsW(dc, 5, head.data()), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(std::memcmp(&head[i], &pairs[i], sizeof(KERNINGPAIR)), 0);
}

// --- Extents ------------------------------------------------------------------------

TEST_F(FontQueries, ExtentExGivesPartialExtentsAndFit) {
    HDC dc = MemoryDCWith(u"DejaVu Sans", kEm);
    const FtFace ft(kDejaVuSans, kEm);
    const std::u16string text = u"Hamburg";
    std::vector<INT> dx(text.size());
    LONG sum = 0;
    std::vector<INT> expected;
    // Each expected entry is the running sum of advances through that character, which is what the
    // dx array reports.
    for (const char16_t ch : text) expected.push_back(sum += ft.Advance(ch));
    INT fit = -1;
    SIZE size{};
    // A limit of exactly four characters' width lets four fit, since a character that ends on the
    // limit counts.
    ASSERT_TRUE(GetTextExtentExPointW(dc, text.data(), int(text.size()), expected[3], &fit, dx.data(), &size));
    EXPECT_EQ(dx, expected);
    EXPECT_EQ(fit, 4);
    // size.cx is the whole string's width whatever the limit.
    EXPECT_EQ(size.cx, sum);
    // One pixel less and the fourth character no longer fits.
    ASSERT_TRUE(GetTextExtentExPointW(dc, text.data(), int(text.size()), expected[3] - 1, &fit, nullptr, &size));
    EXPECT_EQ(fit, 3);
    ASSERT_TRUE(GetTextExtentExPointW(dc, text.data(), int(text.size()), -1, &fit, nullptr, &size));
    EXPECT_EQ(fit, int(text.size()));  // a negative extent sets no limit
    // With a limit of 0, not even the first character fits.
    ASSERT_TRUE(GetTextExtentExPointW(dc, text.data(), int(text.size()), 0, &fit, nullptr, &size));
    EXPECT_EQ(fit, 0);
}

TEST_F(FontQueries, ExtentOfAnEmptyStringIsTheCellHeight) {
    HDC dc = MemoryDCWith(u"DejaVu Sans", kEm);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    SIZE size{-1, -1};
    // Zero characters with a null string is allowed and measures as no width and one cell's
    // height.
    ASSERT_TRUE(GetTextExtentPoint32W(dc, nullptr, 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, tm.tmHeight);
}

// --- GetOutlineTextMetricsW -------------------------------------------------------------

std::u16string StringAt(const OUTLINETEXTMETRICW* otm, PSTR offset) {
    // The string fields hold byte offsets from the start of the record, not pointers. The offset
    // is added to the record's address and read as UTF-16 up to its NUL.
    return reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(otm) + reinterpret_cast<size_t>(offset));
}

TEST_F(FontQueries, OutlineTextMetricsRecordAndNames) {
    HDC dc = MemoryDCWith(u"Arial", 100);
    const FtFace ft(kLiberationSans, 100);
    const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
    // The names follow the fixed record, so the full size must exceed it.
    ASSERT_GT(size, sizeof(OUTLINETEXTMETRICW));
    // Eight spare bytes of 0xAB catch any write past the size the call reported.
    std::vector<BYTE> bytes(size + 8, 0xAB);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(bytes.data());
    ASSERT_EQ(GetOutlineTextMetricsW(dc, size, otm), size);
    EXPECT_EQ(otm->otmSize, size);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    // The embedded TEXTMETRICW must match GetTextMetricsW byte for byte.
    EXPECT_EQ(std::memcmp(&otm->otmTextMetrics, &tm, sizeof(tm)), 0);
    EXPECT_EQ(otm->otmEMSquare, ft->units_per_EM);
    EXPECT_EQ(otm->otmAscent, ft.Scaled(ft.Os2().sTypoAscender));
    EXPECT_EQ(otm->otmDescent, ft.Scaled(ft.Os2().sTypoDescender));
    EXPECT_EQ(otm->otmrcFontBox.left, ft.Scaled(ft->bbox.xMin));
    // The font box keeps y up: top is the design box's yMax and bottom its yMin.
    EXPECT_EQ(otm->otmrcFontBox.top, ft.Scaled(ft->bbox.yMax));
    EXPECT_EQ(otm->otmrcFontBox.bottom, ft.Scaled(ft->bbox.yMin));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_POST));
    EXPECT_EQ(otm->otmsUnderscorePosition, ft.Scaled(post->underlinePosition));
    EXPECT_EQ(otm->otmsUnderscoreSize, ft.Scaled(post->underlineThickness));
    EXPECT_EQ(otm->otmsXHeight, UINT(ft.Scaled(ft.Os2().sxHeight)));
    EXPECT_EQ(otm->otmItalicAngle, 0);
    // In the OS/2 fsSelection field, bit 0 is italic and bit 5 is bold.
    EXPECT_EQ(otm->otmfsSelection & 0x21, 0u);  // neither italic nor bold
    EXPECT_EQ(StringAt(otm, otm->otmpFamilyName), u"Liberation Sans");
    EXPECT_EQ(StringAt(otm, otm->otmpFaceName), u"Liberation Sans");
    EXPECT_EQ(StringAt(otm, otm->otmpStyleName), u"Regular");
    EXPECT_FALSE(StringAt(otm, otm->otmpFullName).empty());
    // The last string ends at the record's end; nothing written past it.
    const size_t fullAt = reinterpret_cast<size_t>(otm->otmpFullName);
    // The full name is the last string, and its terminator ends exactly at size: two bytes per
    // character plus two for the NUL.
    EXPECT_EQ(fullAt + (StringAt(otm, otm->otmpFullName).size() + 1) * 2, size);
    EXPECT_EQ(bytes[size], 0xAB);
}

// A buffer for the record alone gets the record, with no offsets to strings
// it does not hold, and the call answers the bytes copied.
TEST_F(FontQueries, OutlineTextMetricsIntoAShortBuffer) {
    HDC dc = MemoryDCWith(u"Arial", kEm);
    const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
    std::vector<BYTE> full(size);
    ASSERT_EQ(GetOutlineTextMetricsW(dc, size, reinterpret_cast<OUTLINETEXTMETRICW*>(full.data())), size);
    OUTLINETEXTMETRICW otm{};
    // A buffer the size of the fixed record gets that many bytes copied, and the call answers
    // sizeof(otm).
    ASSERT_EQ(GetOutlineTextMetricsW(dc, sizeof(otm), &otm), sizeof(otm));
    // otmSize still reports the full size with the strings.
    EXPECT_EQ(otm.otmSize, size);
    EXPECT_EQ(otm.otmpFamilyName, nullptr);
    EXPECT_EQ(otm.otmpFullName, nullptr);
    // Every field before the first string offset matches the full copy; only the offsets are
    // cleared.
    EXPECT_EQ(std::memcmp(&otm, full.data(), offsetof(OUTLINETEXTMETRICW, otmpFamilyName)), 0);
}

// --- Errors -------------------------------------------------------------------------------

constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

struct ErrorCase {
    const char* label;
    bool badHandle;  // called with a handle that is no DC
    DWORD failure;   // the call's failing answer, as a DWORD
    DWORD error;
    // Makes the call on the DC it is given and answers its result widened to DWORD, so one
    // comparison serves calls returning BOOL, int or DWORD.
    std::function<DWORD(HDC)> call;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << tam::test::CaseName(c.label); }

const WCHAR kAbc[] = u"abc";
// These globals give every call somewhere valid to write, so a failure comes from the argument
// under test and not from bad output storage.
TEXTMETRICW gTm;
SIZE gSize;
INT gInts[4];
WORD gWords[4];
ABC gAbc[4];
GLYPHMETRICS gGm;
BYTE gBytes[4];
// kFalse is the answer of calls that fail with FALSE or 0; kGdiError is for calls that fail with
// GDI_ERROR.
constexpr DWORD kFalse = 0, kGdiError = GDI_ERROR;

const ErrorCase kErrors[] = {
    {"TextMetricsBadDC", true, kFalse, ERROR_INVALID_HANDLE, [](HDC dc) { return DWORD(GetTextMetricsW(dc, &gTm)); }},
    {"TextMetricsNull", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetTextMetricsW(dc, nullptr)); }},
    {"TextFaceBadDC", true, kFalse, ERROR_INVALID_HANDLE,
     [](HDC dc) { return DWORD(GetTextFaceW(dc, 0, nullptr)); }},
    {"OutlineMetricsBadDC", true, kFalse, ERROR_INVALID_HANDLE,
     [](HDC dc) { return DWORD(GetOutlineTextMetricsW(dc, 0, nullptr)); }},
    {"ExtentBadDC", true, kFalse, ERROR_INVALID_HANDLE,
     [](HDC dc) { return DWORD(GetTextExtentPoint32W(dc, kAbc, 3, &gSize)); }},
    {"ExtentNegativeCount", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetTextExtentPoint32W(dc, kAbc, -1, &gSize)); }},
    {"ExtentNullSize", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetTextExtentPointW(dc, kAbc, 3, nullptr)); }},
    {"ExtentNullString", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetTextExtentPoint32W(dc, nullptr, 3, &gSize)); }},
    {"ExtentExNegativeCount", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetTextExtentExPointW(dc, kAbc, -5, 100, gInts, gInts, &gSize)); }},
    {"ExtentExNullSize", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetTextExtentExPointW(dc, kAbc, 3, 100, gInts, gInts, nullptr)); }},
    {"CharWidthBadDC", true, kFalse, ERROR_INVALID_HANDLE,
     [](HDC dc) { return DWORD(GetCharWidth32W(dc, 'a', 'c', gInts)); }},
    {"CharWidthBackwards", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetCharWidth32W(dc, 'c', 'a', gInts)); }},
    {"CharWidthPastUnicode", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetCharWidthW(dc, 0xFFFF, 0x10000, gInts)); }},
    {"CharWidthNull", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetCharWidth32W(dc, 'a', 'c', nullptr)); }},
    {"AbcNull", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetCharABCWidthsW(dc, 'a', 'c', nullptr)); }},
    {"AbcBackwards", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return DWORD(GetCharABCWidthsW(dc, 'c', 'a', gAbc)); }},
    {"GlyphIndicesBadDC", true, kGdiError, ERROR_INVALID_HANDLE,
     [](HDC dc) { return GetGlyphIndicesW(dc, kAbc, 3, gWords, 0); }},
    {"GlyphIndicesNegativeCount", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return GetGlyphIndicesW(dc, kAbc, -1, gWords, 0); }},
    {"GlyphIndicesNullOutput", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return GetGlyphIndicesW(dc, kAbc, 3, nullptr, 0); }},
    {"GlyphOutlineBadDC", true, kGdiError, ERROR_INVALID_HANDLE,
     [](HDC dc) { return GetGlyphOutlineW(dc, 'a', GGO_METRICS, &gGm, 0, nullptr, &kIdentity); }},
    {"GlyphOutlineNullMatrix", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return GetGlyphOutlineW(dc, 'a', GGO_METRICS, &gGm, 0, nullptr, nullptr); }},
    {"GlyphOutlineNullMetrics", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return GetGlyphOutlineW(dc, 'a', GGO_BITMAP, nullptr, 0, nullptr, &kIdentity); }},
    {"GlyphOutlineUnknownFormat", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return GetGlyphOutlineW(dc, 'a', 7, &gGm, 0, nullptr, &kIdentity); }},
    {"GlyphOutlineGlyphPastTheFace", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return GetGlyphOutlineW(dc, 60000, GGO_METRICS | GGO_GLYPH_INDEX, &gGm, 0, nullptr, &kIdentity); }},
    {"GlyphOutlineShortBuffer", false, kGdiError, ERROR_INSUFFICIENT_BUFFER,
     [](HDC dc) { return GetGlyphOutlineW(dc, 'W', GGO_NATIVE, &gGm, sizeof(gBytes), gBytes, &kIdentity); }},
    {"GlyphOutlineSingularMatrix", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) {
         // Each MAT2 entry is a FIXED of fraction then whole part. Here eM11 = 1 and eM21 = 1 with
         // the other two 0, so the determinant is 1·0 − 0·1 = 0.
         const MAT2 flat = {{0, 1}, {0, 0}, {0, 1}, {0, 0}};  // every point onto one line
         return GetGlyphOutlineW(dc, 'a', GGO_BITMAP, &gGm, 0, nullptr, &flat);
     }},
    {"FontDataBadDC", true, kGdiError, ERROR_INVALID_HANDLE, [](HDC dc) { return GetFontData(dc, 0, 0, nullptr, 0); }},
    {"FontDataMissingTable", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return GetFontData(dc, MAKE_FONT_TABLE_TAG('C', 'F', 'F', ' '), 0, nullptr, 0); }},
    {"FontDataCollectionOfASingleFont", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) { return GetFontData(dc, MAKE_FONT_TABLE_TAG('t', 't', 'c', 'f'), 0, nullptr, 0); }},
    {"FontDataOffsetAtTheEnd", false, kGdiError, ERROR_INVALID_PARAMETER,
     [](HDC dc) {
         // The head table's size, used as an offset that leaves no bytes to read.
         const DWORD size = GetFontData(dc, MAKE_FONT_TABLE_TAG('h', 'e', 'a', 'd'), 0, nullptr, 0);
         return GetFontData(dc, MAKE_FONT_TABLE_TAG('h', 'e', 'a', 'd'), size, gBytes, sizeof(gBytes));
     }},
    {"KerningBadDC", true, kFalse, ERROR_INVALID_HANDLE, [](HDC dc) { return GetKerningPairsW(dc, 0, nullptr); }},
    {"EnumBadDC", true, kFalse, ERROR_INVALID_HANDLE,
     [](HDC dc) {
         LOGFONTW lf{};
         return DWORD(EnumFontFamiliesExW(dc, &lf, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) { return 1; },
                                          0, 0));
     }},
    {"EnumNullCallback", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) {
         LOGFONTW lf{};
         return DWORD(EnumFontFamiliesExW(dc, &lf, nullptr, 0, 0));
     }},
    {"EnumNullLogFont", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC dc) {
         return DWORD(EnumFontFamiliesExW(dc, nullptr, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) { return 1; },
                                          0, 0));
     }},
    {"CreateFontNull", false, kFalse, ERROR_INVALID_PARAMETER,
     [](HDC) { return DWORD(CreateFontIndirectW(nullptr) != nullptr); }},
};

class FontErrors : public FontTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(FontErrors, FailWithTheWin32Error) {
    const ErrorCase& c = GetParam();
    HDC dc = MemoryDCWith(u"DejaVu Sans", kEm);
    // A DC made and deleted at once leaves a handle that no longer names a DC.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    SetLastError(0xdeadbeef);
    // The bad-handle cases get the deleted handle; all the others get the DejaVu Sans memory DC.
    EXPECT_EQ(c.call(c.badHandle ? gone : dc), c.failure);
    EXPECT_EQ(GetLastError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(All, FontErrors, testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Bad input ------------------------------------------------------------------------------

// A face name that fills the whole field, with no NUL: nothing past the
// field is read (the record ends where the heap block ends) and the font
// keeps 31 characters of it.
TEST_F(FontQueries, FaceNameWithoutTerminator) {
    // On the heap, the record ends where its block ends, so reading past the face name would leave
    // the allocation.
    auto lf = std::make_unique<LOGFONTW>();
    *lf = LOGFONTW{};
    lf->lfHeight = -kEm;
    // All 32 cells of lfFaceName are 'D', with no NUL anywhere in the field.
    std::fill(std::begin(lf->lfFaceName), std::end(lf->lfFaceName), WCHAR(u'D'));
    // CreateFontW receives the same unterminated field as its face-name string.
    HFONT font = CreateFontW(-kEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, lf->lfFaceName);
    ASSERT_NE(font, nullptr);
    HFONT indirect = CreateFontIndirectW(lf.get());
    ASSERT_NE(indirect, nullptr);
    for (HFONT made : {font, indirect}) {
        LOGFONTW back{};
        // GetObjectW answers the bytes of the LOGFONTW it filled.
        ASSERT_EQ(GetObjectW(made, sizeof(back), &back), int(sizeof(back)));
        // The stored name is cut to 31 characters so the field's last cell holds the terminator.
        EXPECT_EQ(std::u16string(back.lfFaceName), std::u16string(31, u'D'));
    }
    HDC dc = MakeDC(DcKind::Memory);
    SelectObject(dc, indirect);
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));  // an unknown name draws with a fallback face
    EXPECT_GT(tm.tmHeight, 0);
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesExW(
                  dc, lf.get(),
                  [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) { return ++*reinterpret_cast<int*>(p); },
                  LPARAM(&calls), 0),
              1);
    // No family matches the 31-character name, so the callback never runs, yet the call still
    // answers 1.
    EXPECT_EQ(calls, 0);
    // The stock font is selected back before the two fonts are deleted, so neither is in the DC
    // when it goes.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(indirect);
}

struct HeightCase {
    LONG height;
    // The pixel em the request should realise: tmHeight less tmInternalLeading.
    LONG em;  // the em realised
};
void PrintTo(const HeightCase& c, std::ostream* os) { *os << "height " << c.height; }
class ExtremeHeight : public FontTest, public testing::WithParamInterface<HeightCase> {};

// Height 0 is GDI's default em of 12; an em of 100000 pixels still measures,
// its advances scaled from the design, though its glyph bitmaps are too
// large to make.
TEST_P(ExtremeHeight, MeasuresWithoutBitmaps) {
    HDC dc = MakeDC(DcKind::Memory);
    Use(dc, u"DejaVu Sans", GetParam().height);
    const LONG em = GetParam().em;
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm)) << GetLastError();
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, em);
    // The size given here does not matter, since the advance below is read unscaled.
    const FtFace ft(kDejaVuSans, 12);
    FT_Fixed units = 0;
    // The advance of 'W' in design units, which the extent is checked against at the realised em.
    ASSERT_EQ(FT_Get_Advance(ft.get(), ft.GlyphOf('W'), FT_LOAD_NO_SCALE, &units), 0);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"WW", 2, &size));
    // Two Ws should span 2 · units · em / units_per_EM pixels, give or take 2 pixels of rounding.
    EXPECT_NEAR(size.cx, 2.0 * units * em / ft->units_per_EM, 2.0);
    GLYPHMETRICS gm{};
    // Metrics alone need no bitmap, so they must succeed even at 100000 pixels.
    EXPECT_NE(GetGlyphOutlineW(dc, 'W', GGO_METRICS, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
    EXPECT_NEAR(double(gm.gmBlackBoxY), double(em) * 0.73, em * 0.05);  // a capital's height
    // Only the 100000-pixel case expects the bitmap to fail.
    if (em > 10000) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetGlyphOutlineW(dc, 'W', GGO_BITMAP, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    }
}

// Height 0 realises GDI's default em of 12. -100000 asks for an em of 100000 pixels, the minus
// sign naming the em rather than the cell.
INSTANTIATE_TEST_SUITE_P(All, ExtremeHeight, testing::Values(HeightCase{0, 12}, HeightCase{-100000, 100000}),
                         tam::test::CaseNames());

// A million characters are measured in one pass over the string.
TEST_F(FontQueries, MillionCharacterString) {
    HDC dc = MemoryDCWith(u"DejaVu Sans", kEm);
    const std::u16string text = [] {
        std::u16string s(1000000, u'a');
        // Every seventh character from index 0 is 'W', so indices 0, 7 and so on up to 999999 are
        // Ws.
        for (size_t i = 0; i < s.size(); i += 7) s[i] = u'W';
        return s;
    }();
    INT a = 0, w = 0;
    ASSERT_TRUE(GetCharWidth32W(dc, 'a', 'a', &a));
    ASSERT_TRUE(GetCharWidth32W(dc, 'W', 'W', &w));
    // The count of Ws is the size rounded up over 7: (1000000 + 6) / 7 = 142858.
    const LONG ws = LONG((text.size() + 6) / 7);
    const auto start = std::chrono::steady_clock::now();
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size));
    // The extent must be exactly the sum of the widths, with no rounding gathered over the million
    // characters.
    EXPECT_EQ(size.cx, ws * w + (LONG(text.size()) - ws) * a);
    INT fit = 0;
    // A 1000-pixel limit fits some characters but far fewer than 1000 of them.
    ASSERT_TRUE(GetTextExtentExPointW(dc, text.data(), int(text.size()), 1000, &fit, nullptr, &size));
    EXPECT_GT(fit, 0);
    EXPECT_LT(fit, 1000);
    // Both measurements together must finish within 20 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
