// Page scale: the user's scaling, the fit to another paper (an override or
// the country's paper standing in for an unknown one), poster enlargement,
// the image-shift fit, and the scale pair the page prologue writes.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>

#include "pcl6/gdi/page/layout.h"
#include "pdl/pcl6/gdi/layout_fixture.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace tam::test {
namespace {

// One row of the scale table. It holds the job's paper, the settings written into RendPrivate
// before the job starts, and the single factor expected on both ScaleX and ScaleY.
struct ScaleCase {
    const char* name;
    LayoutPaper paper;
    int scaleOn;
    int percent;
    int poster;      // -1: off, else the poster size
    int override;    // paper override, 0 for none
    int pagesPerSheet;
    int booklet;
    // For the fit rows, the expected value is the smaller sheet-to-page ratio of printable
    // extents. For example, A4 onto Letter gives 4908 / 4768 ≈ 1.029 across and 6408 / 6816 ≈
    // 0.940 down, so the height ratio is expected.
    double scale;
};

// Lets gtest print a parameter as its name in failure messages.
std::ostream& operator<<(std::ostream& os, const ScaleCase& t) { return os << t.name; }

// A4 printable 4768 x 6816, Letter 4908 x 6408.
const ScaleCase kScales[] = {
    {"unscaled", kA4Portrait, 0, 100, -1, 0, 1, 0, 1.0},
    {"25 percent", kA4Portrait, 1, 25, -1, 0, 1, 0, 0.25},
    {"50 percent", kLetterLandscape, 1, 50, -1, 0, 1, 0, 0.5},
    {"150 percent", kA4Portrait1200, 1, 150, -1, 0, 1, 0, 1.5},
    {"400 percent", kA4Portrait, 1, 400, -1, 0, 1, 0, 4.0},
    {"percentage without the flag", kA4Portrait, 0, 150, -1, 0, 1, 0, 1.0},
    {"N-up ignores scaling", kA4Portrait, 1, 150, -1, 0, 4, 0, 1.0},
    {"booklet ignores scaling", kA4Portrait, 1, 150, -1, 0, 1, 1, 1.0},
    {"poster 2 x 2", kA4Portrait, 0, 100, 0, 0, 1, 0, 2.0},
    {"poster 3 x 3", kA4Portrait, 0, 100, 1, 0, 1, 0, 3.0},
    {"poster 4 x 4", kLetterPortrait, 0, 100, 2, 0, 1, 0, 4.0},
    {"poster of an unknown size", kLetterPortrait, 0, 100, 7, 0, 1, 0, 2.0},
    {"poster with the user's scaling", kA4Portrait, 1, 80, 1, 0, 1, 0, 0.8},
    {"poster with N-up", kA4Portrait, 0, 100, 1, 0, 2, 0, 1.0},
    // Fit to another paper: min(sheet / page) over both extents.
    {"A4 onto Letter", kA4Portrait, 0, 100, -1, DMPAPER_LETTER, 1, 0, 6408.0 / 6816},
    {"Letter onto A4", kLetterPortrait, 0, 100, -1, DMPAPER_A4, 1, 0, 4768.0 / 4908},
    {"A4 onto Letter, landscape", kA4Landscape, 0, 100, -1, DMPAPER_LETTER, 1, 0, 6408.0 / 6816},
    {"A4 onto Letter at 1200 dpi", kA4Portrait1200, 0, 100, -1, DMPAPER_LETTER, 1, 0, 12816.0 / 13632},
    {"fit enlarged for a poster", kA4Portrait, 0, 100, 0, DMPAPER_LETTER, 1, 0, 2 * 6408.0 / 6816},
    {"override of the job's own paper", kA4Portrait, 0, 100, -1, DMPAPER_A4, 1, 0, 1.0},
    {"override with the user's scaling", kA4Portrait, 1, 70, -1, DMPAPER_LETTER, 1, 0, 0.7},
};

class PageScale : public testing::TestWithParam<ScaleCase> {};

// The settings are written before Layout_StartJob because the test expects that call to turn them
// into the ScaleX/ScaleY pair read afterwards.
TEST_P(PageScale, ScaleXAndScaleY) {
    const ScaleCase& t = GetParam();
    LayoutPdev pdev(t.paper);
    pdev.Settings([&](RendPrivate& p) {
        p.ScaleOn = BYTE(t.scaleOn);
        p.ScalePercent = INT16(t.percent);
        p.PaperOverride = INT16(t.override);
        p.PagesPerSheet = BYTE(t.pagesPerSheet);
        p.BookletOn = BYTE(t.booklet);
        // Only rows with poster >= 0 switch PosterOn, and -1 leaves it alone. The table expects
        // sizes 0, 1 and 2 to scale by 2, 3 and 4, and size 7 to fall back to 2. The user's
        // percent wins when ScaleOn is set, and N-up keeps 1.0.
        if (t.poster >= 0) {
            p.PosterOn = 1;  // poster on
            p.PosterSize = UINT16(t.poster);
        }
    });
    Layout_StartJob(pdev.get());
    // The same expected value is checked on both axes because every row, the fits included,
    // expects a uniform scale.
    EXPECT_DOUBLE_EQ(pdev.layout().ScaleX, t.scale);
    EXPECT_DOUBLE_EQ(pdev.layout().ScaleY, t.scale);
}

INSTANTIATE_TEST_SUITE_P(All, PageScale, testing::ValuesIn(kScales), tam::test::CaseNames());

// The test expects size 0 to give 2 tiles, 1 to give 3, 2 to give 4, and 3 to give 2 again. The
// job reference is taken once, so each pass relies on Settings writing into that same devmode.
TEST(PosterSettings, SizeGivesTilesPerSide) {
    LayoutPdev pdev(kA4Portrait);
    const RendDevmode& job = pdev->Job.JobDevmode;
    EXPECT_FALSE(Layout_PosterOn(job));
    const int tiles[] = {2, 3, 4, 2};
    for (int size = 0; size < 4; ++size) {
        pdev.Settings([&](RendPrivate& p) {
            p.PosterOn = 1;
            p.PosterSize = UINT16(size);
        });
        EXPECT_TRUE(Layout_PosterOn(job));
        EXPECT_EQ(Layout_PosterSize(job), size);
        EXPECT_EQ(Layout_PosterTiles(job), tiles[size]) << size;
    }
}

// A landscape A4 job with a Letter override is expected to give a sheet of Letter's 5100 x 6600
// dots turned to 6600 x 5100, with orientation 2. The first page keeps A4's 7008 x 4960 and also
// has orientation 2. SubstitutedPaper stays 0 because the override is a paper the model has.
TEST(SheetGeometry, TakesTheOverridePaperInThePagesOrientation) {
    LayoutPdev pdev(kA4Landscape);
    pdev.Settings([](RendPrivate& p) { p.PaperOverride = DMPAPER_LETTER; });
    Layout_TakeSheetGeometry(pdev.get());
    const LayoutState& st = pdev.layout();
    EXPECT_EQ(st.SheetGeometry.Width, 6600);
    EXPECT_EQ(st.SheetGeometry.Height, 5100);
    EXPECT_EQ(st.SheetGeometry.Left, 96);
    EXPECT_EQ(st.SheetOrientation, 2);
    EXPECT_EQ(st.FirstPageGeometry.Width, 7008);
    EXPECT_EQ(st.FirstPageGeometry.Height, 4960);
    EXPECT_EQ(st.FirstPageOrientation, 2);
    EXPECT_EQ(st.SubstitutedPaper, 0);
}

// An override of 3 is expected to be ignored, so the sheet keeps the job's Letter portrait 5100 x
// 6600.
TEST(SheetGeometry, AnUnknownOverrideKeepsTheJobsPaper) {
    LayoutPdev pdev(kLetterPortrait);
    pdev.Settings([](RendPrivate& p) { p.PaperOverride = 3; });  // not a paper of the model
    Layout_TakeSheetGeometry(pdev.get());
    EXPECT_EQ(pdev.layout().SheetGeometry.Width, 5100);
    EXPECT_EQ(pdev.layout().SheetGeometry.Height, 6600);
}

// A job paper the model does not know was replaced by the country's paper
// at job start: the page (here A3, 7015 x 9921) is fitted to it.
struct SubstituteCase {
    // Written into the machine settings before the job starts. The table pairs 49 with A4 and 1
    // with Letter as the replacement paper.
    int country;
    int paper;
    int sheetWidth;
    double scale;
};
// Names a case by country and paper in gtest output, since the struct has no name field.
void PrintTo(const SubstituteCase& c, std::ostream* os) { *os << "country " << c.country << " paper " << c.paper; }
// Traced for both rows: an A3 page of 7015 x 9921 with 96-dot margins prints 6823 x 9729. On A4,
// 4768 / 6823 ≈ 0.699 is below 6816 / 9729 ≈ 0.701, so the width ratio is expected. On Letter,
// 6408 / 9729 ≈ 0.659 is below 4908 / 6823 ≈ 0.719, so the height ratio is expected.
const SubstituteCase kSubstitutes[] = {
    {49, DMPAPER_A4, 4960, 4768.0 / 6823},      // A4: min(4768 / 6823, 6816 / 9729)
    {1, DMPAPER_LETTER, 5100, 6408.0 / 9729},   // Letter: min(4908 / 6823, 6408 / 9729)
};

class PaperSubstitute : public MachineTest, public testing::WithParamInterface<SubstituteCase> {};

TEST_P(PaperSubstitute, FitsThePageToTheCountrysPaper) {
    machine().MutableSettings().country = GetParam().country;
    LayoutPdev pdev(kA4Portrait);
    // The unknown paper and the A3 geometry are forced after the pdev is built, so Layout_StartJob
    // sees them and swaps in the country's paper.
    pdev->Job.JobDevmode.pub.dmPaperSize = 3;  // not a paper of the model
    pdev->Geometry = PageGeometry{7015, 9921, 96, 96, 96, 96};
    Layout_StartJob(pdev.get());
    EXPECT_EQ(pdev.layout().SubstitutedPaper, GetParam().paper);
    EXPECT_EQ(pdev.layout().SheetGeometry.Width, GetParam().sheetWidth);
    EXPECT_DOUBLE_EQ(pdev.layout().ScaleX, GetParam().scale);
    EXPECT_DOUBLE_EQ(pdev.layout().ScaleY, GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(All, PaperSubstitute, testing::ValuesIn(kSubstitutes), tam::test::CaseNames());

// Layout_FitRatio is expected to return 1.0 for every degenerate input. These are a page width of
// 192 (exactly its two margins, leaving 0), a 100 x 50 page (negative extents), a zeroed sheet,
// and a null pdev.
TEST(FitRatio, DegeneratePapersGiveOne) {
    LayoutPdev pdev(kA4Portrait);
    // Takes a real sheet first, so the first two checks make only the page side degenerate.
    Layout_TakeSheetGeometry(pdev.get());
    // A page no larger than its unprintable margins has no printable extent.
    pdev->Geometry = PageGeometry{192, 7008, 96, 96, 96, 96};
    EXPECT_DOUBLE_EQ(Layout_FitRatio(pdev.get()), 1.0);
    pdev->Geometry = PageGeometry{100, 50, 96, 96, 96, 96};
    EXPECT_DOUBLE_EQ(Layout_FitRatio(pdev.get()), 1.0);
    // A sheet with none.
    pdev->Geometry = PageGeometry{4960, 7008, 96, 96, 96, 96};
    pdev.layout().SheetGeometry = PageGeometry{};
    EXPECT_DOUBLE_EQ(Layout_FitRatio(pdev.get()), 1.0);
    EXPECT_DOUBLE_EQ(Layout_FitRatio(nullptr), 1.0);
}

// ---- Image-shift fit ----

struct ShiftFitCase {
    // One shift-fit case. It holds the direction and the front and back shift amounts, duplex
    // binding, the page given to AtPage, and the per-axis factors expected from
    // Layout_ShiftFitScale.
    const char* name;
    int direction;
    int front;
    int back;
    int duplex;
    int page;
    double sx;
    double sy;
};

std::ostream& operator<<(std::ostream& os, const ShiftFitCase& t) { return os << t.name; }

// A4 portrait, printable 4768 x 6816; a shift of 300 dots is 204 beyond D.
const ShiftFitCase kShiftFits[] = {
    // Toward the top: 6612 / 4768 (13867) is below 6816 / 4768 (14295).
    {"top", 1, 300, 0, 0, 1, 1.0, 6612.0 / 6816},
    // Toward the left: 4564 / 6816 (6696) is below 4768 / 6816 (6995).
    {"left", 5, 300, 0, 0, 1, 4564.0 / 4768, 1.0},
    {"back side takes the back amount", 1, 300, 500, 1, 2, 1.0, 6412.0 / 6816},
    {"front side of a duplex job", 1, 300, 500, 1, 3, 1.0, 6612.0 / 6816},
    {"a shift within D still fits", 1, 50, 0, 0, 1, 1.0, 1.0},
    {"direction above 8", 9, 300, 0, 0, 1, 1.0, 1.0},
    {"no direction", 0, 300, 0, 0, 1, 1.0, 1.0},
    {"no shift", 1, 0, 0, 0, 1, 1.0, 1.0},
};

class ShiftFit : public testing::TestWithParam<ShiftFitCase> {};

// Direction 1 shrinks the height and direction 5 the width. A 300-dot front shift leaves 6816 -
// 204 = 6612 rows. A 500-dot back shift is 404 beyond, leaving 6412. A shift of 50, direction 0 or
// 9, or no shift is expected to keep 1.0.
TEST_P(ShiftFit, ShrinksTheShiftedSide) {
    const ShiftFitCase& t = GetParam();
    LayoutPdev pdev(kA4Portrait);
    pdev.Settings([&](RendPrivate& p) {
        p.ImageShiftDirection = UINT16(t.direction);
        p.ShiftFit = 1;
        p.FrontShift = UINT16(t.front);
        p.BackShift = UINT16(t.back);
        p.DuplexBinding = BYTE(t.duplex);
    });
    Layout_StartJob(pdev.get());
    // Sets the current page before querying. In a duplex job, page 2 is expected to take the back
    // amount and page 3 the front amount.
    pdev.AtPage(t.page, 1);
    double sx = 0, sy = 0;
    Layout_ShiftFitScale(pdev.get(), &sx, &sy);
    EXPECT_DOUBLE_EQ(sx, t.sx);
    EXPECT_DOUBLE_EQ(sy, t.sy);
    // The page scale takes the smaller factor for both axes.
    double x = 0, y = 0;
    Layout_PageScale(pdev.get(), &x, &y);
    EXPECT_DOUBLE_EQ(x, t.sx < t.sy ? t.sx : t.sy);
    EXPECT_DOUBLE_EQ(y, x);
}

INSTANTIATE_TEST_SUITE_P(All, ShiftFit, testing::ValuesIn(kShiftFits), tam::test::CaseNames());

// Each of the four changes is expected to turn the fit off. These are 2-up, a 90 percent value
// even without ScaleOn, ScaleOn alone, and ShiftFit cleared. A fresh pdev per case keeps the
// changes from piling up.
TEST(ShiftFit, OnlyForOneUnscaledPagePerSheetWithTheFitByte) {
    struct Case {
        const char* name;
        void (*change)(RendPrivate&);
    } cases[] = {
        {"N-up", [](RendPrivate& p) { p.PagesPerSheet = 2; }},
        {"90 percent", [](RendPrivate& p) { p.ScalePercent = 90; }},
        {"user scaling", [](RendPrivate& p) { p.ScaleOn = 1; }},
        {"no fit byte", [](RendPrivate& p) { p.ShiftFit = 0; }},
    };
    for (const Case& t : cases) {
        LayoutPdev pdev(kA4Portrait);
        pdev.Settings([](RendPrivate& p) {
            p.ImageShiftDirection = 1;
            p.ShiftFit = 1;
            p.FrontShift = 300;
        });
        // Applied after the base settings so it overrides them where both touch the same field, as
        // with ShiftFit.
        pdev.Settings(t.change);
        Layout_StartJob(pdev.get());
        double sx = 0, sy = 0;
        Layout_ShiftFitScale(pdev.get(), &sx, &sy);
        EXPECT_DOUBLE_EQ(sx, 1.0) << t.name;
        EXPECT_DOUBLE_EQ(sy, 1.0) << t.name;
    }
}

// LayoutState is written directly, with no Layout_StartJob, so only the multiplication is tested.
// Each axis is its own scale times BookletScale times ShiftScale: 1.5 × 0.5 × 0.25 = 0.1875 and
// 2.0 × 0.5 × 0.25 = 0.25.
TEST(PageScalePair, MultipliesScaleBookletFitAndCell) {
    LayoutPdev pdev(kA4Portrait);
    LayoutState& st = pdev.layout();
    st.ScaleX = 1.5;
    st.ScaleY = 2.0;
    st.BookletScale = 0.5;
    st.ShiftScale = 0.25;
    double x = 0, y = 0;
    Layout_PageScale(pdev.get(), &x, &y);
    EXPECT_DOUBLE_EQ(x, 1.5 * 0.5 * 0.25);
    EXPECT_DOUBLE_EQ(y, 2.0 * 0.5 * 0.25);
}

}  // namespace
}  // namespace tam::test
