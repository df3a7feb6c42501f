// Junctions and symbolic links of the drive as the file functions show them:
// the link itself carries FILE_ATTRIBUTE_REPARSE_POINT and its reparse tag,
// a path through it reaches its target, and deleting it removes the link and
// never what it leads to.
#include <gtest/gtest.h>
#include <windows.h>

#include "file_helpers.h"
#include "machine/links.h"
#include "support/case_names.h"

namespace {

using tam::test::ScopedHandle;

// Every test starts from a drive with a documents folder, which holds a text file and a subfolder
// with a file of its own, and an empty C:\Product where the links are made.
class Links : public tam::test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        PutHostFile(u"C:\\Users\\Ana\\Documents\\letter.txt", "Dear Bo");
        PutHostFile(u"C:\\Users\\Ana\\Documents\\Old\\note.txt", "keep");
        // C:\Product starts empty, so the tests that end by removing it also show that nothing
        // besides the link was left inside.
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Product", nullptr));
    }

    // The find data of one name in a folder.
    WIN32_FIND_DATAW Find(const char16_t* path) {
        // The record is zeroed so that a failed search hands back defined fields.
        WIN32_FIND_DATAW data{};
        // Only the first match is returned, so callers use patterns that match a single entry: *s
        // in C:\Product matches only Docs.
        ScopedHandle search(FindFirstFileW(path, &data));
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value; a failed search is reported with its path and the test goes on.
        EXPECT_TRUE(search.valid()) << w32::ToUtf8(path);
        return data;
    }

    // Everything that must survive the deletion of a link to Ana's documents.
    void ExpectTargetIntact() {
        EXPECT_EQ(HostContents(u"C:\\Users\\Ana\\Documents\\letter.txt"), "Dear Bo");
        EXPECT_EQ(HostContents(u"C:\\Users\\Ana\\Documents\\Old\\note.txt"), "keep");
    }
};

// One kind of folder link: the label used in test names, whether SetUp makes a junction rather
// than a symbolic link, and the reparse tag the find data must report.
struct FolderLinkCase {
    const char* name;
    bool junction;
    DWORD tag;
};
// Gives gtest a readable label for the case instead of a dump of its bytes.
void PrintTo(const FolderLinkCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const FolderLinkCase kFolderLinks[] = {{"Junction", true, IO_REPARSE_TAG_MOUNT_POINT},
                                       {"FolderSymbolicLink", false, IO_REPARSE_TAG_SYMLINK}};

class FolderLinks : public Links, public testing::WithParamInterface<FolderLinkCase> {
protected:
    // Both kinds link the same two folders, so each test body runs unchanged against a junction
    // and against a folder symbolic link.
    void SetUp() override {
        Links::SetUp();
        if (GetParam().junction) {
            w32::MakeJunction(u"C:\\Product\\Docs", u"C:\\Users\\Ana\\Documents");
        } else {
            w32::MakeSymbolicLink(u"C:\\Product\\Docs", u"C:\\Users\\Ana\\Documents", true);
        }
    }
};

TEST_P(FolderLinks, ShowAsReparsePointsAndLeadToTheirTarget) {
    // The link shows only these two bits and none of the target's, which the removal test relies
    // on when it hides the target.
    const DWORD expected = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    EXPECT_EQ(GetFileAttributesW(u"C:\\Product\\Docs"), expected);
    const WIN32_FIND_DATAW data = Find(u"C:\\Product\\*s");
    EXPECT_EQ(std::u16string(data.cFileName), u"Docs");
    EXPECT_EQ(data.dwFileAttributes, expected);
    // For a reparse point, dwReserved0 of the find data holds its tag, and that tag is what tells
    // a junction from a symbolic link.
    EXPECT_EQ(data.dwReserved0, GetParam().tag);
    // Through the link: the target's files, and the target's own attributes.
    EXPECT_EQ(std::u16string(Find(u"C:\\Product\\Docs\\*.txt").cFileName), u"letter.txt");
    // Mixed case past the link shows that lookup through it stays case-insensitive, and the
    // subfolder reports the plain DIRECTORY attribute of the target side.
    EXPECT_EQ(GetFileAttributesW(u"C:\\product\\docs\\OLD"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    ScopedHandle file(CreateFileW(u"C:\\Product\\Docs\\letter.txt", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.valid());
    // The 16-byte buffer is larger than the 7-byte text, so one ReadFile returns all of it and
    // read gives its length.
    char text[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file.get(), text, sizeof(text), &read, nullptr));
    EXPECT_EQ(std::string(text, read), "Dear Bo");
}

// What a careful recursive deletion does: attributes to normal, then the
// folder removed. On a link both touch the link alone.
TEST_P(FolderLinks, RemovingTheLinkLeavesItsTarget) {
    // Hiding the target first lets the later check show whether setting the link's attributes
    // reached the target.
    SetFileAttributesW(u"C:\\Users\\Ana\\Documents", FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Product\\Docs", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Users\\Ana\\Documents"), DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
    SetLastError(0);
    // NORMAL is accepted on the link but READONLY is refused with ERROR_NOT_SUPPORTED.
    EXPECT_FALSE(SetFileAttributesW(u"C:\\Product\\Docs", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    SetLastError(0);
    // DeleteFileW refuses a folder link, and only RemoveDirectoryW removes it.
    EXPECT_FALSE(DeleteFileW(u"C:\\Product\\Docs"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\Product\\Docs"));  // not empty through the link, yet it goes
    EXPECT_EQ(GetFileAttributesW(u"C:\\Product\\Docs"), INVALID_FILE_ATTRIBUTES);
    ExpectTargetIntact();
    // This succeeds only if the link was the sole entry in C:\Product.
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\Product"));
}

// The lambda names each instance after the case's name field, giving for example
// All/FolderLinks.RemovingTheLinkLeavesItsTarget/Junction.
INSTANTIATE_TEST_SUITE_P(All, FolderLinks, testing::ValuesIn(kFolderLinks),
                         [](const auto& info) { return info.param.name; });

TEST_F(Links, AFileLinkIsDeletedAloneAndReadThrough) {
    w32::MakeSymbolicLink(u"C:\\Product\\letter.lnk", u"C:\\Users\\Ana\\Documents\\letter.txt", false);
    // A file link carries ARCHIVE, not DIRECTORY, beside the reparse bit.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Product\\letter.lnk"), DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_EQ(Find(u"C:\\Product\\letter.lnk").dwReserved0, DWORD(IO_REPARSE_TAG_SYMLINK));
    // The copy follows the link, so copy.txt gets the target's text; TRUE makes the copy fail if
    // copy.txt already exists.
    ASSERT_TRUE(CopyFileW(u"C:\\Product\\letter.lnk", u"C:\\Product\\copy.txt", TRUE));
    EXPECT_EQ(HostContents(u"C:\\Product\\copy.txt"), "Dear Bo");
    SetLastError(0);
    // A file link is no folder, so RemoveDirectoryW fails with ERROR_DIRECTORY and DeleteFileW is
    // the call that removes it.
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\Product\\letter.lnk"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    ASSERT_TRUE(DeleteFileW(u"C:\\Product\\letter.lnk"));
    ExpectTargetIntact();
}

TEST_F(Links, ALinkWhoseTargetIsGoneStillShowsAndGoes) {
    // The target folder does not exist, yet the junction is made and shows with its attributes.
    w32::MakeJunction(u"C:\\Product\\Gone", u"C:\\Users\\Nobody");
    EXPECT_EQ(GetFileAttributesW(u"C:\\Product\\Gone"), DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    SetLastError(0);
    // A path through the dangling link fails; the test checks only that some error is set, not
    // which one.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Product\\Gone\\file.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\Product\\Gone"));
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\Product"));
}

TEST_F(Links, NoLinkLeadsOffTheDrive) {
    const std::filesystem::path drive = machine().DriveRoot();
    // MakeMachineLink returns a Win32 error code: a target outside the drive root, whether
    // absolute or escaping through "..", is refused with ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(w32::MakeMachineLink(drive, HostPath(u"C:\\Product\\Out"), "/etc", w32::LinkKind::Junction),
              DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(w32::MakeMachineLink(drive, HostPath(u"C:\\Product\\Out"), drive / ".." / "registry",
                                   w32::LinkKind::FolderSymbolicLink),
              DWORD(ERROR_PATH_NOT_FOUND));
    // symlink_status does not follow links, so even a dangling host link left at that path would
    // count as present.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(HostPath(u"C:\\Product\\Out"))));
    // A host link off the drive (as the standard fonts are) is no reparse point.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\Fonts\\DejaVuSans.ttf") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

TEST_F(Links, CreateSymbolicLinkTakesARelativeTargetFromTheLinksFolder) {
    // A relative target resolves against the link's own folder: letter.txt next to again.txt, and
    // ..\Users\... starting from C:\Product.
    ASSERT_TRUE(CreateSymbolicLinkW(u"C:\\Users\\Ana\\Documents\\again.txt", u"letter.txt", 0));
    EXPECT_EQ(HostContents(u"C:\\Users\\Ana\\Documents\\again.txt"), "Dear Bo");
    ASSERT_TRUE(CreateSymbolicLinkW(u"C:\\Product\\Old", u"..\\Users\\Ana\\Documents\\Old", SYMBOLIC_LINK_FLAG_DIRECTORY));
    EXPECT_EQ(Find(u"C:\\Product\\Old\\*.txt").cFileName, std::u16string(u"note.txt"));
    SetLastError(0);
    // An existing link name is refused with ERROR_ALREADY_EXISTS, even with a different target.
    EXPECT_FALSE(CreateSymbolicLinkW(u"C:\\Product\\Old", u"C:\\Windows", SYMBOLIC_LINK_FLAG_DIRECTORY));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // The filter is set only after the earlier creations, which therefore ran unfiltered; once it
    // is set, creating a link fails with ERROR_PRIVILEGE_NOT_HELD.
    machine().MutableSettings().uacFiltered = true;
    SetLastError(0);
    EXPECT_FALSE(CreateSymbolicLinkW(u"C:\\Product\\Other", u"C:\\Windows", SYMBOLIC_LINK_FLAG_DIRECTORY));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRIVILEGE_NOT_HELD));
}

}  // namespace
