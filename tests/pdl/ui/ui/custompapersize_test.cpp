// The custom paper size dialog's arithmetic: sizes in 600-dpi dots and in
// the tenths of a millimetre of the DEVMODE, and the code a new size takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ui/custompapersize.h"
#include "ui/ui/unitvalue.h"

namespace tam::test {
namespace {

// Each case gives a size in its unit and the two results expected from it. The expected numbers
// agree with 600 dots to the inch. For example, 210 mm is 210 / 25.4 × 600 = 4960.6 dots, rounded
// to 4961, and 2100 tenths. Likewise 8.5 in is 5100 dots and 2159 tenths.
struct SizeCase {
    const char* name;
    double value;
    INT32 unit;
    INT16 dots;
    SHORT tenths;
};
const SizeCase kSizes[] = {
    {"A4Width", 210.0, UNIT_MILLIMETRES, 4961, 2100},
    {"A4Height", 297.0, UNIT_MILLIMETRES, 7016, 2970},
    {"CardWidth", 100.0, UNIT_MILLIMETRES, 2362, 1000},
    {"CardHeight", 150.0, UNIT_MILLIMETRES, 3543, 1500},
    {"WidestMillimetres", 216.0, UNIT_MILLIMETRES, 5102, 2160},
    {"LetterWidth", 8.5, UNIT_INCHES, 5100, 2159},
    {"LegalHeight", 14.0, UNIT_INCHES, 8400, 3556},
    {"NarrowestInches", 2.95, UNIT_INCHES, 1770, 749},
};
class CustomPaperSize : public testing::TestWithParam<SizeCase> {};
TEST_P(CustomPaperSize, DotsAndTenthsOfAMillimetre) {
    const SizeCase& c = GetParam();
    // The unrounded dots feed both checks, so the tenths are not taken from the rounded dot count.
    // For example, 2.95 in is 1770 dots and 749.3 tenths, expected as 749.
    const double dots = CustomPaperDots(c.value, c.unit);
    EXPECT_EQ(RoundCustomPaperDots(dots), c.dots);
    EXPECT_EQ(CustomPaperTenths(dots), c.tenths);
}
INSTANTIATE_TEST_SUITE_P(All, CustomPaperSize, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// Unit code 3 yields 0.0 dots, so a caller gets no size at all rather than one in some fallback
// unit.
TEST(CustomPaperSizeUnits, AnUnknownUnitHasNoSize) { EXPECT_EQ(CustomPaperDots(210.0, 3), 0.0); }

// `next` is the code expected for a new size given the codes already `used`, or -1 when none is
// left.
struct CodeCase {
    const char* name;
    std::vector<INT32> used;
    INT32 next;
};
// Passing a code outside the range, such as 0, leaves no custom code free.
std::vector<INT32> AllCodesBut(INT32 left) {
    std::vector<INT32> codes;
    for (INT32 code = CUSTOM_PAPER_FIRST; code <= CUSTOM_PAPER_LAST; ++code)
        if (code != left) codes.push_back(code);
    return codes;
}
// With nothing used the answer is 288, and a used list in any order still yields the lowest gap.
// Codes such as 0, 9, 308 and 351 block nothing.
const CodeCase kCodes[] = {
    {"EmptyStoreTakesTheFirst", {}, 288},
    {"GapIsFilled", {288, 290}, 289},
    {"OrderDoesNotMatter", {290, 289, 288}, 291},
    {"FirstFreeAgain", {289, 300}, 288},
    {"CodesOutsideTheRangeTakeNothing", {0, 9, 308, 351}, 288},
    {"LastCodeOfTheRange", AllCodesBut(CUSTOM_PAPER_LAST), CUSTOM_PAPER_LAST},
    {"NoneLeft", AllCodesBut(0), -1},
};
class CustomPaperCode : public testing::TestWithParam<CodeCase> {};
TEST_P(CustomPaperCode, LowestFreeCodeOfTheCustomRange) {
    const CodeCase& c = GetParam();
    // For the empty case data() may be null, but the count passed is then 0.
    EXPECT_EQ(NextFreeCustomPaperCode(c.used.data(), int(c.used.size())), c.next);
}
INSTANTIATE_TEST_SUITE_P(All, CustomPaperCode, testing::ValuesIn(kCodes),
                         [](const testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
