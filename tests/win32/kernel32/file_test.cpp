/*
 * Exercises CreateFileW and related kernel32 file calls on the FileTest machine and checks their
 * effects on the host through HostPath, HostContents, HostExists and HostNames. The tables cover
 * creation dispositions, share-mode conflicts between two opens and rejected paths; each row
 * prepares the host file, makes the call and compares the handle, the last error and the file left
 * behind. Other tests cover read-only attributes, access checks on read, write and flush, delete
 * on close, folders, device openers, case-insensitive lookup, 64-bit file pointers, refused
 * overlapped I/O, bad handles and file times. ScopedHandle holds the handles, and its Close
 * reports success. Reopen restarts the machine so that attributes and times can be shown to
 * persist.
 */
#include <windows.h>

#include <cstring>
#include <vector>

#include "file_helpers.h"
#include "kernel32/devicename.h"
#include "support/case_names.h"

namespace {

using tam::test::FileTest;
using tam::test::OpenForRead;
using tam::test::OpenForWrite;
using tam::test::ScopedHandle;

// --- Dispositions -------------------------------------------------------------

struct DispositionCase {
    // Passed unchanged as CreateFileW's creation disposition.
    DWORD disposition;
    bool exists;              // the file is there before the call
    // Whether a valid handle is expected.
    bool opens;
    // Expected even on success, because CREATE_ALWAYS and OPEN_ALWAYS over an existing file report
    // ERROR_ALREADY_EXISTS.
    DWORD lastError;
    const char* contentAfter;  // nullptr: no file afterwards
};

// Every disposition is tried with and without a file present. Failing opens leave an existing
// "old" file untouched and create nothing, while CREATE_ALWAYS and TRUNCATE_EXISTING cut an
// existing file to empty.
const DispositionCase kDispositions[] = {
    {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
    {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
    {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
    {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
    {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
    {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
    {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
    {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
};

// Gives gtest a readable description of the row; the disposition is printed as a number.
void PrintTo(const DispositionCase& c, std::ostream* os) {
    *os << "disposition " << c.disposition << (c.exists ? " over a file" : " with no file");
}

class Dispositions : public FileTest, public testing::WithParamInterface<DispositionCase> {};

TEST_P(Dispositions, OpenOrCreateAsWindowsDoes) {
    const DispositionCase& c = GetParam();
    // Without the folder, rows with no file would fail with ERROR_PATH_NOT_FOUND, as the bad-path
    // rows do, instead of giving the disposition's own result.
    std::filesystem::create_directories(HostPath(u"C:\\Data"));
    if (c.exists) PutHostFile(u"C:\\Data\\job.prn", "old");
    // Because even successful rows expect a specific last error, a call that never sets it would
    // leave 0xdeadbeef and fail.
    SetLastError(0xdeadbeef);
    ScopedHandle file(CreateFileW(u"C:\\Data\\job.prn", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_EQ(GetLastError(), c.lastError);
    EXPECT_EQ(file.valid(), c.opens);
    if (file.valid()) {
        // Closed before the host checks, and a failed close is itself a failure.
        EXPECT_TRUE(file.Close());
    }
    // A null contentAfter means the file must not exist afterwards.
    EXPECT_EQ(HostExists(u"C:\\Data\\job.prn"), c.contentAfter != nullptr);
    if (c.contentAfter) {
        EXPECT_EQ(HostContents(u"C:\\Data\\job.prn"), c.contentAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(All, Dispositions, testing::ValuesIn(kDispositions), tam::test::CaseNames());

// CREATE_ALWAYS truncates even when only GENERIC_READ is asked for, and still reports that the
// file existed.
TEST_F(FileTest, CreateAlwaysTruncatesEvenForAReader) {
    PutHostFile(u"C:\\a.txt", "old");
    SetLastError(0);
    ScopedHandle file(CreateFileW(u"C:\\a.txt", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(file.valid());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(HostContents(u"C:\\a.txt"), "");
}

// TRUNCATE_EXISTING without write access and a disposition of 0 are both refused with
// ERROR_INVALID_PARAMETER, and the file keeps "old".
TEST_F(FileTest, TruncateExistingNeedsWriteAccessAndBadDispositionsAreRefused) {
    PutHostFile(u"C:\\a.txt", "old");
    SetLastError(0);
    EXPECT_EQ(CreateFileW(u"C:\\a.txt", GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateFileW(u"C:\\a.txt", GENERIC_READ, 0, nullptr, 0, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(HostContents(u"C:\\a.txt"), "old");
}

// --- Read-only files ----------------------------------------------------------

TEST_F(FileTest, ReadOnlyFileRefusesWritingTruncationAndDeletion) {
    // The creating handle may still write what it created.
    ScopedHandle creator(CreateFileW(u"C:\\ro.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY,
                                     nullptr));
    // The handle that created the file with FILE_ATTRIBUTE_READONLY may write to it, so the four
    // bytes go in.
    ASSERT_TRUE(creator.valid());
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(creator.get(), "keep", 4, &written, nullptr));
    EXPECT_EQ(written, 4u);
    ASSERT_TRUE(creator.Close());
    // The attributes read back include ARCHIVE alongside READONLY.
    EXPECT_EQ(GetFileAttributesW(u"C:\\ro.dat"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

    struct Attempt {
        DWORD access;
        DWORD disposition;
        DWORD flags;
    };
    // Each attempt asks for writing, appending, truncation, overwriting through CREATE_ALWAYS
    // (even for a reader) or deletion through delete on close, and each must fail with
    // ERROR_ACCESS_DENIED.
    const Attempt refused[] = {
        {GENERIC_WRITE, OPEN_EXISTING, 0},
        {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, 0},
        {FILE_APPEND_DATA, OPEN_EXISTING, 0},
        {GENERIC_WRITE, TRUNCATE_EXISTING, 0},
        {GENERIC_READ, CREATE_ALWAYS, 0},
        {GENERIC_READ, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE},
    };
    for (const auto& a : refused) {
        SetLastError(0);
        EXPECT_EQ(CreateFileW(u"C:\\ro.dat", a.access, FILE_SHARE_READ, nullptr, a.disposition, a.flags, nullptr),
                  INVALID_HANDLE_VALUE)
            << "access " << std::hex << a.access << " disposition " << a.disposition;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    SetLastError(0);
    // Deletion is refused by the attribute, not by any open handle, since the creator is already
    // closed.
    EXPECT_FALSE(DeleteFileW(u"C:\\ro.dat"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    PutHostFile(u"C:\\other.dat", "other");
    // Replacing the file by a move or a copy is refused too, and the contents stay "keep".
    EXPECT_FALSE(MoveFileExW(u"C:\\other.dat", u"C:\\ro.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(CopyFileW(u"C:\\other.dat", u"C:\\ro.dat", FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(HostContents(u"C:\\ro.dat"), "keep");

    // Reading is allowed, and the attribute outlives the machine being reopened.
    Reopen();
    // After Reopen a plain read is still allowed.
    ScopedHandle reader(OpenForRead(u"C:\\ro.dat"));
    ASSERT_TRUE(reader.valid());
    char buffer[8] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(reader.get(), buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "keep");
    ASSERT_TRUE(reader.Close());
    // Deletion is still refused after reopening, which shows the attribute was stored.
    EXPECT_FALSE(DeleteFileW(u"C:\\ro.dat"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    // Clearing the attribute with FILE_ATTRIBUTE_NORMAL is what makes the deletion succeed.
    EXPECT_TRUE(SetFileAttributesW(u"C:\\ro.dat", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(u"C:\\ro.dat"));
    EXPECT_FALSE(HostExists(u"C:\\ro.dat"));
}

TEST_F(FileTest, ReadAndWriteNeedTheAccessTheHandleWasOpenedWith) {
    PutHostFile(u"C:\\a.txt", "abc");
    // The two opens can coexist: the reader shares writing with the writer that follows, and the
    // writer shares reading with the reader already open.
    ScopedHandle reader(OpenForRead(u"C:\\a.txt", FILE_SHARE_READ | FILE_SHARE_WRITE));
    ScopedHandle writer(OpenForWrite(u"C:\\a.txt", OPEN_EXISTING, FILE_SHARE_READ));
    ASSERT_TRUE(reader.valid());
    ASSERT_TRUE(writer.valid());
    char buffer[4];
    DWORD count = 99;
    SetLastError(0);
    // Writing through a read-only handle fails with ERROR_ACCESS_DENIED and zeroes the count,
    // which was set to 99 beforehand.
    EXPECT_FALSE(WriteFile(reader.get(), "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_FALSE(ReadFile(writer.get(), buffer, sizeof(buffer), &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(HostContents(u"C:\\a.txt"), "abc");
    // Flushing is writing too.
    EXPECT_TRUE(FlushFileBuffers(writer.get()));
    // FlushFileBuffers needs write access, so the reader's flush fails.
    EXPECT_FALSE(FlushFileBuffers(reader.get()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

// --- Sharing ------------------------------------------------------------------

// A second open meets a handle already open on the file: its access against
// the handle's share mode, its share mode against the handle's access. An
// open that overwrites (CREATE_ALWAYS, TRUNCATE_EXISTING) counts as a writer
// whatever access it asks for; OPEN_ALWAYS over an existing file only opens it.
struct ShareCase {
    // The first handle's access and share mode; it is always opened with OPEN_EXISTING.
    DWORD heldAccess, heldShare;
    DWORD access, share, disposition;
    // When nonzero, the last error the second open must report.
    DWORD refusal;  // 0: the second open succeeds
};

// Short aliases that keep the table rows readable.
constexpr DWORD kRead = FILE_SHARE_READ;
constexpr DWORD kWrite = FILE_SHARE_WRITE;
constexpr DWORD kDelete = FILE_SHARE_DELETE;
constexpr DWORD kSharing = ERROR_SHARING_VIOLATION;

// Example: in the second row the holder reads and shares only reading, so a second open asking
// GENERIC_WRITE gets ERROR_SHARING_VIOLATION. In the fourth row a writer is held, and a reader
// sharing only reading cannot join it, since the holder's writing is not shared.
const ShareCase kShares[] = {
    {GENERIC_READ, kRead, GENERIC_READ, kRead, OPEN_EXISTING, 0},
    {GENERIC_READ, kRead, GENERIC_WRITE, kRead, OPEN_EXISTING, kSharing},
    {GENERIC_READ, 0, GENERIC_READ, kRead, OPEN_EXISTING, kSharing},
    {GENERIC_WRITE, kRead | kWrite, GENERIC_READ, kRead, OPEN_EXISTING, kSharing},
    {GENERIC_WRITE, kRead | kWrite, GENERIC_READ, kRead | kWrite, OPEN_EXISTING, 0},
    {GENERIC_READ | GENERIC_WRITE, kRead | kWrite, GENERIC_WRITE, kRead | kWrite, OPEN_EXISTING, 0},
    // Opens that only look at attributes neither conflict nor restrict.
    {GENERIC_READ, 0, FILE_READ_ATTRIBUTES, 0, OPEN_EXISTING, 0},
    {FILE_READ_ATTRIBUTES, 0, GENERIC_WRITE, 0, OPEN_EXISTING, 0},
    {GENERIC_READ, kRead, DELETE, kRead | kWrite | kDelete, OPEN_EXISTING, kSharing},
    {GENERIC_READ, kRead | kDelete, DELETE, kRead, OPEN_EXISTING, 0},
    {DELETE, kRead | kWrite | kDelete, GENERIC_READ, kRead | kWrite, OPEN_EXISTING, kSharing},

    // Overwriting asks the holders to share writing, even for a reader or an
    // open without data access.
    {GENERIC_READ, kRead, GENERIC_READ, kRead | kWrite, CREATE_ALWAYS, kSharing},
    {GENERIC_READ, kRead, 0, kRead | kWrite | kDelete, CREATE_ALWAYS, kSharing},
    {GENERIC_READ, kRead, GENERIC_WRITE, kRead | kWrite, CREATE_ALWAYS, kSharing},
    {GENERIC_READ, kRead | kWrite, GENERIC_READ, kRead | kWrite, CREATE_ALWAYS, 0},
    {GENERIC_READ, kRead | kWrite, GENERIC_WRITE, kRead, CREATE_ALWAYS, 0},
    {GENERIC_READ, kRead | kWrite, GENERIC_WRITE, kWrite, CREATE_ALWAYS, kSharing},
    {GENERIC_WRITE, kRead | kWrite, GENERIC_WRITE, kRead, CREATE_ALWAYS, kSharing},
    {DELETE, kRead | kWrite | kDelete, GENERIC_WRITE, kRead | kWrite, CREATE_ALWAYS, kSharing},
    {DELETE, kRead | kWrite | kDelete, GENERIC_READ, kRead | kWrite | kDelete, CREATE_ALWAYS, 0},
    {FILE_READ_ATTRIBUTES, 0, GENERIC_READ, 0, CREATE_ALWAYS, 0},
    {GENERIC_READ, kRead, GENERIC_READ | GENERIC_WRITE, kRead, TRUNCATE_EXISTING, kSharing},
    {GENERIC_READ, kRead | kWrite, GENERIC_WRITE, kRead, TRUNCATE_EXISTING, 0},
    {GENERIC_READ, kRead | kWrite, GENERIC_WRITE, kWrite, TRUNCATE_EXISTING, kSharing},
    {GENERIC_READ | GENERIC_WRITE, kRead | kWrite | kDelete, GENERIC_WRITE, kRead | kWrite, TRUNCATE_EXISTING, 0},

    // OPEN_ALWAYS over an existing file is an open, checked by its own access.
    {GENERIC_READ, kRead, GENERIC_READ, kRead, OPEN_ALWAYS, 0},
    {GENERIC_READ, kRead, GENERIC_WRITE, kRead | kWrite, OPEN_ALWAYS, kSharing},
    {GENERIC_WRITE, kRead | kWrite, GENERIC_READ, kRead, OPEN_ALWAYS, kSharing},
    {GENERIC_WRITE, kRead | kWrite, GENERIC_READ, kRead | kWrite, OPEN_ALWAYS, 0},
};

// Prints access and share masks in hex and then switches back to decimal for the disposition.
void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << std::hex << "held access/share " << c.heldAccess << "/" << c.heldShare << ", then access/share "
        << c.access << "/" << c.share << std::dec << " disposition " << c.disposition;
}

class ShareModes : public FileTest, public testing::WithParamInterface<ShareCase> {};

TEST_P(ShareModes, SecondOpenMeetsTheFirst) {
    const ShareCase& c = GetParam();
    PutHostFile(u"C:\\shared.txt", "data");
    ScopedHandle held(CreateFileW(u"C:\\shared.txt", c.heldAccess, c.heldShare, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    // Overwriting opens leave the file empty once they succeed.
    const bool overwrites = c.disposition == CREATE_ALWAYS || c.disposition == TRUNCATE_EXISTING;
    // These dispositions report ERROR_ALREADY_EXISTS on success, because the file is always there.
    const bool reportsExisting = c.disposition == CREATE_ALWAYS || c.disposition == OPEN_ALWAYS;
    SetLastError(0xdeadbeef);
    ScopedHandle second(CreateFileW(u"C:\\shared.txt", c.access, c.share, nullptr, c.disposition, 0, nullptr));
    EXPECT_EQ(second.valid(), c.refusal == 0);
    if (c.refusal) {
        EXPECT_EQ(second.get(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.refusal);
        // A refused overwrite has cut nothing.
        EXPECT_EQ(HostContents(u"C:\\shared.txt"), "data");
    } else {
        EXPECT_EQ(GetLastError(), reportsExisting ? DWORD(ERROR_ALREADY_EXISTS) : DWORD(ERROR_SUCCESS));
        EXPECT_EQ(HostContents(u"C:\\shared.txt"), overwrites ? "" : "data");
    }
    // Once the first handle is closed, nothing stands in the way.
    ASSERT_TRUE(held.Close());
    // A refused open is retried once the holder is closed; it must succeed and, when overwriting,
    // cut the file.
    if (!second.valid()) {
        ScopedHandle retry(CreateFileW(u"C:\\shared.txt", c.access, c.share, nullptr, c.disposition, 0, nullptr));
        EXPECT_TRUE(retry.valid());
        EXPECT_EQ(HostContents(u"C:\\shared.txt"), overwrites ? "" : "data");
    }
}

INSTANTIATE_TEST_SUITE_P(All, ShareModes, testing::ValuesIn(kShares), tam::test::CaseNames());

TEST_F(FileTest, DeletingAnOpenFileNeedsShareDelete) {
    PutHostFile(u"C:\\a.txt", "a");
    PutHostFile(u"C:\\b.txt", "b");
    ScopedHandle a(OpenForRead(u"C:\\a.txt", FILE_SHARE_READ));
    ScopedHandle b(OpenForRead(u"C:\\b.txt", FILE_SHARE_READ | FILE_SHARE_DELETE));
    SetLastError(0);
    // The open handle on a.txt does not share deletion, so both deleting it and renaming it fail
    // with ERROR_SHARING_VIOLATION.
    EXPECT_FALSE(DeleteFileW(u"C:\\a.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileW(u"C:\\a.txt", u"C:\\c.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(HostExists(u"C:\\a.txt"));
    // b.txt's handle shares deletion, so the delete succeeds and the host file is gone while that
    // handle is still open.
    EXPECT_TRUE(DeleteFileW(u"C:\\b.txt"));
    EXPECT_FALSE(HostExists(u"C:\\b.txt"));
}

// --- Folders, delete on close, special names ----------------------------------

TEST_F(FileTest, FolderOpensOnlyWithBackupSemantics) {
    SetLastError(0);
    // Opening a folder without FILE_FLAG_BACKUP_SEMANTICS fails with ERROR_ACCESS_DENIED.
    EXPECT_EQ(CreateFileW(u"C:\\Windows", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ScopedHandle folder(CreateFileW(u"C:\\Windows", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(folder.valid());
    // A folder handle is a disk handle that reports the directory attribute, but reading from it
    // fails with ERROR_INVALID_FUNCTION.
    EXPECT_EQ(GetFileType(folder.get()), DWORD(FILE_TYPE_DISK));
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(GetFileInformationByHandle(folder.get(), &info));
    EXPECT_EQ(info.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    char buffer[4];
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(folder.get(), buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
}

TEST_F(FileTest, DeleteOnCloseRemovesTheFileWithItsLastHandle) {
    ScopedHandle file(CreateFileW(u"C:\\scratch.tmp", GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr));
    ASSERT_TRUE(file.valid());
    EXPECT_TRUE(HostExists(u"C:\\scratch.tmp"));
    // Another open must allow the deletion to come.
    SetLastError(0);
    // The holder will delete the file on close, so a later open that does not share deletion is
    // refused.
    EXPECT_EQ(OpenForRead(u"C:\\scratch.tmp", FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    ScopedHandle second(OpenForRead(u"C:\\scratch.tmp", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    ASSERT_TRUE(second.valid());
    ASSERT_TRUE(file.Close());
    // Closing the handle that asked for delete on close does not remove the file while another
    // handle is open.
    EXPECT_TRUE(HostExists(u"C:\\scratch.tmp"));
    // The file now waits for its deletion and takes no new opens.
    SetLastError(0);
    EXPECT_EQ(OpenForRead(u"C:\\scratch.tmp", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE),
              INVALID_HANDLE_VALUE);
    // While the deletion is pending, even an open that shares everything fails with
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(second.Close());
    // The file goes when its last handle is closed.
    EXPECT_FALSE(HostExists(u"C:\\scratch.tmp"));
}

TEST_F(FileTest, DeviceNamesGoToTheRegisteredOpener) {
    SetLastError(0);
    // With the opener already in place, this device name is not found.
    EXPECT_EQ(CreateFileW(u"\\\\.\\KorvanPort", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    w32::SpecialOpenRequest seen;
    // RegisterSpecialPathOpener returns the opener it replaces, kept here and put back after the
    // call.
    w32::SpecialPathOpener usual =
        w32::RegisterSpecialPathOpener(w32::PathKind::Device, [&](const w32::SpecialOpenRequest& request) {
            seen = request;
            SetLastError(ERROR_BUSY);
            return INVALID_HANDLE_VALUE;
        });
    EXPECT_EQ(CreateFileW(u"\\\\.\\KorvanPort", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // Read before the restore, so the value checked is the one the replacement opener set.
    const DWORD error = GetLastError();
    w32::RegisterSpecialPathOpener(w32::PathKind::Device, usual);
    EXPECT_EQ(error, DWORD(ERROR_BUSY));
    EXPECT_EQ(seen.path, u"\\\\.\\KorvanPort");
    EXPECT_EQ(seen.kind, w32::PathKind::Device);
    // GENERIC_READ must reach the opener with FILE_READ_DATA set; only that bit is checked.
    EXPECT_EQ(seen.access & FILE_READ_DATA, DWORD(FILE_READ_DATA));
    EXPECT_EQ(seen.disposition, DWORD(OPEN_EXISTING));
}

// --- Paths --------------------------------------------------------------------

TEST_F(FileTest, LookupIgnoresCaseAndKeepsTheSpellingOnDisk) {
    PutHostFile(u"C:\\Data\\Report.TXT", "report");
    ScopedHandle file(OpenForRead(u"c:\\DATA\\report.txt"));
    ASSERT_TRUE(file.valid());
    ASSERT_TRUE(file.Close());

    // Overwriting under another spelling keeps the file's own name.
    ScopedHandle again(OpenForWrite(u"C:\\data\\REPORT.txt", CREATE_ALWAYS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(again.Close());
    // A new name keeps the caller's spelling.
    ScopedHandle created(OpenForWrite(u"c:\\data\\NewFile.Txt", CREATE_NEW));
    ASSERT_TRUE(created.Close());
    EXPECT_EQ(HostNames(u"C:\\Data"), (std::vector<std::string>{"NewFile.Txt", "Report.TXT"}));

    WIN32_FIND_DATAW data;
    ScopedHandle search(FindFirstFileW(u"C:\\DATA\\report.txt", &data));
    ASSERT_TRUE(search.valid());
    // FindFirstFileW reports the name as spelled on disk, not as asked.
    EXPECT_EQ(std::u16string(data.cFileName), u"Report.TXT");
    EXPECT_TRUE(FindClose(search.get()));

    // A rename that changes only the case is a rename.
    EXPECT_TRUE(MoveFileW(u"C:\\data\\report.txt", u"C:\\data\\REPORT.txt"));
    EXPECT_EQ(HostNames(u"C:\\Data"), (std::vector<std::string>{"NewFile.Txt", "REPORT.txt"}));
    EXPECT_EQ(HostContents(u"C:\\Data\\REPORT.txt"), "");
}

struct BadPathCase {
    const char16_t* path;
    DWORD error;
};

// A drive other than C:, a missing folder, a UNC path, wildcard or reserved characters in the file
// or folder name, and the empty path, each with the error expected for it.
const BadPathCase kBadPaths[] = {
    {u"D:\\job.prn", ERROR_PATH_NOT_FOUND},
    {u"C:\\Missing\\job.prn", ERROR_PATH_NOT_FOUND},
    {u"\\\\server\\share\\job.prn", ERROR_BAD_NETPATH},
    {u"C:\\a<b.prn", ERROR_INVALID_NAME},
    {u"C:\\a*.prn", ERROR_INVALID_NAME},
    {u"C:\\Windows\\a|b", ERROR_INVALID_NAME},
    {u"C:\\Windows\\a\"b", ERROR_INVALID_NAME},
    {u"C:\\Win?ows\\a.txt", ERROR_INVALID_NAME},
    {u"", ERROR_PATH_NOT_FOUND},
};

// Prints the path through gtest's u16string printer.
void PrintTo(const BadPathCase& c, std::ostream* os) { *os << testing::PrintToString(std::u16string(c.path)); }

class BadPaths : public FileTest, public testing::WithParamInterface<BadPathCase> {};

// CreateFileW, GetFileAttributesW and CreateDirectoryW must each report the same error for the
// same path.
TEST_P(BadPaths, AreRefusedWithTheWindowsError) {
    const BadPathCase& c = GetParam();
    SetLastError(0);
    EXPECT_EQ(CreateFileW(c.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(c.path), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), c.error);
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryW(c.path, nullptr));
    EXPECT_EQ(GetLastError(), c.error);
}

// Test names are built by tam::test::SpeltName from each path.
INSTANTIATE_TEST_SUITE_P(All, BadPaths, testing::ValuesIn(kBadPaths),
                         [](const testing::TestParamInfo<BadPathCase>& info) {
                             return tam::test::SpeltName(info.param.path);
                         });

TEST(FilesWithoutDrive, EveryPathFailsWithPathNotFound) {
    // After CloseCurrent, Current() yields a machine with no drive, as the ASSERT confirms; every
    // call then fails with ERROR_PATH_NOT_FOUND.
    w32::Machine::CloseCurrent();
    ASSERT_FALSE(w32::Machine::Current().HasDrive());
    SetLastError(0);
    EXPECT_EQ(CreateFileW(u"C:\\job.prn", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(CreateDirectoryW(u"C:\\Data", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(u"C:\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

// --- Data, position and size --------------------------------------------------

TEST_F(FileTest, LargeWriteAndReadRoundTrip) {
    // 16 MiB plus 7 bytes. In the pattern, i*131 is a multiple of 256 at i = 4096, so byte 4096 is
    // 1 where byte 0 is 0: the (i >> 12) term keeps the 4096-byte blocks from repeating.
    std::vector<unsigned char> data(16 * 1024 * 1024 + 7);
    for (size_t i = 0; i < data.size(); ++i) data[i] = (unsigned char)(i * 131 + (i >> 12));
    ScopedHandle file(CreateFileW(u"C:\\big.prn", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.get(), data.data(), DWORD(data.size()), &written, nullptr));
    EXPECT_EQ(written, data.size());
    LARGE_INTEGER size{};
    EXPECT_TRUE(GetFileSizeEx(file.get(), &size));
    EXPECT_EQ(size.QuadPart, LONGLONG(data.size()));

    EXPECT_EQ(SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN), 0u);
    // The read asks for 100 bytes more than exist, so the count returned must be the file's size,
    // not the request.
    std::vector<unsigned char> back(data.size() + 100);
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file.get(), back.data(), DWORD(back.size()), &read, nullptr));
    EXPECT_EQ(read, data.size());
    back.resize(read);
    EXPECT_TRUE(back == data);
    // At the end, a read succeeds with nothing.
    read = 99;
    // At end of file, ReadFile succeeds and sets the count to 0, replacing the 99.
    EXPECT_TRUE(ReadFile(file.get(), back.data(), 10, &read, nullptr));
    EXPECT_EQ(read, 0u);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(std::filesystem::file_size(HostPath(u"C:\\big.prn")), data.size());
}

TEST_F(FileTest, FilePointerUsesTheHighPartAndReportsOverflowAsWindowsDoes) {
    ScopedHandle file(CreateFileW(u"C:\\sparse.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file.valid());
    LONG high = 1;
    // With high = 1, the position is 0x1'0000'0010: the low part is returned and high keeps 1.
    // SetEndOfFile then makes that the size.
    EXPECT_EQ(SetFilePointer(file.get(), 0x10, &high, FILE_BEGIN), 0x10u);
    EXPECT_EQ(high, 1);
    EXPECT_TRUE(SetEndOfFile(file.get()));
    DWORD sizeHigh = 0;
    SetLastError(0xdeadbeef);
    // GetFileSize gives 0x10 low and 1 high, and it must clear 0xdeadbeef to ERROR_SUCCESS, since
    // a low part can equal INVALID_FILE_SIZE.
    EXPECT_EQ(GetFileSize(file.get(), &sizeHigh), 0x10u);
    EXPECT_EQ(sizeHigh, 1u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));

    // Seventeen back (a 64-bit move made of both parts) lands on 0xFFFFFFFF:
    // a valid position, told apart from a failure by the last error.
    high = -1;
    SetLastError(0xdeadbeef);
    // -17 with high -1 is the 64-bit move -17: 0x1'0000'0010 - 17 = 0xFFFFFFFF, so the low part
    // equals INVALID_SET_FILE_POINTER and high becomes 0.
    EXPECT_EQ(SetFilePointer(file.get(), -17, &high, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(high, 0);

    // A move before the start fails and leaves the position alone.
    EXPECT_EQ(SetFilePointer(file.get(), -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    LARGE_INTEGER zero{}, position{};
    EXPECT_TRUE(SetFilePointerEx(file.get(), zero, &position, FILE_CURRENT));
    EXPECT_EQ(position.QuadPart, 0xFFFFFFFFll);
    LARGE_INTEGER back{};
    back.QuadPart = -0x10;
    // 0x1'0000'0010 - 0x10 from the end gives 0x1'0000'0000.
    EXPECT_TRUE(SetFilePointerEx(file.get(), back, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 0x100000000ll);
    // 7 is not a move method, so ERROR_INVALID_PARAMETER is reported.
    EXPECT_FALSE(SetFilePointerEx(file.get(), zero, &position, 7));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(FileTest, OverlappedInputAndOutputAreRefused) {
    SetLastError(0);
    // FILE_FLAG_OVERLAPPED is refused with ERROR_NOT_SUPPORTED before anything is created.
    EXPECT_EQ(CreateFileW(u"C:\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_OVERLAPPED, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(HostExists(u"C:\\a.txt"));
    ScopedHandle file(OpenForWrite(u"C:\\a.txt", CREATE_NEW));
    ASSERT_TRUE(file.valid());
    OVERLAPPED overlapped{};
    DWORD written = 5;
    // An OVERLAPPED argument is refused on a normal handle too, and the count is zeroed from 5.
    EXPECT_FALSE(WriteFile(file.get(), "abc", 3, &written, &overlapped));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(written, 0u);
}

TEST_F(FileTest, HandleFunctionsRefuseHandlesThatAreNotFiles) {
    // A handle value that no open here returned.
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7FFC));
    DWORD count = 0;
    char buffer[2];
    SetLastError(0);
    EXPECT_FALSE(ReadFile(bogus, buffer, 2, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, buffer, 2, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileSize(bogus, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // GetFileType reports FILE_TYPE_UNKNOWN and also sets ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetFileType(bogus), DWORD(FILE_TYPE_UNKNOWN));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(FileTest, FileTimesAreSetAndReadBack) {
    ScopedHandle file(CreateFileW(u"C:\\t.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file.valid());
    const FILETIME created{0x11223340, 0x01D00000};
    const FILETIME written{0x55667780, 0x01D80000};
    // The access time is passed as null and so is not set; only creation and last-write times are
    // compared.
    EXPECT_TRUE(SetFileTime(file.get(), &created, nullptr, &written));
    FILETIME c{}, a{}, w{};
    EXPECT_TRUE(GetFileTime(file.get(), &c, &a, &w));
    EXPECT_EQ(c.dwLowDateTime, created.dwLowDateTime);
    EXPECT_EQ(c.dwHighDateTime, created.dwHighDateTime);
    EXPECT_EQ(w.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(w.dwHighDateTime, written.dwHighDateTime);
    ASSERT_TRUE(file.Close());

    Reopen();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // After Reopen, the creation time is checked whole and the last-write time by its high part.
    ASSERT_TRUE(GetFileAttributesExW(u"C:\\t.txt", GetFileExInfoStandard, &data));
    EXPECT_EQ(data.ftCreationTime.dwLowDateTime, created.dwLowDateTime);
    EXPECT_EQ(data.ftCreationTime.dwHighDateTime, created.dwHighDateTime);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, written.dwHighDateTime);

    // Changing times needs a handle that may write attributes.
    ScopedHandle reader(OpenForRead(u"C:\\t.txt"));
    // A handle from OpenForRead lacks the right to write attributes, so setting times fails with
    // ERROR_ACCESS_DENIED.
    EXPECT_FALSE(SetFileTime(reader.get(), &created, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

}  // namespace
