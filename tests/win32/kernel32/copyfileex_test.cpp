// CopyFileExW: the copy of CopyFileW, its flags and its cancel flag.
#include <gtest/gtest.h>
#include <windows.h>

#include "file_helpers.h"

namespace {

using tam::test::FileTest;

// An existing target is overwritten when COPY_FILE_RESTARTABLE is given; a read-only target blocks
// the copy until its attributes are set back to normal.
TEST_F(FileTest, CopyFileExCopiesRestartablyAndRefusesAsCopyFileDoes) {
    PutHostFile(u"C:\\Src\\flash.ocx", "new control");
    PutHostFile(u"C:\\Dst\\flash.ocx", "old control");
    // A sentinel: the call succeeds, and the test checks only the copied contents.
    SetLastError(0xdeadbeef);
    EXPECT_TRUE(CopyFileExW(u"C:\\Src\\flash.ocx", u"C:\\Dst\\flash.ocx", nullptr, nullptr, nullptr,
                            COPY_FILE_RESTARTABLE));
    EXPECT_EQ(HostContents(u"C:\\Dst\\flash.ocx"), "new control");

    // A read-only target stays, as with CopyFileW, until its attributes are normal.
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Dst\\flash.ocx", FILE_ATTRIBUTE_READONLY));
    PutHostFile(u"C:\\Src\\flash.ocx", "newer control");
    // Clearing the error first means ERROR_ACCESS_DENIED can only have been set by this call.
    SetLastError(0);
    EXPECT_FALSE(CopyFileExW(u"C:\\Src\\flash.ocx", u"C:\\Dst\\flash.ocx", nullptr, nullptr, nullptr,
                             COPY_FILE_RESTARTABLE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The refused copy left the earlier contents in place.
    EXPECT_EQ(HostContents(u"C:\\Dst\\flash.ocx"), "new control");
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Dst\\flash.ocx", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(CopyFileExW(u"C:\\Src\\flash.ocx", u"C:\\Dst\\flash.ocx", nullptr, nullptr, nullptr,
                            COPY_FILE_RESTARTABLE));
    EXPECT_EQ(HostContents(u"C:\\Dst\\flash.ocx"), "newer control");
}

// Each case must fail with its own error and leave b.txt as it was.
TEST_F(FileTest, CopyFileExFlagsAndCancel) {
    PutHostFile(u"C:\\a.txt", "a");
    PutHostFile(u"C:\\b.txt", "b");
    // Pointing the cancel argument at TRUE aborts the copy before anything is written.
    BOOL cancel = TRUE;
    const struct {
        const char* name;
        LPBOOL cancel;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {"fail if exists", nullptr, COPY_FILE_FAIL_IF_EXISTS, ERROR_FILE_EXISTS},
        {"cancelled", &cancel, 0, ERROR_REQUEST_ABORTED},
        {"unknown flag", nullptr, 0x40000000, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(CopyFileExW(u"C:\\a.txt", u"C:\\b.txt", nullptr, nullptr, c.cancel, c.flags)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_EQ(HostContents(u"C:\\b.txt"), "b") << c.name;
    }
    // A cancel flag that is FALSE does not stop the copy, and COPY_FILE_FAIL_IF_EXISTS passes
    // because c.txt does not yet exist.
    BOOL go = FALSE;
    EXPECT_TRUE(CopyFileExW(u"C:\\a.txt", u"C:\\c.txt", nullptr, nullptr, &go, COPY_FILE_FAIL_IF_EXISTS));
    EXPECT_EQ(HostContents(u"C:\\c.txt"), "a");
}

}  // namespace
