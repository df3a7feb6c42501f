/*
 * Tests the path and folder calls of the machine's kernel32 against what Windows returns. It
 * covers the buffer-size protocol that ten calls share, a 32-bit machine without a WOW64 folder,
 * TMP and TEMP, and a current directory kept apart from the host's. It also covers full path names
 * and their file part, GetTempFileNameW naming and creation, and disk space taken from the host or
 * from a machine setting. Each test runs on a FileTest machine, and HostExists and HostContents
 * check the results on the host side.
 */
#include <unistd.h>
#include <windows.h>

#include <functional>
#include <string>

#include "file_helpers.h"

namespace {

using tam::test::FileTest;

// A function that fills a buffer under the size protocol.
using Filler = std::function<DWORD(DWORD size, LPWSTR buffer)>;

// One call under test: name labels failures through SCOPED_TRACE, fill hides each call's own
// argument order, and expected is the result without its terminator.
struct ProtocolCase {
    const char* name;
    Filler fill;
    const char16_t* expected;
};

TEST_F(FileTest, BufferFunctionsFollowTheSizeProtocol) {
    // Given in lower case, the directory comes back from GetCurrentDirectoryW spelled as expected,
    // and GetFullPathNameW resolves "..\\x.dll" against it to C:\Windows\System32\x.dll.
    ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\windows\\system32\\SPOOL"));
    const ProtocolCase cases[] = {
        {"GetTempPathW", [](DWORD n, LPWSTR b) { return GetTempPathW(n, b); },
         u"C:\\Users\\User\\AppData\\Local\\Temp\\"},
        {"GetCurrentDirectoryW", [](DWORD n, LPWSTR b) { return GetCurrentDirectoryW(n, b); },
         u"C:\\Windows\\System32\\spool"},
        {"GetEnvironmentVariableW", [](DWORD n, LPWSTR b) { return GetEnvironmentVariableW(u"windir", b, n); },
         u"C:\\Windows"},
        {"GetSystemDirectoryW", [](DWORD n, LPWSTR b) { return GetSystemDirectoryW(b, n); }, u"C:\\Windows\\System32"},
        {"GetWindowsDirectoryW", [](DWORD n, LPWSTR b) { return GetWindowsDirectoryW(b, n); }, u"C:\\Windows"},
        {"GetSystemWindowsDirectoryW", [](DWORD n, LPWSTR b) { return GetSystemWindowsDirectoryW(b, n); },
         u"C:\\Windows"},
        {"GetSystemWow64DirectoryW", [](DWORD n, LPWSTR b) { return GetSystemWow64DirectoryW(b, n); },
         u"C:\\Windows\\SysWOW64"},
        {"GetFullPathNameW", [](DWORD n, LPWSTR b) { return GetFullPathNameW(u"..\\x.dll", n, b, nullptr); },
         u"C:\\Windows\\System32\\x.dll"},
        {"GetLongPathNameW", [](DWORD n, LPWSTR b) { return GetLongPathNameW(u"c:\\windows", b, n); },
         u"c:\\windows"},
        {"GetShortPathNameW", [](DWORD n, LPWSTR b) { return GetShortPathNameW(u"C:\\Program Files", b, n); },
         u"C:\\Program Files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string expected = c.expected;
        const DWORD length = DWORD(expected.size());
        // A size of 0 with no buffer returns the size needed, terminator included: for
        // "C:\\Windows" (10 characters) it is 11.
        EXPECT_EQ(c.fill(0, nullptr), length + 1);
        WCHAR buffer[MAX_PATH];
        // The '#' fill shows which characters a call wrote.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        // A buffer one character short still returns the size needed and writes nothing, so the
        // first character stays '#'.
        EXPECT_EQ(c.fill(length, buffer), length + 1);
        EXPECT_EQ(buffer[0], u'#');
        // Once the terminator fits, the count excludes it, so the result differs from the call
        // above by one.
        EXPECT_EQ(c.fill(length + 1, buffer), length);
        EXPECT_EQ(std::u16string(buffer), expected);
        // Index length holds the terminator, and the '#' at length + 1 shows that nothing was
        // written past it.
        EXPECT_EQ(buffer[length + 1], u'#');
    }
}

// Runs the same tests on a machine whose MakeSettings turns is64Bit off.
class ThirtyTwoBitMachine : public FileTest {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = FileTest::MakeSettings();
        settings.is64Bit = false;
        return settings;
    }
};

TEST_F(ThirtyTwoBitMachine, HasNoWow64SystemFolder) {
    WCHAR buffer[MAX_PATH] = u"#";
    SetLastError(0);
    // With no WOW64 folder, the call returns 0 with ERROR_CALL_NOT_IMPLEMENTED and leaves the
    // buffer alone.
    EXPECT_EQ(GetSystemWow64DirectoryW(buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(buffer[0], u'#');
    // 19 is the length of "C:\\Windows\\System32" without its terminator.
    EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), 19u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\System32");
}

TEST_F(FileTest, TempPathFollowsTmpThenTemp) {
    WCHAR buffer[MAX_PATH];
    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"C:\\Windows\\Temp"));
    // TMP comes before TEMP, and the missing trailing backslash is added.
    EXPECT_EQ(std::u16string(buffer, GetTempPathW(MAX_PATH, buffer)), u"C:\\Windows\\Temp\\");
    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", nullptr));
    ASSERT_TRUE(SetEnvironmentVariableW(u"TEMP", u"C:\\Scratch\\"));
    // With TMP removed, TEMP is used, and its trailing backslash is not doubled.
    EXPECT_EQ(std::u16string(buffer, GetTempPathW(MAX_PATH, buffer)), u"C:\\Scratch\\");
}

TEST_F(FileTest, CurrentDirectoryIsTheMachinesAndKeepsTheSpellingOnDisk) {
    char hostBefore[4096];
    ASSERT_NE(getcwd(hostBefore, sizeof(hostBefore)), nullptr);
    EXPECT_TRUE(SetCurrentDirectoryW(u"c:\\PROGRAM files\\"));
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(std::u16string(buffer, GetCurrentDirectoryW(MAX_PATH, buffer)), u"C:\\Program Files");
    char hostAfter[4096];
    ASSERT_NE(getcwd(hostAfter, sizeof(hostAfter)), nullptr);
    // Setting the machine's directory leaves the host process's own working directory unchanged.
    EXPECT_STREQ(hostBefore, hostAfter);

    // Relative names are taken from there.
    HANDLE file = CreateFileW(u"note.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(HostExists(u"C:\\Program Files\\note.txt"));

    // Each failure has its own error: a missing folder, a path to a file, and a missing parent.
    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Nowhere"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Program Files\\note.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Nowhere\\deeper"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // A failed SetCurrentDirectoryW keeps the directory it had before.
    EXPECT_EQ(std::u16string(buffer, GetCurrentDirectoryW(MAX_PATH, buffer)), u"C:\\Program Files");
}

TEST_F(FileTest, FullPathNamesAndTheirFilePart) {
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Windows"));
    struct Case {
        const char16_t* path;
        const char16_t* full;
        const char16_t* filePart;  // nullptr: none
    };
    // The cases remove "." and "..", fold doubled and forward slashes, take the drive from the
    // current directory for a path that starts at the root, and pass a UNC path through unchanged.
    const Case cases[] = {
        {u"win.ini", u"C:\\Windows\\win.ini", u"win.ini"},
        {u"..\\Users\\.\\x", u"C:\\Users\\x", u"x"},
        {u"C:\\a\\\\b//c.txt", u"C:\\a\\b\\c.txt", u"c.txt"},
        {u"\\Temp", u"C:\\Temp", u"Temp"},
        {u"C:\\Data\\", u"C:\\Data\\", nullptr},
        {u"C:\\", u"C:\\", nullptr},
        {u"\\\\server\\share\\f.txt", u"\\\\server\\share\\f.txt", u"f.txt"},
    };
    for (const auto& c : cases) {
        WCHAR buffer[MAX_PATH];
        // filePart starts as a non-null value, so a path ending in a separator shows that the call
        // writes nullptr there.
        LPWSTR filePart = buffer + 99;
        DWORD length = GetFullPathNameW(c.path, MAX_PATH, buffer, &filePart);
        EXPECT_EQ(std::u16string(buffer, length), c.full);
        if (c.filePart) {
            ASSERT_NE(filePart, nullptr);
            EXPECT_EQ(std::u16string(filePart), c.filePart);
        } else {
            EXPECT_EQ(filePart, nullptr);
        }
    }
    SetLastError(0);
    WCHAR buffer[MAX_PATH];
    // An empty path fails with ERROR_INVALID_NAME and returns 0.
    EXPECT_EQ(GetFullPathNameW(u"", MAX_PATH, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(GetLongPathNameW(u"C:\\Windows\\none.txt", buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileTest, TempFileNamesAreHexNumbersAndCreatedWhenChosen) {
    WCHAR name[MAX_PATH];
    SetLastError(0);
    // A non-zero number only forms the name: the first three characters of the prefix ("tam") and
    // the number in upper-case hex ("1A2B"), and the number is returned.
    EXPECT_EQ(GetTempFileNameW(u"C:\\Windows\\Temp", u"tamsheet", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(std::u16string(name), u"C:\\Windows\\Temp\\tam1A2B.tmp");
    EXPECT_FALSE(HostExists(name));  // a given number only makes the name
    // Only the low 16 bits of 0x12345 are used. An empty prefix adds nothing, and the folder's
    // trailing backslash is not doubled.
    EXPECT_EQ(GetTempFileNameW(u"C:\\Windows\\Temp\\", u"", 0x12345, name), 0x2345u);  // low 16 bits
    EXPECT_EQ(std::u16string(name), u"C:\\Windows\\Temp\\2345.tmp");

    // A number of 0 makes the call choose one and create the file, left empty.
    UINT first = GetTempFileNameW(u"C:\\Windows\\Temp", u"prn", 0, name);
    ASSERT_NE(first, 0u);
    const std::u16string firstName = name;
    EXPECT_TRUE(HostExists(firstName));
    EXPECT_EQ(HostContents(firstName), "");
    WCHAR expected[MAX_PATH];
    // Passing the chosen number back forms the same name.
    EXPECT_EQ(GetTempFileNameW(u"C:\\Windows\\Temp", u"prn", first, expected), first);
    EXPECT_EQ(firstName, std::u16string(expected));
    // While the first file exists, the next chosen number differs from it.
    UINT second = GetTempFileNameW(u"C:\\Windows\\Temp", u"prn", 0, name);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(HostExists(name));

    SetLastError(0);
    // A missing folder gives ERROR_DIRECTORY rather than a path error.
    EXPECT_EQ(GetTempFileNameW(u"C:\\NoSuchFolder", u"prn", 0, name), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
}

TEST_F(FileTest, DiskSpaceComesFromTheHost) {
    ULARGE_INTEGER available{}, total{}, free{};
    // The host's figures must keep available <= free <= total.
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    // A null root is accepted, as are null total and free pointers.
    EXPECT_TRUE(GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr));
    DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceW(u"C:\\", &sectors, &bytes, &freeClusters, &clusters));
    // Sectors per cluster times bytes per sector gives a cluster of 4096 bytes.
    EXPECT_EQ(sectors * bytes, 4096u);
    EXPECT_GT(clusters, 0u);
    SetLastError(0);
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"C:\\Nowhere", &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

// A machine that sets drive C:'s free bytes reports exactly those, from any
// folder of the drive, with a total that holds them; a bad folder still fails.
TEST_F(FileTest, DiskSpaceFromTheMachinesSetting) {
    // A set driveFreeBytes is reported exactly as both available and free bytes, queried from a
    // folder below the root.
    machine().MutableSettings().driveFreeBytes = 209715199;
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\Windows", &available, &total, &free));
    EXPECT_EQ(available.QuadPart, 209715199u);
    EXPECT_EQ(free.QuadPart, 209715199u);
    EXPECT_GE(total.QuadPart, free.QuadPart);
    machine().MutableSettings().driveFreeBytes = 0;
    ASSERT_TRUE(GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr));
    EXPECT_EQ(available.QuadPart, 0u);
    // freeClusters starts at 1, so the 0 that follows shows the call wrote it.
    DWORD sectors = 0, bytes = 0, freeClusters = 1, clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceW(u"C:\\", &sectors, &bytes, &freeClusters, &clusters));
    EXPECT_EQ(freeClusters, 0u);
    SetLastError(0);
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"C:\\Nowhere", &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

}  // namespace
