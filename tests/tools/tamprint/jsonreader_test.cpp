// The print tool's JSON reader against the JSON library of the Debian
// archive as the oracle: the reader takes the texts the library takes (JSON
// with comments), gives the same values, and refuses the others with the
// library's own description of the first mistake. Then what only the
// reader does: the entries of the streamed list handed on one at a time,
// the line each object starts on, a key given twice, and nesting deeper
// than any stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/case_names.h"
#include "tamprint/jsonreader.h"

namespace tam::test {
namespace {

using tamprint::JsonReadResult;
using tamprint::JsonTree;
using tamprint::JsonValue;

// What the library makes of a text: its compact dump, or its message
// without the exception's tag.
struct LibraryReading {
    bool accepted = false;
    std::string text;
};

LibraryReading ReadWithLibrary(std::string_view text) {
    try {
        const auto value = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, true, true);
        return {true, value.dump()};
    } catch (const nlohmann::ordered_json::exception& e) {
        std::string message = e.what();
        return {false, message.substr(message.find("] ") + 2)};
    }
}

// What the reader makes of it, with no list streamed.
LibraryReading ReadWithReader(std::string_view text) {
    JsonTree tree;
    const JsonReadResult read = tamprint::ReadJson(text, {}, {}, tree);
    if (read.kind != JsonReadResult::Kind::Read) return {false, read.text};
    return {true, tree.Root().Dump()};
}

struct TextCase {
    const char* name;
    std::string text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const TextCase kTexts[] = {
    // Taken.
    {"Object", R"({"a": [1, 2.5, -3], "b": {"c": null, "d": true, "e": false}, "f": ""})"},
    {"CommentsWhereSpaceMayStand", "/* a */ {\"a\" // b\n : [1, /**/ 2] /* c **/ } // d"},
    {"CommentEndsAtCarriageReturn", "[1, // a\r2]"},
    {"ByteOrderMark", "\xEF\xBB\xBF{\"a\": 1}"},
    {"NulEndsTheText", std::string("{\"a\": 1}\0{", 10)},
    {"NulEndsALineComment", std::string("[1 // a\0, 2]", 12)},
    {"Escapes", R"(["\"\\\/\b\f\n\r\t", "\u00e9\u4E2D", "\ud83d\ude00", "a\u0000b"])"},
    {"EscapedKey", R"({"p\u0061ges": 1})"},
    {"Utf8", "[\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"]"},
    {"WholeNumbers", "[0, -0, 18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]"},
    {"Fractions", "[1.5, -0.25, 1e2, 2E+3, 5e-1, 1e-400, 123456789012345678901234567890]"},
    {"Scalar", " 12 "},
    {"Empties", "[{}, [], \"\"]"},
    // Refused.
    {"TrailingComma", "[1, 2,]"},
    {"TrailingCommaInObject", "{\"a\": 1,}"},
    {"MissingColon", "{\"a\" 1}"},
    {"LeadingZero", "[01]"},
    {"BareMinus", "[-]"},
    {"FractionWithoutDigits", "[1.]"},
    {"ExponentWithoutDigits", "[1e+]"},
    {"NumberTooLarge", "[1e400]"},
    {"NegativeNumberTooLarge", "[-1e400]"},
    {"UnknownLiteral", "[tru]"},
    {"CapitalLiteral", "[True]"},
    {"SingleQuotes", "['a']"},
    {"UnclosedString", "[\"abc"},
    {"ControlCharacterInString", "[\"a\tb\"]"},
    {"UnknownEscape", R"(["\x41"])"},
    {"ShortUnicodeEscape", R"(["\u12"])"},
    {"LowSurrogateAlone", R"(["\udc00"])"},
    {"HighSurrogateAlone", R"(["\ud800x"])"},
    {"HighSurrogateBeforeAnother", R"(["\ud800\ud800"])"},
    {"OverlongUtf8", "[\"\xC0\x80\"]"},
    {"EncodedSurrogate", "[\"\xED\xA0\x80\"]"},
    {"BeyondUnicode", "[\"\xF4\x90\x80\x80\"]"},
    {"CutUtf8", "[\"\xE4\xB8\"]"},
    {"LoneContinuationByte", "[\"\x80\"]"},
    {"Utf8OutsideStrings", "[1, \xC3\xA9]"},
    {"UnclosedComment", "[1 /* a"},
    {"NulInBlockComment", std::string("[1 /* \0 */]", 11)},
    {"SlashAlone", "[1 / 2]"},
    {"BrokenByteOrderMark", "\xEF\xBB{}"},
    {"ByteOrderMarkAfterSpace", " \xEF\xBB\xBF{}"},
    {"TwoValues", "{} {}"},
    {"OnlyAComment", "// nothing"},
    {"UnclosedList", "[1, [2]"},
    {"WrongCloser", "[1}"},
    {"KeyNotAString", "{1: 2}"},
    {"NulInsteadOfAValue", std::string("[\0]", 3)},
};

class JsonReaderAgreesWithTheLibrary : public testing::TestWithParam<TextCase> {};

TEST_P(JsonReaderAgreesWithTheLibrary, SameValueOrSameMessage) {
    const std::string& text = GetParam().text;
    const LibraryReading expected = ReadWithLibrary(text), actual = ReadWithReader(text);
    EXPECT_EQ(actual.accepted, expected.accepted);
    EXPECT_EQ(actual.text, expected.text);
}

INSTANTIATE_TEST_SUITE_P(All, JsonReaderAgreesWithTheLibrary, testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts a byte or two away from a document, the kind of mistake a hand
// makes: each is taken or refused by both, with the same value or message.
TEST(JsonReader, AgreesWithTheLibraryOnDamagedDocuments) {
    const std::string document =
        "{\"title\": \"R\\u00e9sum\\u00e9\", // the name\n \"pages\": [{\"draw\": [\n"
        "  {\"text\": \"caf\xC3\xA9 \\\"ok\\\"\", \"at\": [72, 90.5], \"font\": {\"size\": 1e1, \"bold\": true}},\n"
        "  /* a box */ {\"rectangle\": [[-1, 2], [300, 4E2]], \"pen\": null}]}, 3, []]}\n";
    static constexpr char kAlphabet[] = "{}[]\":,/*\\ \n0123456789.-+eEutfnlr\xC3\xA9\xED\x80\0";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);  // with the NUL
    std::mt19937 random(20261212);
    for (int i = 0; i < 4000; ++i) {
        std::string text = document;
        const int changes = 1 + int(random() % 3);
        for (int k = 0; k < changes; ++k) {
            const size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(text.begin() + std::ptrdiff_t(at), c); break;
                default: text.erase(at, 1); break;
            }
        }
        const LibraryReading expected = ReadWithLibrary(text), actual = ReadWithReader(text);
        ASSERT_EQ(actual.accepted, expected.accepted) << "case " << i << ": " << text;
        ASSERT_EQ(actual.text, expected.text) << "case " << i << ": " << text;
    }
}

TEST(JsonReader, KeepsTheKindOfEachNumber) {
    JsonTree tree;
    const std::string text = "[7, -7, 18446744073709551615, 18446744073709551616, 7.0, -0]";
    ASSERT_EQ(tamprint::ReadJson(text, {}, {}, tree).kind, JsonReadResult::Kind::Read);
    const JsonValue list = tree.Root();
    ASSERT_EQ(list.Size(), 6u);
    EXPECT_TRUE(list[0].IsUnsigned());
    EXPECT_EQ(list[0].Unsigned(), 7u);
    EXPECT_TRUE(list[1].IsWhole());
    EXPECT_FALSE(list[1].IsUnsigned());
    EXPECT_EQ(list[1].Integer(), -7);
    EXPECT_EQ(list[2].Unsigned(), UINT64_MAX);
    EXPECT_FALSE(list[3].IsWhole());  // beyond 64 bits: a fraction
    EXPECT_DOUBLE_EQ(list[3].Number(), 18446744073709551616.0);
    EXPECT_FALSE(list[4].IsWhole());
    EXPECT_TRUE(list[4].IsNumber());
    EXPECT_TRUE(list[5].IsWhole());  // -0 is whole and signed
    EXPECT_FALSE(list[5].IsUnsigned());
}

// The entries of the streamed list reach the function one by one, each
// whole, in a tree of its own; the root keeps the list's count only, and
// every object knows the line it starts on.
TEST(JsonReader, HandsOnTheEntriesOfTheStreamedList) {
    const std::string text =
        "{\"title\": \"T\",\n"
        " \"pages\": [\n"
        "  {\"draw\": [{\"line\": 1}]},\n"
        "  7,\n"
        "  \"x\\ty\",\n"
        "  {\"nested\": {\"pages\": [1, 2]},\n"
        "   \"more\": [\n"
        "     {}]}\n"
        " ],\n"
        " \"after\": [1, 2]}\n";
    struct Seen {
        size_t index;
        std::string dump;
        int line;
        int innerLine;
    };
    std::vector<Seen> seen;
    JsonTree root;
    const JsonReadResult read = tamprint::ReadJson(
        text, "pages",
        [&](JsonValue entry, size_t index) {
            const JsonValue more = entry.Find("more");
            seen.push_back(Seen{index, entry.Dump(), entry.Line(), more.Exists() ? more.First().Line() : 0});
        },
        root);
    ASSERT_EQ(read.kind, JsonReadResult::Kind::Read);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].index, 0u);
    EXPECT_EQ(seen[0].dump, R"({"draw":[{"line":1}]})");
    EXPECT_EQ(seen[0].line, 3);
    EXPECT_EQ(seen[1].dump, "7");
    EXPECT_EQ(seen[1].line, 0);  // not an object or list
    EXPECT_EQ(seen[2].dump, "\"x\\ty\"");
    EXPECT_EQ(seen[3].index, 3u);
    EXPECT_EQ(seen[3].dump, R"({"nested":{"pages":[1,2]},"more":[{}]})");
    EXPECT_EQ(seen[3].line, 6);
    EXPECT_EQ(seen[3].innerLine, 8);
    const JsonValue document = root.Root();
    EXPECT_EQ(document.Find("title").String(), "T");
    ASSERT_TRUE(document.Find("pages").IsArray());
    EXPECT_EQ(document.Find("pages").Size(), 4u);
    EXPECT_FALSE(document.Find("pages").First().Exists());
    EXPECT_EQ(document.Find("after").Dump(), "[1,2]");
    EXPECT_EQ(document.Find("after").Line(), 10);
}

struct DuplicateCase {
    const char* name;
    std::string text;
    const char* key;
};
void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.name; }

// A document of many keys, the last given twice.
std::string ManyKeys(int count, const std::string& last) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    return text + "\"" + last + "\": 0}";
}

const DuplicateCase kDuplicates[] = {
    {"AtTheRoot", R"({"pages": 1, "pages": 2})", "pages"},
    {"InAStreamedEntry", R"({"pages": [{}, {"draw": [], "draw": []}]})", "draw"},
    {"SpeltWithAnEscape", R"({"a\u0062": 1, "ab": 2})", "ab"},
    {"BeforeASyntaxError", R"({"a": 1, "a" 2})", "a"},
    {"AmongManyKeys", ManyKeys(40, "k17"), "k17"},
    {"FirstOfManyKeys", ManyKeys(40, "k0"), "k0"},
};

class JsonReaderDuplicateKey : public testing::TestWithParam<DuplicateCase> {};

TEST_P(JsonReaderDuplicateKey, StopsTheReadingNamingTheKey) {
    JsonTree tree;
    const JsonReadResult read = tamprint::ReadJson(GetParam().text, "pages", [](JsonValue, size_t) {}, tree);
    EXPECT_EQ(read.kind, JsonReadResult::Kind::DuplicateKey);
    EXPECT_EQ(read.text, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(All, JsonReaderDuplicateKey, testing::ValuesIn(kDuplicates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReader, TakesManyDifferentKeys) {
    const std::string text = ManyKeys(200, "last");  // the tree refers to it
    JsonTree tree;
    ASSERT_EQ(tamprint::ReadJson(text, {}, {}, tree).kind, JsonReadResult::Kind::Read);
    EXPECT_EQ(tree.Root().Size(), 201u);
    EXPECT_EQ(tree.Root().Find("k150").Unsigned(), 150u);
}

// Nesting far deeper than a program's stack would take recursion: read,
// walked and written without one.
TEST(JsonReader, ReadsAndWritesNestingDeeperThanAnyStack) {
    constexpr int kDepth = 1000000;
    const std::string text = std::string(kDepth, '[') + "\"x\"" + std::string(kDepth, ']');
    JsonTree tree;
    ASSERT_EQ(tamprint::ReadJson(text, {}, {}, tree).kind, JsonReadResult::Kind::Read);
    EXPECT_EQ(tree.Root().Dump(), text);
    const std::string unclosed = std::string(kDepth, '[');
    EXPECT_EQ(ReadWithReader(unclosed).accepted, false);
}

}  // namespace
}  // namespace tam::test
