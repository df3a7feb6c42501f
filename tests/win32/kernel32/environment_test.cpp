/*
 * Tests GetEnvironmentVariableW, SetEnvironmentVariableW and ExpandEnvironmentStringsW on the
 * machine that MachineTest provides. Names are matched without regard to case. When the buffer is
 * too small, the size needed is returned, terminator included, and the buffer is left untouched.
 * An empty value is told apart from a missing variable by the last error. A second, parameterized
 * suite runs every row of kExpandCases through the same size protocol after setting the variables
 * that table expects.
 */
#include <windows.h>

#include <string>

#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "win32/kernel32/expand_cases.h"

namespace {

using Environment = tam::test::MachineTest;

TEST_F(Environment, GetReportsTheSizeNeededWhenTheBufferIsShort) {
    const std::u16string temp = u"C:\\Users\\User\\AppData\\Local\\Temp";
    const DWORD length = DWORD(temp.size());
    SetLastError(0xdeadbeef);
    // TEMP holds 32 characters, so a null buffer of size 0 gets 33 back; the lowercase name still
    // finds it.
    EXPECT_EQ(GetEnvironmentVariableW(u"temp", nullptr, 0), length + 1);
    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // With exactly 32 characters of room the terminator does not fit, so 33 is returned and the
    // '#' fill stays; with 33 of room the copy succeeds and 32, the length without terminator,
    // comes back.
    EXPECT_EQ(GetEnvironmentVariableW(u"TEMP", buffer, length), length + 1);  // no room for the terminator
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(GetEnvironmentVariableW(u"TEMP", buffer, length + 1), length);
    EXPECT_EQ(std::u16string(buffer), temp);

    SetLastError(0);
    // A missing name returns 0 and sets ERROR_ENVVAR_NOT_FOUND, where an empty value also returns
    // 0 but with ERROR_SUCCESS.
    EXPECT_EQ(GetEnvironmentVariableW(u"KORVAN_NONE", buffer, 64), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));
}

TEST_F(Environment, SetReplacesAndRemoves) {
    WCHAR buffer[32];
    EXPECT_TRUE(SetEnvironmentVariableW(u"Korvan_Mode", u"demo"));
    EXPECT_EQ(GetEnvironmentVariableW(u"KORVAN_MODE", buffer, 32), 4u);
    EXPECT_EQ(std::u16string(buffer), u"demo");
    // An empty value keeps the variable; only the nullptr value further on removes it.
    EXPECT_TRUE(SetEnvironmentVariableW(u"korvan_mode", u""));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetEnvironmentVariableW(u"Korvan_Mode", buffer, 32), 0u);  // set, but empty
    // The 0xdeadbeef set just before must be replaced, so a successful read of an empty value
    // clears the last error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(SetEnvironmentVariableW(u"Korvan_Mode", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(u"Korvan_Mode", buffer, 32), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));

    SetLastError(0);
    // A name containing '=' and an empty name are both refused with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetEnvironmentVariableW(u"", u"x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Environment, ExpandReplacesKnownNamesOnly) {
    ASSERT_TRUE(SetEnvironmentVariableW(u"Driver", u"Tamrend"));
    struct Case {
        const char16_t* text;
        const char16_t* expanded;
    };
    const Case cases[] = {
        {u"%SystemRoot%\\System32", u"C:\\Windows\\System32"},
        {u"%windir%\\%DRIVER%.dll", u"C:\\Windows\\Tamrend.dll"},
        {u"%DRIVER%%DRIVER%", u"TamrendTamrend"},
        {u"%Unknown%\\x", u"%Unknown%\\x"},
        {u"100%", u"100%"},
        {u"%%", u"%%"},
        {u"no variables", u"no variables"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        const std::u16string expected = c.expanded;
        WCHAR buffer[128];
        // The result counts the terminator: "C:\Windows\System32" has 19 characters, so 20 is
        // returned.
        EXPECT_EQ(ExpandEnvironmentStringsW(c.text, buffer, 128), DWORD(expected.size() + 1));
        EXPECT_EQ(std::u16string(buffer), expected);
        // Too small: the size needed, the buffer left alone.
        WCHAR small[2] = {u'#', u'#'};
        // Only rows needing more than two characters are tried on the small buffer; for the empty
        // text, which needs 1, the call would succeed and write to it.
        if (expected.size() + 1 > 2) {
            EXPECT_EQ(ExpandEnvironmentStringsW(c.text, small, 2), DWORD(expected.size() + 1));
            EXPECT_EQ(small[0], u'#');
        }
        EXPECT_EQ(ExpandEnvironmentStringsW(c.text, nullptr, 0), DWORD(expected.size() + 1));
    }
}

}  // namespace

namespace {

using tam::test::ExpandCase;

class ExpandTable : public tam::test::MachineTest, public testing::WithParamInterface<ExpandCase> {};

TEST_P(ExpandTable, ExpandsAndFollowsTheSizeProtocol) {
    // Must run before any expansion, because the table expects TamDir to be set.
    ASSERT_TRUE(tam::test::SetExpansionVariables());
    const std::u16string expected = GetParam().expanded;
    // For "%TamDir%\bin", which expands to "C:\Tam\bin", needed is 10 + 1 = 11.
    const DWORD needed = DWORD(expected.size() + 1);  // characters, the terminator included

    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(ExpandEnvironmentStringsW(GetParam().text, buffer, 64), needed);
    EXPECT_EQ(std::u16string(buffer), expected);
    // buffer[needed] is the first character after the terminator, prefilled with '#', so any write
    // past it shows.
    EXPECT_EQ(buffer[needed], u'#');  // nothing past the terminator

    // Exactly the room needed is enough; one less is not, and the size comes back.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(ExpandEnvironmentStringsW(GetParam().text, buffer, needed), needed);
    EXPECT_EQ(std::u16string(buffer), expected);
    // One character short fails and still returns needed; the buffer's contents are not checked
    // afterwards.
    EXPECT_EQ(ExpandEnvironmentStringsW(GetParam().text, buffer, needed - 1), needed);
    EXPECT_EQ(ExpandEnvironmentStringsW(GetParam().text, nullptr, 0), needed);
}

// Each row of kExpandCases becomes one test, named by tam::test::CaseNames().
INSTANTIATE_TEST_SUITE_P(All, ExpandTable, testing::ValuesIn(tam::test::kExpandCases), tam::test::CaseNames());

}  // namespace
