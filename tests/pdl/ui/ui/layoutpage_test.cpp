// The layout page as a person works it on the printing-preferences sheet:
// pages per sheet with their order and frame, the orientation, the scale,
// toner saving and the half turn, the choices two-sided printing, a
// watermark or a scale forbid, and the settings that come back.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "preferences_fixture.h"
#include "support/test_picture.h"
#include "ui/res/uires.h"

namespace tam::test {
namespace {

// These texts are given to AnswerMessageBox, so each must equal the page's message word for word
// for the scripted answer to apply.
constexpr char16_t kNupRefusedForScale[] =
    u"Several pages cannot be printed on one sheet while the scale is not 100%. Set the scale to 100% first.";
constexpr char16_t kBookletTwoSided[] =
    u"A booklet cannot be printed together with two-sided printing. Choose one-sided printing on the Basic tab first.";
constexpr char16_t kBookletWatermark[] = u"A watermark cannot be printed with this layout.";

// The helpers drive the sheet through a scripted user and read its controls back. Worked wraps a
// script between choosing the Layout tab and pressing OK.
class LayoutPage : public PreferencesSheet {
protected:
    // A failed ASSERT inside these static helpers leaves only the helper, and the calling script
    // goes on.
    static void Layout(w32::ScriptedUser& user, HWND sheet) {
        ASSERT_TRUE(user.ChooseTab(sheet, u"Layout")) << user.LastFailure();
    }
    static void Choose(w32::ScriptedUser& user, HWND sheet, int id, std::u16string_view item) {
        ASSERT_TRUE(user.Choose(Item(sheet, id), item)) << user.LastFailure();
    }
    // A choice the page refuses: the list does not keep it.
    static void ChooseRefused(w32::ScriptedUser& user, HWND sheet, int id, std::u16string_view item) {
        // EXPECT_FALSE is used rather than ASSERT, so the script still goes on to check what the
        // list shows after the refusal.
        EXPECT_FALSE(user.Choose(Item(sheet, id), item));
    }
    // CB_GETCURSEL gives a negative value when nothing is selected, which is read back as an empty
    // string. Item texts are assumed to fit in 128 units.
    static std::u16string Selected(HWND sheet, int id) {
        HWND combo = Item(sheet, id);
        const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (index < 0) return u"";
        WCHAR text[128] = {};
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static std::vector<std::u16string> Entries(HWND sheet, int id) {
        HWND combo = Item(sheet, id);
        std::vector<std::u16string> entries;
        const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            WCHAR text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
    // Tab moves focus out of the edit, and the scale is only brought into range when the edit is
    // left (see kScales).
    static void TypeScale(w32::ScriptedUser& user, HWND sheet, std::u16string_view scale) {
        Retype(user, Item(sheet, IDC_LAYOUT_SCALE), scale);
        ASSERT_TRUE(user.Press(VK_TAB));
    }
    // The sheet on `in` worked by `script`, then OK: the settings it gives.
    UiDevmode Worked(const UiDevmode& in, Script script) {
        UiDevmode out{};
        EXPECT_EQ(Prompt(out, &in,
                         [script](w32::ScriptedUser& user, HWND sheet) {
                             Layout(user, sheet);
                             script(user, sheet);
                             Press(user, sheet, IDOK);
                         }),
                  IDOK);
        return out;
    }
};

// Choosing 4 enables the order and border lists, selects the first order, and fixes the scale at
// 100 with its note shown. "Down, then left" is the fourth entry but is stored as 5, so the
// four-way orders are stored from 2 to 5. Any change sets the favorite name to kUntitled.
TEST_F(LayoutPage, FourPagesPerSheetOfferFourOrdersAndFixTheScale) {
    const UiDevmode out = Worked(Settings(), [](w32::ScriptedUser& user, HWND sheet) {
        EXPECT_TRUE(Enabled(sheet, IDC_LAYOUT_SCALE));
        EXPECT_FALSE(Enabled(sheet, IDC_LAYOUT_ORDER));
        Choose(user, sheet, IDC_LAYOUT_NUP, u"4");
        EXPECT_EQ(Entries(sheet, IDC_LAYOUT_ORDER),
                  (std::vector<std::u16string>{u"Right, then down", u"Down, then right", u"Left, then down",
                                               u"Down, then left"}));
        EXPECT_EQ(Selected(sheet, IDC_LAYOUT_ORDER), u"Right, then down");
        EXPECT_TRUE(Enabled(sheet, IDC_LAYOUT_ORDER));
        EXPECT_TRUE(Enabled(sheet, IDC_LAYOUT_BORDER));
        EXPECT_FALSE(Enabled(sheet, IDC_LAYOUT_SCALE));
        EXPECT_EQ(Text(Item(sheet, IDC_LAYOUT_SCALE)), u"100");
        EXPECT_TRUE(Shown(sheet, IDC_LAYOUT_SCALE_NOTE));
        Choose(user, sheet, IDC_LAYOUT_ORDER, u"Down, then left");
        Choose(user, sheet, IDC_LAYOUT_BORDER, u"Thin line");
    });
    EXPECT_EQ(out.priv.MultipleUp, 4);
    EXPECT_EQ(out.priv.PageOrder, 5);
    EXPECT_EQ(out.priv.PageBorder, 1);
    EXPECT_EQ(out.priv.ScaleCopy, 100);
    EXPECT_EQ(std::u16string(out.priv.FavoriteName), kUntitled);
}

// With two pages, the order entries follow the orientation: left and right in portrait, top and
// bottom in landscape. The second entry is stored as 1 in either case.
TEST_F(LayoutPage, TwoPagesOrderByOrientation) {
    const UiDevmode out = Worked(Settings(), [](w32::ScriptedUser& user, HWND sheet) {
        Choose(user, sheet, IDC_LAYOUT_NUP, u"2");
        EXPECT_EQ(Entries(sheet, IDC_LAYOUT_ORDER), (std::vector<std::u16string>{u"Left to right", u"Right to left"}));
        Choose(user, sheet, IDC_LAYOUT_ORDER, u"Right to left");
        ASSERT_TRUE(user.Click(Item(sheet, IDC_LAYOUT_LANDSCAPE))) << user.LastFailure();
        EXPECT_EQ(Entries(sheet, IDC_LAYOUT_ORDER),
                  (std::vector<std::u16string>{u"Top to bottom", u"Bottom to top"}));
        Choose(user, sheet, IDC_LAYOUT_ORDER, u"Bottom to top");
    });
    EXPECT_EQ(out.priv.MultipleUp, 2);
    EXPECT_EQ(out.priv.PageOrder, 1);
    EXPECT_EQ(out.pub.dmOrientation, DMORIENT_LANDSCAPE);
}

// A booklet prints on one side of each sheet: with two-sided printing the
// page says so and goes back to one page per sheet.
TEST_F(LayoutPage, BookletWithTwoSidedPrintingReturnsToOnePage) {
    // The answer is registered before the sheet opens, because the message box comes up while the
    // Booklet choice is being made.
    User().AnswerMessageBox(kBookletTwoSided, IDOK);
    UiDevmode in = Settings();
    in.pub.dmDuplex = DMDUP_VERTICAL;
    in.priv.MultipleUp = 4;
    in.priv.PageOrder = 3;
    in.priv.PageBorder = 1;
    // After the refusal, the page is at one page per sheet with no border, the order list disabled
    // and the scale enabled. Two-sided printing itself is left as it was.
    const UiDevmode out = Worked(in, [](w32::ScriptedUser& user, HWND sheet) {
        ChooseRefused(user, sheet, IDC_LAYOUT_NUP, u"Booklet");
        EXPECT_EQ(Selected(sheet, IDC_LAYOUT_NUP), u"1 (normal)");
        EXPECT_EQ(Selected(sheet, IDC_LAYOUT_BORDER), u"None");
        EXPECT_FALSE(Enabled(sheet, IDC_LAYOUT_ORDER));
        EXPECT_TRUE(Enabled(sheet, IDC_LAYOUT_SCALE));
    });
    EXPECT_EQ(out.priv.MultipleUp, 1);
    EXPECT_EQ(out.priv.PageOrder, 0);
    EXPECT_EQ(out.priv.PageBorder, 0);
    EXPECT_EQ(out.pub.dmDuplex, DMDUP_VERTICAL);
}

// Refusals keep the settings, and the list shows what they keep: the sheet
// never shows one layout while the job prints another.
struct RefusalCase {
    // keptNup is both the layout stored before the sheet opens and the layout expected afterwards.
    // A watermarkIndex other than 0 means a watermark is chosen.
    const char* name;
    int keptNup;
    int scale;
    int watermarkIndex;
    const char16_t* choice;
    const char16_t* message;
    const char16_t* shown;
};
// A scale other than 100 refuses several pages and the booklet. A watermark refuses the booklet
// even from 4-up, and then the list must go back to "4".
const RefusalCase kRefusals[] = {
    {"FourUpAtScale150", 1, 150, 0, u"4", kNupRefusedForScale, u"1 (normal)"},
    {"BookletAtScale150",
     1,
     150,
     0,
     u"Booklet",
     u"A booklet cannot be printed while the scale is not 100%. Set the scale to 100% first.",
     u"1 (normal)"},
    {"BookletWithAWatermarkFromFourUp", 4, 100, 1, u"Booklet", kBookletWatermark, u"4"},
    {"SixteenUpAtScale50", 1, 50, 0, u"16", kNupRefusedForScale, u"1 (normal)"},
};
class LayoutRefusal : public LayoutPage, public testing::WithParamInterface<RefusalCase> {};
TEST_P(LayoutRefusal, KeepsTheLayoutAndShowsIt) {
    // The answer is registered for each case's own message before the choice is tried.
    const RefusalCase& c = GetParam();
    User().AnswerMessageBox(c.message, IDOK);
    UiDevmode in = Settings();
    in.priv.MultipleUp = INT16(c.keptNup);
    in.priv.ScaleCopy = INT16(c.scale);
    in.priv.WatermarkData.index = INT16(c.watermarkIndex);
    const UiDevmode out = Worked(in, [&c](w32::ScriptedUser& user, HWND sheet) {
        ChooseRefused(user, sheet, IDC_LAYOUT_NUP, c.choice);
        EXPECT_EQ(Selected(sheet, IDC_LAYOUT_NUP), c.shown);
    });
    EXPECT_EQ(out.priv.MultipleUp, c.keptNup);
}
INSTANTIATE_TEST_SUITE_P(All, LayoutRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A scale typed is kept within 25 to 400 when the edit is left.
struct ScaleCase {
    const char* name;
    const char16_t* typed;
    int stored;
    const char16_t* shown;
};
// 401 is brought down to 400 and 10 is raised to 25, while 25 and 150 are kept as typed.
const ScaleCase kScales[] = {
    {"AboveTheMost", u"401", 400, u"400"},
    {"BelowTheLeast", u"10", 25, u"25"},
    {"InRange", u"150", 150, u"150"},
    {"Least", u"25", 25, u"25"},
};
class LayoutScale : public LayoutPage, public testing::WithParamInterface<ScaleCase> {};
// The edit must show the clamped value once it is left, and the same value must be stored as
// ScaleCopy.
TEST_P(LayoutScale, IsKeptWithinItsRange) {
    const ScaleCase& c = GetParam();
    const UiDevmode out = Worked(Settings(), [&c](w32::ScriptedUser& user, HWND sheet) {
        TypeScale(user, sheet, c.typed);
        EXPECT_EQ(Text(Item(sheet, IDC_LAYOUT_SCALE)), c.shown);
    });
    EXPECT_EQ(out.priv.ScaleCopy, c.stored);
}
INSTANTIATE_TEST_SUITE_P(All, LayoutScale, testing::ValuesIn(kScales),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// A booklet cannot be scaled either: its scale edit is disabled at 100.
TEST_F(LayoutPage, BookletDisablesTheScale) {
    // The booklet choice must come back as MultipleUp 22.
    const UiDevmode out = Worked(Settings(), [](w32::ScriptedUser& user, HWND sheet) {
        Choose(user, sheet, IDC_LAYOUT_NUP, u"Booklet");
        EXPECT_FALSE(Enabled(sheet, IDC_LAYOUT_SCALE));
        EXPECT_EQ(Text(Item(sheet, IDC_LAYOUT_SCALE)), u"100");
        EXPECT_FALSE(Enabled(sheet, IDC_LAYOUT_ORDER));
    });
    EXPECT_EQ(out.priv.MultipleUp, 22);
}

// A stored order other than the layout's first stays as it is when the
// page opens, however often it opens.
TEST_F(LayoutPage, StoredOrderSurvivesOpeningThePage) {
    // The stored order 4 with 8-up is shown as "Left, then down", the third of the four orders. It
    // must still be shown after leaving for the Basic tab and coming back, and it must still be
    // stored as 4.
    UiDevmode in = Settings();
    in.priv.MultipleUp = 8;
    in.priv.PageOrder = 4;
    UiDevmode out{};
    EXPECT_EQ(Prompt(out, &in,
                     [](w32::ScriptedUser& user, HWND sheet) {
                         Layout(user, sheet);
                         EXPECT_EQ(Selected(sheet, IDC_LAYOUT_ORDER), u"Left, then down");
                         ASSERT_TRUE(user.ChooseTab(sheet, u"Basic")) << user.LastFailure();
                         Layout(user, sheet);
                         EXPECT_EQ(Selected(sheet, IDC_LAYOUT_ORDER), u"Left, then down");
                         Press(user, sheet, IDOK);
                     }),
              IDOK);
    EXPECT_EQ(out.priv.PageOrder, 4);
    EXPECT_EQ(out.priv.MultipleUp, 8);
}

// Toner saving disables the density list and shows "Light", which is stored as Thickness 0. The
// half-turn click is stored as Rotate180 1.
TEST_F(LayoutPage, TonerSavingDisablesTheDensity) {
    const UiDevmode out = Worked(Settings(), [](w32::ScriptedUser& user, HWND sheet) {
        EXPECT_TRUE(Enabled(sheet, IDC_LAYOUT_DENSITY));
        ASSERT_TRUE(user.Click(Item(sheet, IDC_LAYOUT_TONER_SAVE))) << user.LastFailure();
        EXPECT_TRUE(Checked(sheet, IDC_LAYOUT_TONER_SAVE));
        EXPECT_FALSE(Enabled(sheet, IDC_LAYOUT_DENSITY));
        EXPECT_EQ(Selected(sheet, IDC_LAYOUT_DENSITY), u"Light");
        ASSERT_TRUE(user.Click(Item(sheet, IDC_LAYOUT_HALF_TURN))) << user.LastFailure();
    });
    EXPECT_EQ(out.priv.TonerSavingMode, 1);
    EXPECT_EQ(out.priv.Thickness, 0);
    EXPECT_EQ(out.priv.Rotate180, 1);
}

// Every setting in the input is changed from its default. Restore must bring back one portrait
// page with no border and no toner saving, Thickness 1, no half turn and a scale of 100, with the
// scale and density controls enabled again.
TEST_F(LayoutPage, RestoreDefaultsGoesBackToOnePortraitPage) {
    UiDevmode in = Settings();
    in.priv.MultipleUp = 16;
    in.priv.PageOrder = 5;
    in.priv.PageBorder = 1;
    in.pub.dmOrientation = DMORIENT_LANDSCAPE;
    in.priv.TonerSavingMode = 1;
    in.priv.Thickness = 0;
    in.priv.Rotate180 = 1;
    const UiDevmode out = Worked(in, [](w32::ScriptedUser& user, HWND sheet) {
        ASSERT_TRUE(user.Click(Item(sheet, IDC_LAYOUT_RESTORE))) << user.LastFailure();
        EXPECT_EQ(Selected(sheet, IDC_LAYOUT_NUP), u"1 (normal)");
        EXPECT_TRUE(Checked(sheet, IDC_LAYOUT_PORTRAIT));
        EXPECT_TRUE(Enabled(sheet, IDC_LAYOUT_SCALE));
        EXPECT_TRUE(Enabled(sheet, IDC_LAYOUT_DENSITY));
    });
    EXPECT_EQ(out.priv.MultipleUp, 1);
    EXPECT_EQ(out.priv.PageOrder, 0);
    EXPECT_EQ(out.priv.PageBorder, 0);
    EXPECT_EQ(out.pub.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(out.priv.TonerSavingMode, 0);
    EXPECT_EQ(out.priv.Thickness, 1);
    EXPECT_EQ(out.priv.Rotate180, 0);
    EXPECT_EQ(out.priv.ScaleCopy, 100);
}

// With the scale given as a percentage, leaving the page keeps the scale
// typed as that percentage too.
TEST_F(LayoutPage, LeavingThePageKeepsThePercentage) {
    // With ScaleFlag 2, the typed 150 must reach both ScaleCopy and ScaleRadio when the page is
    // left by changing tabs.
    UiDevmode in = Settings();
    in.priv.ScaleFlag = 2;
    UiDevmode out{};
    EXPECT_EQ(Prompt(out, &in,
                     [](w32::ScriptedUser& user, HWND sheet) {
                         Layout(user, sheet);
                         TypeScale(user, sheet, u"150");
                         ASSERT_TRUE(user.ChooseTab(sheet, u"Basic")) << user.LastFailure();
                         Press(user, sheet, IDOK);
                     }),
              IDOK);
    EXPECT_EQ(out.priv.ScaleCopy, 150);
    EXPECT_EQ(out.priv.ScaleRadio, 150);
}

// The note beside a scale that cannot be changed says why.
TEST_F(LayoutPage, ScaleNoteSaysWhy) {
    // The note is hidden at one page per sheet and shown once 2 is chosen. Hovering over it for
    // 2000 ms must bring up the tooltip with the reason.
    Worked(Settings(), [](w32::ScriptedUser& user, HWND sheet) {
        EXPECT_FALSE(Shown(sheet, IDC_LAYOUT_SCALE_NOTE));
        Choose(user, sheet, IDC_LAYOUT_NUP, u"2");
        ASSERT_TRUE(Shown(sheet, IDC_LAYOUT_SCALE_NOTE));
        EXPECT_TRUE(user.Hover(Item(sheet, IDC_LAYOUT_SCALE_NOTE), 2000)) << user.LastFailure();
        EXPECT_EQ(user.ShownTooltip(), u"Scaling cannot be used while several pages are printed on one sheet.");
    });
}

// Pictures of the page for a person to look at.
struct PictureCase {
    const char* name;
    DWORD dpi;
    int nup, order, border;
    short orientation;
};
// Each case sets the screen dpi, the layout and the orientation, so the saved pictures cover both
// dpi values and both orientations.
const PictureCase kPictures[] = {
    {"OnePageAt96", 96, 1, 0, 0, DMORIENT_PORTRAIT},
    {"FourFramedAt96", 96, 4, 3, 1, DMORIENT_PORTRAIT},
    {"OnePageAt144", 144, 1, 0, 0, DMORIENT_LANDSCAPE},
    {"SixteenFramedAt144", 144, 16, 5, 1, DMORIENT_LANDSCAPE},
};
class LayoutPagePicture : public LayoutPage, public testing::WithParamInterface<PictureCase> {};
TEST_P(LayoutPagePicture, IsSavedForAPersonToLookAt) {
    const PictureCase& c = GetParam();
    // The dpi is set before Prompt so the sheet is created at that dpi.
    machine().MutableSettings().screenDpi = c.dpi;
    UiDevmode in = Settings();
    in.priv.MultipleUp = INT16(c.nup);
    in.priv.PageOrder = INT16(c.order);
    in.priv.PageBorder = INT16(c.border);
    in.pub.dmOrientation = c.orientation;
    const TestPicture picture(std::string("tam-layout-page-") + c.name + ".png");
    UiDevmode out{};
    // The page is saved as a PNG and the sheet is cancelled, so only the picture file is checked
    // afterwards.
    Prompt(out, &in, [&](w32::ScriptedUser& user, HWND sheet) {
        Layout(user, sheet);
        EXPECT_TRUE(user.SavePng(sheet, picture.Path().u16string()));
        Press(user, sheet, IDCANCEL);
    });
    EXPECT_TRUE(std::filesystem::exists(picture.Path()));
}
INSTANTIATE_TEST_SUITE_P(All, LayoutPagePicture, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
