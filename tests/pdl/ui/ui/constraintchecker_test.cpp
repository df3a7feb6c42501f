// The option checker: which papers print on both sides and which have their
// feed fixed, found through every paper and duplex value the pages can
// hand it, and the warning boxes it shows in the language DLL's words.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <set>

#include "devmode_test_support.h"
#include "ui/res/uires.h"
#include "ui/ui/constraintchecker.h"
#include "ui/ui/papertable.h"
#include "ui/ui/processlanguage.h"
#include "ui_fixture.h"
#include "user32/messagebox.h"
#include "win32/user32/messagebox_answer.h"

namespace {

using namespace tam::test;

// One case: the paper code and duplex value given to DuplexConflict, and what it should return, -1
// where the paper may print that way.
struct DuplexCase {
    const char* name;
    int paper;
    int duplex;
    int conflict;  // DuplexConflict
};

// A4 is allowed both ways and A5 is refused, the refusal returning the duplex value itself; in
// these cases duplex 1 and 4 never conflict, and code 8, which has no row, as well as negative,
// beyond-the-map and too-large codes are allowed.
const DuplexCase kDuplex[] = {
    {"A4LongEdge", DMPAPER_A4, 2, -1},
    {"A4ShortEdge", DMPAPER_A4, 3, -1},
    {"A5LongEdge", DMPAPER_A5, 2, 2},
    {"A5ShortEdge", DMPAPER_A5, 3, 3},
    {"A5OneSided", DMPAPER_A5, 1, -1},
    {"A5DuplexFiveCountsAsShortEdge", DMPAPER_A5, 5, 5},
    {"A5OtherValueIsOneSided", DMPAPER_A5, 4, -1},
    {"CustomLongEdge", 300, 2, 1},
    {"CustomOneSided", 300, 1, -1},
    {"CustomOtherValueIsOneSided", 300, 4, -1},
    {"PaperWithoutARow", 8, 2, -1},
    {"ExecutiveShortEdge", DMPAPER_EXECUTIVE, 3, 3},
    {"Paper250ShortEdge", 250, 3, 3},
    {"LastRowShortEdge", 280, 3, 3},
    {"LastRowOneSided", 280, 1, -1},
    {"Paper245ShortEdge", 245, 3, -1},
    {"Paper243LongEdge", 243, 2, -1},
    {"FolioShortEdge", DMPAPER_FOLIO, 3, -1},
    {"NegativePaper", -1, 2, -1},
    {"PaperBeyondTheMap", 600, 2, -1},
    {"LargePaper", 70000, 3, -1},
};

// Prints only the case's name in failure messages.
void PrintTo(const DuplexCase& c, std::ostream* os) { *os << c.name; }

class DuplexConflicts : public testing::TestWithParam<DuplexCase> {};

TEST_P(DuplexConflicts, FollowThePapersRow) {
    const DuplexCase& c = GetParam();
    auto context = devmode_test::MakeContext();
    ConstraintChecker checker(context.get());
    EXPECT_EQ(checker.DuplexConflict(c.paper, c.duplex), c.conflict);
    // The DEVMODE's paper gives the same answer, naming the paper, for the
    // papers a DEVMODE field can hold.
    if (c.paper >= SHRT_MIN && c.paper <= SHRT_MAX) {
        // The current-paper form reads the paper from the context's public DEVMODE, so the case's
        // code is stored there first.
        context->pub->dmPaperSize = SHORT(c.paper);
        // The current-paper form answers with the paper code itself, and only when DuplexConflict
        // finds a conflict and the paper has a row in the paper map; otherwise it gives -1.
        const bool rowForbids = c.conflict != -1 && ConstraintChecker::PaperRow(c.paper) >= 0;
        EXPECT_EQ(checker.DuplexConflictForCurrentPaper(c.duplex), rowForbids ? c.paper : -1);
    }
}

// Each case's name becomes its test name, so the names in kDuplex must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(All, DuplexConflicts, testing::ValuesIn(kDuplex),
                         [](const testing::TestParamInfo<DuplexCase>& info) { return info.param.name; });

// Exactly the papers of the two-sided list print on both sides, by either
// edge; every paper prints on one side.
TEST(ConstraintChecker, TwoSidedPapersAreLetterA4LegalFolio243And245) {
    // A null context: DuplexConflict and IsRestrictedPaper are expected to answer from the code
    // alone.
    ConstraintChecker checker(nullptr);
    // 1, 5, 9 and 14 are the DMPAPER codes of Letter, Legal, A4 and Folio.
    const std::set<int> twoSided = {1, 9, 5, 14, 243, 245};
    for (const PaperTableEntry& paper : g_PaperTable) {
        const bool allowed = twoSided.count(paper.code) > 0;
        // Duplex 1 is one-sided and is allowed for every paper in the table.
        EXPECT_EQ(checker.DuplexConflict(paper.code, 1), -1) << paper.code;
        // Any paper outside the set refuses long-edge and short-edge duplex, returning the duplex
        // value 2 or 3.
        EXPECT_EQ(checker.DuplexConflict(paper.code, 2), allowed ? -1 : 2) << paper.code;
        EXPECT_EQ(checker.DuplexConflict(paper.code, 3), allowed ? -1 : 3) << paper.code;
    }
}

TEST(ConstraintChecker, RestrictedPapersAreTheEnvelopesPostcardAndSmallPapers) {
    ConstraintChecker checker(nullptr);
    const std::set<int> restricted = {37, 27, 28, 20, 31, 43, 242, 276, 277, 278, 279, 280};
    for (const PaperTableEntry& paper : g_PaperTable) {
        // IsRestrictedPaper answers 1 for a restricted paper and -1, not 0, for every other one.
        EXPECT_EQ(checker.IsRestrictedPaper(paper.code), restricted.count(paper.code) ? 1 : -1) << paper.code;
    }
    // Codes that are not in the paper table are never restricted.
    for (int code : {-1, 8, 300, 600, 70000}) EXPECT_EQ(checker.IsRestrictedPaper(code), -1) << code;
}

TEST(ConstraintChecker, CodesOutsideTheMapsHaveNoRow) {
    for (int code : {-1, -32768, 512, 600, 70000}) {
        EXPECT_EQ(ConstraintChecker::PaperRow(code), -1) << code;
        EXPECT_EQ(ConstraintChecker::MediaRow(code), -1) << code;
    }
    // Letter is the map's first row and 280 its last, row 27; media 263 is on row 5 and 264 has
    // none.
    EXPECT_EQ(ConstraintChecker::PaperRow(DMPAPER_LETTER), 0);
    EXPECT_EQ(ConstraintChecker::PaperRow(280), 27);
    EXPECT_EQ(ConstraintChecker::MediaRow(263), 5);
    EXPECT_EQ(ConstraintChecker::MediaRow(264), -1);
}

TEST(ConstraintChecker, LayoutFlagsTellSeveralPagesASheetAndANegativeImage) {
    auto context = devmode_test::MakeContext();
    ConstraintChecker checker(context.get());
    const struct {
        INT16 multipleUp;
        INT16 negative;
        int flags;
    } cases[] = {{1, 0, 0}, {2, 0, 2}, {16, 0, 2}, {1, 1, 8}, {4, 1, 10}, {0, 0, 0}};
    for (const auto& c : cases) {
        context->priv->MultipleUp = c.multipleUp;
        context->priv->Negative = c.negative;
        EXPECT_EQ(checker.LayoutFlags(), c.flags) << c.multipleUp << " " << c.negative;
    }
}

// The boxes, shown in the English module's words.
enum class Box { Paper, Layout, Media, OptionFromContext, OptionFromPage };

struct BoxCase {
    const char* name;
    Box box;
    // Passed to ShowMediaConflict as the media type or to the option calls as the kind; the paper
    // and layout boxes ignore it.
    int argument;  // the media type, or the kind
    const char16_t* text;
};

// The box for media type 77 shows no name, so its text begins with the space that follows the name
// in the 258 box.
const BoxCase kBoxes[] = {
    {"Paper", Box::Paper, 0,
     u"This paper cannot be printed on both sides. The paper has been set back to one the printer prints two-sided."},
    {"Layout", Box::Layout, 0,
     u"A booklet cannot be printed together with two-sided printing. Choose one-sided printing on the Basic tab first."},
    {"Media", Box::Media, 258,
     u"Transparency cannot be used with this paper or with two-sided printing. Choose another paper type."},
    {"MediaWithoutAName", Box::Media, 77,
     u" cannot be used with this paper or with two-sided printing. Choose another paper type."},
    {"OptionKind1", Box::OptionFromContext, 1, u"A watermark cannot be printed with this layout."},
    {"OptionKind2FromThePage", Box::OptionFromPage, 2,
     u"This layout cannot be used while a watermark is printed."},
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class ConflictBoxTest : public UiModuleTest {
protected:
    // Frees the language DLL that WarnInTheLanguagesWords loads into the context.
    void TearDown() override {
        FreeProcessLanguageDll();
        UiModuleTest::TearDown();
    }
};

class ConflictBoxes : public ConflictBoxTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(ConflictBoxes, WarnInTheLanguagesWords) {
    const BoxCase& c = GetParam();
    auto context = devmode_test::MakeContext();
    // The boxes' words come from this module; without it no box appears, as
    // NoBoxWithoutALanguageDll checks.
    context->languageDll = LoadProcessLanguageDll(kDriverName);
    ASSERT_NE(context->languageDll, nullptr);
    // A page: a window that keeps its sheet's context in its window word.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    // Leaves room for one pointer-sized value at kContextWindowWord, where the context is stored
    // below.
    wc.cbWndExtra = kContextWindowWord + sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"CheckerPage";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"CheckerPage", u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, GetActiveWindow(),
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // ShowOptionConflictFromPage is static and reaches the context only through this window word,
    // so the word must be set before any box is shown.
    SetWindowLongPtrW(window, kContextWindowWord, reinterpret_cast<LONG_PTR>(context.get()));
    ConstraintChecker checker(context.get());
    std::u16string text, caption;
    UINT style = 0;
    int shown = 0;
    // The first function answers each box that appears; the second runs the call that shows it.
    AnswerMessageBox(
        [&](HWND box) {
            ++shown;
            text = w32::MessageBoxText(box);
            caption = WindowTextOf(box);
            style = w32::MessageBoxStyle(box);
            // Closing the box with OK lets the modal call in the second function return.
            ClickBoxButton(box, IDOK);
        },
        [&] {
            switch (c.box) {
                case Box::Paper: checker.ShowPaperConflict(window); break;
                case Box::Layout: checker.ShowLayoutConflict(window); break;
                case Box::Media: checker.ShowMediaConflict(window, c.argument); break;
                case Box::OptionFromContext: checker.ShowOptionConflict(window, c.argument); break;
                case Box::OptionFromPage: ConstraintChecker::ShowOptionConflictFromPage(window, c.argument); break;
            }
            return 0;
        });
    DestroyWindow(window);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(caption, u"Conflict");
    // A right-to-left user interface, once a process has one, reads every
    // box from the right.
    const UINT rightToLeft = IsRightToLeftLanguage() ? MB_RIGHT | MB_RTLREADING : 0;
    EXPECT_EQ(style, UINT(MB_OK | MB_ICONWARNING) | rightToLeft);
}

INSTANTIATE_TEST_SUITE_P(All, ConflictBoxes, testing::ValuesIn(kBoxes),
                         [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// The context gets no language DLL here, so none of the four calls may show a box.
TEST_F(ConflictBoxTest, NoBoxWithoutALanguageDll) {
    auto context = devmode_test::MakeContext();
    ConstraintChecker checker(context.get());
    HWND window = GetActiveWindow();
    int shown = 0;
    AnswerMessageBox(
        [&](HWND box) {
            ++shown;
            ClickBoxButton(box, IDOK);
        },
        [&] {
            checker.ShowPaperConflict(window);
            checker.ShowMediaConflict(window, 1);
            checker.ShowLayoutConflict(window);
            checker.ShowOptionConflict(window, 1);
            return 0;
        });
    EXPECT_EQ(shown, 0);
}

}  // namespace
