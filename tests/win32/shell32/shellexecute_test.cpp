#include <gtest/gtest.h>
#include <shellapi.h>

#include <fstream>
#include <string>

#include "machine/unicode.h"
#include "machine/paths.h"
#include "shell32/shellexecute.h"
#include "support/machine_fixture.h"

namespace {

class ShellExecute : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        w32::ClearShellExecuteRequests();
        Put(u"C:\\Windows\\System32\\Monitor.exe");
        Put(u"C:\\Tools\\tool.exe");
        CreateDirectoryW(u"C:\\Work", nullptr);
    }
    void Put(const std::u16string& path) {
        std::filesystem::create_directories(HostPath(path).parent_path());
        std::ofstream(HostPath(path)) << "program";
    }
    static INT_PTR Run(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory) {
        return INT_PTR(ShellExecuteW(nullptr, verb, file, parameters, directory, SW_HIDE));
    }
};

struct FoundCase {
    const char* name;
    const char16_t* file;
    const char16_t* directory;
    const char16_t* path;          // the file found
    const char16_t* workingFolder;  // recorded
};
void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

const FoundCase kFound[] = {
    {"FullPath", u"C:\\Tools\\tool.exe", nullptr, u"C:\\Tools\\tool.exe", u"C:\\"},
    {"BareNameInTheSystemFolder", u"monitor.exe", u"C:\\Work", u"C:\\Windows\\System32\\Monitor.exe", u"C:\\Work"},
    {"RelativeToTheWorkingFolder", u"Tools\\tool.exe", u"C:\\", u"C:\\Tools\\tool.exe", u"C:\\"},
    {"BareNameInTheWorkingFolder", u"tool.exe", u"C:\\Tools", u"C:\\Tools\\tool.exe", u"C:\\Tools"},
};

class ShellExecuteFinds : public ShellExecute, public testing::WithParamInterface<FoundCase> {};

TEST_P(ShellExecuteFinds, RecordsTheRequestAndLeavesTheCurrentFolder) {
    const FoundCase& c = GetParam();
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
    SetLastError(0xdead);
    EXPECT_GT(Run(nullptr, c.file, u"\"Korvan Laser\"", c.directory), 32);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    const auto requests = w32::ShellExecuteRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, c.file);
    EXPECT_TRUE(w32::NamesEqual(requests[0].path, c.path)) << w32::ToUtf8(requests[0].path);
    EXPECT_TRUE(w32::NamesEqual(requests[0].directory, c.workingFolder)) << w32::ToUtf8(requests[0].directory);
    EXPECT_EQ(requests[0].parameters, u"\"Korvan Laser\"");
    EXPECT_EQ(requests[0].verb, u"");
    EXPECT_EQ(requests[0].show, SW_HIDE);
    WCHAR current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::u16string(current), u"C:\\");
}
INSTANTIATE_TEST_SUITE_P(All, ShellExecuteFinds, testing::ValuesIn(kFound),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char16_t* verb;
    const char16_t* file;
    const char16_t* directory;
    INT_PTR answer;
    DWORD error;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefused[] = {
    {"NoFile", nullptr, nullptr, nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
    {"MissingFile", nullptr, u"C:\\Tools\\absent.exe", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
    {"MissingBareName", u"open", u"absent.exe", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
    {"MissingFolder", nullptr, u"C:\\Nowhere\\tool.exe", nullptr, SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
    {"MissingWorkingFolder", nullptr, u"monitor.exe", u"C:\\Nowhere", SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
    {"UnknownVerb", u"print", u"C:\\Tools\\tool.exe", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
};

class ShellExecuteRefuses : public ShellExecute, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ShellExecuteRefuses, AnswersTheShellsErrorAndRecordsNothing) {
    const RefusedCase& c = GetParam();
    SetLastError(0);
    EXPECT_EQ(Run(c.verb, c.file, nullptr, c.directory), c.answer);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_TRUE(w32::ShellExecuteRequests().empty());
}
INSTANTIATE_TEST_SUITE_P(All, ShellExecuteRefuses, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
