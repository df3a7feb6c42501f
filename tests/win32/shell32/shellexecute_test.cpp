/*
 * Checks how ShellExecuteW finds a file and what it answers. A found file is recorded in the
 * request list with its resolved path and working folder. A refused request returns the shell's
 * small error code, sets the matching last error and records nothing. An http or https address is
 * recorded as given and also written to the shell log. The fixture clears the request list and
 * lays down two programs and a work folder before each test, so every size check counts only that
 * test's requests.
 */
#include <gtest/gtest.h>
#include <shellapi.h>

#include <fstream>
#include <string>

#include "machine/unicode.h"
#include "machine/paths.h"
#include "machine/shelllog.h"
#include "shell32/shellexecute.h"
#include "support/machine_fixture.h"

namespace {

class ShellExecute : public tam::test::MachineTest {
protected:
    // The base SetUp runs first so that the machine exists before files are placed on it.
    void SetUp() override {
        MachineTest::SetUp();
        // Clearing the list keeps requests from earlier tests out of the size checks.
        w32::ClearShellExecuteRequests();
        Put(u"C:\\Windows\\System32\\Monitor.exe");
        Put(u"C:\\Tools\\tool.exe");
        CreateDirectoryW(u"C:\\Work", nullptr);
    }
    // Writes a small file at a machine path through its host location, making the parent folders
    // first so that any depth works.
    void Put(const std::u16string& path) {
        std::filesystem::create_directories(HostPath(path).parent_path());
        std::ofstream(HostPath(path)) << "program";
    }
    // The call has no owner window and uses SW_HIDE; the handle is cast to an integer so that
    // tests can compare it with 32 and with the SE_ERR codes.
    static INT_PTR Run(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory) {
        return INT_PTR(ShellExecuteW(nullptr, verb, file, parameters, directory, SW_HIDE));
    }
};

// A lookup case: the file and working folder passed in, and the full path and working folder the
// request must record.
struct FoundCase {
    const char* name;
    const char16_t* file;
    const char16_t* directory;
    const char16_t* path;          // the file found
    const char16_t* workingFolder;  // recorded
};
// Lets gtest print the case's name in failure messages instead of its raw bytes.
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
    // A nonzero error beforehand shows that success resets it.
    SetLastError(0xdead);
    EXPECT_GT(Run(nullptr, c.file, u"\"Korvan Laser\"", c.directory), 32);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    const auto requests = w32::ShellExecuteRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The file is kept as passed, while path holds the resolved location.
    EXPECT_EQ(requests[0].file, c.file);
    EXPECT_TRUE(w32::NamesEqual(requests[0].path, c.path)) << w32::ToUtf8(requests[0].path);
    EXPECT_TRUE(w32::NamesEqual(requests[0].directory, c.workingFolder)) << w32::ToUtf8(requests[0].directory);
    EXPECT_EQ(requests[0].parameters, u"\"Korvan Laser\"");
    // A null verb is recorded as an empty string.
    EXPECT_EQ(requests[0].verb, u"");
    EXPECT_EQ(requests[0].show, SW_HIDE);
    WCHAR current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::u16string(current), u"C:\\");
}
// The lambda names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(All, ShellExecuteFinds, testing::ValuesIn(kFound),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused case: the inputs, and the return value and last error the call must give.
struct RefusedCase {
    const char* name;
    const char16_t* verb;
    const char16_t* file;
    const char16_t* directory;
    INT_PTR answer;
    DWORD error;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// A missing folder gives SE_ERR_PNF rather than SE_ERR_FNF, and so does a missing working folder
// even when the program exists. The print verb has no association, whether for a program or for a
// web address. A file: address is not handled like a web address and reports the path as not
// found.
const RefusedCase kRefused[] = {
    {"NoFile", nullptr, nullptr, nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
    {"MissingFile", nullptr, u"C:\\Tools\\absent.exe", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
    {"MissingBareName", u"open", u"absent.exe", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
    {"MissingFolder", nullptr, u"C:\\Nowhere\\tool.exe", nullptr, SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
    {"MissingWorkingFolder", nullptr, u"monitor.exe", u"C:\\Nowhere", SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
    {"UnknownVerb", u"print", u"C:\\Tools\\tool.exe", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
    {"UnknownVerbForAnAddress", u"print", u"http://korvan.example/", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
    {"FileAddress", nullptr, u"file://C:/Tools/absent.exe", nullptr, SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
};

class ShellExecuteRefuses : public ShellExecute, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ShellExecuteRefuses, AnswersTheShellsErrorAndRecordsNothing) {
    const RefusedCase& c = GetParam();
    // The error is cleared so that the expected value must come from the call.
    SetLastError(0);
    EXPECT_EQ(Run(c.verb, c.file, nullptr, c.directory), c.answer);
    EXPECT_EQ(GetLastError(), c.error);
    // Nothing refused reaches the request list.
    EXPECT_TRUE(w32::ShellExecuteRequests().empty());
}
INSTANTIATE_TEST_SUITE_P(All, ShellExecuteRefuses, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// An http or https address is handed to the browser, whatever the working
// folder: it is logged as given and answered above 32.
struct AddressCase {
    const char* name;
    const char16_t* verb;
    const char16_t* address;
    const char16_t* directory;
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

// The scheme is matched whatever its case. A missing working folder does not stop an address,
// unlike the same folder in the refused table.
const AddressCase kAddresses[] = {
    {"Http", nullptr, u"http://korvan.example/drivers", nullptr},
    {"HttpsWithTheOpenVerb", u"open", u"https://korvan.example/?q=a&b=c", nullptr},
    {"SchemeInCapitals", nullptr, u"HTTPS://KORVAN.EXAMPLE", nullptr},
    {"MissingWorkingFolder", nullptr, u"http://192.168.0.20/", u"C:\\Nowhere"},
};

class ShellExecuteAddress : public ShellExecute, public testing::WithParamInterface<AddressCase> {};

TEST_P(ShellExecuteAddress, IsLoggedAndAnsweredAsStarted) {
    const AddressCase& c = GetParam();
    SetLastError(0xdead);
    EXPECT_GT(Run(c.verb, c.address, nullptr, c.directory), 32);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    const auto requests = w32::ShellExecuteRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, c.address);
    // The address is recorded unchanged as both the file and the resolved path.
    EXPECT_EQ(requests[0].path, c.address);
    const auto log = w32::ShellLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].function, u"ShellExecuteW");
    // The log gives "open" even where the verb passed was null.
    EXPECT_EQ(log[0].verb, u"open");
    EXPECT_EQ(log[0].path, c.address);
}
INSTANTIATE_TEST_SUITE_P(All, ShellExecuteAddress, testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
