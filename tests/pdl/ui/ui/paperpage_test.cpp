// The paper and quality page as a person works it on the printing-
// preferences sheet: the paper, its type, the source and the feed
// orientation, what two-sided printing forbids, and what the basic page
// and this page tell each other.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <htmlhelp.h>
#include <shlobj.h>

#include <string>

#include "hhctrl/hhctrl.h"
#include "machine/unicode.h"

#include "preferences_fixture.h"
#include "support/test_picture.h"
#include "ui/res/uires.h"
#include "ui/ui/pages/paperpagestate.h"

namespace tam::test {
namespace {

// Paper names exactly as the size list shows them; Choose finds a list item by this text, so these
// must match the sheet's resource strings character for character.
constexpr char16_t kA4[] = u"A4 210 x 297 mm";
constexpr char16_t kA5[] = u"A5 148 x 210 mm";
constexpr char16_t kDl[] = u"DL Envelope 110 x 220 mm";

// The paper page's fixture. Each helper asserts through the scripted user. An ASSERT that fails
// inside a helper or a script lambda returns only from that function, so the rest of the enclosing
// script still runs.
class PaperPage : public PreferencesSheet {
protected:
    // Switches the sheet to the paper page by the tab's caption. It is called again after each
    // visit to another tab, because the controls looked up by Item belong to the page being shown.
    static void Paper(w32::ScriptedUser& user, HWND sheet) {
        ASSERT_TRUE(user.ChooseTab(sheet, u"Paper/Quality")) << user.LastFailure();
    }
    static void Choose(w32::ScriptedUser& user, HWND sheet, int id, std::u16string_view item) {
        ASSERT_TRUE(user.Choose(Item(sheet, id), item)) << user.LastFailure();
    }
    // Returns the text of the combo's selected item, or an empty string when CB_GETCURSEL reports
    // no selection (a negative index). Comparing with an empty string therefore means nothing is
    // chosen.
    static std::u16string Selected(HWND sheet, int id) {
        HWND combo = Item(sheet, id);
        const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (index < 0) return u"";
        WCHAR text[128] = {};
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Opens the sheet on `in`, goes to the paper page, runs `script`, then presses OK. It returns
    // the settings the sheet handed back. A sheet that did not end with IDOK is only an EXPECT
    // failure, so the caller still gets `out`.
    UiDevmode Worked(const UiDevmode& in, Script script) {
        UiDevmode out{};
        EXPECT_EQ(Prompt(out, &in,
                         [script](w32::ScriptedUser& user, HWND sheet) {
                             Paper(user, sheet);
                             script(user, sheet);
                             Press(user, sheet, IDOK);
                         }),
                  IDOK);
        return out;
    }
};

// A4 starts with long-edge feed greyed and the feed note shown. Choosing A5 enables long edge and
// hides the note. Clicking long edge then writes FeedOrient 2.
TEST_F(PaperPage, OnlyA5CanBeFedWithItsLongEdgeFirst) {
    UiDevmode in = Settings();
    in.pub.dmPaperSize = DMPAPER_A4;
    const UiDevmode out = Worked(in, [](w32::ScriptedUser& user, HWND sheet) {
        EXPECT_FALSE(Enabled(sheet, IDC_PAPER_FEED_LONG));
        EXPECT_TRUE(Shown(sheet, IDC_PAPER_FEED_NOTE));
        Choose(user, sheet, IDC_PAPER_SIZE, kA5);
        EXPECT_TRUE(Enabled(sheet, IDC_PAPER_FEED_LONG));
        EXPECT_FALSE(Shown(sheet, IDC_PAPER_FEED_NOTE));
        ASSERT_TRUE(user.Click(Item(sheet, IDC_PAPER_FEED_LONG))) << user.LastFailure();
        EXPECT_TRUE(Checked(sheet, IDC_PAPER_FEED_LONG));
    });
    EXPECT_EQ(out.pub.dmPaperSize, DMPAPER_A5);
    EXPECT_EQ(out.priv.FeedOrient, 2);

    // The A5 long-edge result is fed back in, so the sheet opens with long edge checked. Choosing
    // A4 must disable both feed buttons and force short edge, which is saved as FeedOrient 1.
    const UiDevmode back = Worked(out, [](w32::ScriptedUser& user, HWND sheet) {
        Choose(user, sheet, IDC_PAPER_SIZE, kA4);
        EXPECT_FALSE(Enabled(sheet, IDC_PAPER_FEED_LONG));
        EXPECT_FALSE(Enabled(sheet, IDC_PAPER_FEED_SHORT));
        EXPECT_TRUE(Checked(sheet, IDC_PAPER_FEED_SHORT));
    });
    EXPECT_EQ(back.priv.FeedOrient, 1);
}

// Choosing the DL envelope forces the source to Manual Feed and greys the source list, so a click
// on it fails. The note beside the list shows its tooltip after a 2000 ms hover. Both the private
// SourceTray (1) and the public dmDefaultSource record manual feed.
TEST_F(PaperPage, EnvelopeIsFedByHand) {
    const UiDevmode out = Worked(Settings(), [](w32::ScriptedUser& user, HWND sheet) {
        EXPECT_TRUE(Enabled(sheet, IDC_PAPER_SOURCE));
        Choose(user, sheet, IDC_PAPER_SIZE, kDl);
        EXPECT_EQ(Selected(sheet, IDC_PAPER_SOURCE), u"Manual Feed");
        EXPECT_FALSE(Enabled(sheet, IDC_PAPER_SOURCE));
        EXPECT_FALSE(user.Click(Item(sheet, IDC_PAPER_SOURCE)));
        ASSERT_TRUE(Shown(sheet, IDC_PAPER_SOURCE_NOTE));
        EXPECT_TRUE(user.Hover(Item(sheet, IDC_PAPER_SOURCE_NOTE), 2000)) << user.LastFailure();
        EXPECT_EQ(user.ShownTooltip(), u"This paper is fed by hand: put each sheet in the manual feed slot.");
    });
    EXPECT_EQ(out.pub.dmPaperSize, DMPAPER_ENV_DL);
    EXPECT_EQ(out.priv.SourceTray, 1);
    EXPECT_EQ(out.pub.dmDefaultSource, DMBIN_MANUAL);
}

// Two-sided printing takes plain paper only: a transparency is refused and
// the paper type cannot be chosen again until one-sided printing.
TEST_F(PaperPage, TransparencyIsRefusedOnBothSides) {
    // The answer is registered before the sheet opens: the refusal comes as a modal message box
    // while Choose is still running, and the scripted user must already know to press OK on it.
    User().AnswerMessageBox(
        u"Transparency cannot be used with this paper or with two-sided printing. Choose another paper type.", IDOK);
    // A4 with long-edge two-sided printing, so the sheet opens with duplex on and the paper type
    // locked.
    UiDevmode in = Settings();
    in.pub.dmPaperSize = DMPAPER_A4;
    in.pub.dmDuplex = DMDUP_VERTICAL;
    const UiDevmode out = Worked(in, [](w32::ScriptedUser& user, HWND sheet) {
        // The basic page locks the paper type while two-sided printing is
        // on; with the list open all the same, the page itself refuses.
        EnableWindow(Item(sheet, IDC_PAPER_MEDIA), TRUE);
        // Choose fails because the page puts the selection back. The list again shows Plain paper
        // and is greyed once more.
        EXPECT_FALSE(user.Choose(Item(sheet, IDC_PAPER_MEDIA), u"Transparency"));
        EXPECT_EQ(Selected(sheet, IDC_PAPER_MEDIA), u"Plain paper");
        EXPECT_FALSE(Enabled(sheet, IDC_PAPER_MEDIA));
    });
    // dmMediaType is a DWORD in DEVMODE, hence the cast. Duplex survives the refusal unchanged.
    EXPECT_EQ(out.pub.dmMediaType, DWORD(DMMEDIA_STANDARD));
    EXPECT_EQ(out.pub.dmDuplex, DMDUP_VERTICAL);
}

// A one-sided starting point (A4, no duplex set), so the paper type is enabled until the basic
// page turns long-edge duplex on.
TEST_F(PaperPage, LongEdgeOnTheBasicPageLocksThePaperType) {
    UiDevmode in = Settings();
    in.pub.dmPaperSize = DMPAPER_A4;
    UiDevmode out{};
    // The pages talk within one open sheet: the basic page's click changes the paper page without
    // OK in between. Prompt's result is not checked here, unlike in Worked.
    Prompt(out, &in, [](w32::ScriptedUser& user, HWND sheet) {
        Paper(user, sheet);
        EXPECT_TRUE(Enabled(sheet, IDC_PAPER_MEDIA));
        ASSERT_TRUE(user.ChooseTab(sheet, u"Basic")) << user.LastFailure();
        ASSERT_TRUE(user.Click(Item(sheet, IDC_BASIC_LONG_EDGE))) << user.LastFailure();
        Paper(user, sheet);
        EXPECT_FALSE(Enabled(sheet, IDC_PAPER_MEDIA));
        EXPECT_TRUE(Shown(sheet, IDC_PAPER_MEDIA_NOTE));
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(out.pub.dmDuplex, DMDUP_VERTICAL);
}

// The reverse direction: A5 chosen on the paper page greys both duplex buttons on the basic page,
// and the saved duplex falls back to DMDUP_SIMPLEX.
TEST_F(PaperPage, OneSidedPaperTurnsTheBasicPagesDuplexOff) {
    UiDevmode in = Settings();
    in.pub.dmPaperSize = DMPAPER_A4;
    UiDevmode out{};
    Prompt(out, &in, [](w32::ScriptedUser& user, HWND sheet) {
        ASSERT_TRUE(user.ChooseTab(sheet, u"Basic")) << user.LastFailure();
        EXPECT_TRUE(Enabled(sheet, IDC_BASIC_LONG_EDGE));
        Paper(user, sheet);
        Choose(user, sheet, IDC_PAPER_SIZE, kA5);
        ASSERT_TRUE(user.ChooseTab(sheet, u"Basic")) << user.LastFailure();
        EXPECT_FALSE(Enabled(sheet, IDC_BASIC_LONG_EDGE));
        EXPECT_FALSE(Enabled(sheet, IDC_BASIC_SHORT_EDGE));
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(out.pub.dmPaperSize, DMPAPER_A5);
    EXPECT_EQ(out.pub.dmDuplex, DMDUP_SIMPLEX);
}

// Settings that ask two-sided printing of a one-sided paper take the last
// paper chosen on the page only when that paper prints on both sides too;
// else the country's paper.
struct FallbackCase {
    // Used by the suite's name generator, so each name must be unique and a valid test identifier.
    const char* name;
    // The last paper chosen, the duplex asked, the country's paper, and the paper
    // TwoSidedFallbackPaper must pick.
    short last, duplex, country, paper;
};
// Traced: A4 with vertical duplex keeps A4. A DL envelope cannot print two-sided, so the result is
// the country's Letter. A5 with horizontal duplex gives the country's A4. A last paper of 0 also
// gives the country's paper.
const FallbackCase kFallbacks[] = {
    {"LastPaperPrintsTwoSided", DMPAPER_A4, DMDUP_VERTICAL, DMPAPER_LETTER, DMPAPER_A4},
    {"LastPaperIsOneSidedOnly", DMPAPER_ENV_DL, DMDUP_VERTICAL, DMPAPER_LETTER, DMPAPER_LETTER},
    {"LastPaperIsOneSidedOnlyShortEdge", DMPAPER_A5, DMDUP_HORIZONTAL, DMPAPER_A4, DMPAPER_A4},
    {"NoLastPaper", 0, DMDUP_VERTICAL, DMPAPER_A4, DMPAPER_A4},
};
class PaperFallback : public testing::TestWithParam<FallbackCase> {};
// A plain function check: no sheet is opened for these cases.
TEST_P(PaperFallback, PrintsWithTheDuplexAsked) {
    const FallbackCase& c = GetParam();
    EXPECT_EQ(TwoSidedFallbackPaper(c.last, c.duplex, c.country), c.paper);
}
// The lambda turns each case's name into the instantiated test's name.
INSTANTIATE_TEST_SUITE_P(All, PaperFallback, testing::ValuesIn(kFallbacks),
                         [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// The fourth argument is the number of decimals (1 gives 100.0, 2 gives 8.50), and the last
// chooses a decimal comma. The raw lengths 8409 and 8400 both print as 14.00 at two decimals.
TEST(PaperListText, CustomSizesInTheirOwnUnit) {
    EXPECT_EQ(CustomPaperListText(u"Card", 2362, 3543, 1, u"mm", false), u"Card(100.0 \u00d7 150.0 mm)");
    EXPECT_EQ(CustomPaperListText(u"Card", 2362, 3543, 1, u"mm", true), u"Card(100,0 \u00d7 150,0 mm)");
    EXPECT_EQ(CustomPaperListText(u"Legal", 5100, 8409, 2, u"in", false), u"Legal(8.50 \u00d7 14.00 in)");
    EXPECT_EQ(CustomPaperListText(u"Legal", 5100, 8400, 2, u"in", true), u"Legal(8,50 \u00d7 14,00 in)");
}


// The custom paper size dialog, opened from the paper page.
class CustomPaper : public PaperPage {
protected:
    static HWND In(HWND dialog, int id) { return GetDlgItem(dialog, id); }
    // The name combo's first child window is its edit, where typing and F1 go. Text and Retype are
    // aimed there rather than at the combo itself.
    static HWND NameEdit(HWND dialog) { return GetWindow(In(dialog, IDC_CUSTOM_NAME), GW_CHILD); }
    // Tab moves focus out of the edit; leaving the edit is when the dialog checks and rewrites the
    // value (217 becomes 216.0 in SizesAreKeptWithinTheirRange).
    static void TypeSize(w32::ScriptedUser& user, HWND dialog, int id, std::u16string_view value) {
        Retype(user, In(dialog, id), value);
        ASSERT_TRUE(user.Press(VK_TAB));
    }
    static void Click(w32::ScriptedUser& user, HWND dialog, int id) {
        ASSERT_TRUE(user.Click(In(dialog, id))) << user.LastFailure();
    }
    // Saves a size under `name` in the unit of the radio button `unitId`.
    static void SaveSize(w32::ScriptedUser& user, HWND dialog, int unitId, std::u16string_view width,
                         std::u16string_view height, std::u16string_view name) {
        // The unit is clicked before typing so the typed numbers are read in that unit.
        Click(user, dialog, unitId);
        TypeSize(user, dialog, IDC_CUSTOM_WIDTH, width);
        TypeSize(user, dialog, IDC_CUSTOM_HEIGHT, height);
        Retype(user, NameEdit(dialog), name);
        Click(user, dialog, IDC_CUSTOM_SAVE);
    }
    // The sheet's paper page with the dialog worked by `script`; the sheet
    // then ends with OK after `after` looked at it.
    UiDevmode WithDialog(const UiDevmode& in, Script script, Script after = nullptr) {
        // The handler is registered before the sheet opens and runs when the dialog with this
        // template appears, which is during the Custom click below.
        User().AnswerDialogTemplate(IDD_CUSTOM_PAPER, [script](w32::ScriptedUser& user, HWND dialog) {
            script(user, dialog);
        });
        return Worked(in, [after](w32::ScriptedUser& user, HWND sheet) {
            // The click returns only after the modal dialog has closed, so `after` sees the page
            // as the dialog left it.
            ASSERT_TRUE(user.Click(Item(sheet, IDC_PAPER_CUSTOM))) << user.LastFailure();
            if (after) after(user, sheet);
        });
    }
};

// After saving, Save is greyed because nothing is unsaved, and Delete is enabled. dmPaperWidth and
// dmPaperLength are in tenths of a millimetre, so 100 × 150 mm is 1000 × 1500.
TEST_F(CustomPaper, SavedSizeBecomesTheDocumentsPaper) {
    const UiDevmode out = WithDialog(
        Settings(),
        [](w32::ScriptedUser& user, HWND dialog) {
            SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"100", u"150", u"Card");
            EXPECT_FALSE(IsWindowEnabled(In(dialog, IDC_CUSTOM_SAVE)));
            EXPECT_TRUE(IsWindowEnabled(In(dialog, IDC_CUSTOM_DELETE)));
            Click(user, dialog, IDOK);
        },
        [](w32::ScriptedUser&, HWND sheet) {
            EXPECT_EQ(Selected(sheet, IDC_PAPER_SIZE), u"Card(100.0 \u00d7 150.0 mm)");
        });
    EXPECT_EQ(out.pub.dmPaperSize, 288);
    EXPECT_EQ(out.pub.dmPaperWidth, 1000);
    EXPECT_EQ(out.pub.dmPaperLength, 1500);
}

// The largest millimetre width shown is 216.0: 217 is pulled back to it, and 216 stays. In inches
// the smallest width is 2.95, so 2 is raised to it.
TEST_F(CustomPaper, SizesAreKeptWithinTheirRange) {
    WithDialog(Settings(), [](w32::ScriptedUser& user, HWND dialog) {
        Click(user, dialog, IDC_CUSTOM_MILLIMETRES);
        TypeSize(user, dialog, IDC_CUSTOM_WIDTH, u"217");
        EXPECT_EQ(Text(In(dialog, IDC_CUSTOM_WIDTH)), u"216.0");
        TypeSize(user, dialog, IDC_CUSTOM_WIDTH, u"216");
        EXPECT_EQ(Text(In(dialog, IDC_CUSTOM_WIDTH)), u"216.0");
        Click(user, dialog, IDC_CUSTOM_INCHES);
        TypeSize(user, dialog, IDC_CUSTOM_WIDTH, u"2");
        EXPECT_EQ(Text(In(dialog, IDC_CUSTOM_WIDTH)), u"2.95");
        Click(user, dialog, IDCANCEL);
    });
}

// Sixteen saves fill the list; the seventeenth brings up the message box answered above, and the
// count stays 16.
TEST_F(CustomPaper, SeventeenthSizeIsRefused) {
    User().AnswerMessageBox(u"No more than 16 paper sizes can be kept. Delete one before saving another.", IDOK);
    const UiDevmode out = WithDialog(Settings(), [](w32::ScriptedUser& user, HWND dialog) {
        for (int i = 1; i <= 16; ++i) {
            // Distinct names, so each save adds an entry instead of overwriting an earlier one.
            const std::u16string name = u"Size " + w32::FromUtf8(std::to_string(i));
            SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"100", u"150", name);
        }
        EXPECT_EQ(SendMessageW(In(dialog, IDC_CUSTOM_NAME), CB_GETCOUNT, 0, 0), 16);
        SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"120", u"180", u"Size 17");
        EXPECT_EQ(SendMessageW(In(dialog, IDC_CUSTOM_NAME), CB_GETCOUNT, 0, 0), 16);
        Click(user, dialog, IDCANCEL);
    });
    // Cancel takes back the paper, not the sizes saved.
    EXPECT_LT(out.pub.dmPaperSize, 288);
}

// 8.50 × 14.00 in is 215.9 × 355.6 mm, stored as 2159 × 3556 tenths.
TEST_F(CustomPaper, InchSizeShowsInHundredths) {
    const UiDevmode out = WithDialog(
        Settings(),
        [](w32::ScriptedUser& user, HWND dialog) {
            SaveSize(user, dialog, IDC_CUSTOM_INCHES, u"8.50", u"14.00", u"Legal");
            Click(user, dialog, IDOK);
        },
        [](w32::ScriptedUser&, HWND sheet) {
            EXPECT_EQ(Selected(sheet, IDC_PAPER_SIZE), u"Legal(8.50 \u00d7 14.00 in)");
        });
    EXPECT_EQ(out.pub.dmPaperWidth, 2159);
    EXPECT_EQ(out.pub.dmPaperLength, 3556);
}

// Under a language that writes a decimal comma the dialog and the paper
// list write sizes with a comma. The language flags last for the process:
// the test runs in a process of its own.
TEST_F(CustomPaper, CommaLanguageWritesSizesWithAComma) {
    // The test body runs in a process of its own, so the language chosen here cannot reach other
    // tests.
    InFreshProcess([&] {
        // Puts the language resource where the sheet loads its resources from.
        InstallIntoDriverFolder(machine(), "Tamsheetde.res", u"Tamsheetde.dll");
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Korvan Laser PCL6", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::u16string suffix = u"de";
        // The length counts the terminating null and is in bytes: (2 + 1) × 2 = 6 for "de".
        RegSetValueExW(key, u"Suffix", 0, REG_SZ, reinterpret_cast<const BYTE*>(suffix.c_str()),
                       DWORD((suffix.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
        // The same clamp as SizesAreKeptWithinTheirRange, now written 216,0. The stored width
        // stays 1000 tenths, so only the text changes with the language.
        const UiDevmode out = WithDialog(
            Settings(),
            [](w32::ScriptedUser& user, HWND dialog) {
                Click(user, dialog, IDC_CUSTOM_MILLIMETRES);
                TypeSize(user, dialog, IDC_CUSTOM_WIDTH, u"217");
                EXPECT_EQ(Text(In(dialog, IDC_CUSTOM_WIDTH)), u"216,0");
                SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"100", u"150", u"Card");
                Click(user, dialog, IDOK);
            },
            [](w32::ScriptedUser&, HWND sheet) {
                EXPECT_EQ(Selected(sheet, IDC_PAPER_SIZE), u"Card(100,0 \u00d7 150,0 mm)");
            });
        EXPECT_EQ(out.pub.dmPaperWidth, 1000);
    });
}

// Restore Defaults goes back to the country's unit and paper (this
// machine's country takes Letter), unnamed; Help opens the dialog's topic.
TEST_F(CustomPaper, RestoreDefaultsAndHelp) {
    // Clears requests left by earlier tests, so the single request counted below is the Help
    // button's.
    w32::ClearHtmlHelpRequests();
    WithDialog(Settings(), [](w32::ScriptedUser& user, HWND dialog) {
        SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"100", u"150", u"Card");
        // Reset gives inches at 8.50 × 11.00, named Untitled. Save and Delete are both greyed,
        // since nothing saved is shown.
        Click(user, dialog, IDC_CUSTOM_RESET);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CUSTOM_INCHES), BST_CHECKED);
        EXPECT_EQ(Text(In(dialog, IDC_CUSTOM_WIDTH)), u"8.50");
        EXPECT_EQ(Text(In(dialog, IDC_CUSTOM_HEIGHT)), u"11.00");
        EXPECT_EQ(Text(NameEdit(dialog)), u"Untitled");
        EXPECT_FALSE(IsWindowEnabled(In(dialog, IDC_CUSTOM_SAVE)));
        EXPECT_FALSE(IsWindowEnabled(In(dialog, IDC_CUSTOM_DELETE)));
        Click(user, dialog, IDC_CUSTOM_HELP);
        Click(user, dialog, IDCANCEL);
    });
    const auto requests = w32::HtmlHelpRequests();
    // Exactly one HH_HELP_CONTEXT request with context 5100; pressing Cancel adds none.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, UINT(HH_HELP_CONTEXT));
    EXPECT_EQ(requests[0].data, DWORD_PTR(5100));
}

// F1 on a control of the dialog's help table opens the dialog's topic; F1
// on another control opens nothing. The name combo's help is asked from its
// edit, where the typing goes.
TEST_F(CustomPaper, F1OpensTheDialogsTopicForTheControlsOfItsTable) {
    struct Case {
        int id;
        bool listed;
    };
    // Eight controls are in the dialog's help table; OK, Cancel and Help are not, so F1 on them
    // must request nothing.
    const Case cases[] = {{IDC_CUSTOM_NAME, true},    {IDC_CUSTOM_WIDTH, true},  {IDC_CUSTOM_HEIGHT, true},
                          {IDC_CUSTOM_MILLIMETRES, true}, {IDC_CUSTOM_INCHES, true}, {IDC_CUSTOM_SAVE, true},
                          {IDC_CUSTOM_DELETE, true},  {IDC_CUSTOM_RESET, true},  {IDOK, false},
                          {IDCANCEL, false},          {IDC_CUSTOM_HELP, false}};
    // Captures `cases` by reference; the lambda runs while this test's frame is still live, during
    // WithDialog.
    WithDialog(Settings(), [&](w32::ScriptedUser& user, HWND dialog) {
        SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"100", u"150", u"Card");  // Delete enabled
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            w32::ClearHtmlHelpRequests();
            // The edit is used for the name, because that is where focus sits when a person types
            // a name.
            HWND control = c.id == IDC_CUSTOM_NAME ? NameEdit(dialog) : In(dialog, c.id);
            // Save is greyed after saving, and a disabled window cannot take focus; enabling each
            // control makes every case reachable.
            EnableWindow(control, TRUE);
            SetFocus(control);
            // Guards the F1 below: without focus on the control, the request would come from
            // another window.
            ASSERT_EQ(GetFocus(), control);
            ASSERT_TRUE(user.Press(VK_F1));
            const auto requests = w32::HtmlHelpRequests();
            // Unlisted controls must not produce any request at all, not even a different command.
            if (!c.listed) {
                EXPECT_TRUE(requests.empty());
                continue;
            }
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].command, UINT(HH_HELP_CONTEXT));
            EXPECT_EQ(requests[0].data, DWORD_PTR(5100));
        }
        // Clears the last case's request so it does not carry into later tests.
        w32::ClearHtmlHelpRequests();
        Click(user, dialog, IDCANCEL);
    });
}

// The smallest inch width is below the smallest millimetre width: shown in
// millimetres it becomes that smallest, in the focused edit with the caret
// after it, and leaving the edit takes it as a new, unsaved size; the
// document keeps the saved size it chose.
TEST_F(CustomPaper, ASizeBelowTheUnitsSmallestShowsTheSmallestFocused) {
    // 2.95 in is 74.93 mm, below the millimetre minimum of 75.0, so switching to millimetres shows
    // 75.0 while the height shows 152.4. The width edit keeps focus with the caret at 4, just
    // after "75.0".
    const UiDevmode out = WithDialog(Settings(), [](w32::ScriptedUser& user, HWND dialog) {
        SaveSize(user, dialog, IDC_CUSTOM_INCHES, u"2.95", u"6.00", u"Narrow");
        Click(user, dialog, IDC_CUSTOM_MILLIMETRES);
        HWND width = In(dialog, IDC_CUSTOM_WIDTH);
        EXPECT_EQ(Text(width), u"75.0");
        EXPECT_EQ(Text(In(dialog, IDC_CUSTOM_HEIGHT)), u"152.4");
        EXPECT_EQ(GetFocus(), width);
        DWORD start = 0, end = 0;
        SendMessageW(width, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 4u);
        EXPECT_EQ(end, 4u);
        // Tab commits the raised width as a new size, so the name shows Untitled. The document
        // still gets Narrow's 749 × 1524 tenths.
        ASSERT_TRUE(user.Press(VK_TAB));
        EXPECT_EQ(Text(NameEdit(dialog)), u"Untitled");
        Click(user, dialog, IDOK);
    });
    EXPECT_EQ(out.pub.dmPaperSize, 288);
    EXPECT_EQ(out.pub.dmPaperWidth, 749);  // 2.95 in
    EXPECT_EQ(out.pub.dmPaperLength, 1524);
}

// Deleting a saved size that is not the document's paper leaves the paper.
TEST_F(CustomPaper, DeletingAnotherSizeLeavesThePaper) {
    // A4 as the document's paper, so a saved size that is deleted is never the paper in use.
    UiDevmode in = Settings();
    in.pub.dmPaperSize = DMPAPER_A4;
    // The first dialog only saves two sizes; Cancel keeps them stored, as SeventeenthSizeIsRefused
    // shows.
    WithDialog(in, [](w32::ScriptedUser& user, HWND dialog) {
        SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"100", u"150", u"One");
        SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"120", u"180", u"Two");
        Click(user, dialog, IDCANCEL);
    });
    const UiDevmode out = WithDialog(in, [](w32::ScriptedUser& user, HWND dialog) {
        // The dialog shows the first saved size, which the document does not use.
        EXPECT_EQ(Text(NameEdit(dialog)), u"One");
        Click(user, dialog, IDC_CUSTOM_DELETE);
        // One size, Two, is left; OK then still returns A4.
        EXPECT_EQ(SendMessageW(In(dialog, IDC_CUSTOM_NAME), CB_GETCOUNT, 0, 0), 1);
        Click(user, dialog, IDOK);
    });
    EXPECT_EQ(out.pub.dmPaperSize, DMPAPER_A4);
}

// A size the store could not keep does not become the document's paper.
TEST_F(CustomPaper, SizeTheStoreCannotKeepLeavesThePaper) {
    UiDevmode in = Settings();
    in.pub.dmPaperSize = DMPAPER_A4;
    const UiDevmode out = WithDialog(in, [](w32::ScriptedUser& user, HWND dialog) {
        // The store file in the user's roaming application data folder is made read-only, so
        // saving Card fails and the name list stays empty.
        WCHAR appData[MAX_PATH] = {};
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData), S_OK);
        const std::u16string file = std::u16string(appData) + u"\\Printer\\Tamsheet\\Tamsheetsettings.dat";
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY)) << GetLastError();
        SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"100", u"150", u"Card");
        EXPECT_EQ(SendMessageW(In(dialog, IDC_CUSTOM_NAME), CB_GETCOUNT, 0, 0), 0);
        Click(user, dialog, IDOK);
        // The attribute is restored before the sheet ends so the file can be written again
        // afterwards.
        EXPECT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    });
    EXPECT_EQ(out.pub.dmPaperSize, DMPAPER_A4);
}

// Deleting the document's size and cancelling leaves the paper of the
// dialog's unit: A4 for millimetres, Letter for inches.
struct DeleteCase {
    // Used as the instantiated test's name.
    const char* name;
    // The unit button for the save, with the width and height typed in that unit, and the paper
    // expected once the size is gone.
    int unitId;
    const char16_t* width;
    const char16_t* height;
    short paper;
};
const DeleteCase kDeletes[] = {
    {"Millimetres", IDC_CUSTOM_MILLIMETRES, u"100", u"150", DMPAPER_A4},
    {"Inches", IDC_CUSTOM_INCHES, u"4.00", u"6.00", DMPAPER_LETTER},
};
class CustomPaperDelete : public CustomPaper, public testing::WithParamInterface<DeleteCase> {};
TEST_P(CustomPaperDelete, ThenCancelLeavesTheUnitsPaper) {
    const DeleteCase& c = GetParam();
    // The first sheet makes the saved size the document's paper; the ASSERT stops here if it did
    // not.
    const UiDevmode saved = WithDialog(Settings(), [&c](w32::ScriptedUser& user, HWND dialog) {
        SaveSize(user, dialog, c.unitId, c.width, c.height, u"Mine");
        Click(user, dialog, IDOK);
    });
    ASSERT_EQ(saved.pub.dmPaperSize, 288);
    // The second sheet opens on that size, deletes it, and cancels. The document then falls back
    // to A4 after millimetres and to Letter after inches.
    const UiDevmode out = WithDialog(saved, [](w32::ScriptedUser& user, HWND dialog) {
        EXPECT_EQ(Text(NameEdit(dialog)), u"Mine");
        Click(user, dialog, IDC_CUSTOM_DELETE);
        Click(user, dialog, IDCANCEL);
    });
    EXPECT_EQ(out.pub.dmPaperSize, c.paper);
}
INSTANTIATE_TEST_SUITE_P(All, CustomPaperDelete, testing::ValuesIn(kDeletes),
                         [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// Parameterised by the screen DPI, which is set before the sheet opens so the dialog is laid out
// at it.
class CustomPaperPicture : public CustomPaper, public testing::WithParamInterface<DWORD> {};
TEST_P(CustomPaperPicture, IsSavedForAPersonToLookAt) {
    machine().MutableSettings().screenDpi = GetParam();
    const TestPicture picture("tam-custom-paper-" + std::to_string(GetParam()) + ".png");
    WithDialog(Settings(), [&picture](w32::ScriptedUser& user, HWND dialog) {
        SaveSize(user, dialog, IDC_CUSTOM_MILLIMETRES, u"100", u"150", u"Card");
        EXPECT_TRUE(user.SavePng(dialog, picture.Path().u16string()));
        Click(user, dialog, IDCANCEL);
    });
    // Only the file's existence is checked; how the dialog looks is left to a person viewing the
    // picture.
    EXPECT_TRUE(std::filesystem::exists(picture.Path()));
}
INSTANTIATE_TEST_SUITE_P(All, CustomPaperPicture, testing::Values(DWORD(96), DWORD(144)),
                         [](const testing::TestParamInfo<DWORD>& info) { return "At" + std::to_string(info.param); });


// One saved picture of the paper page per case: DPI, paper and duplex together set which controls
// are greyed and which notes show.
struct PictureCase {
    const char* name;
    DWORD dpi;
    short paper;
    short duplex;
};
// The cases cover a plain A4 page, an envelope's forced manual feed, A5's long-edge feed at 144
// DPI, and the locked paper type under two-sided printing.
const PictureCase kPictures[] = {
    {"A4At96", 96, DMPAPER_A4, DMDUP_SIMPLEX},
    {"EnvelopeAt96", 96, DMPAPER_ENV_DL, DMDUP_SIMPLEX},
    {"A5At144", 144, DMPAPER_A5, DMDUP_SIMPLEX},
    {"TwoSidedAt144", 144, DMPAPER_A4, DMDUP_VERTICAL},
};
class PaperPagePicture : public PaperPage, public testing::WithParamInterface<PictureCase> {};
TEST_P(PaperPagePicture, IsSavedForAPersonToLookAt) {
    const PictureCase& c = GetParam();
    machine().MutableSettings().screenDpi = c.dpi;
    UiDevmode in = Settings();
    in.pub.dmPaperSize = c.paper;
    in.pub.dmDuplex = c.duplex;
    const TestPicture picture(std::string("tam-paper-page-") + c.name + ".png");
    UiDevmode out{};
    Prompt(out, &in, [&](w32::ScriptedUser& user, HWND sheet) {
        Paper(user, sheet);
        EXPECT_TRUE(user.SavePng(sheet, picture.Path().u16string()));
        // Cancel, since only the picture is wanted and no settings are checked.
        Press(user, sheet, IDCANCEL);
    });
    EXPECT_TRUE(std::filesystem::exists(picture.Path()));
}
INSTANTIATE_TEST_SUITE_P(All, PaperPagePicture, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
