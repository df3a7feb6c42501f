// The model description: paper lists, page geometry, the default settings
// and the forms folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <set>
#include <string>

#include "machine/unicode.h"
#include "pcl6/intrface/xmodel.h"
#include "settings_image.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace tam::test {
namespace {

TEST(Xmodel, PaperListsHoldTheModelsPapers) {
    // The model's 42 paper codes, listed in an order in which A4 (code 9) is fifth, matching the
    // MarginTable entry 4 it uses below.
    const std::set<int> model = {142, 66,  8,   79,  9,   13,  11,  70,  28,  37,  20,  27,  1,   5,
                                 14,  7,   45,  143, 245, 250, 246, 252, 243, 241, 242, 34,  276, 277,
                                 278, 279, 280, 6,   43,  82,  31,  144, 145, 146, 147, 150, 148, 149};
    // Six of the model's papers are known but not printable, which leaves 36 printable ones.
    // Custom codes 288 to 307 count as both model and printable.
    const std::set<int> notPrintable = {142, 66, 8, 79, 45, 143};
    // Sweeps past both ends of the used codes, so any code outside every list must give FALSE from
    // both queries.
    for (int code = -2; code <= 400; ++code) {
        const bool custom = code >= 288 && code <= 307;
        EXPECT_EQ(Xmodel_IsModelPaper(code), custom || model.count(code) ? TRUE : FALSE) << code;
        EXPECT_EQ(Xmodel_IsPrintablePaper(code), custom || (model.count(code) && !notPrintable.count(code)) ? TRUE : FALSE)
            << code;
    }
}

// Printable papers are numbered from 0 in list order, with A4 first and code 149 last at 35.
// Custom codes follow at 36 plus their distance from 288, so 300 gives 48. A paper that is not
// printable gives -1.
TEST(Xmodel, PrintableIndexCountsCustomSizesAfterTheList) {
    EXPECT_EQ(Xmodel_PrintableIndex(g_XmodelPrintablePapers, XMODEL_PRINTABLE_COUNT, 9), 0);
    EXPECT_EQ(Xmodel_PrintableIndex(g_XmodelPrintablePapers, XMODEL_PRINTABLE_COUNT, 1), 7);
    EXPECT_EQ(Xmodel_PrintableIndex(g_XmodelPrintablePapers, XMODEL_PRINTABLE_COUNT, 149), 35);
    EXPECT_EQ(Xmodel_PrintableIndex(g_XmodelPrintablePapers, XMODEL_PRINTABLE_COUNT, 8), -1);
    EXPECT_EQ(Xmodel_PrintableIndex(g_XmodelPrintablePapers, XMODEL_PRINTABLE_COUNT, 288), 36);
    EXPECT_EQ(Xmodel_PrintableIndex(g_XmodelPrintablePapers, XMODEL_PRINTABLE_COUNT, 300), 48);
}

// Settings for a lookup: portrait or landscape, the resolution step, and
// optionally a margin table.
RendDevmode GeometrySettings(int orientation, int step) {
    // Zero-initialized, so every field not set here, including MarginsFlag, is 0; the paper is A4.
    RendDevmode settings{};
    settings.pub.dmOrientation = SHORT(orientation);
    settings.pub.dmPaperSize = 9;
    // Step 0 gives sizes at the base resolution, and step 1 doubles every size and margin in the
    // cases below: A4 at 4960 by 7008 becomes 9920 by 14016.
    settings.priv.ColorAdjust.ResolutionStep = BYTE(step);
    return settings;
}

struct GeometryCase {
    int code, orientation, step;
    PaperGeometry expected;
};
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << "paper " << c.code << " orientation " << c.orientation << " step " << c.step;
}
class XmodelGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(XmodelGeometry, SizeAndMarginsInDeviceDots) {
    const GeometryCase& c = GetParam();
    RendDevmode settings = GeometrySettings(c.orientation, c.step);
    // Custom code 288 reads CustomSizes[0], and code 307 reads CustomSizes[19].
    settings.priv.CustomSizes[0].CustomPaperWidth600 = 3543;
    settings.priv.CustomSizes[0].CustomPaperLength600 = 4724;
    settings.priv.CustomSizes[19].CustomPaperWidth600 = 0x10000 + 2000;  // read as its low 16 bits
    settings.priv.CustomSizes[19].CustomPaperLength600 = 3000;
    PaperGeometry out{};
    ASSERT_EQ(Xmodel_Lookup(&out, &settings, c.code, FALSE), TRUE);
    // Comparing the bytes of both records checks the width, the length and the four margins in one
    // step.
    EXPECT_EQ(BytesOf(out), BytesOf(c.expected));
}

// Landscape swaps width and length; without a margin table the margins are 96 at step 0 and 192 at
// step 1. For example, code 288 in landscape at step 1 doubles 3543 by 4724 to 7086 by 9448, then
// swaps them.
INSTANTIATE_TEST_SUITE_P(All, XmodelGeometry,
                         testing::Values(GeometryCase{9, 1, 0, {4960, 7008, 96, 96, 96, 96}},
                                         GeometryCase{9, 1, 1, {9920, 14016, 192, 192, 192, 192}},
                                         GeometryCase{9, 2, 0, {7008, 4960, 96, 96, 96, 96}},
                                         GeometryCase{1, 1, 0, {5100, 6600, 96, 96, 96, 96}},
                                         GeometryCase{142, 2, 0, {19866, 14031, 96, 96, 96, 96}},
                                         GeometryCase{149, 1, 0, {5102, 6543, 96, 96, 96, 96}},
                                         GeometryCase{288, 1, 0, {3543, 4724, 96, 96, 96, 96}},
                                         GeometryCase{288, 2, 1, {9448, 7086, 192, 192, 192, 192}},
                                         GeometryCase{307, 1, 0, {2000, 3000, 96, 96, 96, 96}}),
                         tam::test::CaseNames());

// A failing lookup must write no part of the output, which the distinct values 1 to 6 would
// reveal.
TEST(Xmodel, UnknownPaperOrOrientationLeavesTheOutput) {
    const PaperGeometry before{1, 2, 3, 4, 5, 6};
    // 0, 2 and -9 are not model papers, 287 and 308 lie just outside the custom range 288 to 307,
    // and 400 is above every code.
    for (int code : {0, 2, 287, 308, 400, -9}) {
        RendDevmode settings = GeometrySettings(1, 0);
        PaperGeometry out = before;
        EXPECT_EQ(Xmodel_Lookup(&out, &settings, code, FALSE), FALSE) << code;
        EXPECT_EQ(BytesOf(out), BytesOf(before)) << code;
    }
    // Only orientations 1 and 2 are accepted.
    for (int orientation : {0, 3, -1}) {
        RendDevmode settings = GeometrySettings(orientation, 0);
        PaperGeometry out = before;
        EXPECT_EQ(Xmodel_Lookup(&out, &settings, 9, FALSE), FALSE) << orientation;
        EXPECT_EQ(BytesOf(out), BytesOf(before)) << orientation;
    }
    RendDevmode settings = GeometrySettings(1, 0);
    PaperGeometry out{};
    // A null pointer for either the output or the settings gives FALSE.
    EXPECT_EQ(Xmodel_Lookup(nullptr, &settings, 9, FALSE), FALSE);
    EXPECT_EQ(Xmodel_Lookup(&out, nullptr, 9, FALSE), FALSE);
}

TEST(Xmodel, MarginTableTurnsWithTheOrientation) {
    RendDevmode settings = GeometrySettings(1, 1);
    // With MarginsFlag set, the margins come from MarginTable instead of the 96 minimum.
    settings.priv.MarginsFlag = 1;
    settings.priv.MarginTable[4] = {{100, 200, 50, 300}};   // A4 is the model's fifth paper
    settings.priv.MarginTable[42] = {{120, 130, 140, 150}}; // custom code 288
    settings.priv.CustomSizes[0].CustomPaperWidth600 = 3000;
    settings.priv.CustomSizes[0].CustomPaperLength600 = 4000;
    PaperGeometry out{};
    ASSERT_EQ(Xmodel_Lookup(&out, &settings, 9, FALSE), TRUE);
    // At step 1 each table margin is doubled, so 100, 200 and 300 become 200, 400 and 600.
    EXPECT_EQ(BytesOf(out), BytesOf(PaperGeometry{9920, 14016, 200, 400, 192, 600}));  // 50 raised to 96
    settings.pub.dmOrientation = 2;
    ASSERT_EQ(Xmodel_Lookup(&out, &settings, 9, FALSE), TRUE);
    // In landscape the four margins move round by one place: portrait (200, 400, 192, 600) becomes
    // (600, 200, 400, 192).
    EXPECT_EQ(BytesOf(out), BytesOf(PaperGeometry{14016, 9920, 600, 200, 400, 192}));
    ASSERT_EQ(Xmodel_Lookup(&out, &settings, 288, FALSE), TRUE);
    // Custom 288 at step 1 in landscape: 3000 by 4000 is doubled and swapped to 8000 by 6000. Its
    // entry (120, 130, 140, 150) is doubled to (240, 260, 280, 300) and then moved round to (300,
    // 240, 260, 280).
    EXPECT_EQ(BytesOf(out), BytesOf(PaperGeometry{8000, 6000, 300, 240, 260, 280}));

    // Another paper than the settings' keeps the margins it was given.
    settings.pub.dmOrientation = 1;
    out = PaperGeometry{0, 0, 11, 22, 33, 44};
    // With the last argument TRUE and Letter instead of the settings' A4, only the size is
    // written: Letter at step 1 is 10200 by 13200.
    ASSERT_EQ(Xmodel_Lookup(&out, &settings, 1, TRUE), TRUE);
    EXPECT_EQ(BytesOf(out), BytesOf(PaperGeometry{10200, 13200, 11, 22, 33, 44}));
    // Even with TRUE, the settings' own paper still takes its table margins.
    ASSERT_EQ(Xmodel_Lookup(&out, &settings, 9, TRUE), TRUE);
    EXPECT_EQ(BytesOf(out), BytesOf(PaperGeometry{9920, 14016, 200, 400, 192, 600}));
}

TEST(Xmodel, CustomSizesBeyondTheMarginTableTakeTheSmallestMargins) {
    RendDevmode settings = GeometrySettings(1, 0);
    settings.priv.MarginsFlag = 1;
    // Every table entry and every custom size is set alike, so the results show only whether a
    // table entry was used.
    for (auto& entry : settings.priv.MarginTable) entry = {{500, 500, 500, 500}};
    for (auto& size : settings.priv.CustomSizes) size = {3000, 4000, {}};
    PaperGeometry out{};
    // Custom codes index the table from 42, so 294 uses entry 48.
    ASSERT_EQ(Xmodel_Lookup(&out, &settings, 288 + 6, FALSE), TRUE);  // the last size with a table entry
    EXPECT_EQ(BytesOf(out), BytesOf(PaperGeometry{3000, 4000, 500, 500, 500, 500}));
    // From 295 on there is no table entry, and the 96 minimum applies on every side.
    for (int code : {288 + 7, 307}) {
        ASSERT_EQ(Xmodel_Lookup(&out, &settings, code, FALSE), TRUE);
        EXPECT_EQ(BytesOf(out), BytesOf(PaperGeometry{3000, 4000, 96, 96, 96, 96})) << code;
    }
}

struct CountryCase {
    DWORD country;
    bool a4;
};
void PrintTo(const CountryCase& c, std::ostream* os) { *os << "country " << c.country; }
class RendDefaults : public MachineTest, public testing::WithParamInterface<CountryCase> {};

TEST_P(RendDefaults, ExactBytesForTheCountry) {
    machine().MutableSettings().country = GetParam().country;
    machine().MutableSettings().userName = u"Mei";
    ByteImage actual(14900);
    // Filled with 0xEE so that any of the 14900 bytes Ui_DefaultSettings leaves unwritten differs
    // from the zero in the expected image; the call must therefore write every byte.
    std::fill(actual.bytes().begin(), actual.bytes().end(), BYTE(0xEE));
    ASSERT_EQ(Ui_DefaultSettings(reinterpret_cast<RendDevmode*>(actual.data()), u"Korvan KP-2200 on Office"), TRUE);
    EXPECT_TRUE(SameBytes(actual.bytes(), ExpectedDefaults(GetParam().a4, u"Korvan KP-2200 on Office", u"Mei",
                                                           u"C:\\Users\\Public\\Brevant\\Form\\")
                                              .bytes()));
}

// Countries 1 and 52 expect Letter, and 44 and 86 expect A4.
INSTANTIATE_TEST_SUITE_P(All, RendDefaults,
                         testing::Values(CountryCase{1, false}, CountryCase{52, false}, CountryCase{44, true},
                                         CountryCase{86, true}),
                         tam::test::CaseNames());

using RendDefaultsMore = MachineTest;

TEST_F(RendDefaultsMore, DeviceNameIsCutAndUserNameToo) {
    machine().MutableSettings().country = 49;
    machine().MutableSettings().userName = std::u16string(40, u'u');
    RendDevmode settings;
    ASSERT_EQ(Ui_DefaultSettings(&settings, std::u16string(40, u'd').c_str()), TRUE);
    // Both 40-character inputs are cut to 31 characters followed by a terminator.
    EXPECT_EQ(std::u16string(settings.pub.dmDeviceName), std::u16string(31, u'd'));
    EXPECT_EQ(std::u16string(settings.priv.Info.UserName), std::u16string(31, u'u'));

    // A null device name leaves the name empty and still succeeds; only null settings fail.
    ASSERT_EQ(Ui_DefaultSettings(&settings, nullptr), TRUE);
    EXPECT_EQ(settings.pub.dmDeviceName[0], 0);
    EXPECT_EQ(Ui_DefaultSettings(nullptr, u"x"), FALSE);
}

// Version 5.1 puts the folder under C:\ProgramData\Documents rather than the public folder.
// FormName receives the same path as FormsFolder.
TEST_F(RendDefaultsMore, FormsFolderOfOlderSystemsIsUnderAllUsers) {
    machine().MutableSettings().osMajor = 5;
    machine().MutableSettings().osMinor = 1;
    RendDevmode settings{};
    ASSERT_EQ(Util_GetFormsFolder(&settings), TRUE);
    EXPECT_EQ(std::u16string(settings.priv.FormsFolder), u"C:\\ProgramData\\Documents\\Brevant\\Form\\");
    EXPECT_EQ(std::u16string(settings.priv.FormName), u"C:\\ProgramData\\Documents\\Brevant\\Form\\");
}

TEST_F(RendDefaultsMore, FormsFolderFollowsThePublicFolder) {
    // PUBLIC is cleared first so that the value set next replaces any earlier one. The folder is
    // the public folder followed by \Brevant\Form\.
    machine().SetEnvironment(u"PUBLIC", nullptr);
    std::u16string other = u"D:\\Shared";
    machine().SetEnvironment(u"PUBLIC", &other);
    RendDevmode settings{};
    ASSERT_EQ(Util_GetFormsFolder(&settings), TRUE);
    EXPECT_EQ(std::u16string(settings.priv.FormsFolder), u"D:\\Shared\\Brevant\\Form\\");
}

TEST_F(RendDefaultsMore, FormsFolderWithoutItsBaseIsEmpty) {
    machine().SetEnvironment(u"PUBLIC", nullptr);
    RendDevmode settings{};
    // Preset so that the result shows the field is emptied on failure rather than left as it was.
    settings.priv.FormsFolder[0] = u'x';
    EXPECT_EQ(Util_GetFormsFolder(&settings), FALSE);
    EXPECT_EQ(settings.priv.FormsFolder[0], 0);
    EXPECT_EQ(settings.priv.FormName[0], 0);
}

// The two folder fields keep their places and sizes: a long path is cut
// inside each field and never reaches the field after it or the
// resolution step behind the second.
TEST_F(RendDefaultsMore, LongFormsFolderIsCutInsideBothFields) {
    // The PUBLIC path is baseLength characters long and the folder adds 14 more. So 240 gives 254
    // characters, 241 gives exactly 255, and from 242 on the text is cut.
    for (size_t baseLength : {240u, 241u, 242u, 300u, 2000u}) {
        std::u16string base = u"C:\\" + std::u16string(baseLength - 3, u'b');
        machine().SetEnvironment(u"PUBLIC", &base);
        ByteImage image(14900);
        std::fill(image.bytes().begin(), image.bytes().end(), BYTE(0x77));
        auto* settings = reinterpret_cast<RendDevmode*>(image.data());
        ASSERT_EQ(Util_GetFormsFolder(settings), TRUE) << baseLength;
        const std::u16string whole = base + u"\\Brevant\\Form\\";
        // 255 characters leave room for the terminator in a 256-character field.
        const std::u16string kept = whole.substr(0, 255);
        // Each field is checked over all 256 characters: the kept text and then zeros to the end,
        // so the rest of the field is cleared rather than left at 0x77.
        for (size_t field : {R + 1892, R + 2404}) {
            for (size_t i = 0; i < 256; ++i)
                ASSERT_EQ(image.GetI16(field + 2 * i), i < kept.size() ? kept[i] : 0) << baseLength << " at " << i;
        }
        // The byte just before the first field, and the one just after the second at 2404 + 512 =
        // 2916, must keep the fill value.
        EXPECT_EQ(image.GetU8(R + 1891), 0x77u);
        EXPECT_EQ(image.GetU8(R + 2916), 0x77u) << "the resolution step";
    }
}

}  // namespace
}  // namespace tam::test
