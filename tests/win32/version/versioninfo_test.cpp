// A module's version information: its size, its block and the values found
// in it by path.
#include <gtest/gtest.h>
#include <windows.h>
#include <winver.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/module_install.h"

namespace {

// These are the paths where SetUp installs the two modules: one with a version resource, one
// without.
const char16_t kVersioned[] = u"C:\\Windows\\System32\\Macromedia\\versioned.ocx";
const char16_t kUnversioned[] = u"C:\\Program Files\\Maker\\plain.dll";

class VersionInfo : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        tam::test::InstallModule(machine(), "TamVersioned.res", kVersioned);
        tam::test::InstallModule(machine(), "TamUnversioned.res", kUnversioned);
    }
    // handle starts at 7, so the check for 0 shows that the call wrote it. A size of 0 returns an
    // empty vector, so callers assert that the block is not empty.
    static std::vector<BYTE> Block(const char16_t* path) {
        DWORD handle = 7;
        const DWORD size = GetFileVersionInfoSizeW(path, &handle);
        EXPECT_EQ(handle, 0u);
        if (!size) return {};
        std::vector<BYTE> block(size);
        EXPECT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));
        return block;
    }
};

TEST_F(VersionInfo, FixedInfoTranslationAndProductVersionAreFound) {
    std::vector<BYTE> block = Block(kVersioned);
    ASSERT_FALSE(block.empty());

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
    // The root path yields exactly the fixed-info structure.
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, DWORD(VS_FFI_SIGNATURE));
    // The high and low words hold 9, 0 and 124, 0, matching the string "9,0,124,0" read below.
    EXPECT_EQ(fixed->dwProductVersionMS, DWORD(9 << 16 | 0));
    EXPECT_EQ(fixed->dwProductVersionLS, DWORD(124 << 16 | 0));

    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
    // 4 bytes hold one pair of WORDs: a language and a code page.
    ASSERT_EQ(length, 4u);
    const WORD* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    WCHAR path[64];
    // %04x prints each WORD as four hex digits, so 0x0409 and 1200 give 0409 and 04b0. The path
    // becomes \StringFileInfo\040904b0\ProductVersion.
    wsprintfW(path, u"\\StringFileInfo\\%04x%04x\\ProductVersion", translation[0], translation[1]);
    ASSERT_TRUE(VerQueryValueW(block.data(), path, &value, &length));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"9,0,124,0");
    // "9,0,124,0" has 9 characters, plus the null makes 10.
    EXPECT_EQ(length, 10u);  // characters with the null

    // The first path names the same table found above, so only its FileVersion key is absent. The
    // second names a table the block lacks, and the third a block that does not exist.
    const char16_t* missing[] = {u"\\StringFileInfo\\040904b0\\FileVersion", u"\\StringFileInfo\\04070000",
                                 u"\\NoSuchBlock"};
    for (const char16_t* sub : missing) {
        // value is pointed at something non-null before each query, so seeing null afterwards
        // proves the failed query cleared it.
        value = &length;
        EXPECT_FALSE(VerQueryValueW(block.data(), sub, &value, &length));
        EXPECT_EQ(value, nullptr);
    }
}

TEST_F(VersionInfo, AModuleWithoutAVersionResourceHasNone) {
    DWORD handle = 7;
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(kUnversioned, &handle), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    BYTE buffer[64];
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(kUnversioned, 0, sizeof(buffer), buffer));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    SetLastError(0);
    // For a file that does not exist, only a nonzero error is required, not a particular one.
    EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\Windows\\System32\\missing.ocx", &handle), 0u);
    EXPECT_NE(GetLastError(), DWORD(ERROR_SUCCESS));
}

TEST_F(VersionInfo, AShortBufferGetsTheBlocksBeginning) {
    const std::vector<BYTE> whole = Block(kVersioned);
    ASSERT_GT(whole.size(), 16u);
    // Every byte is filled with 0xCC so that bytes the call leaves alone can be recognized.
    std::vector<BYTE> part(whole.size(), 0xCC);
    // A 16-byte buffer still succeeds: the first 16 bytes match the whole block, and byte 16 keeps
    // its fill.
    EXPECT_TRUE(GetFileVersionInfoW(kVersioned, 0, 16, part.data()));
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + 16, whole.begin()));
    EXPECT_EQ(part[16], 0xCC);
}

}  // namespace

namespace {

// A block whose lengths point past its end answers nothing instead of
// reading beyond it.
TEST_F(VersionInfo, LengthsPastTheBlocksEndAreNotFollowed) {
    std::vector<BYTE> block = Block(kVersioned);
    ASSERT_GT(block.size(), 100u);
    const WORD shortLength = 60;
    // The block's first WORD is its total length, as in the VS_VERSIONINFO layout. Cutting it to
    // 60 in a block over 100 bytes leaves the fixed info and the later children past the declared
    // end, and the test expects both queries to fail.
    std::memcpy(block.data(), &shortLength, 2);
    void* value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\", &value, &length));
    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(value, nullptr);
}

}  // namespace
