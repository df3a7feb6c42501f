// CString as the framework's reference-counted string: copies share a
// buffer until one writes; positions out of range; formatting with the
// runtime's printf rules and with FormatMessageW's inserts.
#include <gtest/gtest.h>
#include <afx.h>
#include "support/case_names.h"
#include "win32/mfc/cstring_print.h"

#include <climits>
#include <string>

namespace {

// Copies exactly GetLength characters, and gives EXPECT_EQ a type it can print.
std::u16string S(const CString& s) { return std::u16string(s.GetString(), size_t(s.GetLength())); }

TEST(CStringTest, CopiesShareTheBufferUntilOneWrites) {
    CString a(u"Korvan");
    CString b = a;
    // Equal pointers show that the copy shares the buffer.
    EXPECT_EQ(a.GetString(), b.GetString());
    // SetAt gives b its own buffer before writing, so a keeps the original.
    b.SetAt(0, u'k');
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_EQ(S(a), u"Korvan");
    EXPECT_EQ(S(b), u"korvan");

    // Writing through GetBuffer unshares too, and ReleaseBuffer(-1) measures.
    CString c = a;
    // GetBuffer on a shared copy returns a private buffer with room for at least 10 characters
    // plus the terminator.
    LPWSTR buffer = c.GetBuffer(10);
    EXPECT_NE(buffer, a.GetString());
    lstrcpyW(buffer, u"T42");
    // ReleaseBuffer with its default of -1 measures up to the terminator, which gives a length of
    // 3.
    c.ReleaseBuffer();
    EXPECT_EQ(S(c), u"T42");
    EXPECT_EQ(c.GetLength(), 3);
    EXPECT_EQ(S(a), u"Korvan");

    // Every way of changing a shared copy leaves the other alone.
    CString d = a, e = a, f = a;
    d.MakeUpper();
    e.Replace(u"van", u"!");
    f += u" T45";
    EXPECT_EQ(S(a), u"Korvan");
    EXPECT_EQ(S(d), u"KORVAN");
    EXPECT_EQ(S(e), u"Kor!");
    EXPECT_EQ(S(f), u"Korvan T45");
}

TEST(CStringTest, AppendingItselfAndAssigningAPartOfItself) {
    CString s(u"ab");
    // The source is the string's own buffer; "ab" + "ab" = "abab".
    s += s;
    EXPECT_EQ(S(s), u"abab");
    // Appends from offset 1 of its own buffer ("bab") while that buffer may grow: "abab" + "bab" =
    // "ababbab".
    s.Append(s.GetString() + 1);
    EXPECT_EQ(S(s), u"ababbab");
    // Offset 4 of "ababbab" is "bab", assigned over the buffer it points into.
    s = s.GetString() + 4;
    EXPECT_EQ(S(s), u"bab");
}

// A case label, the call under test and the text it should give.
struct PartCase {
    const char* what;
    CString (*part)(const CString&);
    std::u16string expected;
};
// Gives each parameterised case a readable name.
void PrintTo(const PartCase& c, std::ostream* os) { *os << tam::test::CaseName(c.what); }

class CStringParts : public testing::TestWithParam<PartCase> {};

TEST_P(CStringParts, ClampToTheString) {
    const CString text(u"Korvan T45");
    EXPECT_EQ(S(GetParam().part(text)), GetParam().expected) << GetParam().what;
    // The part calls return new strings and leave the source unchanged.
    EXPECT_EQ(S(text), u"Korvan T45");
}

// Out-of-range arguments clamp. Mid(-3,3) starts at 0 and gives "Kor"; Mid(3, INT_MAX) gives the
// rest, "van T45", without overflow; a negative count gives "". SpanIncluding takes the leading
// run of characters from the set: K, o, r, then stops at v.
INSTANTIATE_TEST_SUITE_P(
    All, CStringParts,
    testing::Values(PartCase{"Mid(7)", [](const CString& s) { return s.Mid(7); }, u"T45"},
                    PartCase{"Mid(7, 2)", [](const CString& s) { return s.Mid(7, 2); }, u"T4"},
                    PartCase{"Mid(7, 99)", [](const CString& s) { return s.Mid(7, 99); }, u"T45"},
                    PartCase{"Mid(-3, 3)", [](const CString& s) { return s.Mid(-3, 3); }, u"Kor"},
                    PartCase{"Mid(10)", [](const CString& s) { return s.Mid(10); }, u""},
                    PartCase{"Mid(50, 2)", [](const CString& s) { return s.Mid(50, 2); }, u""},
                    PartCase{"Mid(2, -1)", [](const CString& s) { return s.Mid(2, -1); }, u""},
                    PartCase{"Mid(3, INT_MAX)", [](const CString& s) { return s.Mid(3, INT_MAX); }, u"van T45"},
                    PartCase{"Left(3)", [](const CString& s) { return s.Left(3); }, u"Kor"},
                    PartCase{"Left(-1)", [](const CString& s) { return s.Left(-1); }, u""},
                    PartCase{"Left(99)", [](const CString& s) { return s.Left(99); }, u"Korvan T45"},
                    PartCase{"Right(3)", [](const CString& s) { return s.Right(3); }, u"T45"},
                    PartCase{"Right(99)", [](const CString& s) { return s.Right(99); }, u"Korvan T45"},
                    PartCase{"Right(-2)", [](const CString& s) { return s.Right(-2); }, u""},
                    PartCase{"SpanIncluding", [](const CString& s) { return s.SpanIncluding(u"Kor"); }, u"Kor"},
                    PartCase{"SpanExcluding", [](const CString& s) { return s.SpanExcluding(u" "); }, u"Korvan"}),
    tam::test::CaseNames());

TEST(CStringTest, FindAnswersMinusOneOutsideTheString) {
    const CString text(u"a\\b\\c");
    EXPECT_EQ(text.Find(u'\\'), 1);
    EXPECT_EQ(text.Find(u'\\', 2), 3);
    EXPECT_EQ(text.Find(u'\\', 4), -1);
    // A negative start gives -1 rather than searching from 0.
    EXPECT_EQ(text.Find(u'a', -1), -1);
    EXPECT_EQ(text.Find(u'a', 5), -1);
    EXPECT_EQ(text.Find(u"b\\c"), 2);
    // 5 is the length of the text, just past its last character.
    EXPECT_EQ(text.Find(u"", 5), 5);  // the empty text is found where the search starts
    EXPECT_EQ(text.Find(u"c", 6), -1);
    EXPECT_EQ(text.ReverseFind(u'\\'), 3);
    EXPECT_EQ(text.ReverseFind(u'x'), -1);
    // 'b' at index 2 is the first character of the text found in the set.
    EXPECT_EQ(text.FindOneOf(u"cb"), 2);
}

TEST(CStringTest, EditingCallsAndTheirCounts) {
    CString s(u"  %Text% and %Text%\t ");
    EXPECT_EQ(s.Replace(u"%Text%", u"Korvan"), 2);
    EXPECT_EQ(S(s), u"  Korvan and Korvan\t ");
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
    EXPECT_EQ(s.Replace(u"aa", u"a"), 0);
    EXPECT_EQ(S(s.Trim()), u"Korvan and Korvan");
    // One 'a' in each "Korvan" and one in "and" make 3.
    EXPECT_EQ(s.Replace(u'a', u'A'), 3);
    EXPECT_EQ(s.Remove(u'A'), 3);
    EXPECT_EQ(S(s), u"Korvn nd Korvn");
    // "Korvn nd Korvn" has 14 characters. The negative index clamps to 0, and Insert returns the
    // new length, 15; the index 99 clamps to the end, giving 16.
    EXPECT_EQ(s.Insert(-5, u"["), 15);
    EXPECT_EQ(s.Insert(99, u']'), 16);
    EXPECT_EQ(S(s), u"[Korvn nd Korvn]");
    // Removes " nd " at indices 6 to 9, so the length drops from 16 to 12. A start past the end
    // removes nothing.
    EXPECT_EQ(s.Delete(6, 4), 12);
    EXPECT_EQ(s.Delete(50), 12);
    EXPECT_EQ(S(s), u"[KorvnKorvn]");
    EXPECT_EQ(S(s.MakeLower()), u"[korvnkorvn]");
    CString blank(u"\x3000\xA0 x \r\n");
    // The expected result treats U+3000 and U+00A0 as white space along with the ASCII ones.
    EXPECT_EQ(S(blank.Trim()), u"x");
    CString chars(u"--x--");
    EXPECT_EQ(S(chars.TrimLeft(u'-')), u"x--");
    EXPECT_EQ(S(chars.TrimRight(u"-")), u"x");
}

TEST(CStringTest, TokenizeWalksTheTokens) {
    const CString text(u";a;;bc;");
    int at = 0;
    // Tokenize skips leading and repeated delimiters and leaves at just after the token it
    // returns.
    EXPECT_EQ(S(text.Tokenize(u";", at)), u"a");
    EXPECT_EQ(S(text.Tokenize(u";", at)), u"bc");
    EXPECT_EQ(S(text.Tokenize(u";", at)), u"");
    // Once no tokens remain, it returns "" and sets at to -1.
    EXPECT_EQ(at, -1);
}

TEST(CStringTest, ComparisonsAndConcatenation) {
    const CString a(u"abc"), b(u"ABC");
    EXPECT_TRUE(a == u"abc");
    EXPECT_TRUE(u"abc" == a);
    EXPECT_TRUE(a != b);
    EXPECT_EQ(a.CompareNoCase(b), 0);
    // The comparison is case-sensitive, and 'a' sorts after 'A', so the result is positive.
    EXPECT_GT(a.Compare(b), 0);
    EXPECT_LT(b, a);
    EXPECT_EQ(S(u'<' + a + u"-" + b + u'>'), u"<abc-ABC>");
    EXPECT_EQ(S(CString(u'=', 3)), u"===");
    EXPECT_EQ(S(CString("narrow")), u"narrow");
    const LPCWSTR raw = a;
    EXPECT_EQ(std::u16string(raw), u"abc");
}

TEST(CStringTest, FormatUsesTheRuntimesRules) {
    CString s;
    // In a wide format, %S takes a narrow string. %05.1f rounds 2.26 to "2.3" and pads it with
    // zeros to width 5, giving "002.3".
    s.Format(u"%s:%S:%d:%05.1f:%x", u"wide", "narrow", -12, 2.26, 255u);
    EXPECT_EQ(S(s), u"wide:narrow:-12:002.3:ff");
    s.AppendFormat(u"[%3d]", 7);
    EXPECT_EQ(S(s), u"wide:narrow:-12:002.3:ff[  7]");
    std::u16string big(3000, u'x');
    // The result grows to fit a long argument: 3000 characters plus '!' give 3001.
    s.Format(u"%s!", big.c_str());
    EXPECT_EQ(s.GetLength(), 3001);
}

TEST(CStringTest, FormatMessageTakesInserts) {
    CString key;
    // The printf type of each insert goes between the bangs, and inserts are numbered by argument
    // position.
    key.FormatMessage(u"%1!d! x %2!d!", 3, 1);
    EXPECT_EQ(S(key), u"3 x 1");
    // An insert with no type defaults to a string.
    key.FormatMessage(u"%2 then %1", u"first", u"second");
    EXPECT_EQ(S(key), u"second then first");
    key.FormatMessage(u"");
    EXPECT_TRUE(key.IsEmpty());
}

TEST(CStringTest, OutOfRangeAndOutOfMemoryThrowTheFrameworksExceptions) {
    CString s(u"ab");
    bool invalid = false;
    try {
        // Valid indices are 0 and 1, so 2 throws.
        s.GetAt(2);
    } catch (CInvalidArgException* e) {
        invalid = true;
        e->Delete();
    }
    EXPECT_TRUE(invalid);

    bool memory = false;
    try {
        // A buffer of INT_MAX characters cannot be allocated, so GetBuffer throws a memory
        // exception and leaves the string as it was.
        s.GetBuffer(INT_MAX);
    } catch (CMemoryException* e) {
        WCHAR text[64] = {};
        EXPECT_TRUE(e->GetErrorMessage(text, 64));
        memory = true;
        e->Delete();
    }
    EXPECT_TRUE(memory);
    EXPECT_EQ(S(s), u"ab");  // unchanged by the failure
}

}  // namespace
