// The printing-preferences sheet as a person works it: a program calls
// DocumentPropertiesW with DM_IN_PROMPT on a machine where the driver is
// installed, the scripted user chooses the Basic tab and uses its controls,
// and the settings come back in the program's out DEVMODE, and from there
// into a job.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <htmlhelp.h>
#include <winddiui.h>
#include <winspool.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hhctrl/hhctrl.h"
#include "jobdecode.h"
#include "machine/unicode.h"
#include "pcl6/intrface/privdevmode.h"
#include "support/tamsheetui_fixture.h"
#include "preferences_fixture.h"
#include "support/test_picture.h"
#include "ui/res/uires.h"
#include "ui/ui/resdll.h"
#include "ui/ui/settingsstore.h"
#include "ui/ui/sheets.h"
#include "user32/scripteduser.h"
#include "winspool/jobs.h"

namespace tam::test {
namespace {

class BasicPage : public PreferencesSheet {
protected:
    static HWND FavoritesEdit(HWND sheet) { return GetWindow(Item(sheet, IDC_BASIC_FAVORITES), GW_CHILD); }
    static int FavoriteCount(HWND sheet) {
        return int(SendMessageW(Item(sheet, IDC_BASIC_FAVORITES), CB_GETCOUNT, 0, 0));
    }
    static bool HasFavorite(HWND sheet, const char16_t* name) {
        return SendMessageW(Item(sheet, IDC_BASIC_FAVORITES), CB_FINDSTRINGEXACT, WPARAM(-1),
                            reinterpret_cast<LPARAM>(name)) != CB_ERR;
    }

    static void TypeCopies(w32::ScriptedUser& user, HWND sheet, std::u16string_view copies) {
        Retype(user, Item(sheet, IDC_BASIC_COPIES), copies);
        ASSERT_TRUE(user.Press(VK_TAB));
    }
    static void SaveFavorite(w32::ScriptedUser& user, HWND sheet, std::u16string_view name) {
        Retype(user, FavoritesEdit(sheet), name);
        ASSERT_TRUE(user.Click(Item(sheet, IDC_BASIC_SAVE))) << user.LastFailure();
    }
    static void Basic(w32::ScriptedUser& user, HWND sheet) {
        ASSERT_TRUE(user.ChooseTab(sheet, u"Basic")) << user.LastFailure();
    }

    // The favourites store of the user's settings file, as the module
    // reaches it: what another program, or a file the user edited, holds.
    void WithStore(const std::function<void(UiParamStore& store, UiContext* settings)>& use) {
        const std::u16string path = DriverFolder(machine()) + u"\\Tamsheetui.dll";
        HMODULE module = LoadLibraryW(path.c_str());
        ASSERT_NE(module, nullptr);
        SetUiModule(module);
        UiParamStore store;
        store.EnsureFile();
        UiContext* settings = CreateUiContext(printer_, nullptr);
        EXPECT_NE(settings, nullptr);
        if (settings) use(store, settings);
        FreeUiContext(settings);
        SetUiModule(nullptr);
        FreeLibrary(module);
    }

};

TEST_F(BasicPage, ChoicesComeBackInTheOutDevmode) {
    UiDevmode out{};
    EXPECT_EQ(Prompt(out, nullptr,
                     [](w32::ScriptedUser& user, HWND sheet) {
                         Basic(user, sheet);
                         TypeCopies(user, sheet, u"3");
                         EXPECT_TRUE(user.Tick(Item(sheet, IDC_BASIC_COLLATE), true)) << user.LastFailure();
                         EXPECT_TRUE(user.Click(Item(sheet, IDC_BASIC_LONG_EDGE))) << user.LastFailure();
                         EXPECT_TRUE(Checked(sheet, IDC_BASIC_LONG_EDGE));
                         EXPECT_FALSE(Checked(sheet, IDC_BASIC_ONE_SIDED));
                         EXPECT_TRUE(user.Click(Item(sheet, IDC_BASIC_1200DPI))) << user.LastFailure();
                         EXPECT_EQ(Text(FavoritesEdit(sheet)), kUntitled);
                         Press(user, sheet, IDOK);
                     }),
              IDOK);
    EXPECT_EQ(out.pub.dmCopies, 3);
    EXPECT_EQ(out.pub.dmCollate, DMCOLLATE_TRUE);
    EXPECT_EQ(out.pub.dmDuplex, DMDUP_VERTICAL);
    EXPECT_EQ(out.pub.dmPrintQuality, 1200);
    EXPECT_EQ(std::u16string(out.priv.FavoriteName), kUntitled);
}

TEST_F(BasicPage, ApplyThenCancelKeepsWhatWasApplied) {
    UiDevmode out{};
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        TypeCopies(user, sheet, u"5");
        Press(user, sheet, kApplyId);
        TypeCopies(user, sheet, u"7");
        EXPECT_TRUE(user.Click(Item(sheet, IDC_BASIC_SHORT_EDGE))) << user.LastFailure();
        Press(user, sheet, IDCANCEL);
    });
    EXPECT_EQ(out.pub.dmCopies, 5);
    EXPECT_EQ(out.pub.dmDuplex, DMDUP_SIMPLEX);
}

// Settings for A5 bound on the long edge: A5 prints on one side only, so
// the page opens one-sided with the two-sided buttons locked and the note
// that says why.
TEST_F(BasicPage, PaperThatPrintsOneSidedLocksTheTwoSidedButtons) {
    UiDevmode in = Settings();
    in.pub.dmPaperSize = DMPAPER_A5;
    in.pub.dmDuplex = DMDUP_VERTICAL;
    UiDevmode out{};
    EXPECT_EQ(Prompt(out, &in,
                     [](w32::ScriptedUser& user, HWND sheet) {
                         Basic(user, sheet);
                         EXPECT_TRUE(Checked(sheet, IDC_BASIC_ONE_SIDED));
                         EXPECT_TRUE(Shown(sheet, IDC_BASIC_DUPLEX_NOTE));
                         for (int id : {IDC_BASIC_LONG_EDGE, IDC_BASIC_SHORT_EDGE}) {
                             EXPECT_FALSE(user.Click(Item(sheet, id))) << id;
                             EXPECT_FALSE(Checked(sheet, id)) << id;
                         }
                         Press(user, sheet, IDOK);
                     }),
              IDOK);
    EXPECT_EQ(out.pub.dmPaperSize, DMPAPER_A5);
    EXPECT_EQ(out.pub.dmDuplex, DMDUP_SIMPLEX);
}

TEST_F(BasicPage, ReverseOrderLocksTheTwoSidedButtonsAndTwoSidedLocksReverseOrder) {
    UiDevmode out{};
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        EXPECT_FALSE(Shown(sheet, IDC_BASIC_DUPLEX_NOTE));
        ASSERT_TRUE(user.Tick(Item(sheet, IDC_BASIC_REVERSE), true)) << user.LastFailure();
        EXPECT_FALSE(user.Click(Item(sheet, IDC_BASIC_LONG_EDGE)));
        EXPECT_FALSE(user.Click(Item(sheet, IDC_BASIC_SHORT_EDGE)));
        EXPECT_TRUE(Shown(sheet, IDC_BASIC_DUPLEX_NOTE));
        // Off again, two-sided is free, and then reverse order is locked.
        ASSERT_TRUE(user.Tick(Item(sheet, IDC_BASIC_REVERSE), false)) << user.LastFailure();
        EXPECT_TRUE(user.Click(Item(sheet, IDC_BASIC_SHORT_EDGE))) << user.LastFailure();
        EXPECT_FALSE(user.Click(Item(sheet, IDC_BASIC_REVERSE)));
        EXPECT_TRUE(Shown(sheet, IDC_BASIC_REVERSE_NOTE));
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(out.priv.OppositeSide, 0);
    EXPECT_EQ(out.pub.dmDuplex, DMDUP_HORIZONTAL);
}

TEST_F(BasicPage, CopiesZeroBecomesOneWhenTheEditIsLeft) {
    UiDevmode in = Settings();
    in.pub.dmCopies = 3;
    UiDevmode out{};
    Prompt(out, &in, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        TypeCopies(user, sheet, u"0");
        EXPECT_EQ(Text(Item(sheet, IDC_BASIC_COPIES)), u"1");
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(out.pub.dmCopies, 1);
}

TEST_F(BasicPage, SpinUpArrowStepsTheCopies) {
    UiDevmode in = Settings();
    in.pub.dmCopies = 3;
    UiDevmode out{};
    Prompt(out, &in, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        EXPECT_EQ(Text(Item(sheet, IDC_BASIC_COPIES)), u"3");
        EXPECT_TRUE(user.PressSpinArrow(Item(sheet, IDC_BASIC_COPIES_SPIN), true)) << user.LastFailure();
        EXPECT_EQ(Text(Item(sheet, IDC_BASIC_COPIES)), u"4");
        EXPECT_EQ(Text(FavoritesEdit(sheet)), kUntitled);
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(out.pub.dmCopies, 4);
}

// Leaving the page with no copies typed puts the copies back and keeps the
// page (and the sheet) open, saying why.
TEST_F(BasicPage, EmptyCopiesKeepThePageOpen) {
    User().AnswerMessageBox(u"Type a number of copies from 1 to 999.", IDOK);
    UiDevmode in = Settings();
    in.pub.dmCopies = 6;
    UiDevmode out{};
    EXPECT_EQ(Prompt(out, &in,
                     [](w32::ScriptedUser& user, HWND sheet) {
                         Basic(user, sheet);
                         HWND copies = Item(sheet, IDC_BASIC_COPIES);
                         ASSERT_TRUE(user.Click(copies)) << user.LastFailure();
                         ASSERT_TRUE(user.Press(VK_END));
                         for (int n = GetWindowTextLengthW(copies); n > 0; --n) ASSERT_TRUE(user.Press(VK_BACK));
                         EXPECT_EQ(Text(copies), u"");
                         Press(user, sheet, IDOK);
                         ASSERT_TRUE(IsWindow(sheet));
                         EXPECT_EQ(Text(copies), u"6");
                         Press(user, sheet, IDOK);
                     }),
              IDOK);
    EXPECT_EQ(out.pub.dmCopies, 6);
}

// Help: F1 on a control opens the help file at the control's topic, the
// sheet's Help button at the page's.
TEST_F(BasicPage, HelpOpensTheTopicOfTheControlOrOfThePage) {
    w32::ClearHtmlHelpRequests();
    UiDevmode out{};
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        for (int id : {IDC_BASIC_COPIES, IDC_BASIC_1200DPI}) {
            ASSERT_TRUE(user.Click(Item(sheet, id))) << user.LastFailure();
            ASSERT_TRUE(user.Press(VK_F1));
        }
        Press(user, sheet, IDHELP);
        Press(user, sheet, IDCANCEL);
    });
    std::vector<DWORD_PTR> topics;
    for (const w32::HtmlHelpRequest& request : w32::HtmlHelpRequests()) {
        EXPECT_EQ(request.command, UINT(HH_HELP_CONTEXT));
        EXPECT_NE(request.file.find(u"Tamsheetenus.chm"), std::u16string::npos) << w32::ToUtf8(request.file);
        topics.push_back(request.data);
    }
    EXPECT_EQ(topics, (std::vector<DWORD_PTR>{1154, 1155, 500}));
}

// A favourite keeps all the settings under a name: saved, chosen again
// after other edits, and deleted.
TEST_F(BasicPage, FavoriteIsSavedChosenAndDeleted) {
    UiDevmode out{};
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        EXPECT_EQ(FavoriteCount(sheet), 1);  // the default settings
        TypeCopies(user, sheet, u"2");
        SaveFavorite(user, sheet, u"Two copies");
        EXPECT_TRUE(HasFavorite(sheet, u"Two copies"));
        EXPECT_FALSE(Enabled(sheet, IDC_BASIC_SAVE));
        EXPECT_TRUE(Enabled(sheet, IDC_BASIC_DELETE));

        TypeCopies(user, sheet, u"5");
        EXPECT_EQ(Text(FavoritesEdit(sheet)), kUntitled);
        ASSERT_TRUE(user.Choose(Item(sheet, IDC_BASIC_FAVORITES), u"Two copies")) << user.LastFailure();
        EXPECT_EQ(Text(Item(sheet, IDC_BASIC_COPIES)), u"2");
        EXPECT_EQ(Text(FavoritesEdit(sheet)), u"Two copies");

        ASSERT_TRUE(user.Click(Item(sheet, IDC_BASIC_DELETE))) << user.LastFailure();
        EXPECT_FALSE(HasFavorite(sheet, u"Two copies"));
        EXPECT_EQ(Text(FavoritesEdit(sheet)), kUntitled);
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(out.pub.dmCopies, 2);
    EXPECT_EQ(std::u16string(out.priv.FavoriteName), kUntitled);
}

TEST_F(BasicPage, SavedFavoriteIsThereInANewSheet) {
    UiDevmode out{};
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        SaveFavorite(user, sheet, u"Mine");
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(std::u16string(out.priv.FavoriteName), u"Mine");
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        EXPECT_TRUE(HasFavorite(sheet, u"Mine"));
        EXPECT_EQ(FavoriteCount(sheet), 2);
        Press(user, sheet, IDCANCEL);
    });
}

TEST_F(BasicPage, SeventeenthFavoriteIsRefused) {
    User().AnswerMessageBox(u"No more than 16 favorites can be kept. Delete one before saving another.", IDOK);
    User().AnswerMessageBox(u"A favorite of this name exists. Do you want to replace it?", IDYES);
    UiDevmode out{};
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        for (int i = 2; i <= 16; ++i) SaveFavorite(user, sheet, u"Set " + w32::FromUtf8(std::to_string(i)));
        EXPECT_EQ(FavoriteCount(sheet), 16);
        SaveFavorite(user, sheet, u"Set 17");
        EXPECT_EQ(FavoriteCount(sheet), 16);
        EXPECT_FALSE(HasFavorite(sheet, u"Set 17"));
        // Replacing one needs no room.
        SaveFavorite(user, sheet, u"Set 5");
        EXPECT_EQ(FavoriteCount(sheet), 16);
        EXPECT_EQ(Text(FavoritesEdit(sheet)), u"Set 5");
        Press(user, sheet, IDCANCEL);
    });
}

// The store's one favourite is never deleted, whatever the page shows: here
// another program removed the default settings while the sheet was open.
TEST_F(BasicPage, OnlyFavoriteIsNotDeleted) {
    User().AnswerMessageBox(u"The default settings can not be deleted", IDOK);
    UiDevmode out{};
    Prompt(out, nullptr, [&](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        SaveFavorite(user, sheet, u"Mine");
        ASSERT_TRUE(Enabled(sheet, IDC_BASIC_DELETE));
        WithStore([](UiParamStore& store, UiContext*) {
            EXPECT_EQ(store.Delete(u"Default Settings"), 1);
            EXPECT_EQ(store.GetNameCount(), 1);
        });
        ASSERT_TRUE(user.Click(Item(sheet, IDC_BASIC_DELETE))) << user.LastFailure();
        EXPECT_TRUE(HasFavorite(sheet, u"Mine"));
        Press(user, sheet, IDCANCEL);
    });
}

// A settings file may hold more favourites than the page ever saves (the
// user can edit it): the list shows every one of them.
TEST_F(BasicPage, ListShowsEveryStoredFavorite) {
    WithStore([](UiParamStore& store, UiContext* settings) {
        for (int i = 1; i <= 40; ++i)
            EXPECT_EQ(store.Save((u"Set " + w32::FromUtf8(std::to_string(i))).c_str(), settings, 0), 1);
    });
    UiDevmode out{};
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        EXPECT_EQ(FavoriteCount(sheet), 41);  // and the default settings
        EXPECT_TRUE(HasFavorite(sheet, u"Set 1"));
        EXPECT_TRUE(HasFavorite(sheet, u"Set 40"));
        Press(user, sheet, IDCANCEL);
    });
}

// A favourite whose name is blanks cannot be chosen: the page says so, and
// nothing else happens.
TEST_F(BasicPage, ChoosingANamelessFavoriteOnlySaysSo) {
    WithStore([](UiParamStore& store, UiContext* settings) {
        settings->pub->dmCopies = 9;
        EXPECT_EQ(store.Save(u"   ", settings, 0), 1);
    });
    User().AnswerMessageBox(u"A favorite without a name cannot be chosen.", IDOK);
    UiDevmode out{};
    Prompt(out, nullptr, [](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        ASSERT_TRUE(user.Choose(Item(sheet, IDC_BASIC_FAVORITES), u"   ")) << user.LastFailure();
        EXPECT_EQ(Text(Item(sheet, IDC_BASIC_COPIES)), u"1");
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(out.pub.dmCopies, 1);
    EXPECT_TRUE(User().UnansweredDialogs().empty());
}

// Restore Defaults takes the default settings' favourite; when it cannot be
// loaded (another program removed it), the driver's own defaults.
TEST_F(BasicPage, RestoreDefaultsWithoutTheDefaultFavoriteGivesTheDriversDefaults) {
    const UiDevmode defaults = Settings();
    UiDevmode out{};
    Prompt(out, nullptr, [&](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        TypeCopies(user, sheet, u"5");
        EXPECT_TRUE(user.Tick(Item(sheet, IDC_BASIC_COLLATE), true));
        EXPECT_TRUE(user.Click(Item(sheet, IDC_BASIC_1200DPI)));
        EXPECT_TRUE(user.Click(Item(sheet, IDC_BASIC_LONG_EDGE)));
        WithStore([](UiParamStore& store, UiContext*) { EXPECT_EQ(store.Delete(u"Default Settings"), 1); });
        ASSERT_TRUE(user.Click(Item(sheet, IDC_BASIC_RESTORE))) << user.LastFailure();
        EXPECT_EQ(Text(Item(sheet, IDC_BASIC_COPIES)), u"1");
        EXPECT_TRUE(Checked(sheet, IDC_BASIC_600DPI));
        EXPECT_TRUE(Checked(sheet, IDC_BASIC_ONE_SIDED));
        EXPECT_FALSE(Checked(sheet, IDC_BASIC_COLLATE));
        Press(user, sheet, IDOK);
    });
    EXPECT_EQ(out.pub.dmCopies, defaults.pub.dmCopies);
    EXPECT_EQ(out.pub.dmCollate, defaults.pub.dmCollate);
    EXPECT_EQ(out.pub.dmPrintQuality, defaults.pub.dmPrintQuality);
    EXPECT_EQ(out.pub.dmDuplex, defaults.pub.dmDuplex);
    EXPECT_EQ(out.priv.Duplex, defaults.pub.dmDuplex);
}

// A sheet shown without the right to change the settings keeps the
// favourites and the check boxes from being used, Delete too.
TEST_F(BasicPage, NoPermissionDisablesTheControls) {
    UiDevmode in = Settings();
    lstrcpynW(in.priv.FavoriteName, u"Mine", 256);  // a favourite that could be deleted
    UiDevmode out{};
    Prompt(
        out, &in,
        [](w32::ScriptedUser& user, HWND sheet) {
            Basic(user, sheet);
            EXPECT_EQ(Text(FavoritesEdit(sheet)), u"Mine");
            for (int id : {IDC_BASIC_SAVE, IDC_BASIC_DELETE, IDC_BASIC_FAVORITES, IDC_BASIC_COLLATE,
                           IDC_BASIC_COPIES_LABEL, IDC_BASIC_RESTORE})
                EXPECT_FALSE(Enabled(sheet, id)) << id;
            EXPECT_FALSE(user.Click(Item(sheet, IDC_BASIC_DELETE)));
            Press(user, sheet, IDCANCEL);
        },
        DM_NOPERMISSION);
}

// Transparencies, which print on one side only.
void Transparency(UiDevmode& s) {
    s.pub.dmFields |= DM_MEDIATYPE;
    s.pub.dmMediaType = 258;
}

// The notes' texts, as a person hovering over the note icon reads them.
struct NoteCase {
    const char* name;
    std::function<void(UiDevmode&)> edit;
    int note;
    const char16_t* text;
};
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

const NoteCase kNotes[] = {
    {"PaperPrintsOneSided", [](UiDevmode& s) { s.pub.dmPaperSize = DMPAPER_A5; }, IDC_BASIC_DUPLEX_NOTE,
     u"This paper size prints on one side only."},
    {"MediaPrintsOneSided", Transparency, IDC_BASIC_DUPLEX_NOTE,
     u"This paper type prints on one side only."},
    {"MediaAndPaper",
     [](UiDevmode& s) {
         Transparency(s);
         s.pub.dmPaperSize = DMPAPER_A5;
     },
     IDC_BASIC_DUPLEX_NOTE, u"This paper type prints on one side only.\nThis paper size prints on one side only."},
    // Paper 245 prints on both sides: only the media is named.
    {"TwoSidedPaper245WithMedia",
     [](UiDevmode& s) {
         Transparency(s);
         s.pub.dmPaperSize = 245;
     },
     IDC_BASIC_DUPLEX_NOTE, u"This paper type prints on one side only."},
    {"ReverseOrder", [](UiDevmode& s) { s.priv.OppositeSide = 1; }, IDC_BASIC_DUPLEX_NOTE,
     u"Pages printed in reverse order print on one side only."},
    {"TwoSidedLocksReverseOrder", [](UiDevmode& s) { s.pub.dmDuplex = DMDUP_VERTICAL; }, IDC_BASIC_REVERSE_NOTE,
     u"Reverse order cannot be used while printing on both sides."},
};

class BasicPageNote : public BasicPage, public testing::WithParamInterface<NoteCase> {};

TEST_P(BasicPageNote, HoverShowsWhy) {
    const NoteCase& c = GetParam();
    UiDevmode in = Settings();
    c.edit(in);
    UiDevmode out{};
    std::u16string shown;
    Prompt(out, &in, [&](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        EXPECT_TRUE(Shown(sheet, c.note));
        EXPECT_TRUE(user.Hover(Item(sheet, c.note), 2000)) << user.LastFailure();
        shown = user.ShownTooltip();
        Press(user, sheet, IDCANCEL);
    });
    EXPECT_EQ(w32::ToUtf8(shown), w32::ToUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(All, BasicPageNote, testing::ValuesIn(kNotes),
                         [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

// Pictures of the page for a person to look at: at 96 and 144 dots per
// inch, one-sided and two-sided, and with a note's tooltip showing.
struct PictureCase {
    const char* name;
    DWORD dpi;
    short duplex;
    short paper;
    bool hoverNote;
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
const PictureCase kPictures[] = {
    {"OneSidedAt96", 96, DMDUP_SIMPLEX, DMPAPER_LETTER, false},
    {"TwoSidedAt96", 96, DMDUP_VERTICAL, DMPAPER_LETTER, false},
    {"OneSidedAt144", 144, DMDUP_SIMPLEX, DMPAPER_LETTER, false},
    {"TwoSidedAt144", 144, DMDUP_HORIZONTAL, DMPAPER_LETTER, false},
    {"NoteShowingAt96", 96, DMDUP_SIMPLEX, DMPAPER_A5, true},
};

class BasicPagePicture : public BasicPage, public testing::WithParamInterface<PictureCase> {};

TEST_P(BasicPagePicture, IsSavedForAPersonToLookAt) {
    const PictureCase& c = GetParam();
    machine().MutableSettings().screenDpi = c.dpi;
    UiDevmode in = Settings();
    in.pub.dmDuplex = c.duplex;
    in.pub.dmPaperSize = c.paper;
    const TestPicture picture(std::string("tam-basic-page-") + c.name + ".png");
    const TestPicture tip(std::string("tam-basic-page-") + c.name + "-tip.png");
    UiDevmode out{};
    Prompt(out, &in, [&](w32::ScriptedUser& user, HWND sheet) {
        Basic(user, sheet);
        if (c.hoverNote) {
            EXPECT_TRUE(user.Hover(Item(sheet, IDC_BASIC_DUPLEX_NOTE), 2000)) << user.LastFailure();
            HWND shownTip = FindWindowW(u"tooltips_class32", nullptr);
            EXPECT_FALSE(user.ShownTooltip().empty());
            if (shownTip) {
                EXPECT_TRUE(user.SavePng(shownTip, tip.Path().u16string()));
            }
        }
        EXPECT_TRUE(user.SavePng(sheet, picture.Path().u16string()));
        Press(user, sheet, IDCANCEL);
    });
    EXPECT_TRUE(std::filesystem::exists(picture.Path()));
}

INSTANTIATE_TEST_SUITE_P(All, BasicPagePicture, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// The settings the sheet gave, printed: two pages through Tamrend make a
// job of three collated copies printed on both sides, bound on the long edge.
TEST_F(BasicPage, JobPrintedWithTheSheetsSettingsCarriesThem) {
    UiDevmode out{};
    ASSERT_EQ(Prompt(out, nullptr,
                     [](w32::ScriptedUser& user, HWND sheet) {
                         Basic(user, sheet);
                         TypeCopies(user, sheet, u"3");
                         EXPECT_TRUE(user.Tick(Item(sheet, IDC_BASIC_COLLATE), true));
                         EXPECT_TRUE(user.Click(Item(sheet, IDC_BASIC_LONG_EDGE)));
                         EXPECT_TRUE(user.Click(Item(sheet, IDC_BASIC_1200DPI)));
                         Press(user, sheet, IDOK);
                     }),
              IDOK);

    HDC dc = CreateDCW(nullptr, kKorvanLaser, nullptr, &out.pub);
    ASSERT_NE(dc, nullptr) << GetLastError();
    DOCINFOW info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = u"Two pages";
    const int jobId = StartDocW(dc, &info);
    ASSERT_GT(jobId, 0) << GetLastError();
    for (int page = 0; page < 2; ++page) {
        EXPECT_GT(StartPage(dc), 0);
        EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0) << GetLastError();
    DeleteDC(dc);

    const auto bytes = w32::ReadJobBytes(DWORD(jobId));
    ASSERT_TRUE(bytes.has_value());
    const job::DecodedJob decoded = job::DecodeJob(*bytes);
    EXPECT_TRUE(decoded.Ok());
    EXPECT_EQ(decoded.PjlValue("DUPLEX"), "ON");
    EXPECT_EQ(decoded.PjlValue("BINDING"), "LONGEDGE");
    // Collated copies are whole sets of the document, sent one set after
    // the other, each sheet once: three sets of two pages.
    EXPECT_EQ(decoded.PjlValue("COPIES"), "1");
    const auto pages = decoded.Pages();
    ASSERT_EQ(pages.size(), 6u);
    for (size_t i = 0; i < pages.size(); ++i) {
        const job::Operator& begin = decoded.ops[pages[i].first];
        const job::Operator& end = decoded.ops[pages[i].second];
        EXPECT_EQ(end.Int("PageCopies"), 1) << i;
        // Each set begins on a front side; the fronts carry the binding.
        if (i % 2 == 0) {
            EXPECT_EQ(begin.Int("DuplexPageMode"), 1) << i;
            EXPECT_EQ(begin.Int("DuplexPageSide"), 0) << i;
        }
    }
    // The page's 1200 dpi is the print quality: the renderer takes it as
    // asked for and remembered, and renders at 600 dpi (only the y
    // resolution field selects 1200), so the job declares 600.
    EXPECT_EQ(out.pub.dmPrintQuality, 1200);
    EXPECT_EQ(decoded.PjlValue("RESOLUTION"), "600");
}

}  // namespace
}  // namespace tam::test
