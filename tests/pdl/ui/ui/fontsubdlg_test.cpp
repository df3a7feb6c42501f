// The font-substitution dialog driven by a person: choosing a printer font
// for a TrueType font and keeping it with OK, Cancel keeping nothing, the
// defaults matching the resident fonts again, the corner's three clicks, the
// help topics, a save that fails, and a dialog's list belonging to it alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <htmlhelp.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "devmode_test_support.h"
#include "hhctrl/hhctrl.h"
#include "kernel32/filefaults.h"
#include "machine/unicode.h"
#include "sfnt_builder.h"
#include "support/test_picture.h"
#include "ui/res/uires.h"
#include "ui/ui/fontfacelist.h"
#include "ui/ui/pages/fontsubdlg.h"
#include "ui/ui/pages/fontsubfile.h"
#include "ui/ui/processlanguage.h"
#include "ui_fixture.h"
#include "user32/scripteduser.h"

using namespace sfnt_test;

namespace {

using tam::test::kDriverName;
using tam::test::UiModuleTest;

// Builds a stored entry the way the file keeps it: the face name and the replacement's index share
// the one Units array. lstrcpynW cuts the name to FONTSUB_FACE_CHARS code units, terminator
// included, and the replacement index is then written into the element at FONTSUB_RESIDENT_INDEX.
FontSubstitutionEntry SavedEntry(const std::u16string& name, UINT replacement) {
    FontSubstitutionEntry entry{};
    lstrcpynW(entry.Units, name.c_str(), FONTSUB_FACE_CHARS);
    entry.Units[FONTSUB_RESIDENT_INDEX] = WCHAR(replacement);
    return entry;
}

class FontSubDialog : public UiModuleTest {
protected:
    void SetUp() override {
        UiModuleTest::SetUp();
        // When the base fixture has already failed fatally, there is no machine to put fonts on,
        // so the rest of the setup is skipped.
        if (HasFatalFailure()) return;
        // The machine's fonts and two of the test's own: one named as a
        // printer font, one differing from it only in case.
        const auto fonts = machine().DriveRoot() / "Windows" / "Fonts";
        // "Arial" is named as a printer font, so its row starts with a replacement of 6. "arial"
        // differs from it only in case and starts at 0, as the first test shows.
        std::ofstream(fonts / "fixture-arial.ttf", std::ios::binary) << BuildFont({WindowsFullName(u"Arial")});
        std::ofstream(fonts / "fixture-lower.ttf", std::ios::binary) << BuildFont({WindowsFullName(u"arial")});
        context_ = devmode_test::MakeContext();
        lstrcpynW(context_->driverName, kDriverName, MAX_PATH);
        // The dialog template is loaded from this language DLL in Open, so the setup stops here
        // when it is missing.
        context_->languageDll = LoadProcessLanguageDll(kDriverName);
        ASSERT_NE(context_->languageDll, nullptr);
        // Any step the scripted user cannot carry out is reported as a failure of the running
        // test.
        user_.emplace([](const std::string& failure) { ADD_FAILURE() << failure; });
        // Help requests are recorded for the whole process, so they are cleared here; the help
        // test then sees only the requests its own dialog makes.
        w32::ClearHtmlHelpRequests();
    }
    void TearDown() override {
        // The scripted user is dropped before the language DLL and the font list are freed.
        user_.reset();
        // File faults are cleared so that a failing write set by one test does not reach the next.
        w32::ClearFileFaults();
        // The font list is kept for the process until it is freed, so freeing it here makes each
        // test start from a fresh list.
        FreeFontFaces();
        FreeProcessLanguageDll();
        UiModuleTest::TearDown();
    }

    // Opens the dialog, which `answer` drives; the dialog's result.
    INT_PTR Open(w32::ScriptedUser::DialogAnswer answer) {
        // The answer has to be registered before DialogBoxParamW, because the modal call returns
        // only once the answer has closed the dialog.
        user_->AnswerDialogTemplate(IDD_FONT_SUBSTITUTION, std::move(answer));
        // The dialog procedure gets the context through lParam. The tests expect TRUE after OK,
        // and FALSE after Cancel or a failed save.
        return DialogBoxParamW(context_->languageDll, MAKEINTRESOURCEW(IDD_FONT_SUBSTITUTION), nullptr,
                               FontSubstitutionDlgProc, reinterpret_cast<LPARAM>(context_.get()));
    }

    static HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_FONTSUB_LIST); }
    static HWND Combo(HWND dialog) { return GetDlgItem(dialog, IDC_FONTSUB_REPLACEMENT); }
    // The tests compare this combo index directly with the replacement numbers stored in the file.
    static LRESULT ShownReplacement(HWND dialog) { return SendMessageW(Combo(dialog), CB_GETCURSEL, 0, 0); }

    // Chooses the row of `font` and answers the replacement the combo shows for it.
    static LRESULT ChooseRow(w32::ScriptedUser& user, HWND dialog, const std::u16string& font) {
        EXPECT_TRUE(user.Choose(List(dialog), font)) << user.LastFailure();
        return ShownReplacement(dialog);
    }
    static void ChooseReplacement(w32::ScriptedUser& user, HWND dialog, UINT index) {
        EXPECT_TRUE(user.Choose(Combo(dialog), ResidentFontName(index))) << user.LastFailure();
    }
    static void Press(w32::ScriptedUser& user, HWND dialog, int id) {
        EXPECT_TRUE(user.Click(GetDlgItem(dialog, id))) << user.LastFailure();
    }

    // The replacement of `font` in the user's file; -1 when the file lacks
    // the font or cannot be read.
    static int SavedReplacement(const std::u16string& font) {
        FontSubstitutionEntries list;
        if (!LoadFontSubstitutions(&list)) return -1;
        // Comparing the string with the array's text is exact and case-sensitive, so "Arial" and
        // "arial" are found as two entries.
        for (const auto& entry : list)
            if (font == entry.Units) return int(EntryReplacement(entry));
        return -1;
    }

    static bool FileExists() {
        WCHAR path[MAX_PATH];
        // The check is false both when no path is found and when the file at that path does not
        // exist.
        return GetFontSubstitutionFilePath(path) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    }

    std::unique_ptr<UiContext> context_;
    std::optional<w32::ScriptedUser> user_;
};

TEST_F(FontSubDialog, ChosenReplacementIsKeptWithOkAndShownAgain) {
    EXPECT_EQ(Open([](w32::ScriptedUser& user, HWND dialog) {
                  // Before anything is saved, Arial already shows a replacement of 6, while DejaVu
                  // Sans shows 0.
                  EXPECT_EQ(ChooseRow(user, dialog, u"Arial"), 6);
                  EXPECT_EQ(ChooseRow(user, dialog, u"DejaVu Sans"), 0);
                  ChooseReplacement(user, dialog, 20);
                  Press(user, dialog, IDOK);
              }),
              TRUE);
    EXPECT_EQ(SavedReplacement(u"DejaVu Sans"), 20);
    EXPECT_EQ(SavedReplacement(u"Arial"), 6);
    // The font that differs only in case keeps 0: it does not take Arial's replacement.
    EXPECT_EQ(SavedReplacement(u"arial"), 0);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(GetFontSubstitutionFilePath(path));
    // Besides holding the choices, the saved file carries the hidden attribute.
    EXPECT_TRUE(GetFileAttributesW(path) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Open([](w32::ScriptedUser& user, HWND dialog) {
                  // The second dialog loads DejaVu Sans's saved 20 from the file, and Cancel then
                  // answers FALSE.
                  EXPECT_EQ(ChooseRow(user, dialog, u"DejaVu Sans"), 20);
                  Press(user, dialog, IDCANCEL);
              }),
              FALSE);
}

TEST_F(FontSubDialog, CancelWritesNothing) {
    EXPECT_EQ(Open([](w32::ScriptedUser& user, HWND dialog) {
                  ChooseRow(user, dialog, u"DejaVu Sans");
                  ChooseReplacement(user, dialog, 20);
                  Press(user, dialog, IDCANCEL);
              }),
              FALSE);
    // Cancel leaves the file missing: it is not even created empty.
    EXPECT_FALSE(FileExists());
}

TEST_F(FontSubDialog, DefaultsClearEveryChoiceAndMatchThePrinterFontsAgain) {
    // Wingdings is saved with 3 so that the reset can be seen replacing it.
    ASSERT_EQ(SaveFontSubstitutions({SavedEntry(u"Arial", 0), SavedEntry(u"DejaVu Sans", 20), SavedEntry(u"Wingdings", 3)}), 1);
    EXPECT_EQ(Open([](w32::ScriptedUser& user, HWND dialog) {
                  EXPECT_EQ(ChooseRow(user, dialog, u"DejaVu Sans"), 20);
                  Press(user, dialog, IDC_FONTSUB_RESET);
                  // After the reset, the list's selection is back on row 0, and focus stays on the
                  // reset button.
                  EXPECT_EQ(SendMessageW(List(dialog), LB_GETCURSEL, 0, 0), 0);
                  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_FONTSUB_RESET));
                  EXPECT_EQ(ShownReplacement(dialog), 6);  // row 0 is "Arial"
                  Press(user, dialog, IDOK);
              }),
              TRUE);
    // Arial's 0 becomes 6 again, DejaVu Sans's 20 becomes 0 and Wingdings's 3 becomes 93: every
    // row takes its default, whatever was saved before.
    EXPECT_EQ(SavedReplacement(u"Arial"), 6);
    EXPECT_EQ(SavedReplacement(u"DejaVu Sans"), 0);
    EXPECT_EQ(SavedReplacement(u"Wingdings"), 93);
}

// Clicks at the bottom-left corner of the dialog's client area.
struct CornerCase {
    const char* name;
    // A click in the corner lands at x 3. A click elsewhere lands at the middle of the width. Both
    // are made 3 pixels above the client area's bottom.
    std::vector<bool> inCorner;  // each click: in the corner square or elsewhere
    bool copied;
};

// A copy needs three corner clicks in a row, and a click elsewhere restarts the count. That is why
// {true, false, true, true, true} copies and {true, true, false, true} does not.
const CornerCase kCornerCases[] = {
    {"ThreeClicksCopy", {true, true, true}, true},
    {"TwoClicksDoNot", {true, true}, false},
    {"ClickElsewhereStartsAgain", {true, true, false, true}, false},
    {"ThreeAfterAClickElsewhere", {true, false, true, true, true}, true},
};

class FontSubCorner : public FontSubDialog, public testing::WithParamInterface<CornerCase> {};

TEST_P(FontSubCorner, CopiesTheFirstFontsReplacementToAll) {
    ASSERT_EQ(SaveFontSubstitutions({SavedEntry(u"Alpha", 5), SavedEntry(u"Beta", 0), SavedEntry(u"Gamma", 20)}), 1);
    const CornerCase& c = GetParam();
    EXPECT_EQ(Open([&](w32::ScriptedUser& user, HWND dialog) {
                  RECT client;
                  GetClientRect(dialog, &client);
                  for (bool corner : c.inCorner) {
                      const POINT at = corner ? POINT{3, client.bottom - 3} : POINT{client.right / 2, client.bottom - 3};
                      EXPECT_TRUE(user.ClickAt(dialog, at)) << user.LastFailure();
                  }
                  Press(user, dialog, IDOK);
              }),
              TRUE);
    EXPECT_EQ(SavedReplacement(u"Alpha"), 5);
    // When the copy happens, Alpha's 5 replaces Beta's 0 and Gamma's 20.
    EXPECT_EQ(SavedReplacement(u"Beta"), c.copied ? 5 : 0);
    EXPECT_EQ(SavedReplacement(u"Gamma"), c.copied ? 5 : 20);
}

INSTANTIATE_TEST_SUITE_P(All, FontSubCorner, testing::ValuesIn(kCornerCases),
                         [](const testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

TEST_F(FontSubDialog, FailedSaveEndsAsNoChange) {
    ASSERT_EQ(SaveFontSubstitutions({SavedEntry(u"Alpha", 5)}), 1);
    w32::FileFaults faults;
    // Only the first write to a file matching *.tmp fails, with ERROR_DISK_FULL.
    faults.namePattern = u"*.tmp";
    faults.failNthWrite = 1;
    faults.writeError = ERROR_DISK_FULL;
    w32::SetFileFaults(faults);
    // No row is chosen first, so the replacement is set on whatever row the dialog selects when it
    // opens.
    EXPECT_EQ(Open([](w32::ScriptedUser& user, HWND dialog) {
                  ChooseReplacement(user, dialog, 9);
                  Press(user, dialog, IDOK);
              }),
              FALSE);
    // The fault is cleared before the file is read back; the read then shows Alpha still at 5,
    // untouched by the failed save.
    w32::ClearFileFaults();
    EXPECT_EQ(SavedReplacement(u"Alpha"), 5);
}

TEST_F(FontSubDialog, HelpOpensTheTopicOfTheControlOrOfTheDialog) {
    Open([](w32::ScriptedUser& user, HWND dialog) {
        // F1 is pressed with focus on each of the three controls in turn, and then the dialog's
        // Help button is clicked, giving four requests in a known order.
        for (int id : {IDC_FONTSUB_LIST, IDC_FONTSUB_REPLACEMENT, IDC_FONTSUB_RESET}) {
            SetFocus(GetDlgItem(dialog, id));
            EXPECT_TRUE(user.Press(VK_F1));
        }
        Press(user, dialog, IDC_FONTSUB_HELP);
        Press(user, dialog, IDCANCEL);
    });
    std::vector<DWORD_PTR> topics;
    for (const w32::HtmlHelpRequest& request : w32::HtmlHelpRequests()) {
        EXPECT_EQ(request.command, UINT(HH_HELP_CONTEXT));
        topics.push_back(request.data);
    }
    // Each request carries its topic as HH_HELP_CONTEXT data, in the order the controls were used:
    // list, combo, reset button, Help button.
    EXPECT_EQ(topics, (std::vector<DWORD_PTR>{1200, 1201, 2007, 6100}));
}

// Two dialogs open at once (one opened while the other is shown) each keep
// their own list: what the second changes and cancels is not in the first.
TEST_F(FontSubDialog, EachOpenDialogKeepsItsOwnList) {
    ASSERT_EQ(SaveFontSubstitutions({SavedEntry(u"Alpha", 5), SavedEntry(u"Beta", 0)}), 1);
    // These are raw pointers because the answer lambda runs inside Open and needs the same context
    // and scripted user to open the second dialog.
    UiContext* context = context_.get();
    w32::ScriptedUser* scripted = &*user_;
    EXPECT_EQ(Open([&](w32::ScriptedUser& user, HWND dialog) {
                  ChooseRow(user, dialog, u"Beta");
                  ChooseReplacement(user, dialog, 7);
                  // The inner answer is registered under the same template id while the first
                  // dialog is still shown. The nested DialogBoxParamW below then takes this inner
                  // answer.
                  scripted->AnswerDialogTemplate(IDD_FONT_SUBSTITUTION, [](w32::ScriptedUser& inner, HWND second) {
                      // The second dialog shows Beta's 0 from the file, not the 7 the first dialog
                      // holds but has not saved.
                      EXPECT_EQ(ChooseRow(inner, second, u"Beta"), 0);
                      ChooseReplacement(inner, second, 30);
                      EXPECT_EQ(ChooseRow(inner, second, u"Alpha"), 5);
                      ChooseReplacement(inner, second, 40);
                      Press(inner, second, IDCANCEL);
                  });
                  EXPECT_EQ(DialogBoxParamW(context->languageDll, MAKEINTRESOURCEW(IDD_FONT_SUBSTITUTION), dialog,
                                            FontSubstitutionDlgProc, reinterpret_cast<LPARAM>(context)),
                            FALSE);
                  // After the second dialog cancels, the first dialog's list still shows its own
                  // values.
                  EXPECT_EQ(ChooseRow(user, dialog, u"Alpha"), 5);
                  EXPECT_EQ(ChooseRow(user, dialog, u"Beta"), 7);
                  Press(user, dialog, IDOK);
              }),
              TRUE);
    EXPECT_EQ(SavedReplacement(u"Alpha"), 5);
    EXPECT_EQ(SavedReplacement(u"Beta"), 7);
}

TEST_F(FontSubDialog, PictureShowsBothColumns) {
    const tam::test::TestPicture picture("tam-font-substitution.png");
    Open([&](w32::ScriptedUser& user, HWND dialog) {
        ChooseRow(user, dialog, u"DejaVu Sans");
        ChooseReplacement(user, dialog, 20);
        // The image is taken while both the chosen row and its replacement are on screen, before
        // Cancel closes the dialog.
        EXPECT_TRUE(user.SavePng(dialog, picture.Path().u16string()));
        Press(user, dialog, IDCANCEL);
    });
}

}  // namespace
