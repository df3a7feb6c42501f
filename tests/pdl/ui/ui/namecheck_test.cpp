// The checks and clean-up of names users type.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/case_names.h"
#include "ui/ui/namecheck.h"

namespace {

// One typed name: whether IsValidSettingName accepts it and what RemoveForbiddenChars leaves of
// it.
struct NameCase {
    const char16_t* name;
    bool valid;
    const char16_t* cleaned;
};
// gtest calls this to show a failing case by its name.
void PrintTo(const NameCase& c, std::ostream* os) { *os << tam::test::SpeltName(c.name); }

// The forbidden characters are the 15 of the seventh row; a tab and an accented letter are kept,
// and a name needing no clean-up is valid, the empty one too.
const NameCase kNames[] = {
    {u"A<b>c.d", false, u"Abcd"},
    {u"a/b", false, u"ab"},
    {u"a.b", false, u"ab"},
    {u"x*", false, u"x"},
    {u"Office 2 copies", true, u"Office 2 copies"},
    {u"", true, u""},
    {u"<>(),;?:|\\/'.\"*", false, u""},  // all 15, nothing left
    {u"**a**", false, u"a"},
    {u"a\"b'c", false, u"abc"},
    {u"Tab\there", true, u"Tab\there"},
    {u"Caf\u00e9 (draft)", false, u"Caf\u00e9 draft"},
};

class NameCheck : public testing::TestWithParam<NameCase> {};

TEST_P(NameCheck, ValidityAndCleanUp) {
    const NameCase& c = GetParam();
    EXPECT_EQ(IsValidSettingName(c.name), c.valid ? TRUE : FALSE);
    std::u16string buffer(c.name);
    // The clean-up works in place on this writable buffer.
    buffer.push_back(u'\0');
    // It returns the buffer it was given, and whatever it leaves must pass the validity check two
    // lines down.
    EXPECT_EQ(RemoveForbiddenChars(buffer.data()), buffer.data());
    EXPECT_EQ(std::u16string(buffer.c_str()), c.cleaned);
    EXPECT_TRUE(IsValidSettingName(buffer.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Names, NameCheck, testing::ValuesIn(kNames), tam::test::CaseNames());

// A null name gives FALSE or null back, with no buffer to touch.
TEST(NameCheck, NoNameIsInvalidAndCleansToNone) {
    EXPECT_FALSE(IsValidSettingName(nullptr));
    EXPECT_EQ(RemoveForbiddenChars(nullptr), nullptr);
    EXPECT_EQ(TrimChar(nullptr, u'*'), nullptr);
}

struct TrimCase {
    const char16_t* text;
    char16_t character;
    const char16_t* trimmed;
};
void PrintTo(const TrimCase& c, std::ostream* os) {
    *os << tam::test::SpeltName(c.text) << " less " << tam::test::SpeltName(std::u16string(1, c.character));
}

// Only runs of the character at either end go; one inside, as in a*b, stays.
const TrimCase kTrims[] = {
    {u"**a*b**", u'*', u"a*b"}, {u"****", u'*', u""},   {u"", u'*', u""},       {u"abc", u'*', u"abc"},
    {u"  two words ", u' ', u"two words"}, {u"*a", u'*', u"a"}, {u"a*", u'*', u"a"},
};

class TrimChars : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimChars, LeadingAndTrailingOnly) {
    const TrimCase& c = GetParam();
    std::u16string buffer(c.text);
    buffer += std::u16string(u"\0ZZZZ", 5);  // what follows the terminator is not the text's
    buffer.push_back(u'\0');
    // The same pointer comes back and the text is read from its start, so leading characters are
    // removed by moving the rest down.
    EXPECT_EQ(TrimChar(buffer.data(), c.character), buffer.data());
    EXPECT_EQ(std::u16string(buffer.c_str()), c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(Texts, TrimChars, testing::ValuesIn(kTrims), tam::test::CaseNames());

}  // namespace
