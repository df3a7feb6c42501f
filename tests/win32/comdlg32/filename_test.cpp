// GetOpenFileNameW and GetSaveFileNameW worked by a person: the name typed
// is checked as the OFN_* flags ask (each refusal told in a message box
// while the dialog stays open), completed with the default extension, and
// written back with its offsets; a buffer too small, a cancel and bad
// records fail with their extended errors.
#include <dlgs.h>

#include <functional>
#include <vector>

#include "support/case_names.h"
#include "win32/comdlg32/dialog_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

// Flags shared by several open cases below; each case states whether it is an open or a save.
constexpr DWORD kBrowseOpen = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOLONGNAMES;
constexpr DWORD kBrowseSave = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOLONGNAMES;

// One expected message box: its full text and the button the scripted user presses on it.
struct Box {
    const char16_t* text;
    int button;
};

struct NameCase {
    const char* name;
    bool save;
    DWORD flags;
    const char16_t* defaultExtension;
    std::vector<const char16_t*> typed;  // each typed over the name, then OK
    std::vector<Box> boxes;              // the message boxes, in turn, and the button pressed
    const char16_t* path;                // the answer; null: the dialog is cancelled after the names
    WORD extension = 0;                  // nFileExtension
    // Defaults to the current record size; one case sets OPENFILENAME_SIZE_VERSION_400W to check
    // that the older size still works.
    DWORD size = sizeof(OPENFILENAMEW);
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Offsets in the cases: "C:\Work\" is 8 characters, so "C:\Work\report.txt" has its extension at 8
// + 7 = 15, "summary.txt" at 16 and "logo.bmp" at 13. "C:\Work\Pictures\photo.bmp" has it at 17 +
// 6 = 23, and a name with no extension has 0.
const NameCase kNames[] = {
    {"OpenExisting", false, kBrowseOpen, nullptr, {u"report.txt"}, {}, u"C:\\Work\\report.txt", 15},
    {"OldRecordSize", false, kBrowseOpen, nullptr, {u"notes.txt"}, {}, u"C:\\Work\\notes.txt", 14,
     OPENFILENAME_SIZE_VERSION_400W},
    {"OpenMissingUnchecked", false, 0, nullptr, {u"missing.txt"}, {}, u"C:\\Work\\missing.txt", 16},
    {"FileMustExist", true, kBrowseSave, nullptr, {u"missing.txt"},
     {{u"missing.txt\nFile not found.\nCheck the file name and try again.", IDOK}}, nullptr},
    {"PathMustExist", false, kBrowseOpen, nullptr, {u"Nowhere\\a.txt"},
     {{u"Nowhere\\a.txt\nPath does not exist.\nCheck the path and try again.", IDOK}}, nullptr},
    {"InvalidName", false, 0, nullptr, {u"a|b.txt"}, {{u"a|b.txt\nThe file name is not valid.", IDOK}}, nullptr},
    {"DefaultExtensionAppended", true, OFN_OVERWRITEPROMPT, u"txt", {u"summary"}, {}, u"C:\\Work\\summary.txt",
     16},
    {"TypedExtensionKept", true, 0, u"txt", {u"logo.bmp"}, {}, u"C:\\Work\\logo.bmp", 13},
    {"TrailingDotTakesNoExtension", true, 0, u".txt", {u"readme."}, {}, u"C:\\Work\\readme", 0},
    {"OverwriteYes", true, OFN_OVERWRITEPROMPT, u"txt", {u"report"},
     {{u"report.txt already exists.\nDo you want to replace it?", IDYES}}, u"C:\\Work\\report.txt", 15},
    {"OverwriteNoKeepsTheDialog", true, OFN_OVERWRITEPROMPT, nullptr, {u"report.txt", u"fresh.txt"},
     {{u"report.txt already exists.\nDo you want to replace it?", IDNO}}, u"C:\\Work\\fresh.txt", 14},
    {"OverwriteNo", true, OFN_OVERWRITEPROMPT, nullptr, {u"report.txt"},
     {{u"report.txt already exists.\nDo you want to replace it?", IDNO}}, nullptr},
    {"CreatePromptNo", false, OFN_CREATEPROMPT, nullptr, {u"new.txt"},
     {{u"new.txt\nThis file does not exist.\nDo you want to create it?", IDNO}}, nullptr},
    {"CreatePromptYes", false, OFN_CREATEPROMPT, nullptr, {u"new.txt"},
     {{u"new.txt\nThis file does not exist.\nDo you want to create it?", IDYES}}, u"C:\\Work\\new.txt", 12},
    {"FolderOpensThenFile", false, OFN_FILEMUSTEXIST, nullptr, {u"Pictures", u"photo.bmp"}, {},
     u"C:\\Work\\Pictures\\photo.bmp", 23},
    {"UpAndBackByPath", false, OFN_FILEMUSTEXIST, nullptr, {u"..", u"Work\\Pictures\\photo.bmp"}, {},
     u"C:\\Work\\Pictures\\photo.bmp", 23},
    {"Cancel", false, kBrowseOpen, nullptr, {}, {}, nullptr},
};

class FileName : public CommonDialogTest, public testing::WithParamInterface<NameCase> {};

TEST_P(FileName, ChecksCompletesAndWritesTheName) {
    const NameCase& c = GetParam();
    // The message-box answers are queued before the dialog runs and are used in the order the
    // boxes appear.
    for (const Box& box : c.boxes) user_->AnswerMessageBox(box.text, box.button);
    // The lambda keeps a pointer to the case, which stays in kNames for the whole run.
    const NameCase* test = &c;
    user_->AnswerDialogTemplate(FILEOPENORD, [test](ScriptedUser& user, HWND dialog) {
        for (const char16_t* name : test->typed) {
            TypeOver(user, user.Control(dialog, edt1), name);
            ClickButton(user, dialog, IDOK);
        }
        // A case with no answer expects the dialog still open after its last OK, since each
        // refusal keeps it up; only then is it cancelled.
        if (!test->path) {
            ASSERT_TRUE(IsWindow(dialog));
            ClickButton(user, dialog, IDCANCEL);
        }
    });
    WCHAR file[MAX_PATH] = u"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = c.size;
    ofn.hwndOwner = owner_;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = u"C:\\Work";
    ofn.lpstrDefExt = c.defaultExtension;
    ofn.Flags = c.flags;
    // A value no real offset takes here, so a failed call can be shown to leave the offsets
    // untouched.
    ofn.nFileOffset = ofn.nFileExtension = 0xEEEE;
    const BOOL chosen = c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // The extended error is 0 both when a name is chosen and when the dialog is cancelled.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The owner was disabled while the modal dialog ran and must be enabled again afterwards.
    EXPECT_TRUE(IsWindowEnabled(owner_));
    if (!c.path) {
        EXPECT_FALSE(chosen);
        EXPECT_EQ(std::u16string(file), u"");
        EXPECT_EQ(ofn.nFileOffset, 0xEEEE);
        return;
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::u16string(file), c.path);
    // The file offset is the index just past the last backslash, for example 8 for
    // "C:\Work\report.txt".
    EXPECT_EQ(ofn.nFileOffset, std::u16string(c.path).find_last_of(u'\\') + 1);
    EXPECT_EQ(ofn.nFileExtension, c.extension);
    // Apart from OFN_EXTENSIONDIFFERENT, the flags come back as they were given.
    EXPECT_EQ(ofn.Flags & ~DWORD(OFN_EXTENSIONDIFFERENT), c.flags);
    // The flag is expected only when a default extension was given and the answer has no ".txt":
    // set for logo.bmp and for readme, clear for summary.txt, and never set in cases without a
    // default extension.
    const bool different = c.defaultExtension && std::u16string(c.path).rfind(u".txt") == std::u16string::npos;
    EXPECT_EQ((ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0, different);
}

INSTANTIATE_TEST_SUITE_P(All, FileName, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// The 8-character buffer cannot hold "C:\Work\report.txt", so the call fails and puts the size
// needed in the buffer's first word.
TEST_F(CommonDialogTest, BufferTooSmallHoldsTheSizeNeeded) {
    user_->AnswerDialogTemplate(FILEOPENORD, [](ScriptedUser& user, HWND dialog) {
        TypeOver(user, user.Control(dialog, edt1), u"report.txt");
        ClickButton(user, dialog, IDOK);
    });
    WCHAR file[8] = u"x";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner_;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 8;
    ofn.lpstrInitialDir = u"C:\\Work";
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    // "C:\Work\report.txt" and its terminator.
    WORD needed = 0;
    // Copies the first two bytes of the buffer rather than reading the character array through a
    // WORD pointer.
    std::memcpy(&needed, file, sizeof(needed));
    EXPECT_EQ(needed, 19);
}

// nFilterIndex 2 picks the second filter pair, Bitmaps, at the start. The starting file text
// "C:\Work\" puts the dialog in that folder without lpstrInitialDir. The 6-character title buffer
// holds only five letters and a terminator.
TEST_F(CommonDialogTest, ListsShowTheFolderAndTheTypeChosen) {
    std::vector<std::u16string> files, folders;
    std::u16string shownFolder;
    bool readOnlyShown = false;
    user_->AnswerDialogTemplate(FILEOPENORD, [&](ScriptedUser& user, HWND dialog) {
        auto items = [&](int id) {
            std::vector<std::u16string> out;
            HWND list = user.Control(dialog, id);
            // The count is asked for again on each pass, and the loop reads each item by index.
            for (int i = 0; i < int(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
                WCHAR text[MAX_PATH] = {};
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                out.push_back(text);
            }
            return out;
        };
        WCHAR caption[64] = {};
        GetWindowTextW(dialog, caption, 64);
        EXPECT_EQ(std::u16string(caption), u"Pick a picture");
        // Bitmaps, the second type, first; then Text files, chosen in the combo box.
        EXPECT_EQ(items(lst1), (std::vector<std::u16string>{u"logo.bmp"}));
        ASSERT_TRUE(user.Choose(user.Control(dialog, cmb1), u"Text files")) << user.LastFailure();
        files = items(lst1);
        folders = items(lst2);
        WCHAR text[MAX_PATH] = {};
        GetDlgItemTextW(dialog, stc1, text, MAX_PATH);
        shownFolder = text;
        readOnlyShown = IsWindowVisible(user.Control(dialog, chx1));
        // A file picked from the list is the name; Read only ticked; Help tells the owner.
        ASSERT_TRUE(user.Choose(user.Control(dialog, lst1), u"report.txt")) << user.LastFailure();
        ASSERT_TRUE(user.Tick(user.Control(dialog, chx1), true)) << user.LastFailure();
        ClickButton(user, dialog, pshHelp);
        ClickButton(user, dialog, IDOK);
    });
    const WCHAR filter[] = u"Text files\0*.txt\0Bitmaps\0*.bmp; *.dib\0All files\0*.*\0";
    WCHAR file[MAX_PATH] = u"C:\\Work\\";
    WCHAR title[6] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 2;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 6;
    ofn.lpstrTitle = u"Pick a picture";
    ofn.Flags = OFN_SHOWHELP;
    // The list is static and shared by every test, so it is cleared before this dialog's Help
    // click.
    HelpMessages().clear();
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    // hidden.txt has the hidden attribute and is expected not to be listed.
    EXPECT_EQ(files, (std::vector<std::u16string>{u"notes.txt", u"report.txt"}));
    EXPECT_EQ(folders, (std::vector<std::u16string>{u"[..]", u"[Pictures]"}));
    EXPECT_EQ(shownFolder, u"C:\\Work");
    EXPECT_TRUE(readOnlyShown);
    EXPECT_EQ(std::u16string(file), u"C:\\Work\\report.txt");
    EXPECT_EQ(std::u16string(title), u"repor");  // cut to its buffer
    // The index comes back 1 because Text files, the first pair, was chosen in the combo box.
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_EQ(ofn.Flags, DWORD(OFN_SHOWHELP | OFN_READONLY));
    // The one Help message carries a pointer to this very record.
    EXPECT_EQ(HelpMessages(), (std::vector<LPARAM>{reinterpret_cast<LPARAM>(&ofn)}));
    // Without OFN_NOCHANGEDIR the dialog leaves the current directory where it browsed.
    EXPECT_EQ(CurrentDirectory(), u"C:\\Work");
}

// Each case starts again from C:\, types the folder name so that OK opens it rather than
// returning, and then cancels; the directory left behind is checked. No owner is set here.
TEST_F(CommonDialogTest, NoChangeDirPutsTheCurrentDirectoryBackAfterSaveAs) {
    struct DirectoryCase {
        bool save;
        DWORD flags;
        const char16_t* after;
    };
    // Windows documents OFN_NOCHANGEDIR as ineffective for the Open dialog.
    const DirectoryCase cases[] = {{true, OFN_NOCHANGEDIR, u"C:\\"},
                                   {true, 0, u"C:\\Work\\Pictures"},
                                   {false, OFN_NOCHANGEDIR, u"C:\\Work\\Pictures"}};
    for (const DirectoryCase& c : cases) {
        ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
        user_->AnswerDialogTemplate(FILEOPENORD, [](ScriptedUser& user, HWND dialog) {
            TypeOver(user, user.Control(dialog, edt1), u"Pictures");
            ClickButton(user, dialog, IDOK);
            ClickButton(user, dialog, IDCANCEL);
        });
        WCHAR file[MAX_PATH] = u"";
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrInitialDir = u"C:\\Work";
        ofn.Flags = c.flags;
        EXPECT_FALSE(c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn));
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(CurrentDirectory(), c.after) << c.save << " " << c.flags;
    }
}

// Every spoiled record is tried on both the Open and the Save dialog, and each must fail with its
// case's code.
TEST_F(CommonDialogTest, BadRecordsFailWithTheirCodes) {
    WCHAR file[MAX_PATH] = u"";
    struct BadCase {
        const char* name;
        std::function<void(OPENFILENAMEW&)> spoil;
        DWORD code;
    };
    const BadCase cases[] = {
        {"size", [](OPENFILENAMEW& o) { o.lStructSize = sizeof(OPENFILENAMEW) - 4; }, CDERR_STRUCTSIZE},
        {"no buffer", [](OPENFILENAMEW& o) { o.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
        {"no room", [](OPENFILENAMEW& o) { o.nMaxFile = 0; }, CDERR_INITIALIZATION},
        {"owner", [](OPENFILENAMEW& o) { o.hwndOwner = reinterpret_cast<HWND>(0x4321); }, CDERR_DIALOGFAILURE},
        {"hook", [](OPENFILENAMEW& o) { o.Flags |= OFN_ENABLEHOOK; }, CDERR_DIALOGFAILURE},
        {"several files", [](OPENFILENAMEW& o) { o.Flags |= OFN_ALLOWMULTISELECT; }, CDERR_DIALOGFAILURE},
    };
    for (const BadCase& c : cases) {
        for (bool save : {false, true}) {
            OPENFILENAMEW ofn{};
            ofn.lStructSize = sizeof(ofn);
            ofn.hwndOwner = owner_;
            ofn.lpstrFile = file;
            ofn.nMaxFile = MAX_PATH;
            c.spoil(ofn);
            EXPECT_FALSE(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)) << c.name;
            EXPECT_EQ(CommDlgExtendedError(), c.code) << c.name;
        }
    }
    // A null record fails with CDERR_STRUCTSIZE.
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
    // The unsupported flags say so.
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_ENABLETEMPLATE;
    // Cleared first, so the error read afterwards can only come from this call.
    SetLastError(0);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    // Nothing was shown.
    EXPECT_TRUE(user_->UnansweredDialogs().empty());
}

}  // namespace
}  // namespace tam::test
