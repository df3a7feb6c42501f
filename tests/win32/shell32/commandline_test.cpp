// The process's command line and its splitting as the shell does it: the
// program's own rule, then quotation marks, doubled marks and backslashes.
#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kernel32/commandline.h"
#include "support/machine_fixture.h"

namespace {

// One row of the splitting table: a raw command line and the words it must split into, in order.
struct SplitCase {
    const char16_t* line;
    std::vector<std::u16string> words;
};

// Row six as a worked case: four backslashes before a quotation mark halve to two, and the mark
// opens a quoted run, so a\\\\"b c" becomes the single word a\\b c. Row five has three backslashes
// before the mark: one backslash is kept and the mark becomes literal, giving a\"b. Row four has
// backslashes before a letter, and those stay as written.
const SplitCase kSplits[] = {
    {u"\"C:\\Program Files\\Korvan\\Setup.exe\" -install -Languange English ",
     {u"C:\\Program Files\\Korvan\\Setup.exe", u"-install", u"-Languange", u"English"}},
    {u"prog \"a b c\" d e", {u"prog", u"a b c", u"d", u"e"}},
    {u"prog \"ab\\\"c\" \"\\\\\" d", {u"prog", u"ab\"c", u"\\", u"d"}},
    {u"prog a\\\\\\b d\"e f\"g h", {u"prog", u"a\\\\\\b", u"de fg", u"h"}},
    {u"prog a\\\\\\\"b c d", {u"prog", u"a\\\"b", u"c", u"d"}},
    {u"prog a\\\\\\\\\"b c\" d e", {u"prog", u"a\\\\b c", u"d", u"e"}},
    {u"prog \"a\"\"b\"", {u"prog", u"a\"b"}},
    {u"\"C:\\dir\\\"x y", {u"C:\\dir\\", u"x", u"y"}},  // the program's backslash escapes nothing
    {u"prog\t\"\"  x", {u"prog", u"", u"x"}},
};

TEST(CommandLine, SplitsAsTheShellDoes) {
    for (const auto& c : kSplits) {
        SCOPED_TRACE(w32::ToUtf8(c.line));
        int count = -1;
        // The count starts at -1 so that a call which never writes it fails the size check.
        LPWSTR* words = CommandLineToArgvW(c.line, &count);
        ASSERT_NE(words, nullptr);
        ASSERT_EQ(count, int(c.words.size()));
        for (int i = 0; i < count; ++i) EXPECT_EQ(std::u16string(words[i]), c.words[size_t(i)]) << i;
        // The array also holds a null entry one past the last word.
        EXPECT_EQ(words[count], nullptr);
        // LocalFree returning null means the array was released as one local allocation.
        EXPECT_EQ(LocalFree(words), nullptr);
    }
    // Clearing the error first shows that the failure itself sets ERROR_INVALID_PARAMETER.
    SetLastError(0);
    EXPECT_EQ(CommandLineToArgvW(u"prog", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

using ProcessCommandLine = tam::test::MachineTest;

TEST_F(ProcessCommandLine, IsTheProgramUntilSetAndSplitsBack) {
    // Before anything is set, the process line is the program's own path in quotation marks.
    EXPECT_EQ(std::u16string(GetCommandLineW()), u"\"C:\\Program Files\\Korvan\\tamprint.exe\"");
    // The quoted path ends at its closing mark, so the spaces inside it do not split the first
    // word.
    w32::SetProcessCommandLine(u"\"C:\\Windows\\System32\\spool\\drivers\\x64\\Setup.exe\" -install");
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::u16string(words[0]), u"C:\\Windows\\System32\\spool\\drivers\\x64\\Setup.exe");
    EXPECT_EQ(std::u16string(words[1]), u"-install");
    LocalFree(words);
    // An empty line gives the program's path alone.
    words = CommandLineToArgvW(u"", &count);
    ASSERT_EQ(count, 1);
    // The path comes from the running program, not from the line set above, so that line does not
    // feed this case.
    EXPECT_EQ(std::u16string(words[0]), u"C:\\Program Files\\Korvan\\tamprint.exe");
    LocalFree(words);
}

}  // namespace
