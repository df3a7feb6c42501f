// Text checks of the numeric edits (textchecks.h).
#include "ui/ui/textchecks.h"

#include <charconv>
#include <system_error>

namespace {

constexpr WCHAR kSpace = u' ';
constexpr WCHAR kIdeographicSpace = 0x3000;

// Only these two count as blanks, so TrimBlanks keeps tabs and other spaces.
bool IsBlank(WCHAR c) { return c == kSpace || c == kIdeographicSpace; }

// The text as ASCII for the number parsers; false for any other character.
bool ToAscii(std::u16string_view text, std::string& out) {
    out.clear();
    for (WCHAR c : text) {
        // Any character above U+007F fails the whole read, so full-width digits are not taken as a
        // number.
        if (c > 0x7F) return false;
        out.push_back(char(c));
    }
    return true;
}

std::u16string Replace(std::u16string_view text, WCHAR from, WCHAR to) {
    std::u16string out(text);
    for (WCHAR& c : out) {
        if (c == from) c = to;
    }
    return out;
}

}  // namespace

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

bool IsDigitsText(std::u16string_view text) {
    for (WCHAR c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

bool IsIntegerText(std::u16string_view text) {
    if (text.empty()) return true;
    if (text[0] == u'-') {
        if (text.size() == 1) return false;
        text.remove_prefix(1);
    }
    return IsDigitsText(text);
}

bool IsDecimalText(std::u16string_view text) {
    // A leading point fails, as in ".5". Empty text passes, and so does "5.", which has one point.
    // In "1.2.3" the second point makes points 2, and the text is refused.
    if (!text.empty() && text[0] == u'.') return false;
    int points = 0;
    for (WCHAR c : text) {
        if (c == u'.') {
            if (++points > 1) return false;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

bool HasNoPoint(std::u16string_view text) { return text.find(u'.') == std::u16string_view::npos; }

std::u16string TrimBlanks(std::u16string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::u16string(text.substr(begin, end - begin));
}

int CountDecimals(std::u16string_view text, WCHAR separator) {
    const size_t at = text.find(separator);
    // A separator at index 0 counts no decimals. For "12.345" with '.', at is 2, so 6 - 2 - 1
    // gives 3.
    if (at == std::u16string_view::npos || at == 0) return 0;
    return int(text.size() - at - 1);
}

std::u16string PointToComma(std::u16string_view text) { return Replace(text, u'.', u','); }
std::u16string CommaToPoint(std::u16string_view text) { return Replace(text, u',', u'.'); }

bool ParseDecimalText(std::u16string_view text, double& value) {
    std::string ascii;
    if (text.empty() || !ToAscii(text, ascii)) return false;
    const char* end = ascii.data() + ascii.size();
    // The fixed format takes no exponent, so "1e5" stops at "e". Because the parse does not reach
    // the end, the text is refused; any text after the number fails the same way.
    auto [stop, error] = std::from_chars(ascii.data(), end, value, std::chars_format::fixed);
    return error == std::errc() && stop == end;
}

IntegerRead ParseIntegerText(std::u16string_view text, int& value) {
    std::string ascii;
    if (text.empty() || text == u"-" || !ToAscii(text, ascii)) return IntegerRead::Empty;
    const char* end = ascii.data() + ascii.size();
    auto [stop, error] = std::from_chars(ascii.data(), end, value);
    // On overflow from_chars leaves value unchanged, so the text's sign gives the direction:
    // "-99999999999" is TooSmall and "99999999999" is TooLarge.
    if (error == std::errc::result_out_of_range) {
        return ascii[0] == '-' ? IntegerRead::TooSmall : IntegerRead::TooLarge;
    }
    // Text the parser stops inside, such as "12a" or "--1", reads as Empty, as does non-ASCII
    // text.
    if (error != std::errc() || stop != end) return IntegerRead::Empty;
    return IntegerRead::Value;
}
