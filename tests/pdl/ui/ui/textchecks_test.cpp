// The text checks of the numeric edits, case by case.
#include <gtest/gtest.h>

#include "machine/unicode.h"
#include "ui/ui/textchecks.h"

namespace {

// One text and the answer each of the four checks must give for it; in the table below the empty
// text is accepted by all four, so an empty edit never fails these checks on its own.
struct CheckCase {
    const char* name;
    const char16_t* text;
    bool integer;  // IsIntegerText
    bool digits;   // IsDigitsText
    bool decimal;  // IsDecimalText
    bool noPoint;  // HasNoPoint
};

// A point may end the number but not start it: "12." passes IsDecimalText while ".5" does not.
// HasNoPoint looks only for '.', so "12,5" passes it, and a full-width digit counts as a digit for
// none of the checks.
const CheckCase kChecks[] = {
    {"Empty", u"", true, true, true, true},
    {"Digits", u"0123", true, true, true, true},
    {"Negative", u"-12", true, false, false, true},
    {"MinusAlone", u"-", false, false, false, true},
    {"MinusInside", u"1-2", false, false, false, true},
    {"Decimal", u"12.5", false, false, true, false},
    {"TrailingPoint", u"12.", false, false, true, false},
    {"LeadingPoint", u".5", false, false, false, false},
    {"TwoPoints", u"1.2.3", false, false, false, false},
    {"Comma", u"12,5", false, false, false, true},
    {"Space", u"1 2", false, false, false, true},
    {"Letter", u"1a", false, false, false, true},
    {"FullWidthDigit", u"\uFF11", false, false, false, true},
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class TextChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(TextChecks, AcceptWhatTheirRuleAllows) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(IsIntegerText(c.text), c.integer);
    EXPECT_EQ(IsDigitsText(c.text), c.digits);
    EXPECT_EQ(IsDecimalText(c.text), c.decimal);
    EXPECT_EQ(HasNoPoint(c.text), c.noPoint);
}

INSTANTIATE_TEST_SUITE_P(All, TextChecks, testing::ValuesIn(kChecks),
                         [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// Only U+0020 and the ideographic space U+3000 are trimmed, and only at the two ends, so the inner
// blank of "1 2" survives.
TEST(TextChecks, TrimBlanksRemovesSpacesAndIdeographicSpacesAtTheEndsOnly) {
    EXPECT_EQ(TrimBlanks(u"  12 "), u"12");
    EXPECT_EQ(TrimBlanks(u"\u3000 1 2\u3000"), u"1 2");
    EXPECT_EQ(TrimBlanks(u" \u3000 "), u"");
    EXPECT_EQ(TrimBlanks(u"\t1"), u"\t1");  // only the two blanks count
}

// Counts the characters after the first given separator. ".5" gives 0, as does a text holding only
// another separator, like "1,25" read with '.'.
TEST(TextChecks, CountDecimalsCountsAfterTheFirstSeparator) {
    EXPECT_EQ(CountDecimals(u"12.50", u'.'), 2);
    EXPECT_EQ(CountDecimals(u".5", u'.'), 0);
    EXPECT_EQ(CountDecimals(u"12", u'.'), 0);
    EXPECT_EQ(CountDecimals(u"1,25", u','), 2);
    EXPECT_EQ(CountDecimals(u"1,25", u'.'), 0);
}

TEST(TextChecks, PointAndCommaSwapEveryOne) {
    EXPECT_EQ(PointToComma(u"1.2.3"), u"1,2,3");
    EXPECT_EQ(CommaToPoint(u"1,2,3"), u"1.2.3");
}

struct IntegerCase {
    const char* name;
    const char16_t* text;
    IntegerRead read;
    int value;
};

// The bounds of a 32-bit int: 2147483647 reads as a value, one more is TooLarge, and a lone minus
// is Empty like the empty text.
const IntegerCase kIntegers[] = {
    {"Plain", u"400", IntegerRead::Value, 400},
    {"Negative", u"-25", IntegerRead::Value, -25},
    {"Largest", u"2147483647", IntegerRead::Value, 2147483647},
    {"TooLarge", u"2147483648", IntegerRead::TooLarge, 0},
    {"ManyDigits", u"99999999999999999999999999", IntegerRead::TooLarge, 0},
    {"TooSmall", u"-99999999999999999999", IntegerRead::TooSmall, 0},
    {"Empty", u"", IntegerRead::Empty, 0},
    {"MinusAlone", u"-", IntegerRead::Empty, 0},
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }

class IntegerReading : public testing::TestWithParam<IntegerCase> {};

// The value is checked only when the read succeeds, so what the out-parameter holds after a
// TooLarge, TooSmall or Empty read is not tested.
TEST_P(IntegerReading, NeverWrapsALongNumber) {
    const IntegerCase& c = GetParam();
    int value = 0;
    EXPECT_EQ(ParseIntegerText(c.text, value), c.read);
    if (c.read == IntegerRead::Value) {
        EXPECT_EQ(value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(All, IntegerReading, testing::ValuesIn(kIntegers),
                         [](const testing::TestParamInfo<IntegerCase>& info) { return info.param.name; });

}  // namespace
