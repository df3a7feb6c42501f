// GetFinalPathNameByHandleW: the path of what a handle is open on, as the
// drive spells it and where it lies now; a path that went through a
// junction or symbolic link comes back as the target's own.
#include <gtest/gtest.h>
#include <windows.h>

#include "file_helpers.h"
#include "machine/links.h"

namespace {

using tam::test::ScopedHandle;

// Every test starts with Letter.txt, holding "Dear Bo", placed on the host under
// C:\Users\Ana\Documents, and an empty C:\Product made through the API; the link cases and the
// rename case need both.
class FinalPath : public tam::test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        PutHostFile(u"C:\\Users\\Ana\\Documents\\Letter.txt", "Dear Bo");
        // C:\Product holds the junction and the links each parameterised case makes, and it
        // receives the renamed file; ASSERT_TRUE inside SetUp stops the test if the folder cannot
        // be made.
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Product", nullptr));
    }

    static HANDLE Open(const char16_t* path) {
        // An access of 0 asks for no read or write right, only a handle to query.
        // FILE_FLAG_BACKUP_SEMANTICS lets the same call open folders and the drive root.
        // FILE_SHARE_DELETE in the share mask lets MoveFileW rename the file while this handle
        // stays open.
        return CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }

    // The final path of a handle, through a buffer of ample size.
    static std::u16string Final(HANDLE handle, DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS) {
        WCHAR path[MAX_PATH] = {};
        // On success the count excludes the terminator, so it must equal the string length. On
        // failure it is 0 and the zeroed buffer gives an empty string, which then fails the
        // caller's comparison.
        const DWORD length = GetFinalPathNameByHandleW(handle, path, MAX_PATH, flags);
        EXPECT_EQ(length, std::char_traits<char16_t>::length(path));
        return path;
    }
};

struct FinalPathCase {
    const char* name;
    const char16_t* opened;
    const char16_t* final;
};

const FinalPathCase kFinalPaths[] = {
    {"File", u"C:\\Users\\Ana\\Documents\\Letter.txt", u"\\\\?\\C:\\Users\\Ana\\Documents\\Letter.txt"},
    {"FileInOtherCaseAndSeparators", u"c:/users//ANA\\documents\\letter.TXT",
     u"\\\\?\\C:\\Users\\Ana\\Documents\\Letter.txt"},
    {"Folder", u"C:\\Users\\Ana\\Documents\\", u"\\\\?\\C:\\Users\\Ana\\Documents"},
    {"DriveRoot", u"C:\\", u"\\\\?\\C:\\"},
    {"ThroughAJunction", u"C:\\Product\\Junction\\Letter.txt", u"\\\\?\\C:\\Users\\Ana\\Documents\\Letter.txt"},
    {"AJunctionOpened", u"C:\\Product\\Junction", u"\\\\?\\C:\\Users\\Ana\\Documents"},
    {"ThroughAFolderLink", u"C:\\Product\\FolderLink\\Letter.txt",
     u"\\\\?\\C:\\Users\\Ana\\Documents\\Letter.txt"},
    {"AFileLink", u"C:\\Product\\letter.lnk", u"\\\\?\\C:\\Users\\Ana\\Documents\\Letter.txt"},
};

void PrintTo(const FinalPathCase& path, std::ostream* out) { *out << path.name; }

class FinalPaths : public FinalPath, public testing::WithParamInterface<FinalPathCase> {};

TEST_P(FinalPaths, AreWhereTheFileLies) {
    // The links are made in the test body, so every case, the plain ones too, runs with them
    // present; the folder link passes true and the file link passes false.
    w32::MakeJunction(u"C:\\Product\\Junction", u"C:\\Users\\Ana\\Documents");
    w32::MakeSymbolicLink(u"C:\\Product\\FolderLink", u"C:\\Users\\Ana\\Documents", true);
    w32::MakeSymbolicLink(u"C:\\Product\\letter.lnk", u"C:\\Users\\Ana\\Documents\\Letter.txt", false);
    ScopedHandle handle(Open(GetParam().opened));
    ASSERT_TRUE(handle.valid());
    EXPECT_EQ(Final(handle.get()), GetParam().final);
    EXPECT_EQ(Final(handle.get(), FILE_NAME_OPENED | VOLUME_NAME_NONE), std::u16string(GetParam().final).substr(6));
}

INSTANTIATE_TEST_SUITE_P(All, FinalPaths, testing::ValuesIn(kFinalPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinalPath, AFileRenamedSinceItWasOpenedGivesItsNewName) {
    ScopedHandle handle(Open(u"C:\\Users\\Ana\\Documents\\Letter.txt"));
    ASSERT_TRUE(handle.valid());
    // The handle was opened before the move, and its final path follows the file to its new folder
    // and name.
    ASSERT_TRUE(MoveFileW(u"C:\\Users\\Ana\\Documents\\Letter.txt", u"C:\\Product\\Sent.txt"));
    EXPECT_EQ(Final(handle.get()), u"\\\\?\\C:\\Product\\Sent.txt");
}

// A buffer too small for the path and its terminator gets nothing; the
// answer is the size needed, the terminator counted.
TEST_F(FinalPath, AShortBufferIsToldTheSizeItNeeds) {
    ScopedHandle handle(Open(u"C:\\Product"));
    ASSERT_TRUE(handle.valid());
    const std::u16string expected = u"\\\\?\\C:\\Product";
    WCHAR path[32];
    std::fill(std::begin(path), std::end(path), u'#');
    SetLastError(0xdeadbeef);
    // The expected path has 14 characters, so a 14-character buffer is one short. The call answers
    // 15 and writes nothing, so path[0] stays '#', and it leaves the last error at the sentinel. A
    // flags value of 0 means normalized names with a DOS volume.
    EXPECT_EQ(GetFinalPathNameByHandleW(handle.get(), path, DWORD(expected.size()), 0), DWORD(expected.size() + 1));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(path[0], u'#');
    EXPECT_EQ(GetFinalPathNameByHandleW(handle.get(), nullptr, 0, 0), DWORD(expected.size() + 1));
    // With 15 characters there is room for the terminator, and the answer drops to 14, the
    // terminator no longer counted.
    EXPECT_EQ(GetFinalPathNameByHandleW(handle.get(), path, DWORD(expected.size() + 1), 0), DWORD(expected.size()));
    EXPECT_EQ(std::u16string(path), expected);
}

struct FinalPathFailure {
    const char* name;
    bool validHandle;
    DWORD flags;
    DWORD error;
};

// GUID and NT volume names are refused as not supported. Two volume-name bits together, or the
// unknown bit 0x10, are an invalid parameter.
const FinalPathFailure kFailures[] = {
    {"NoFileHandle", false, 0, ERROR_INVALID_HANDLE},
    {"GuidVolumeName", true, VOLUME_NAME_GUID, ERROR_NOT_SUPPORTED},
    {"NtVolumeName", true, VOLUME_NAME_NT, ERROR_NOT_SUPPORTED},
    {"TwoVolumeNames", true, VOLUME_NAME_NT | VOLUME_NAME_NONE, ERROR_INVALID_PARAMETER},
    {"UnknownFlag", true, 0x10, ERROR_INVALID_PARAMETER},
};

void PrintTo(const FinalPathFailure& failure, std::ostream* out) { *out << failure.name; }

class FinalPathFailures : public FinalPath, public testing::WithParamInterface<FinalPathFailure> {};

TEST_P(FinalPathFailures, AnswerZeroWithTheReason) {
    ScopedHandle file(Open(u"C:\\Product"));
    ASSERT_TRUE(file.valid());
    // The event is a real handle that has no file behind it, and the NoFileHandle case passes it
    // instead of the file.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Only path[0] is '#' and the rest is zero; the check after the call shows a failure writes
    // nothing.
    WCHAR path[MAX_PATH] = {u'#'};
    SetLastError(0);
    EXPECT_EQ(GetFinalPathNameByHandleW(GetParam().validHandle ? file.get() : event, path, MAX_PATH, GetParam().flags),
              0u);
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_EQ(path[0], u'#');
    CloseHandle(event);
}

INSTANTIATE_TEST_SUITE_P(All, FinalPathFailures, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
