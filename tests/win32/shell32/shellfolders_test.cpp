/*
 * Checks the special-folder lookups by CSIDL: the path each folder has on a 64-bit and on a 32-bit
 * machine, and how a missing folder is reported, skipped or created depending on the flags. It
 * also checks that unknown CSIDLs and null buffers are refused, and the result codes
 * SHCreateDirectoryExW gives while it builds nested folders. The 32-bit suite reuses the same
 * table and changes only the machine's is64Bit setting.
 */
#include <gtest/gtest.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace {

struct FolderCase {
    int csidl;
    const char16_t* path64;  // on a 64-bit machine
    const char16_t* path32;  // on a 32-bit machine
};

// Only the two x86 rows differ between the columns: on a 32-bit machine CSIDL_PROGRAM_FILESX86 and
// CSIDL_SYSTEMX86 give the plain Program Files and System32 folders.
const FolderCase kFolders[] = {
    {CSIDL_APPDATA, u"C:\\Users\\User\\AppData\\Roaming", u"C:\\Users\\User\\AppData\\Roaming"},
    {CSIDL_LOCAL_APPDATA, u"C:\\Users\\User\\AppData\\Local", u"C:\\Users\\User\\AppData\\Local"},
    {CSIDL_COMMON_APPDATA, u"C:\\ProgramData", u"C:\\ProgramData"},
    {CSIDL_PROGRAM_FILES, u"C:\\Program Files", u"C:\\Program Files"},
    {CSIDL_PROGRAM_FILESX86, u"C:\\Program Files (x86)", u"C:\\Program Files"},
    {CSIDL_SYSTEM, u"C:\\Windows\\System32", u"C:\\Windows\\System32"},
    {CSIDL_SYSTEMX86, u"C:\\Windows\\SysWOW64", u"C:\\Windows\\System32"},
    {CSIDL_WINDOWS, u"C:\\Windows", u"C:\\Windows"},
    {CSIDL_COMMON_PROGRAMS, u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
     u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
    {CSIDL_PROGRAMS, u"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
     u"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
    {CSIDL_DESKTOPDIRECTORY, u"C:\\Users\\User\\Desktop", u"C:\\Users\\User\\Desktop"},
    {CSIDL_COMMON_DESKTOPDIRECTORY, u"C:\\Users\\Public\\Desktop", u"C:\\Users\\Public\\Desktop"},
    {CSIDL_FONTS, u"C:\\Windows\\Fonts", u"C:\\Windows\\Fonts"},
    {CSIDL_PERSONAL, u"C:\\Users\\User\\Documents", u"C:\\Users\\User\\Documents"},
};

// Cases print as their CSIDL in hex; std::hex stays set on the stream afterwards.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << "CSIDL 0x" << std::hex << c.csidl; }

class SpecialFolders : public tam::test::MachineTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(SpecialFolders, PathOfAFolderThatExists) {
    WCHAR path[MAX_PATH];
    // The default machine answers with the 64-bit column, and both lookup functions must agree on
    // it.
    EXPECT_EQ(SHGetFolderPathW(nullptr, GetParam().csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), GetParam().path64);
    // FALSE asks for no creation, so the folder must already exist.
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, GetParam().csidl, FALSE));
    EXPECT_EQ(std::u16string(path), GetParam().path64);
}

TEST_P(SpecialFolders, MissingFolderIsReportedOrCreated) {
    const FolderCase& c = GetParam();
    auto host = HostPath(c.path64);
    // Removing the host copy, with everything in it, makes the folder missing.
    std::filesystem::remove_all(host);
    // The buffer is prefilled so the test can see that a failure clears it to an empty string.
    WCHAR path[MAX_PATH] = u"junk";
    // A missing folder gives the Win32 not-found error wrapped as an HRESULT, and the call creates
    // nothing.
    EXPECT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, path),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(path[0], u'\0');
    EXPECT_FALSE(std::filesystem::exists(host));

    // Without checking, the path comes anyway.
    EXPECT_EQ(SHGetFolderPathW(nullptr, c.csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    // The path is still given, though nothing exists on disk.
    EXPECT_EQ(std::u16string(path), c.path64);
    EXPECT_FALSE(std::filesystem::exists(host));

    // CSIDL_FLAG_CREATE makes the folder and answers S_OK.
    EXPECT_EQ(SHGetFolderPathW(nullptr, c.csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), c.path64);
    EXPECT_TRUE(std::filesystem::is_directory(host));
}

INSTANTIATE_TEST_SUITE_P(All, SpecialFolders, testing::ValuesIn(kFolders), tam::test::CaseNames());

class SpecialFolders32 : public tam::test::MachineTest, public testing::WithParamInterface<FolderCase> {
protected:
    // Overrides the fixture's settings hook so that the machine is built as 32-bit; every other
    // setting keeps the fixture's default.
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = MachineTest::MakeSettings();
        settings.is64Bit = false;
        return settings;
    }
};

TEST_P(SpecialFolders32, PathOnAThirtyTwoBitMachine) {
    WCHAR path[MAX_PATH];
    // The create flag lets the call succeed whether or not the 32-bit machine already has the
    // folder.
    EXPECT_EQ(SHGetFolderPathW(nullptr, GetParam().csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
              S_OK);
    EXPECT_EQ(std::u16string(path), GetParam().path32);
}

INSTANTIATE_TEST_SUITE_P(All, SpecialFolders32, testing::ValuesIn(kFolders), tam::test::CaseNames());

using ShellFolders = tam::test::MachineTest;

TEST_F(ShellFolders, UnknownFolderAndMissingBufferAreInvalidArguments) {
    WCHAR path[MAX_PATH] = u"junk";
    // The lookup does not know this CSIDL value, and the buffer is cleared even on this failure.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    EXPECT_EQ(path[0], u'\0');
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, nullptr), E_INVALIDARG);
    // Asking for creation does not help an unknown folder.
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, 0x7F, TRUE));
}

TEST_F(ShellFolders, CreateDirectoryMakesEveryMissingLevel) {
    // A preset error shows that success resets it to ERROR_SUCCESS.
    SetLastError(0xdeadbeef);
    // Three missing levels below ProgramData are made in one call.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Korvan\\Tamsheet\\Cache", nullptr), ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(u"C:\\ProgramData\\Korvan\\Tamsheet\\Cache")));
    // A second call on the same path answers ERROR_ALREADY_EXISTS and also sets it as the last
    // error.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\Korvan\\Tamsheet\\Cache", nullptr),
              ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // A relative path is refused outright; the path on D: that follows reports path not found.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"Korvan\\Relative", nullptr), ERROR_BAD_PATHNAME);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"D:\\Korvan", nullptr), ERROR_PATH_NOT_FOUND);
    // A file in the way of a level stops the creation there.
    HANDLE file = CreateFileW(u"C:\\ProgramData\\blocker", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // A path naming the file itself gives ERROR_FILE_EXISTS, and a path running through it gives
    // path not found.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\blocker", nullptr), ERROR_FILE_EXISTS);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\ProgramData\\blocker\\sub\\leaf", nullptr), ERROR_PATH_NOT_FOUND);
}

}  // namespace
