/*
 * Tests FormatMessageW: inserts with printf-like specifiers from an argument array or a va_list,
 * escapes, line width, system message texts in a chosen language, and the buffer rules for both
 * caller-owned and allocated buffers. It also covers the inputs that must fail and the last error
 * each one leaves. FromString formats into a '#'-filled 256-character buffer and turns a failure
 * into the text "error N", so one string comparison checks both outcomes. FromList takes the
 * va_list path and an allocated buffer.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdarg>
#include <string>
#include <vector>
#include "support/case_names.h"

namespace {

const WCHAR kBill[] = u"Bill";
const WCHAR kBob[] = u"Bob";
const char kNarrow[] = "abc";

// Puts a pointer into an argument slot, so string inserts can sit in the same array as numbers.
DWORD_PTR P(const void* p) { return reinterpret_cast<DWORD_PTR>(p); }

// Formats with an argument array into a caller's buffer; the result text, or
// "error N".
std::u16string FromString(LPCWSTR format, std::vector<DWORD_PTR> args, DWORD flags = 0) {
    WCHAR buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    SetLastError(0xdeadbeef);
    // With FORMAT_MESSAGE_ARGUMENT_ARRAY the array is passed cast to va_list*; an empty vector
    // passes null, so formats with no inserts need no array.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | flags, format, 0, 0, buffer,
                             256, args.empty() ? nullptr : reinterpret_cast<va_list*>(args.data()));
    if (n == 0) {
        const std::string error = "error " + std::to_string(GetLastError());
        return std::u16string(error.begin(), error.end());
    }
    // The buffer was filled with '#', so a terminator that was never written shows up here.
    EXPECT_EQ(buffer[n], 0) << "terminator";
    EXPECT_EQ(GetLastError(), 0xdeadbeefu) << "a success leaves the last error";
    return std::u16string(buffer, n);
}

std::u16string FromList(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    LPWSTR text = nullptr;
    // Without ARGUMENT_ARRAY, &args is read as a va_list, and the text is allocated by the call;
    // LocalFree answers null when it succeeds.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0, 0,
                             reinterpret_cast<LPWSTR>(&text), 0, &args);
    va_end(args);
    if (!n) return u"error";
    std::u16string result(text, n);
    EXPECT_EQ(LocalFree(text), nullptr);
    return result;
}

struct InsertCase {
    LPCWSTR format;
    std::vector<DWORD_PTR> args;
    std::u16string expected;
};
void PrintTo(const InsertCase& c, std::ostream* os) { *os << tam::test::CaseName(c.format); }

class FormatMessageInserts : public testing::TestWithParam<InsertCase> {};

TEST_P(FormatMessageInserts, FromStringWithArgumentArray) {
    const InsertCase& c = GetParam();
    EXPECT_EQ(FromString(c.format, c.args), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    All, FormatMessageInserts,
    testing::Values(InsertCase{u"%1!d! x %2!d!", {3, 1}, u"3 x 1"},
                    InsertCase{u"%2 %1 %2", {P(kBill), P(kBob)}, u"Bob Bill Bob"},
                    // The documented example: the asterisks take the arguments before the value.
                    InsertCase{u"%1!*.*s! %4 %5!*s!", {4, 2, P(kBill), P(kBob), 6, P(kBill)}, u"  Bi Bob   Bill"},
                    InsertCase{u"[%1!08X!][%1!#x!][%1!o!]", {0xBEEF}, u"[0000BEEF][0xbeef][137357]"},
                    InsertCase{u"[%1!-5d!][%1!+d!][%2!d!][%2!u!]", {42, DWORD(-7)}, u"[42   ][+42][-7][4294967289]"},
                    InsertCase{u"%1!I64u!", {DWORD_PTR(12345678901234ull)}, u"12345678901234"},
                    InsertCase{u"%1!S!/%2!c!/%3!s!", {P(kNarrow), u'Z', 0}, u"abc/Z/(null)"},
                    InsertCase{u"%1!.2s!|%1!6s!", {P(kBill)}, u"Bi|  Bill"},
                    InsertCase{u"100%% done%nnext", {}, u"100% done\r\nnext"},
                    InsertCase{u"a%tb%rc%! %. % x", {}, u"a\tb\rc! .  x"}, InsertCase{u"stop%0here %1", {}, u"stop"},
                    InsertCase{u"one\r\ntwo\nthree", {}, u"one\r\ntwo\nthree"},
                    InsertCase{u"%1!x!%%1", {255}, u"ff%1"}),
    tam::test::CaseNames());

TEST(FormatMessage, VaListInsertsInAnyOrder) {
    EXPECT_EQ(FromList(u"%1!d! x %2!d!", 3, 1), u"3 x 1");
    // A va_list is read in any order, and a bare %2 reuses the string already typed by %2!s!.
    EXPECT_EQ(FromList(u"%2!s!-%1!d!-%2", 7, kBill), u"Bill-7-Bill");
    EXPECT_EQ(FromList(u"%1!I64d! %2!c!", -5000000000ll, int(u'Q')), u"-5000000000 Q");
}

// A precision stops a string where it says, so that text need not be
// terminated; a narrow character is one byte. Nothing past them is read.
TEST(FormatMessage, PrecisionAndCharacterReadNoFurtherThanTheyAsk) {
    static const char kUnterminated[3] = {'x', 'y', 'z'};
    static const WCHAR kWideUnterminated[2] = {u'p', u'q'};
    // .3hs reads three narrow characters, .2s two wide ones, and C takes a narrow character.
    EXPECT_EQ(FromString(u"%1!.3hs!|%2!.2s!|%3!C!", {P(kUnterminated), P(kWideUnterminated), 'A'}), u"xyz|pq|A");
}

// A width or precision an argument gives that the result could never hold
// fails at the limit, without building the text first.
TEST(FormatMessage, HugeWidthOrPrecisionFromArgumentsFailsWithMoreData) {
    // 234 is ERROR_MORE_DATA. The width 0x7FFFFFFF, or 0x80000000 with a left-justify flag, is
    // refused before any text is built.
    EXPECT_EQ(FromString(u"%1!*s!", {0x7FFFFFFF, P(kBill)}), u"error 234");
    EXPECT_EQ(FromString(u"%1!.*d!", {0x7FFFFFFF, 5}), u"error 234");
    EXPECT_EQ(FromString(u"%1!-*d!", {DWORD_PTR(DWORD(0x80000000)), 5}), u"error 234");
}

TEST(FormatMessage, IgnoreInsertsCopiesThemAndStillReadsEscapes) {
    // The inserts are copied as they stand, but %% still becomes a single %.
    EXPECT_EQ(FromString(u"%1 and %2!d! at 100%%", {}, FORMAT_MESSAGE_IGNORE_INSERTS), u"%1 and %2!d! at 100%");
}

TEST(FormatMessage, MaximumWidthReplacesTheTextsLineBreaks) {
    // Under the maximum-width mask the text's own CR LF becomes a space, while %n still breaks the
    // line.
    EXPECT_EQ(FromString(u"one\r\ntwo%nthree", {}, FORMAT_MESSAGE_MAX_WIDTH_MASK), u"one two\r\nthree");
    // A width of 7 breaks at spaces within seven characters; the ten-character word is split into
    // 7 and 3.
    EXPECT_EQ(FromString(u"aaa bbb ccc dddddddddd", {}, 7), u"aaa bbb\r\nccc\r\nddddddd\r\nddd");
}

struct SystemCase {
    DWORD id;
    DWORD language;
    DWORD flags;
    // An empty expected text means the call must fail with the error.
    std::u16string expected;  // empty: fails with `error`
    DWORD error;
};
void PrintTo(const SystemCase& c, std::ostream* os) {
    *os << "id " << c.id << " language " << std::hex << c.language << " flags " << c.flags << std::dec;
}

class FormatMessageSystem : public testing::TestWithParam<SystemCase> {};

TEST_P(FormatMessageSystem, ErrorTexts) {
    const SystemCase& c = GetParam();
    WCHAR buffer[256] = {};
    // setup.exe fills %1 in the ERROR_BAD_EXE_FORMAT text.
    DWORD_PTR args[] = {P(u"setup.exe")};
    SetLastError(0xdeadbeef);
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY | c.flags, nullptr, c.id,
                             c.language, buffer, 256, reinterpret_cast<va_list*>(args));
    if (c.expected.empty()) {
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(GetLastError(), c.error);
    } else {
        EXPECT_EQ(std::u16string(buffer, n), c.expected);
        EXPECT_EQ(n, c.expected.size());
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, FormatMessageSystem,
    testing::Values(SystemCase{ERROR_FILE_NOT_FOUND, 0, 0, u"The system cannot find the file specified.\r\n", 0},
                    SystemCase{ERROR_ACCESS_DENIED, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 0,
                               u"Access is denied.\r\n", 0},
                    SystemCase{ERROR_SUCCESS, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), FORMAT_MESSAGE_MAX_WIDTH_MASK,
                               u"The operation completed successfully. ", 0},
                    SystemCase{ERROR_BAD_EXE_FORMAT, 0, 0, u"setup.exe is not a valid Win32 application.\r\n", 0},
                    SystemCase{ERROR_BAD_EXE_FORMAT, 0, FORMAT_MESSAGE_IGNORE_INSERTS,
                               u"%1 is not a valid Win32 application.\r\n", 0},
                    SystemCase{0x12345, 0, 0, u"", ERROR_MR_MID_NOT_FOUND},
                    SystemCase{ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_FRENCH, SUBLANG_DEFAULT), 0, u"",
                               ERROR_RESOURCE_LANG_NOT_FOUND}),
    tam::test::CaseNames());

TEST(FormatMessage, CallersBufferMustHoldTheTerminator) {
    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    SetLastError(0xdeadbeef);
    // Korvan has six characters; a size of 6 leaves no room for the terminator, and 7 works.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"Korvan", 0, 0, buffer, 6, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"Korvan", 0, 0, buffer, 7, nullptr), 6u);
    EXPECT_EQ(std::u16string(buffer), u"Korvan");
    // The text and its terminator fill indexes 0 to 6, so index 7 must stay '#'.
    EXPECT_EQ(buffer[7], u'#');
}

TEST(FormatMessage, AllocatedBufferHoldsAtLeastTheSizeAsked) {
    // The pointer starts at 1, so a null stored on failure can be told apart from a pointer left
    // untouched.
    LPWSTR text = reinterpret_cast<LPWSTR>(1);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, u"ab", 0, 0,
                             reinterpret_cast<LPWSTR>(&text), 100, nullptr),
              2u);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"ab");
    // With ALLOCATE_BUFFER, a size of 100 is a minimum in characters: at least 200 bytes of
    // two-byte WCHAR.
    EXPECT_GE(LocalSize(text), 200u);
    EXPECT_EQ(LocalFree(text), nullptr);

    // A failure stores a null pointer.
    text = reinterpret_cast<LPWSTR>(1);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, 0x12345, 0,
                             reinterpret_cast<LPWSTR>(&text), 0, nullptr),
              0u);
    EXPECT_EQ(text, nullptr);
}

TEST(FormatMessage, EmptyResultAnswersZeroWithoutError) {
    LPWSTR text = reinterpret_cast<LPWSTR>(1);
    SetLastError(0xdeadbeef);
    // %0 at the start leaves nothing, so the answer is 0 with ERROR_SUCCESS and no buffer is
    // allocated.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, u"%0ignored", 0, 0,
                             reinterpret_cast<LPWSTR>(&text), 0, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(text, nullptr);
}

struct FailureCase {
    DWORD flags;
    LPCVOID source;
    bool withArguments;
    DWORD error;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << "flags " << std::hex << c.flags << std::dec << (c.source ? " source" : "")
        << (c.withArguments ? " arguments" : "");
}

class FormatMessageFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(FormatMessageFailures, FailWithTheLastError) {
    const FailureCase& c = GetParam();
    WCHAR buffer[16] = {u'#'};
    DWORD_PTR args[] = {1, 2};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(FormatMessageW(c.flags, c.source, 0, 0, buffer, 16,
                             c.withArguments ? reinterpret_cast<va_list*>(args) : nullptr),
              0u);
    EXPECT_EQ(GetLastError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    All, FormatMessageFailures,
    testing::Values(FailureCase{0, u"text", false, ERROR_INVALID_PARAMETER},  // no source named
                    FailureCase{FORMAT_MESSAGE_FROM_STRING, nullptr, false, ERROR_INVALID_PARAMETER},  // no string
                    FailureCase{FORMAT_MESSAGE_FROM_STRING, u"%1", false, ERROR_INVALID_PARAMETER},    // no arguments
                    FailureCase{FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"%1!f!", true,
                                ERROR_INVALID_PARAMETER},  // floating point is not taken
                    FailureCase{FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_SYSTEM, u"x", false,
                                ERROR_INVALID_PARAMETER},
                    FailureCase{FORMAT_MESSAGE_FROM_HMODULE, nullptr, false, ERROR_CALL_NOT_IMPLEMENTED}),
    tam::test::CaseNames());

TEST(FormatMessage, ResultOverTheLimitFailsWithMoreData) {
    // 70000 characters exceed the result limit, so the call fails with MORE_DATA and stores a null
    // pointer.
    std::u16string huge(70000, u'x');
    LPWSTR text = nullptr;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, huge.c_str(), 0, 0,
                             reinterpret_cast<LPWSTR>(&text), 0, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(text, nullptr);
}

}  // namespace
