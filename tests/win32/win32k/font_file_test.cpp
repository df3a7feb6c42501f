// Font files as the engine reads them: the faces a file holds and what they
// say of themselves, tables as byte ranges of the file (checked against
// FreeType's own table reader), and files that are no fonts.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/case_names.h"
#include "win32k/fontfile.h"

namespace w32 {
namespace {

// Folder of the host's installed fonts. Every test here reads real files under it, so those fonts
// must be present on the machine.
const char* const kFonts = "/usr/share/fonts/truetype/";

// Reads the whole file into memory. A file that cannot be opened gives an empty vector, which the
// size check in DamagedFilesAreRefused catches before any damage is made.
std::vector<BYTE> ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What one single-face file must report about itself. Weight uses the FW_* scale and familyClass
// the FF_* family values.
struct FaceCase {
    const char* file;
    const char16_t* family;
    USHORT weight;
    bool bold, italic, fixedPitch;
    BYTE familyClass;
};
// Names each instantiated case after its file path, so a failure shows which font went wrong.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << tam::test::CaseName(c.file); }
const FaceCase kFaces[] = {
    {"dejavu/DejaVuSans.ttf", u"DejaVu Sans", FW_NORMAL, false, false, false, FF_SWISS},
    {"dejavu/DejaVuSans-Bold.ttf", u"DejaVu Sans", FW_BOLD, true, false, false, FF_SWISS},
    {"dejavu/DejaVuSansMono.ttf", u"DejaVu Sans Mono", FW_NORMAL, false, false, true, FF_MODERN},
    {"dejavu/DejaVuSerif.ttf", u"DejaVu Serif", FW_NORMAL, false, false, false, FF_ROMAN},
    {"liberation2/LiberationSans-Italic.ttf", u"Liberation Sans", FW_NORMAL, false, true, false, FF_SWISS},
    {"liberation2/LiberationSerif-BoldItalic.ttf", u"Liberation Serif", FW_BOLD, true, true, false, FF_ROMAN},
    {"liberation2/LiberationMono-Regular.ttf", u"Liberation Mono", FW_NORMAL, false, false, true, FF_MODERN},
};

class FontFaces : public testing::TestWithParam<FaceCase> {};

TEST_P(FontFaces, DescribeThemselves) {
    const FaceCase& c = GetParam();
    DWORD error = 0;
    const auto file = FontFile::Open(std::filesystem::path(kFonts) / c.file, &error);
    ASSERT_TRUE(file) << error;
    // Each file in kFaces holds exactly one face, so it is not a collection.
    ASSERT_EQ(file->Faces().size(), 1u);
    EXPECT_FALSE(file->IsCollection());
    const FontFaceInfo& face = file->Faces()[0];
    EXPECT_EQ(face.family, c.family);
    EXPECT_EQ(face.weight, c.weight);
    EXPECT_EQ(face.bold, c.bold);
    EXPECT_EQ(face.italic, c.italic);
    EXPECT_EQ(face.fixedPitch, c.fixedPitch);
    EXPECT_EQ(face.familyClass, c.familyClass);
    // All the listed faces are expected to use 2048 units per em.
    EXPECT_EQ(face.unitsPerEm, 2048);
    EXPECT_TRUE(face.trueTypeOutlines);
    // Every listed face covers ANSI_CHARSET but not SHIFTJIS_CHARSET. This checks both a yes and a
    // no answer of CoversCharset.
    EXPECT_TRUE(face.CoversCharset(ANSI_CHARSET));
    EXPECT_FALSE(face.CoversCharset(SHIFTJIS_CHARSET));
}

INSTANTIATE_TEST_SUITE_P(Installed, FontFaces, testing::ValuesIn(kFaces), tam::test::CaseNames());

// Every table of every face of a collection is the range of the file that
// FreeType reads for it.
TEST(FontFile, CollectionTablesAreTheFilesBytes) {
    DWORD error = 0;
    const auto file = FontFile::Open(std::filesystem::path(kFonts) / "wqy" / "wqy-microhei.ttc", &error);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(file->IsCollection());
    ASSERT_EQ(file->Faces().size(), 2u);
    EXPECT_EQ(file->Faces()[0].family, u"WenQuanYi Micro Hei");
    EXPECT_EQ(file->Faces()[1].family, u"WenQuanYi Micro Hei Mono");
    EXPECT_TRUE(file->Faces()[0].CoversCharset(GB2312_CHARSET));
    // The second face of a collection starts at its own directory inside the file, so its offset
    // cannot be zero.
    EXPECT_NE(file->FaceOffset(1), 0u);

    // Held across the whole loop, so that every FreeType call on the faces made from this file
    // happens under the lock.
    std::lock_guard lock(FreeTypeLock());
    for (ULONG index = 0; index < 2; ++index) {
        // FreeType opens the same face index of the same bytes, which gives a table reader
        // independent of FontFile::Table.
        FT_Face face = NewFreeTypeFace(*file, index);
        ASSERT_TRUE(face);
        // Four tables that every face carries. hmtx depends on hhea, so it also checks a table
        // whose length FreeType must find.
        for (const uint32_t tag : {FontTag("head"), FontTag("cmap"), FontTag("name"), FontTag("hmtx")}) {
            FT_ULong length = 0;
            // With a null buffer, FT_Load_Sfnt_Table only reports the table's length. The second
            // call then fills a buffer of that length.
            ASSERT_EQ(FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length), 0);
            std::vector<BYTE> expected(length);
            ASSERT_EQ(FT_Load_Sfnt_Table(face, tag, 0, expected.data(), &length), 0);
            const auto table = file->Table(index, tag);
            EXPECT_EQ(std::vector<BYTE>(table.begin(), table.end()), expected) << std::hex << tag;
        }
        // A tag the face lacks gives an empty range, not a failure.
        EXPECT_TRUE(file->Table(index, FontTag("zzzz")).empty());
        FT_Done_Face(face);
    }
    // Face index 2 is one past the two faces, so it also gives an empty range.
    EXPECT_TRUE(file->Table(2, FontTag("head")).empty());
}

// Files that are no fonts: each refused with ERROR_INVALID_DATA.
TEST(FontFile, DamagedFilesAreRefused) {
    const auto good = ReadHostFile(std::filesystem::path(kFonts) / "dejavu" / "DejaVuSans.ttf");
    ASSERT_GT(good.size(), 1000u);
    std::vector<std::vector<BYTE>> damaged;
    damaged.push_back({});                                              // empty
    damaged.push_back({good.begin(), good.begin() + 11});               // shorter than a directory
    damaged.push_back({good.begin(), good.begin() + good.size() / 2});  // truncated: tables run past the end
    auto lyingCount = good;
    // Byte 4 is the high byte of the big-endian table count. Setting it to 0xFF asks for at least
    // 65280 directory entries of 16 bytes each, far past the file's size.
    lyingCount[4] = 0xFF;  // a table count the file cannot hold
    damaged.push_back(lyingCount);
    // The collection tag, version 1.0, a face count of 1, and that face's big-endian offset
    // 0x7F000000. The offset lies far beyond the 16 bytes given.
    std::vector<BYTE> lyingCollection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0x7F, 0, 0, 0};
    damaged.push_back(lyingCollection);  // a face directory past the end
    // A file of plain text, long enough that no size check alone refuses it.
    std::vector<BYTE> text(4096, 'x');
    damaged.push_back(text);
    // The index is streamed so that a failure names which damaged file was accepted.
    for (size_t i = 0; i < damaged.size(); ++i) {
        DWORD error = 0;
        EXPECT_FALSE(FontFile::FromBytes(damaged[i], &error)) << i;
        EXPECT_EQ(error, DWORD(ERROR_INVALID_DATA)) << i;
    }
    DWORD error = 0;
    // A missing file is reported as ERROR_FILE_NOT_FOUND, not as bad data.
    EXPECT_FALSE(FontFile::Open("/nonexistent/font.ttf", &error));
    EXPECT_EQ(error, DWORD(ERROR_FILE_NOT_FOUND));
    // The undamaged bytes are accepted. This shows that the refusals above come from the damage
    // and not from FromBytes refusing everything.
    EXPECT_TRUE(FontFile::FromBytes(good, &error));
}

// A mapped file is the same font as the file read; what cannot be mapped as
// a font is refused as Open refuses it.
TEST(FontFile, MappedFileIsTheFileRead) {
    const auto path = std::filesystem::path(kFonts) / "wqy" / "wqy-microhei.ttc";
    DWORD error = 0;
    const auto read = FontFile::Open(path, &error);
    // Opens the same collection by mapping the file instead of reading it. Both results must agree
    // byte for byte and face by face.
    const auto mapped = FontFile::MapUnchanging(path, &error);
    ASSERT_TRUE(read && mapped);
    ASSERT_EQ(mapped->Bytes().size(), read->Bytes().size());
    EXPECT_TRUE(std::equal(mapped->Bytes().begin(), mapped->Bytes().end(), read->Bytes().begin()));
    ASSERT_EQ(mapped->Faces().size(), read->Faces().size());
    for (size_t i = 0; i < read->Faces().size(); ++i) EXPECT_EQ(mapped->Faces()[i].fullName, read->Faces()[i].fullName);
    // Each FontFile gets its own Id, even when both come from the same path.
    EXPECT_NE(mapped->Id(), read->Id());

    EXPECT_FALSE(FontFile::MapUnchanging("/nonexistent/font.ttf", &error));
    EXPECT_EQ(error, DWORD(ERROR_FILE_NOT_FOUND));
    const auto good = ReadHostFile(std::filesystem::path(kFonts) / "dejavu" / "DejaVuSans.ttf");
    const std::filesystem::path empty = testing::TempDir() + "mapped-empty.ttf";
    const std::filesystem::path half = testing::TempDir() + "mapped-half.ttf";
    // The temporary stream is closed at the end of the full expression, leaving an empty file on
    // disk.
    std::ofstream(empty, std::ios::binary).flush();
    // Writes only the first half of a good font, so its tables run past the end of the mapped
    // file.
    std::ofstream(half, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size() / 2));
    for (const auto& bad : {empty, half}) {
        error = 0;
        EXPECT_FALSE(FontFile::MapUnchanging(bad, &error)) << bad;
        EXPECT_EQ(error, DWORD(ERROR_INVALID_DATA)) << bad;
    }
    // Removes the temporary files. If an ASSERT earlier in the test fails, they are left behind.
    std::filesystem::remove(empty);
    std::filesystem::remove(half);
}

}  // namespace
}  // namespace w32
