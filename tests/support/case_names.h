// Names for the cases of a table of parameterised tests, so that a failing
// case is found by its name and the names stay the same from run to run.
// GoogleTest takes only letters, digits and '_' in a name and numbers the
// cases when it is given no names.
//
//   INSTANTIATE_TEST_SUITE_P(All, Duplex, testing::ValuesIn(kDuplex), tam::test::CaseNames());
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace tam::test {

// `text` as a test name: letters and digits are kept, a '-' before a digit
// is written "m" (so that -5 and 5 differ), a '.' between digits "p" (1.5
// is "1p5"), a character beyond ASCII "x" and its code in hex, and every
// other run of characters one '_'; never empty.
template <typename Char>
std::string CaseName(std::basic_string_view<Char> text) {
    auto isDigit = [](Char c) { return c >= '0' && c <= '9'; };
    auto isAlnum = [&](Char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::string name;
    bool gap = false;  // characters left out since the last one written
    for (size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        const bool digitNext = i + 1 < text.size() && isDigit(text[i + 1]);
        std::string written;
        if (isAlnum(c)) {
            written = char(c);
        } else if (c == '-' && digitNext) {
            written = "m";
        } else if (c == '.' && digitNext && i > 0 && isDigit(text[i - 1])) {
            written = "p";
        } else if (std::make_unsigned_t<Char>(c) > 0x7f) {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "x%X", unsigned(std::make_unsigned_t<Char>(c)));
            written = hex;
        } else {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        gap = false;
        name += written;
    }
    return name.empty() ? "empty" : name;
}
inline std::string CaseName(std::string_view text) { return CaseName<char>(text); }
inline std::string CaseName(std::u16string_view text) { return CaseName<char16_t>(text); }

// `text` as a test name with every character other than a letter, a digit
// or a space spelt out, for cases told apart by their punctuation (paths,
// wildcards, names with characters a name may not hold): "a/b*" is
// a_Slash_b_Star, "" is "empty".
template <typename Char>
std::string SpeltName(std::basic_string_view<Char> text) {
    auto word = [](unsigned c) -> std::string {
        switch (c) {
            case ' ':
                return "Space";
            case '.':
                return "Dot";
            case '*':
                return "Star";
            case '?':
                return "Query";
            case '/':
                return "Slash";
            case '\\':
                return "Backslash";
            case ':':
                return "Colon";
            case '%':
                return "Percent";
            case '<':
                return "Less";
            case '>':
                return "Greater";
            case '"':
                return "Quote";
            case '|':
                return "Bar";
            case '-':
                return "Dash";
            case '_':
                return "Underscore";
            case '(':
                return "Open";
            case ')':
                return "Close";
            case '[':
                return "Square";
            case ']':
                return "SquareEnd";
            case '{':
                return "Brace";
            case '}':
                return "BraceEnd";
            case '+':
                return "Plus";
            case '^':
                return "Caret";
            case '$':
                return "Dollar";
            case '&':
                return "And";
            case '=':
                return "Equals";
            case '!':
                return "Not";
            case ',':
                return "Comma";
            case '#':
                return "Hash";
            case '\'':
                return "Apostrophe";
            case '@':
                return "At";
            case '~':
                return "Tilde";
            case ';':
                return "Semicolon";
        }
        char hex[16];
        std::snprintf(hex, sizeof(hex), "x%X", c);
        return hex;
    };
    std::string name;
    bool apart = false;  // what comes next starts a new word
    for (const Char& c : text) {
        const unsigned code = std::make_unsigned_t<Char>(c);
        const bool alnum = (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
        // A space between letters or digits parts words; any other is spelt.
        const auto isAlnumAt = [&](size_t i) {
            if (i >= text.size()) return false;
            const unsigned c = std::make_unsigned_t<Char>(text[i]);
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        };
        const size_t at = size_t(&c - text.data());
        if (code == ' ' && at > 0 && isAlnumAt(at - 1) && isAlnumAt(at + 1)) {
            apart = true;
            continue;
        }
        if (!name.empty() && (apart || !alnum)) name += '_';
        name += alnum ? std::string(1, char(code)) : word(code);
        apart = !alnum;
    }
    return name.empty() ? "empty" : name;
}
inline std::string SpeltName(std::string_view text) { return SpeltName<char>(text); }
inline std::string SpeltName(std::u16string_view text) { return SpeltName<char16_t>(text); }

// The name generator of a table: a text or a character as itself, spelt
// out, any other case as GoogleTest prints it (a record needs a PrintTo that
// prints its name, or what tells its cases apart).
struct CaseNames {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& info) const {
        if constexpr (std::is_convertible_v<const T&, std::string_view> ||
                      std::is_convertible_v<const T&, std::u16string_view>)
            return SpeltName(info.param);
        else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char16_t>)
            return SpeltName(std::basic_string_view<T>(&info.param, 1));
        else
            return CaseName(testing::PrintToString(info.param));
    }
};

}  // namespace tam::test
