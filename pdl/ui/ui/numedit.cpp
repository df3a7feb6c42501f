// The numeric edits (numedit.h).
#include "ui/ui/numedit.h"

#include <charconv>
#include <cmath>

#include "ui/ui/textchecks.h"

namespace {

// Runs after TrimBlanks, so any blank it finds lies inside the text: either a space or the
// ideographic space U+3000.
bool HasBlank(std::u16string_view text) {
    return text.find(u' ') != std::u16string_view::npos || text.find(WCHAR(0x3000)) != std::u16string_view::npos;
}

// Widens each byte to one code unit; every caller passes digits written by to_chars.
std::u16string FromAscii(const char* begin, const char* end) { return std::u16string(begin, end); }

// Digits of a number as written (the maximum's length while typing).
int DigitCount(long long value) {
    // 24 characters hold any long long with its sign; for example 500 gives 3, and -20 also gives
    // 3 because the sign counts.
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
    return error == std::errc() ? int(end - digits) : 0;
}

// The ends of an integer edit's range as integers: the smallest and
// largest whole numbers inside it (a float end such as 24.9999 stands for
// 25), rounded inward for negative ends too.
int LowestInteger(const FloatRange& range) { return int(std::ceil(range.minimum - 0.0001f)); }
// The 0.0001 slack keeps an end that lies a hair off a whole number on that number: a minimum of
// 24.9999 gives ceil(24.9998) = 25, and a minimum of -3.5 gives ceil(-3.5001) = -3.
int HighestInteger(const FloatRange& range) { return int(std::floor(range.maximum + 0.0001f)); }

}  // namespace

void NumEdit::Undo() { SendMessageW(window_, EM_UNDO, 0, 0); }

void NumEdit::SetSel(int start, int end) { SendMessageW(window_, EM_SETSEL, WPARAM(start), LPARAM(end)); }

// The zeroed buffer keeps the result terminated even when ReadText writes nothing.
std::u16string NumEdit::CurrentText() const {
    WCHAR buffer[kEditTextChars] = {};
    ReadText(buffer, kEditTextChars);
    return buffer;
}

void NumEdit::RestorePrevious() {
    // previous_ is the last text that ValidateInput accepted; until one is accepted, the edit's
    // own undo is used instead.
    if (hasPrevious_) {
        SetWindowTextW(window_, previous_.c_str());
    } else {
        Undo();
    }
}

void NumEdit::FocusAndSelectAll() {
    SetFocus();
    SetSel(999, -1);
}

// The steps run in order: trim, refuse inner blanks, map the comma, check the decimal form, then
// count the decimals. This order separates a well-formed number with too many decimals from a text
// that is not a number.
FloatEdit::Reading FloatEdit::Read(float& value) const {
    std::u16string text = TrimBlanks(CurrentText());
    if (HasBlank(text)) return Reading::Bad;
    if (decimalComma_) text = CommaToPoint(text);
    if (!IsDecimalText(text)) return Reading::Bad;
    if (CountDecimals(text, u'.') > decimals_) return Reading::TooManyDecimals;
    double number = 0;
    if (!ParseDecimalText(text, number)) return Reading::Bad;
    // For example, "0.29" parses to 0.29 and is stored as float(0.29001), so the value never lands
    // just below the one shown.
    value = float(number + 0.00001);
    return Reading::Value;
}

int FloatEdit::GetValue(float& value) {
    if (Read(value) == Reading::Value) return 1;
    SetFocus();
    return -1;
}

// Negative decimals count as 0. With 2 decimals, 2.5 becomes "2.50", or "2,50" with the decimal
// comma. If the conversion fails, the text is left unchanged.
void FloatEdit::SetValue(float value) {
    char digits[64];
    auto [end, error] = std::to_chars(digits, digits + sizeof(digits), double(value), std::chars_format::fixed,
                                      decimals_ < 0 ? 0 : decimals_);
    if (error != std::errc()) return;
    std::u16string text = FromAscii(digits, end);
    if (decimalComma_) text = PointToComma(text);
    SetWindowTextW(window_, text.c_str());
}

int FloatEdit::Validate() {
    float value = 0;
    switch (Read(value)) {
        // A text with too many decimals is kept so the user can shorten it; a text that is not a
        // number is also undone.
        case Reading::TooManyDecimals:
            SetFocus();
            return -1;
        case Reading::Bad:
            SetFocus();
            Undo();
            return -1;
        case Reading::Value: break;
    }
    if (InRange(value)) return 1;
    // With range 1..10 and 2 decimals, "12" is written back as "10.00" and "0.5" as "1.00", and 0
    // is returned.
    SetValue(value >= range_.maximum ? range_.maximum : range_.minimum);
    return 0;
}

int FloatEdit::ValidateInput() {
    const std::u16string raw = CurrentText();
    // The length counts the untrimmed text, so blanks count toward maxLength_.
    if (int(raw.size()) > maxLength_) {
        SetFocus();
        RestorePrevious();
        return -1;
    }
    std::u16string text = TrimBlanks(raw);
    const bool comma = decimalComma_;
    // With the decimal comma, any point is refused before commas are mapped, so "1.5" fails where
    // "1,5" passes. The range is not checked while typing.
    bool refused = HasBlank(text) || (comma && !HasNoPoint(text));
    if (!refused) {
        if (comma) text = CommaToPoint(text);
        refused = !IsDecimalText(text) || CountDecimals(text, u'.') > decimals_;
    }
    if (refused) {
        RestorePrevious();
        FocusAndSelectAll();
        return -1;
    }
    // The raw, untrimmed text is stored, so RestorePrevious puts back exactly what was shown.
    previous_ = raw;
    hasPrevious_ = true;
    return 1;
}

int PaperSizeEdit::Validate() {
    // An edit holding only blanks is undone and counts as accepted.
    if (TrimBlanks(CurrentText()).empty()) {
        Undo();
        return 1;
    }
    const int result = FloatEdit::Validate();
    // 0 means FloatEdit::Validate wrote the nearer end of the range, which counts as accepted
    // here; -1 is passed through.
    return result == 0 ? 1 : result;
}

int IntEdit::GetValue(int& value) {
    const std::u16string text = TrimBlanks(CurrentText());
    // Only a read that gives a value returns 1; a too large, too small or empty read returns -1
    // without moving the focus.
    if (HasBlank(text) || !(signed_ ? IsIntegerText(text) : IsDigitsText(text))) return -1;
    return ParseIntegerText(text, value) == IntegerRead::Value ? 1 : -1;
}

void IntEdit::SetValue(int value) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
    if (error != std::errc()) return;
    SetWindowTextW(window_, FromAscii(digits, end).c_str());
}

int IntEdit::Validate() {
    const std::u16string raw = CurrentText();
    // An empty text is undone and refused, whereas a text of only blanks, handled below, puts back
    // the last accepted text and is accepted.
    if (raw.empty() || int(raw.size()) > maxLength_) {
        SetFocus();
        Undo();
        return -1;
    }
    const std::u16string text = TrimBlanks(raw);
    if (text.empty()) {
        RestorePrevious();
        return 1;
    }
    int value = 0;
    const bool checked = !HasBlank(text) && (signed_ ? IsIntegerText(text) : IsDigitsText(text));
    // A text that fails the form checks is treated as an empty read, which refuses it and keeps
    // the focus.
    const IntegerRead read = checked ? ParseIntegerText(text, value) : IntegerRead::Empty;
    if (read == IntegerRead::Empty) {
        SetFocus();
        return -1;
    }
    if (read == IntegerRead::Value && InRange(float(value))) return 1;
    // A too small read, or a value below the minimum, takes the lowest whole end; any other takes
    // the highest. With range 1..99, "150" becomes "99" and "0" becomes "1".
    const bool below = read == IntegerRead::TooSmall || (read == IntegerRead::Value && float(value) < range_.minimum);
    SetValue(below ? LowestInteger(range_) : HighestInteger(range_));
    return 1;
}

int IntEdit::ValidateInput() {
    const std::u16string raw = CurrentText();
    if (int(raw.size()) > maxLength_) {
        RestorePrevious();
        return -1;
    }
    const std::u16string text = TrimBlanks(raw);
    // A lone minus is the start of a negative number, so it is kept without being parsed.
    if (signed_ && text == u"-") {
        previous_ = raw;
        hasPrevious_ = true;
        return 1;
    }
    if (HasBlank(text) || !(signed_ ? IsIntegerText(text) : IsDigitsText(text))) {
        RestorePrevious();
        FocusAndSelectAll();
        return -1;
    }
    int value = 0;
    const IntegerRead read = ParseIntegerText(text, value);
    // A value of 0 never counts as out of range here, so a typed "0" stays until Validate clamps
    // it.
    const bool outOfRange = read == IntegerRead::TooLarge || read == IntegerRead::TooSmall ||
                            (read == IntegerRead::Value && value != 0 && !InRange(float(value)));
    if (outOfRange) {
        // A number still being typed may grow into the range: it stays while
        // it has fewer digits than the maximum.
        const bool growing = range_.minimum > 0 && read == IntegerRead::Value &&
                             int(text.size()) < DigitCount((long long)range_.maximum);
        if (!growing) {
            const bool atLeastMax = read == IntegerRead::TooLarge || (read == IntegerRead::Value && float(value) >= range_.maximum);
            // Writing the text sends EN_CHANGE again: the page's handler
            // then finds the number in range.
            SetValue(atLeastMax ? HighestInteger(range_) : LowestInteger(range_));
            // previous_ takes the written text rather than raw, so a later refusal restores the
            // clamped number.
            previous_ = CurrentText();
            hasPrevious_ = true;
            return 1;
        }
    }
    previous_ = raw;
    hasPrevious_ = true;
    return 1;
}
