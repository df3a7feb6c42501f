// The check and merge of converted settings into a device context's
// defaults: version checks, the public fields, the private areas taken whole
// or not at all, the programs that get the defaults, and the 1200-dpi rule.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pcl6/intrface/devmod1.h"
#include "pcl6/intrface/devmod2.h"
#include "pcl6/intrface/xmodel.h"
#include "settings_image.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace tam::test {
namespace {

// Runs each test with the machine's country set to 49 and builds every defaults, converted and
// merged value it needs inside the test body, so each one sees that country.
class RendMerge : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The country decides the paper an unknown size falls back to. With 49, paper 8 becomes 9
        // at 2100 x 2967 (the public cases). With 1 it becomes 1 at 2159 x 2794
        // (UnknownPaperOutsideA4CountriesIsLetter).
        machine().MutableSettings().country = 49;  // an A4 country
    }

    // Returns a RendDevmode rather than asserting. A failed Ui_DefaultSettings is recorded by
    // EXPECT_EQ, because gtest's ASSERT macros cannot be used in a function that returns a value.
    static RendDevmode Defaults() {
        RendDevmode settings;
        EXPECT_EQ(Ui_DefaultSettings(&settings, u"Korvan KP-2200"), TRUE);
        return settings;
    }
    // Value-initialised, so any byte the conversion does not write is zero rather than
    // indeterminate, and the whole-image byte comparisons stay repeatable.
    static RendDevmode Converted(const ByteImage& image) {
        RendDevmode settings{};
        EXPECT_EQ(Devmode_ConvertFromUi(AsDevmode(image), &settings), TRUE);
        return settings;
    }
    // The user interface's defaults, converted.
    static RendDevmode Source() { return Converted(UiDefaultDevmode()); }
    // Defaults with `source` merged in; the merge must succeed.
    static RendDevmode Merged(RendDevmode source) {
        // Takes the source by value because Devmode_Prepare may write into its source
        // (CopiesOutOfRangeAreRepairedInTheSourceToo); the caller's copy is left as it was.
        RendDevmode target = Defaults();
        EXPECT_EQ(Devmode_Prepare(&target, &source), TRUE);
        return target;
    }
};

// size goes into dmSize and specVersion into dmSpecVersion; expected is what CheckDevmodeVersion
// must return for that pair.
struct VersionCase {
    int size, specVersion;
    WORD expected;
};
// Names the case in gtest's failure output by its two inputs.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << "size " << c.size << " version " << c.specVersion; }
class RendVersion : public testing::TestWithParam<VersionCase> {};

// The version follows from known sizes and ignores the stored field. 188 and 192 give 0x320, 212
// gives 0x400, and 220 and 224 give 0x401, so 212 with a stored 0x401 still reads as 0x400. Any
// other size returns dmSpecVersion as stored: 216 with 0 gives 0, and 5084 with 0x300 gives 0x300.
TEST_P(RendVersion, BySizeElseAsStored) {
    DEVMODEW devmode{};
    devmode.dmSize = WORD(GetParam().size);
    devmode.dmSpecVersion = WORD(GetParam().specVersion);
    EXPECT_EQ(CheckDevmodeVersion(&devmode), GetParam().expected);
}

// CaseNames builds each instance's test name from the case's PrintTo text.
INSTANTIATE_TEST_SUITE_P(All, RendVersion,
                         testing::Values(VersionCase{188, 0, 0x320}, VersionCase{212, 0x401, 0x400},
                                         VersionCase{220, 0x400, 0x401}, VersionCase{192, 0x320, 0x320},
                                         VersionCase{224, 0x401, 0x401}, VersionCase{216, 0, 0},
                                         VersionCase{5084, 0x300, 0x300}),
                         tam::test::CaseNames());

// A null DEVMODE reads as version 0, the same result as an unknown size with a zero stored
// version.
TEST(RendVersionCheck, MissingDevmodeIsVersionZero) { EXPECT_EQ(CheckDevmodeVersion(nullptr), 0); }

// A source whose version reads as 0 (size 216, spec 0, as in RendVersion) fails the merge. The
// comparison shows a failed merge leaves every byte of the target untouched.
TEST_F(RendMerge, RefusesWhatHasNoVersion) {
    const RendDevmode defaults = Defaults();
    RendDevmode source = Source();
    source.pub.dmSize = 216;
    source.pub.dmSpecVersion = 0;
    RendDevmode target = defaults;
    EXPECT_EQ(Devmode_Prepare(&target, &source), FALSE);
    EXPECT_TRUE(SameBytes(BytesOf(target), BytesOf(defaults)));

    // The target now carries the version-0 fields set just below, so the refusal comes from the
    // target's side. A null target is refused as well.
    source = Source();
    target.pub.dmSize = 216;
    target.pub.dmSpecVersion = 0;
    EXPECT_EQ(Devmode_Prepare(&target, &source), FALSE);
    EXPECT_EQ(Devmode_Prepare(nullptr, &source), FALSE);
}

// A missing source is not an error: the call succeeds and the target keeps the defaults byte for
// byte.
TEST_F(RendMerge, NoSourceOrNoDeviceNameKeepsTheDefaults) {
    const RendDevmode defaults = Defaults();
    RendDevmode target = defaults;
    EXPECT_EQ(Devmode_Prepare(&target, nullptr), TRUE);
    EXPECT_TRUE(SameBytes(BytesOf(target), BytesOf(defaults)));

    // Settings without a device name do not fail the device context.
    RendDevmode source = Converted(UiDefaultDevmode(u""));
    // Copies 7 is in range and would be taken from a named source. The unchanged target shows that
    // nothing is merged when the device name is empty, although the call still returns TRUE.
    source.pub.dmCopies = 7;
    EXPECT_EQ(Devmode_Prepare(&target, &source), TRUE);
    EXPECT_TRUE(SameBytes(BytesOf(target), BytesOf(defaults)));
}

// None of the four version fields follows the source. The target keeps spec 0x401, size 220,
// driver extra 14680 and driver version 0x500, even though the source claims other values.
TEST_F(RendMerge, KeepsTheTargetsVersionFields) {
    RendDevmode source = Source();
    source.pub.dmSize = 212;
    source.pub.dmDriverVersion = 0x777;
    source.pub.dmDriverExtra = 99;
    source.pub.dmSpecVersion = 0x123;
    RendDevmode target = Defaults();
    ASSERT_EQ(Devmode_Prepare(&target, &source), TRUE);
    EXPECT_EQ(target.pub.dmSpecVersion, 0x401);
    EXPECT_EQ(target.pub.dmSize, 220);
    EXPECT_EQ(target.pub.dmDriverExtra, 14680);
    EXPECT_EQ(target.pub.dmDriverVersion, 0x500);

    // A target without a driver version takes the source's, its
    // dmSpecVersion as stored.
    target = Defaults();
    // With the target's driver version at 0, all four fields are copied from the source as they
    // stand. The spec version stays 0x123 rather than being worked out from size 212, which
    // RendVersion would read as 0x400.
    target.pub.dmDriverVersion = 0;
    ASSERT_EQ(Devmode_Prepare(&target, &source), TRUE);
    EXPECT_EQ(target.pub.dmSpecVersion, 0x123);
    EXPECT_EQ(target.pub.dmSize, 212);
    EXPECT_EQ(target.pub.dmDriverExtra, 99);
    EXPECT_EQ(target.pub.dmDriverVersion, 0x777);
}

// The user interface's defaults, converted and merged, written from the
// tables: what a device context prints with when nothing was chosen.
TEST_F(RendMerge, UiDefaultsThroughConversionAndMerge) {
    // The user name is read when the defaults are built, so it must be set before Merged calls
    // Defaults. It reappears in the expected image through ExpectedDefaults.
    machine().MutableSettings().userName = u"Mei";
    RendDevmode target = Merged(Source());
    // Starts from the image of the defaults themselves. Each call below overwrites only the bytes
    // where the converted user-interface defaults differ from it and pass their checks.
    ByteImage expected = ExpectedDefaults(true, u"Korvan KP-2200", u"Mei", u"");
    expected.I16(dm::Collate, 0);
    expected.Zero(R + 8, 2)              // the source's 0 is in range
        .Zero(R + 20, 80)                // its empty name ends inside the field
        .Zero(R + 118, 1)                // the shift area, all zero, is taken
        .U8(R + 540, 1)                  // scaling at 100 %
        .Zero(R + 2928, 1)               // the colour area, all zero, is taken
        .Zero(R + 2962, 2)
        .Zero(R + 6720, 1096)            // so is the header block
        .Zero(R + 9148, 4408)            // and the list block
        .U8(R + 13588, 0)                // and the font area
        .I32(R + 13592, 1)
        .U8(R + 13600, 0)
        .I16(R + 13604, 0)
        .I16(R + 13616, 1);              // normal density
    // Compares the whole RendDevmode, so any byte the merge changes beyond the listed areas fails
    // the test.
    EXPECT_TRUE(SameBytes(BytesOf(target), expected.bytes()));
}

// Public fields: the source's value where both sides say the field is set
// and it is in range.
struct PublicCase {
    const char* name;
    std::function<void(DEVMODEW&)> edit;
    size_t offset;  // 16-bit field of the target
    int expected;
};
void PrintTo(const PublicCase& c, std::ostream* os) { *os << c.name; }
class RendMergePublic : public RendMerge, public testing::WithParamInterface<PublicCase> {};

// Each case edits only the public part of the converted source. The merge still works against the
// full defaults, so a rejected value shows up as the target's own value.
TEST_P(RendMergePublic, TakesOrKeeps) {
    RendDevmode source = Source();
    GetParam().edit(source.pub);
    const RendDevmode target = Merged(source);
    short value;
    // Reads the field through memcpy, so any offset from the dm table can be read without a typed
    // pointer to the field.
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&target) + GetParam().offset, 2);
    EXPECT_EQ(value, GetParam().expected);
}

// Out-of-range or unflagged values leave the target's own value. Orientation 0 or 3 and copies 0
// or 1000 give 1, and copies 5 without DM_COPIES also gives 1. Scale outside 10..400 gives 100.
// Quality -4 is taken only beside a y-resolution of 600; at 300 it becomes 600. Paper 8 falls back
// to 9 and ignores the source's length of 4200, while paper 1 takes the source's width of 2000.
const PublicCase kPublic[] = {
    {"orientation 2", [](DEVMODEW& d) { d.dmOrientation = 2; }, dm::Orientation, 2},
    {"orientation 3", [](DEVMODEW& d) { d.dmOrientation = 3; }, dm::Orientation, 1},
    {"orientation 0", [](DEVMODEW& d) { d.dmOrientation = 0; }, dm::Orientation, 1},
    {"copies 0", [](DEVMODEW& d) { d.dmCopies = 0; }, dm::Copies, 1},
    {"copies 1000", [](DEVMODEW& d) { d.dmCopies = 1000; }, dm::Copies, 1},
    {"copies 999", [](DEVMODEW& d) { d.dmCopies = 999; }, dm::Copies, 999},
    {"copies without the field bit", [](DEVMODEW& d) { d.dmCopies = 5; d.dmFields &= ~DM_COPIES; }, dm::Copies, 1},
    {"quality 600", [](DEVMODEW& d) { d.dmPrintQuality = 600; d.dmYResolution = 600; }, dm::PrintQuality, 600},
    {"quality -4 at 600", [](DEVMODEW& d) { d.dmPrintQuality = -4; d.dmYResolution = 600; }, dm::PrintQuality, -4},
    {"quality -4 at 300", [](DEVMODEW& d) { d.dmPrintQuality = -4; d.dmYResolution = 300; }, dm::PrintQuality, 600},
    {"quality 300", [](DEVMODEW& d) { d.dmPrintQuality = 300; d.dmYResolution = 300; }, dm::YResolution, 600},
    {"duplex 3", [](DEVMODEW& d) { d.dmDuplex = 3; }, dm::Duplex, 3},
    {"duplex 0", [](DEVMODEW& d) { d.dmDuplex = 0; }, dm::Duplex, 1},
    {"duplex 4", [](DEVMODEW& d) { d.dmDuplex = 4; }, dm::Duplex, 1},
    {"paper 1", [](DEVMODEW& d) { d.dmPaperSize = 1; d.dmPaperWidth = 2000; }, dm::PaperWidth, 2000},
    {"paper 8", [](DEVMODEW& d) { d.dmPaperSize = 8; d.dmPaperLength = 4200; }, dm::PaperSize, 9},
    {"paper 8 width", [](DEVMODEW& d) { d.dmPaperSize = 8; }, dm::PaperWidth, 2100},
    {"paper 8 length", [](DEVMODEW& d) { d.dmPaperSize = 8; }, dm::PaperLength, 2967},
    {"paper 149", [](DEVMODEW& d) { d.dmPaperSize = 149; }, dm::PaperSize, 149},
    {"source 15", [](DEVMODEW& d) { d.dmDefaultSource = 15; }, dm::DefaultSource, 15},
    {"TT option by the target's bit", [](DEVMODEW& d) { d.dmTTOption = 3; d.dmFields &= ~DM_TTOPTION; }, dm::TTOption, 1},
    {"scale 9", [](DEVMODEW& d) { d.dmScale = 9; }, dm::Scale, 100},
    {"scale 10", [](DEVMODEW& d) { d.dmScale = 10; }, dm::Scale, 10},
    {"scale 400", [](DEVMODEW& d) { d.dmScale = 400; }, dm::Scale, 400},
    {"scale 401", [](DEVMODEW& d) { d.dmScale = 401; }, dm::Scale, 100},
    {"collate 2", [](DEVMODEW& d) { d.dmCollate = 2; }, dm::Collate, 1},
    {"collate 0", [](DEVMODEW& d) { d.dmCollate = 0; }, dm::Collate, 0},
    {"colour 2", [](DEVMODEW& d) { d.dmColor = 2; }, dm::Color, 1},
};

// One test per row of kPublic, named from the row's name.
INSTANTIATE_TEST_SUITE_P(All, RendMergePublic, testing::ValuesIn(kPublic), tam::test::CaseNames());

// The repair is written back into the source: copies -3 becomes 1 there as well as in the target,
// so a caller sees its own settings changed after the call.
TEST_F(RendMerge, CopiesOutOfRangeAreRepairedInTheSourceToo) {
    RendDevmode source = Source();
    source.pub.dmCopies = -3;
    RendDevmode target = Defaults();
    ASSERT_EQ(Devmode_Prepare(&target, &source), TRUE);
    EXPECT_EQ(source.pub.dmCopies, 1);
    EXPECT_EQ(target.pub.dmCopies, 1);
}

TEST_F(RendMerge, UnknownPaperOutsideA4CountriesIsLetter) {
    // Country 1 replaces the fixture's 49, which makes the fallback for paper 8 Letter instead of
    // A4.
    machine().MutableSettings().country = 1;
    RendDevmode source = Source();
    source.pub.dmPaperSize = 8;
    const RendDevmode target = Merged(source);
    EXPECT_EQ(target.pub.dmPaperSize, 1);
    EXPECT_EQ(target.pub.dmPaperWidth, 2159);
    EXPECT_EQ(target.pub.dmPaperLength, 2794);
}

TEST_F(RendMerge, CustomPaperIsKeptWithItsSize) {
    ByteImage input = UiDefaultDevmode();
    // A user-interface paper code of 300, with a width of 1500 and a length of 2000, converts to
    // the public code 288. The original code moves to CustomPaperCode, and CustomPaperOn is set.
    input.I16(dm::PaperSize, 300).I16(dm::PaperWidth, 1500).I16(dm::PaperLength, 2000);
    RendDevmode target = Merged(Converted(input));
    EXPECT_EQ(target.pub.dmPaperSize, 288);
    EXPECT_EQ(target.pub.dmPaperWidth, 1500);
    EXPECT_EQ(target.pub.dmPaperLength, 2000);
    EXPECT_EQ(target.priv.CustomPaperOn, 1);
    EXPECT_EQ(target.priv.CustomPaperCode, 300);
    PaperGeometry page{};
    ASSERT_EQ(Xmodel_Lookup(&page, &target, target.pub.dmPaperSize, FALSE), TRUE);
    // The lookup works the page out from the custom size at 600 dpi. 1500 tenths of a millimetre
    // is 150 mm, and 150 / 25.4 x 600 = 3543. 2000 gives 200 / 25.4 x 600 = 4724. Each margin is
    // 96.
    EXPECT_EQ(BytesOf(page), BytesOf(PaperGeometry{3543, 4724, 96, 96, 96, 96}));

    // A custom code other than 288 is kept when its entry holds a size.
    RendDevmode source = Converted(input);
    source.pub.dmPaperSize = 300;
    // A custom code indexes CustomSizes by its distance from 288, so code 300 uses entry 12. The
    // lookup returns that entry's 3000 x 4000 as given.
    source.priv.CustomSizes[12] = {3000, 4000, {}};
    target = Merged(source);
    EXPECT_EQ(target.pub.dmPaperSize, 300);
    ASSERT_EQ(Xmodel_Lookup(&page, &target, 300, FALSE), TRUE);
    EXPECT_EQ(page.Width, 3000);
    EXPECT_EQ(page.Height, 4000);
}

// A custom paper without a usable size would be a page of nothing: the
// default paper prints instead.
TEST_F(RendMerge, CustomPaperWithoutItsSizeFallsBackToTheDefaultPaper) {
    ByteImage input = UiDefaultDevmode();
    input.I16(dm::PaperSize, 295).I16(dm::PaperWidth, 2100).I16(dm::PaperLength, 2970);
    RendDevmode source = Converted(input);
    // A negative width fails the custom area's check, so the area stays the default's. The paper
    // then falls back to 9, and RequestedPaperSize follows it.
    source.priv.CustomPaperWidth = -1;  // the custom area is refused
    RendDevmode target = Merged(source);
    EXPECT_EQ(target.pub.dmPaperSize, 9);
    EXPECT_EQ(target.pub.dmPaperWidth, 2100);
    EXPECT_EQ(target.pub.dmPaperLength, 2967);
    EXPECT_EQ(target.priv.RequestedPaperSize, 9);

    source = Converted(input);
    // Code 301 points at entry 13, which holds no size in the converted settings, so it cannot be
    // kept.
    source.pub.dmPaperSize = 301;  // an entry with no size
    target = Merged(source);
    EXPECT_EQ(target.pub.dmPaperSize, 9);

    source = Converted(input);
    // With a wrong signature no private value is taken, the custom size included, so the fallback
    // to 9 applies here too.
    source.priv.Signature = 0;  // the private part is not taken at all
    target = Merged(source);
    EXPECT_EQ(target.pub.dmPaperSize, 9);
}

// Private areas: each taken whole when every value passes, else the
// defaults stay whole.
struct AreaCase {
    // offset and size mark a byte range inside priv. taken says whether, after the merge, that
    // range must equal the source's or the defaults'.
    const char* name;
    std::function<void(RendPrivate&)> edit;
    size_t offset, size;  // private offsets of the area
    bool taken;
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }
class RendMergeArea : public RendMerge, public testing::WithParamInterface<AreaCase> {};

// Only the named area is compared. Other areas the edit touches, or that differ between the
// converted source and the defaults, are not checked here.
TEST_P(RendMergeArea, TakenWholeOrNotAtAll) {
    const RendDevmode defaults = Defaults();
    RendDevmode source = Source();
    GetParam().edit(source.priv);
    const RendDevmode target = Merged(source);
    auto area = [&](const RendDevmode& d) {
        const BYTE* p = reinterpret_cast<const BYTE*>(&d.priv) + GetParam().offset;
        return std::vector<BYTE>(p, p + GetParam().size);
    };
    EXPECT_TRUE(SameBytes(area(target), area(GetParam().taken ? source : defaults)));
    // If the edit left the area equal to the defaults, a taken case and a refused case would both
    // pass; this check makes each row prove which way the merge went.
    EXPECT_NE(area(source), area(defaults)) << "the case must tell the two apart";
}

// Writes no terminator. A run as long as its field leaves no zero character inside the field, and
// the area checks refuse that (watermark text of 256, face name of 32, settings name of 40).
void Text(WCHAR* field, size_t count, char16_t c) {
    for (size_t i = 0; i < count; ++i) field[i] = c;
}

// One failing value keeps the whole area at the defaults, while values that pass are taken
// together. Worked limits from the rows: N-up with 16 pages and order 3 passes, but 6 pages or
// order 4 fail. The watermark angle stays within -90..90. Booklet sheets run 1..50 with a gutter
// of at most 1181. ScalePercent must be at least 25 and PaperOverride at most 300. Font size may
// reach 240. Colour levels stay within -100..100 and tones within -3..3. The list holds at most 16
// entries.
const AreaCase kAreas[] = {
    {"16-up", [](RendPrivate& p) { p.PagesPerSheet = 16; p.NupOrder = 3; p.PageBorderMode = 8; }, 100, 8, true},
    {"6-up", [](RendPrivate& p) { p.PagesPerSheet = 6; p.PageBorderMode = 4; }, 100, 8, false},
    {"N-up order 4", [](RendPrivate& p) { p.PagesPerSheet = 2; p.NupOrder = 4; }, 100, 8, false},
    {"poster size 2", [](RendPrivate& p) { p.PosterSize = 2; p.reserved112[3] = 9; }, 108, 8, true},
    {"layout word 3", [](RendPrivate& p) { p.PosterSize = 3; }, 108, 8, false},
    {"watermark angle 90",
     [](RendPrivate& p) { p.Watermark.WatermarkOn = 1; p.Watermark.Angle = 90; }, 3484, 3236, true},
    {"watermark angle 91",
     [](RendPrivate& p) { p.Watermark.WatermarkOn = 1; p.Watermark.Angle = 91; }, 3484, 3236, false},
    {"watermark angle -91", [](RendPrivate& p) { p.Watermark.WatermarkOn = 1; p.Watermark.Angle = -91; }, 3484,
     3236, false},
    {"watermark flag 33", [](RendPrivate& p) { p.Watermark.WatermarkOn = 33; }, 3484, 3236, false},
    {"watermark position 11", [](RendPrivate& p) { p.Watermark.WatermarkOn = 1; p.Watermark.PositionMode = 11; },
     3484, 3236, false},
    {"watermark size -1", [](RendPrivate& p) { p.Watermark.WatermarkOn = 1; p.Watermark.FontSize = -1; }, 3484,
     3236, false},
    {"watermark frame 3", [](RendPrivate& p) { p.Watermark.WatermarkOn = 1; p.Watermark.Frame = 3; }, 3484, 3236,
     false},
    {"watermark text of 255", [](RendPrivate& p) { Text(p.Watermark.Text, 255, u'w'); }, 3484, 3236, true},
    {"watermark text of 256", [](RendPrivate& p) { Text(p.Watermark.Text, 256, u'w'); }, 3484, 3236, false},
    {"watermark face of 31", [](RendPrivate& p) { Text(p.Watermark.FaceName, 31, u'f'); }, 3484, 3236, true},
    // The face name must end inside its own 32 characters.
    {"watermark face of 32", [](RendPrivate& p) { Text(p.Watermark.FaceName, 32, u'f'); }, 3484, 3236, false},
    {"booklet 50", [](RendPrivate& p) { p.BookletGroupSheets = 50; p.GutterWidth = 1181; }, 1856, 24, true},
    {"booklet 0", [](RendPrivate& p) { p.BookletGroupSheets = 0; p.GutterWidth = 10; }, 1856, 24, false},
    {"booklet 51", [](RendPrivate& p) { p.BookletGroupSheets = 51; }, 1856, 24, false},
    {"gutter 1182", [](RendPrivate& p) { p.BookletGroupSheets = 5; p.GutterWidth = 1182; }, 1856, 24, false},
    {"scale 25", [](RendPrivate& p) { p.ScalePercent = 25; p.PaperOverride = 300; }, 540, 8, true},
    {"scale 24", [](RendPrivate& p) { p.ScalePercent = 24; }, 540, 8, false},
    {"paper override 301", [](RendPrivate& p) { p.ScalePercent = 90; p.PaperOverride = 301; }, 540, 8, false},
    {"font size 240", [](RendPrivate& p) { p.DefaultFontSize = 240; p.Value13604 = 8; }, 13588, 24, true},
    {"font size 241", [](RendPrivate& p) { p.DefaultFontSize = 241; }, 13588, 24, false},
    {"font face 2", [](RendPrivate& p) { p.DefaultFontFace = 2; }, 13588, 24, false},
    {"colour levels", [](RendPrivate& p) { p.ColorAdjust.Levels[3][2] = -100; p.ColorAdjust.Tones[0][0] = 3; },
     2916, 568, true},
    {"colour level 101", [](RendPrivate& p) { p.ColorAdjust.Levels[1][1] = 101; }, 2916, 568, false},
    {"colour tone -4", [](RendPrivate& p) { p.ColorAdjust.Tones[2][0] = -4; }, 2916, 568, false},
    {"colour step set", [](RendPrivate& p) { p.ColorAdjust.ResolutionStep = 1; }, 2916, 568, false},
    {"colour profile of 256", [](RendPrivate& p) { std::memset(p.ColorAdjust.Profile2, 'x', 256); }, 2916, 568,
     false},
    {"header", [](RendPrivate& p) { Text(p.Header.FontName, 5, u'h'); p.Header.Items[5].Kind = 5; }, 6720, 1096,
     true},
    {"header kind 6", [](RendPrivate& p) { p.Header.Items[5].Kind = 6; }, 6720, 1096, false},
    {"list of two",
     [](RendPrivate& p) {
         // Both memcpy lengths include the terminating zero ("name" is 5 bytes, the address 9), so
         // each text ends inside its field and the list area passes.
         p.List.EntryCount = 2;
         std::memcpy(p.List.Entries[1].Name, "name", 5);
         std::memcpy(p.List.Address, "10.0.0.1", 9);
     },
     9148, 4408, true},
    {"list of 17", [](RendPrivate& p) { p.List.EntryCount = 17; }, 9148, 4408, false},
    {"list name of 25", [](RendPrivate& p) { p.List.EntryCount = 1; std::memset(p.List.Entries[0].Name, 'n', 25); },
     9148, 4408, false},
    {"custom paper", [](RendPrivate& p) { p.CustomPaperCode = 291; p.CustomSizes[3] = {3000, 4000, {}}; }, 560,
     1296, true},
    {"custom paper code 0", [](RendPrivate& p) { p.CustomPaperCode = 0; p.CustomPaperOn = 1; }, 560, 1296, false},
    {"custom size negative",
     [](RendPrivate& p) { p.CustomPaperCode = 291; p.CustomSizes[19].CustomPaperLength600 = -1; }, 560, 1296, false},
    {"feed flags", [](RendPrivate& p) { p.Value1884 = 1; p.Value1886 = 1; p.A5FeedFlags[1] = 1; }, 1884, 6, true},
    {"feed flag 2", [](RendPrivate& p) { p.Value1886 = 2; }, 1884, 6, false},
    {"shift", [](RendPrivate& p) { p.ImageShiftDirection = 8; p.AdjustX = -1181; p.MarginTable[48].Margin[3] = 1181; },
     116, 424, true},
    {"shift margin 1182", [](RendPrivate& p) { p.MarginTable[0].Margin[0] = 1182; }, 116, 424, false},
    {"shift position 5", [](RendPrivate& p) { p.PrintPosition = 5; }, 116, 424, false},
    {"forms", [](RendPrivate& p) { p.OverlayMode = 2; Text(p.FormsFolder, 255, u'd'); }, 1890, 1026, true},
    {"overlay mode 3", [](RendPrivate& p) { p.OverlayMode = 3; }, 1890, 1026, false},
    // Forms folders must end inside their fields.
    {"forms folder of 256", [](RendPrivate& p) { Text(p.FormName, 256, u'd'); }, 1890, 1026, false},
    {"layout flags", [](RendPrivate& p) { p.LayoutFlag = 1; p.Rotate180Mode = 3; p.Value1882 = 2; }, 1880, 3, true},
    {"rotation rule 4", [](RendPrivate& p) { p.LayoutFlag = 1; p.Rotate180Mode = 4; }, 1880, 3, false},
    {"feed source 2", [](RendPrivate& p) { p.FeedSource = 2; }, 4, 2, true},
    {"feed source 3", [](RendPrivate& p) { p.FeedSource = 3; }, 4, 2, false},
    {"word 0 is 2", [](RendPrivate& p) { p.Value0 = 2; }, 0, 2, true},
    {"word 0 is 3", [](RendPrivate& p) { p.Value0 = 3; }, 0, 2, false},
    {"booklet 2", [](RendPrivate& p) { p.BookletOn = 2; }, 3, 1, true},
    {"booklet 3", [](RendPrivate& p) { p.BookletOn = 3; }, 3, 1, false},
    {"word 8 is 31", [](RendPrivate& p) { p.Value8 = 31; }, 8, 2, true},
    {"word 8 is 32", [](RendPrivate& p) { p.Value8 = 32; }, 8, 2, false},
    {"name of 39", [](RendPrivate& p) { Text(p.SettingsName, 39, u'n'); }, 20, 80, true},
    {"name of 40", [](RendPrivate& p) { Text(p.SettingsName, 40, u'n'); }, 20, 80, false},
    {"binding as it stands", [](RendPrivate& p) { p.DuplexBinding = 4; }, 2, 1, true},
    {"unchecked values",
     [](RendPrivate& p) { p.OppositeOrder = -7; p.DensityLevel = 9; p.HighResolutionRequested = 3; }, 13612, 12,
     true},
    // Not merged at all: the user's name and the values no settings change.
    {"info block", [](RendPrivate& p) { p.Info.Value0 = 5; }, 7816, 1330, false},
    {"fixed values",
     [](RendPrivate& p) {
         // These values stay at the target's whatever the source holds. With the DebugFile1 run of
         // 40 and no terminator, the case also has a text the checks would refuse.
         p.OutputMask = 1;
         p.Value13628 = 1;
         p.ObjectRangeLast = 4;
         Text(p.DebugFile1, 40, u'z');
         p.ImageTrialThreshold = 7;
     },
     13624, 1056, false},
};

INSTANTIATE_TEST_SUITE_P(All, RendMergeArea, testing::ValuesIn(kAreas), tam::test::CaseNames());

// Of RenderOptions, only the target's bits survive, ORed with 0x8C. The source's 0x10000 never
// shows. A target holding 0x101 ends with 0x101 | 0x08C = 0x18D.
TEST_F(RendMerge, RenderOptionsKeepTheirBitsAndGainTheFixedOnes) {
    RendDevmode source = Source();
    source.priv.RenderOptions = 0x10000;
    EXPECT_EQ(Merged(source).priv.RenderOptions, 0x8C);  // the target's own value, with the bits
    RendDevmode target = Defaults();
    target.priv.RenderOptions = 0x101;
    ASSERT_EQ(Devmode_Prepare(&target, &source), TRUE);
    EXPECT_EQ(target.priv.RenderOptions, 0x18D);
}

// Any one of these variants makes the private part foreign: a different signature, driver version
// 0x600 where the target has 0x500, or driver extra 4864 where the target has 14680. In each, the
// public copies of 4 are merged, but PagesPerSheet and SettingsName keep the defaults.
TEST_F(RendMerge, ForeignPrivatePartMergesThePublicFieldsOnly) {
    for (int variant = 0; variant < 3; ++variant) {
        RendDevmode source = Source();
        source.pub.dmCopies = 4;
        source.priv.PagesPerSheet = 2;
        if (variant == 0) source.priv.Signature = 0x56495251;
        if (variant == 1) source.pub.dmDriverVersion = 0x600;
        if (variant == 2) source.pub.dmDriverExtra = 4864;
        const RendDevmode target = Merged(source);
        EXPECT_EQ(target.pub.dmCopies, 4) << variant;
        EXPECT_EQ(target.priv.PagesPerSheet, 1) << variant;
        EXPECT_EQ(std::u16string(target.priv.SettingsName), u"Standard") << variant;
    }
}

// The media index: the source's while the job's paper types have it,
// unless the paper override cannot take it.
struct MediaCase {
    // paperOverride goes into the source's PaperOverride; media is the source's MediaIndex;
    // expected is the target's index after the merge.
    int paperOverride, media, expected;
};
void PrintTo(const MediaCase& c, std::ostream* os) { *os << "paper " << c.paperOverride << " media " << c.media; }
class RendMergeMedia : public RendMerge, public testing::WithParamInterface<MediaCase> {};

// ScalePercent 100 keeps the scale area passing, so the paper override is taken. The target's
// index is set to 4 beforehand, so a refused source index shows up as 4.
TEST_P(RendMergeMedia, ByThePaperOverride) {
    RendDevmode source = Source();
    source.priv.ScalePercent = 100;
    source.priv.PaperOverride = SHORT(GetParam().paperOverride);
    source.priv.MediaIndex = SHORT(GetParam().media);
    RendDevmode target = Defaults();
    target.priv.MediaIndex = 4;
    ASSERT_EQ(Devmode_Prepare(&target, &source), TRUE);
    EXPECT_EQ(target.priv.MediaIndex, GetParam().expected);
}

// With override 0, indexes 0..6 are taken and 7, 11 and -1 keep 4. The other rows show the
// override steering the result: 9 with 5 gives 0, and 28 with 0 gives 3 while 28 with 1 keeps 1.
// 250 turns 2 into 0 but keeps 5, 252 turns 2 into 0, and 8 takes 5.
INSTANTIATE_TEST_SUITE_P(All, RendMergeMedia,
                         testing::Values(MediaCase{0, 2, 2}, MediaCase{0, 6, 6},
                                         MediaCase{0, 7, 4},  // beyond the paper types: kept
                                         MediaCase{0, 11, 4}, MediaCase{0, -1, 4},
                                         MediaCase{9, 5, 0},   // A4 takes no transparencies
                                         MediaCase{28, 0, 3},  // an envelope defaults to envelopes
                                         MediaCase{28, 1, 1}, MediaCase{250, 2, 0}, MediaCase{250, 5, 5},
                                         MediaCase{252, 2, 0},  // no class: plain
                                         MediaCase{8, 5, 5}),
                         tam::test::CaseNames());  // no row: taken

TEST_F(RendMerge, ResolutionRequestedIn1200DotsRendersAt600) {
    ByteImage input = UiDefaultDevmode();
    // Quality and y-resolution both at 1200 render at 600. HighResolutionRequested records the
    // request, and both resolution steps stay 0.
    input.I16(dm::PrintQuality, 1200).I16(dm::YResolution, 1200);
    const RendDevmode target = Merged(Converted(input));
    EXPECT_EQ(target.pub.dmPrintQuality, 600);
    EXPECT_EQ(target.pub.dmYResolution, 600);
    EXPECT_EQ(target.priv.HighResolutionRequested, 1);
    EXPECT_EQ(target.priv.ColorAdjust.ResolutionStep, 0);
    EXPECT_EQ(target.priv.ResolutionByte, 0);
    PaperGeometry page{};
    ASSERT_EQ(Xmodel_Lookup(&page, &target, target.pub.dmPaperSize, FALSE), TRUE);
    // An A4 page at 600 dpi: 210 mm gives 4960 dots and 296.7 mm gives 7008, with margins of 96.
    EXPECT_EQ(BytesOf(page), BytesOf(PaperGeometry{4960, 7008, 96, 96, 96, 96}));
}

// A y-resolution of 1200 beside another quality is rendered at 1200 dpi.
TEST_F(RendMerge, YResolution1200RendersAt1200) {
    ByteImage input = UiDefaultDevmode();
    // Only the y-resolution changes; the print quality is left as the user-interface defaults have
    // it.
    input.I16(dm::YResolution, 1200);
    const RendDevmode target = Merged(Converted(input));
    EXPECT_EQ(target.pub.dmPrintQuality, 1200);
    EXPECT_EQ(target.pub.dmYResolution, 1200);
    EXPECT_EQ(target.priv.HighResolutionRequested, 0);
    EXPECT_EQ(target.priv.ColorAdjust.ResolutionStep, 1);
    EXPECT_EQ(target.priv.ResolutionByte, 1);
    PaperGeometry page{};
    ASSERT_EQ(Xmodel_Lookup(&page, &target, target.pub.dmPaperSize, FALSE), TRUE);
    // At 1200 dpi each value doubles against the 600-dpi page: 9920 x 14016 with margins of 192,
    // and both resolution steps become 1.
    EXPECT_EQ(BytesOf(page), BytesOf(PaperGeometry{9920, 14016, 192, 192, 192, 192}));
}

// Programs that feed drivers damaged settings on purpose get the defaults.
struct StressProgramCase {
    // path is the running program's path set on the machine; defaults says whether the merge must
    // leave the defaults whole.
    const char16_t* path;
    bool defaults;
};
void PrintTo(const StressProgramCase& c, std::ostream* os) { *os << tam::test::CaseName(c.path); }
class RendMergeProgram : public RendMerge, public testing::WithParamInterface<StressProgramCase> {};

TEST_P(RendMergeProgram, StressProgramsGetTheDefaults) {
    // The program path must be set before the merge, which is where the path is judged.
    machine().MutableSettings().programPath = GetParam().path;
    ByteImage input = UiDefaultDevmode();
    // The private field's offset is taken past the 220-byte public part of the user interface's
    // DEVMODE. Copies 9 and 4-up both pass their checks, so only the program path decides whether
    // they arrive.
    input.I16(dm::Copies, 9).I16(220 + ui::MultipleUp, 4);
    const RendDevmode defaults = Defaults();
    RendDevmode target = defaults;
    RendDevmode source = Converted(input);
    // Even for these programs the merge returns TRUE: the settings are dropped without any
    // failure.
    ASSERT_EQ(Devmode_Prepare(&target, &source), TRUE);
    if (GetParam().defaults) {
        EXPECT_TRUE(SameBytes(BytesOf(target), BytesOf(defaults)));
    } else {
        EXPECT_EQ(target.pub.dmCopies, 9);
        EXPECT_EQ(target.priv.PagesPerSheet, 4);
    }
}

// The rows show a path ending in printdrvstress.exe or devmodecorruptw.exe, in any letter case,
// getting the defaults. This holds even behind a space, as in "ntsd printdrvstress.exe". A
// different ending, such as ntsd.exe or a trailing .bak, merges normally.
INSTANTIATE_TEST_SUITE_P(All, RendMergeProgram,
                         testing::Values(StressProgramCase{u"C:\\Tools\\printdrvstress.exe", true},
                                         StressProgramCase{u"C:\\Tools\\PrintDrvStress.EXE", true},
                                         StressProgramCase{u"C:\\Tools\\ntsd printdrvstress.exe", true},
                                         StressProgramCase{u"C:\\Tools\\devmodecorruptw.exe", true},
                                         StressProgramCase{u"C:\\Tools\\ntsd.exe", false},
                                         StressProgramCase{u"C:\\Tools\\printdrvstress.exe.bak", false},
                                         StressProgramCase{u"C:\\Program Files\\Korvan\\tamprint.exe", false}),
                         tam::test::CaseNames());

}  // namespace
}  // namespace tam::test
