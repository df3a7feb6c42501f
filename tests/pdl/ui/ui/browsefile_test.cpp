// The pages' file dialogs as a person meets them: Open refuses a file that
// does not exist, Save As asks before replacing one.
#include <dlgs.h>
#include <gtest/gtest.h>

#include "ui/ui/browsefile.h"
#include "win32/comdlg32/dialog_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

// Each row drives one test. Rows with mode 0 expect the Open behaviour and rows with mode 1 the
// Save As behaviour. `typed` is entered into the dialog's name field, `result` is what
// BrowseForFile must return, and `path` is the buffer's content afterwards.
struct BrowseCase {
    const char* name;
    int mode;
    const char16_t* typed;
    const char16_t* box;  // the message box the name brings, answered with `button`
    int button;
    int result;
    const char16_t* path;  // the path after the call
};

// A refused name expects result 0 and path "start", the buffer's starting value, so a refusal must
// leave the buffer untouched.
const BrowseCase kBrowse[] = {
    {"OpenExisting", 0, u"C:\\Work\\report.txt", nullptr, 0, 1, u"C:\\Work\\report.txt"},
    {"OpenMissingIsRefused", 0, u"C:\\Work\\missing.txt",
     u"C:\\Work\\missing.txt\nFile not found.\nCheck the file name and try again.", IDOK, 0, u"start"},
    {"SaveNew", 1, u"C:\\Work\\fresh.txt", nullptr, 0, 1, u"C:\\Work\\fresh.txt"},
    {"SaveOverExistingAsks", 1, u"C:\\Work\\report.txt",
     u"C:\\Work\\report.txt already exists.\nDo you want to replace it?", IDYES, 1, u"C:\\Work\\report.txt"},
    {"SaveOverExistingRefused", 1, u"C:\\Work\\report.txt",
     u"C:\\Work\\report.txt already exists.\nDo you want to replace it?", IDNO, 0, u"start"},
};

// Lets gtest print a failing case by its name rather than by its raw bytes.
void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }

class BrowseForFileCases : public CommonDialogTest, public testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseForFileCases, ChecksTheNameAsItsModeAsks) {
    const BrowseCase& c = GetParam();
    // The box's answer is scripted before the dialog runs so that it is ready when OK raises the
    // box; cases whose box is null script none.
    if (c.box) user_->AnswerMessageBox(c.box, c.button);
    const BrowseCase* test = &c;
    user_->AnswerDialogTemplate(FILEOPENORD, [test](ScriptedUser& user, HWND dialog) {
        TypeOver(user, user.Control(dialog, edt1), test->typed);
        ClickButton(user, dialog, IDOK);
        // After a refused name the dialog must still be open; Cancel then closes it so that
        // BrowseForFile can return 0.
        if (test->result == 0) {
            ASSERT_TRUE(IsWindow(dialog));
            ClickButton(user, dialog, IDCANCEL);
        }
    });
    // Seeded with "start" so a test can tell whether the call wrote to the buffer.
    WCHAR path[kBrowsePathChars] = u"start";
    // The filter is a pair of zero-terminated strings, "All files" and "*.*", ended by the
    // literal's own zero.
    EXPECT_EQ(BrowseForFile(owner_, c.mode, path, u"All files\0*.*\0", u"Choose", u""), c.result);
    EXPECT_EQ(std::u16string(path), c.path);
}

// Each instance is named after its case, for example BrowseForFileCases/All.OpenMissingIsRefused.
INSTANTIATE_TEST_SUITE_P(All, BrowseForFileCases, testing::ValuesIn(kBrowse),
                         [](const testing::TestParamInfo<BrowseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tam::test
