// The printf-style conversion of one FormatMessageW insert, with the C
// runtime's rules for a wide format: %s is a wide string and %S (or %hs) a
// narrow one in the ANSI code page, %c a wide character and %C (or %hc) a
// narrow one, a null string prints "(null)", %p prints the pointer's 16
// upper-case hexadecimal digits. Floating-point conversions are not taken,
// as FormatMessageW documents.
#include "kernel32/messageinsert.h"

#include <climits>

namespace w32 {

namespace {

// Only the ASCII digits count; any other character ends a number.
bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Reads a decimal number at `pos`, capped far below overflow.
int ReadNumber(std::u16string_view text, size_t& pos) {
    // Digits past the cap are still consumed but no longer added, so "1234567" gives 123456 and
    // leaves `pos` after all seven digits.
    int n = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        if (n < 100000) n = n * 10 + (text[pos] - u'0');
        ++pos;
    }
    return n;
}

// Converts at most `precision` bytes of a narrow string (all of it up to the terminator when
// `precision` is negative) from the ANSI code page; a failed conversion or a zero first byte gives
// an empty text.
std::u16string Widen(const char* text, int precision) {
    int bytes = 0;
    // The precision is checked first: the text need not go on past it.
    while ((precision < 0 || bytes < precision) && text[bytes]) ++bytes;
    if (bytes == 0) return {};
    // The first call only measures; the explicit byte count means no terminator is converted or
    // needed in `wide`.
    int units = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
    std::u16string wide(size_t(units > 0 ? units : 0), u'\0');
    if (units > 0) MultiByteToWideChar(CP_ACP, 0, text, bytes, wide.data(), units);
    return wide;
}

// The fill character applies only to left padding; right padding, for left alignment, is always
// spaces. With width 5 and body "ab", three fill characters come before or three spaces after.
void Pad(std::u16string& out, const std::u16string& body, int width, bool left, WCHAR fill = u' ') {
    const size_t pad = width > 0 && size_t(width) > body.size() ? size_t(width) - body.size() : 0;
    if (!left) out.append(pad, fill);
    out += body;
    if (left) out.append(pad, u' ');
}

std::u16string Digits(ULONG64 value, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string text;
    // A do-while so that zero still yields "0"; digits are produced lowest first and inserted at
    // the front.
    do {
        text.insert(text.begin(), WCHAR(digits[value % base]));
        value /= base;
    } while (value);
    return text;
}

// `fieldWidth` is already non-negative; `precision` below zero means none was given.
void AppendInteger(const InsertFormat& format, int fieldWidth, bool left, int precision, ULONG64 value,
                   std::u16string& out) {
    const bool isSigned = format.type == u'd' || format.type == u'i';
    bool negative = false;
    ULONG64 magnitude = 0;
    // The size prefix decides how many low bits of `value` are used, and the sign is taken from
    // that width: 64, 16, or otherwise 32 bits.
    if (format.size == InsertFormat::Size::Int64) {
        magnitude = value;
        if (isSigned && LONG64(value) < 0) {
            negative = true;
            // Unsigned negation, so the most negative 64-bit value yields its magnitude 2^63
            // without overflow.
            magnitude = ULONG64(0) - value;
        }
    } else if (format.size == InsertFormat::Size::Short) {
        const USHORT low = USHORT(value);
        magnitude = low;
        if (isSigned && SHORT(low) < 0) {
            negative = true;
            magnitude = ULONG64(-LONG64(SHORT(low)));
        }
    } else {
        const DWORD low = DWORD(value);
        magnitude = low;
        if (isSigned && LONG(low) < 0) {
            negative = true;
            magnitude = ULONG64(-LONG64(LONG(low)));
        }
    }

    unsigned base = 10;
    if (format.type == u'o') base = 8;
    if (format.type == u'x' || format.type == u'X') base = 16;
    // With a precision of 0, a zero value prints no digits at all.
    std::u16string digits = (precision == 0 && magnitude == 0) ? u"" : Digits(magnitude, base, format.type == u'X');
    if (precision > 0 && digits.size() < size_t(precision)) digits.insert(0, size_t(precision) - digits.size(), u'0');

    std::u16string prefix;
    if (negative)
        prefix = u"-";
    else if (isSigned && format.plus)
        prefix = u"+";
    else if (isSigned && format.space)
        prefix = u" ";
    // The 0x prefix is added only for a non-zero value; octal gets a single leading zero unless
    // the digits already begin with one.
    if (format.alternate && magnitude != 0) {
        if (base == 16) prefix += format.type == u'X' ? u"0X" : u"0x";
        if (base == 8 && (digits.empty() || digits[0] != u'0')) digits.insert(0, 1, u'0');
    }

    // Zero padding sits between the prefix and the digits and is ignored when left-aligned or when
    // a precision is given. %#06x of 0x1f gives prefix "0x", digits "1f", a body of 4, two zeros
    // inserted: "0x001f".
    if (format.zeroPad && !left && precision < 0) {
        const size_t body = prefix.size() + digits.size();
        if (size_t(fieldWidth) > body) digits.insert(0, size_t(fieldWidth) - body, u'0');
    }
    Pad(out, prefix + digits, fieldWidth, left);
}

}  // namespace

// How wide an argument the insert takes: strings and %p take a pointer, characters 32 bits,
// integers 64 bits only with a 64-bit size prefix.
InsertArgument InsertFormat::Argument() const {
    switch (type) {
        case u's':
        case u'S':
        case u'p':
            return InsertArgument::Pointer;
        case u'c':
        case u'C':
            return InsertArgument::Int32;
        default:
            return size == Size::Int64 ? InsertArgument::Int64 : InsertArgument::Int32;
    }
}

// `text` holds flags, width, precision, size prefix and type, and must end exactly at the type
// character; returns false for anything else.
bool ParseInsertFormat(std::u16string_view text, InsertFormat& format) {
    format = InsertFormat{};
    size_t pos = 0;
    for (; pos < text.size(); ++pos) {
        const WCHAR c = text[pos];
        if (c == u'-')
            format.leftAlign = true;
        else if (c == u'+')
            format.plus = true;
        else if (c == u' ')
            format.space = true;
        else if (c == u'0')
            format.zeroPad = true;
        else if (c == u'#')
            format.alternate = true;
        else
            break;
    }
    if (pos < text.size() && text[pos] == u'*') {
        format.widthArgument = true;
        ++pos;
    } else {
        format.width = ReadNumber(text, pos);
    }
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        if (pos < text.size() && text[pos] == u'*') {
            format.precisionArgument = true;
            ++pos;
        } else {
            format.precision = ReadNumber(text, pos);
        }
    }
    const std::u16string_view rest = text.substr(pos);
    auto sizePrefix = [&](std::u16string_view prefix, InsertFormat::Size size) {
        // A prefix matches only when at least one character follows it, so a type character
        // remains.
        if (rest.size() <= prefix.size() || rest.substr(0, prefix.size()) != prefix) return false;
        format.size = size;
        pos += prefix.size();
        return true;
    };
    // Longer prefixes are tried first, so "I64" and "I32" win over "I" and "ll" over "l"; "I64d"
    // sets Int64 and leaves 'd'.
    sizePrefix(u"I64", InsertFormat::Size::Int64) || sizePrefix(u"I32", InsertFormat::Size::Long) ||
        sizePrefix(u"ll", InsertFormat::Size::Int64) || sizePrefix(u"I", InsertFormat::Size::Int64) ||
        sizePrefix(u"h", InsertFormat::Size::Short) || sizePrefix(u"l", InsertFormat::Size::Long) ||
        sizePrefix(u"w", InsertFormat::Size::Wide);
    if (pos + 1 != text.size()) return false;
    format.type = text[pos];
    switch (format.type) {
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            // Integers take any size but w.
            return format.size != InsertFormat::Size::Wide;
        case u'c':
        case u'C':
        case u's':
        case u'S':
            // For characters and strings h means narrow and l or w wide.
            if (format.size == InsertFormat::Size::Short) format.size = InsertFormat::Size::Narrow;
            if (format.size == InsertFormat::Size::Long) format.size = InsertFormat::Size::Wide;
            // Strings and characters reject the 64-bit prefixes (I64, ll, I).
            return format.size != InsertFormat::Size::Int64;
        case u'p':
            // %p accepts no size prefix.
            return format.size == InsertFormat::Size::Default;
        default:
            return false;
    }
}

void AppendInsert(const InsertFormat& format, int width, int precision, ULONG64 value, std::u16string& out) {
    // A negative width from a '*' argument means left alignment with its absolute value; INT_MIN
    // is clamped to INT_MAX because negating it would overflow.
    const bool left = format.leftAlign || width < 0;
    const int fieldWidth = width < 0 ? (width == INT_MIN ? INT_MAX : -width) : width;
    // Narrow means an explicit h, or %S/%C with no prefix; %lS and %wS stay wide.
    const bool narrow = format.size == InsertFormat::Size::Narrow ||
                        (format.size == InsertFormat::Size::Default && (format.type == u'S' || format.type == u'C'));
    switch (format.type) {
        case u's':
        case u'S': {
            const void* pointer = reinterpret_cast<const void*>(ULONG_PTR(value));
            std::u16string text;
            if (!pointer) {
                text = u"(null)";
                // The "(null)" text is cut by the precision too: %.3s of a null pointer prints
                // "(nu".
                if (precision >= 0 && text.size() > size_t(precision)) text.resize(size_t(precision));
            } else if (narrow) {
                text = Widen(static_cast<const char*>(pointer), precision);
            } else {
                const WCHAR* wide = static_cast<const WCHAR*>(pointer);
                size_t n = 0;
                while ((precision < 0 || n < size_t(precision)) && wide[n]) ++n;
                text.assign(wide, n);
            }
            Pad(out, text, fieldWidth, left);
            return;
        }
        case u'c':
        case u'C': {
            std::u16string text;
            if (narrow) {
                const char c = char(value);
                // One byte is converted through the ANSI code page; a zero byte yields an empty
                // text.
                text = Widen(&c, 1);
            } else {
                text.assign(1, WCHAR(value));
            }
            Pad(out, text, fieldWidth, left);
            return;
        }
        case u'p': {
            std::u16string digits = Digits(ULONG64(ULONG_PTR(value)), 16, true);
            // Zero-filled to two digits per pointer byte: with 8-byte pointers, 0x1A3 prints
            // "00000000000001A3".
            digits.insert(0, sizeof(void*) * 2 - digits.size(), u'0');
            Pad(out, digits, fieldWidth, left);
            return;
        }
        default:
            AppendInteger(format, fieldWidth, left, precision, value, out);
    }
}

}  // namespace w32
