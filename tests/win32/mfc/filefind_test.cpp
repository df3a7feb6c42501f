// CFileFind over the machine's files: find, then step; the found file's
// name, path, size and attributes; a pattern that matches nothing.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "win32/mfc/cstring_print.h"

#include <map>
#include <string>

#include "support/machine_fixture.h"

namespace tam::test {
namespace {

// The fixture builds C:\Korvan with one subdirectory and two files before each test, so a *.*
// search there yields five entries, counting . and .. as well.
class FileFind : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Korvan", nullptr));
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Korvan\\Drivers", nullptr));
        // T42.inf gets 11 bytes, nine for "[Version]" plus CR and LF, which is the length
        // WalksEveryMatchOnce expects; Readme.TXT is written empty.
        Write(u"C:\\Korvan\\T42.inf", "[Version]\r\n");
        Write(u"C:\\Korvan\\Readme.TXT", "");
    }
    static void Write(LPCWSTR path, const char* text) {
        // CREATE_NEW fails when the file already exists, so each fixture run needs a fresh
        // machine.
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
        CloseHandle(file);
    }
    // One record per name, filled from the finder's state after each step.
    struct Found {
        std::u16string path;
        ULONGLONG length;
        bool directory;
        bool dots;
    };
};

TEST_F(FileFind, WalksEveryMatchOnce) {
    CFileFind finder;
    std::map<std::u16string, Found> found;
    // FindFile only opens the search, so the first entry's data can be read only after the first
    // FindNextFile. That is why the loop steps before it reads.
    BOOL more = finder.FindFile(u"c:\\korvan\\*.*");
    EXPECT_TRUE(more);
    // The root is spelt as given; the names as the disk spells them.
    EXPECT_EQ(finder.GetRoot(), u"C:\\korvan");
    while (more) {
        // FindNextFile answers FALSE when the entry it has just loaded is the last one, so the
        // body still records that entry before the loop ends.
        more = finder.FindNextFile();
        found[finder.GetFileName().GetString()] = {finder.GetFilePath().GetString(), finder.GetLength(),
                                                   finder.IsDirectory() != FALSE, finder.IsDots() != FALSE};
    }
    // The map is keyed by name, so a name reported twice would collapse into one entry; a size of
    // five shows that each match came once.
    ASSERT_EQ(found.size(), 5u) << "., .., Drivers and two files";
    EXPECT_TRUE(found[u"."].dots && found[u".."].dots && found[u"."].directory);
    EXPECT_TRUE(found[u"Drivers"].directory);
    EXPECT_FALSE(found[u"Drivers"].dots);
    EXPECT_EQ(found[u"T42.inf"].path, u"C:\\korvan\\T42.inf");
    EXPECT_EQ(found[u"T42.inf"].length, 11u);
    EXPECT_FALSE(found[u"Readme.TXT"].directory);
    EXPECT_FALSE(finder.FindNextFile());  // past the end
}

TEST_F(FileFind, ANameFindsTheFileAsTheDiskSpellsIt) {
    CFileFind finder;
    // The pattern has no wildcard. The result keeps the caller's spelling of the directory but
    // takes the file name as stored.
    ASSERT_TRUE(finder.FindFile(u"C:\\KORVAN\\t42.INF"));
    EXPECT_FALSE(finder.FindNextFile());  // the only match
    EXPECT_EQ(finder.GetFileName(), u"T42.inf");
    // The title is the name without its extension.
    EXPECT_EQ(finder.GetFileTitle(), u"T42");
    EXPECT_EQ(finder.GetFilePath(), u"C:\\KORVAN\\T42.inf");
}

TEST_F(FileFind, NoMatchFindsNothing) {
    CFileFind finder;
    // Clearing the error first means the value checked next can only have come from FindFile's
    // failure.
    SetLastError(0);
    EXPECT_FALSE(finder.FindFile(u"C:\\Korvan\\*.dll"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
    // A directory that does not exist gives ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(finder.FindFile(u"C:\\Nowhere\\*.*"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace tam::test
