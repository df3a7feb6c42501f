// FormatMessageW: a message text from a string (FORMAT_MESSAGE_FROM_STRING)
// or from the system's table (FORMAT_MESSAGE_FROM_SYSTEM, by error code and
// language), with its inserts and escape sequences replaced.
//
// The text's escapes: %1 to %99 insert an argument, formatted as
// "%n!conversion!" says (printf-style, "s" when none is given); %0 ends the
// output there; %n is a hard line break (CR LF); %r a carriage return; %t a
// tab; % and any other character give that character (%%, "% ", %., %!).
// The arguments are a va_list, or with FORMAT_MESSAGE_ARGUMENT_ARRAY an
// array of DWORD_PTR; insert n is argument n, and a conversion with '*'
// takes its width (and precision) from argument n and n+1 and its value
// from the one after, as with an array on Windows. With
// FORMAT_MESSAGE_IGNORE_INSERTS the inserts are copied as they stand.
//
// Line breaks of the text itself are kept as they are when the low byte of
// the flags (the maximum width) is 0; with FORMAT_MESSAGE_MAX_WIDTH_MASK
// they become a blank and no line is broken; with another width they become
// a blank and lines are broken at the last blank before that width (a word
// longer than the width is cut).
//
// The result goes into the caller's buffer of nSize characters (too small:
// ERROR_INSUFFICIENT_BUFFER), or with FORMAT_MESSAGE_ALLOCATE_BUFFER into a
// LocalAlloc block of at least nSize characters whose address is stored at
// lpBuffer (the caller frees it with LocalFree). The function answers the
// characters stored without the terminator, or 0 with the last error:
// ERROR_MR_MID_NOT_FOUND for a message the system's table lacks,
// ERROR_RESOURCE_LANG_NOT_FOUND for a language it has no texts in,
// ERROR_INVALID_PARAMETER for a missing source or argument list or an
// unknown conversion, ERROR_MORE_DATA for a result over 128K bytes. Message
// tables of modules (FORMAT_MESSAGE_FROM_HMODULE) are not read:
// ERROR_CALL_NOT_IMPLEMENTED. An empty result answers 0 with the last error
// ERROR_SUCCESS and allocates nothing.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kernel32/messageinsert.h"
#include "kernel32/systemmessages.h"

namespace {

using w32::InsertArgument;
using w32::InsertFormat;

// The longest result, terminator included: 128K bytes.
constexpr size_t kMaxResultUnits = 128 * 1024 / sizeof(WCHAR);

struct Piece {
    enum Kind { Text, Insert, RegularBreak } kind = Text;
    std::u16string text;  // the text; an insert's or a break's own characters
    int number = 0;       // an insert's argument number
    std::u16string conversion = u"s";
};

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Splits the message text into text, inserts and its own line breaks; %0
// ends the text.
std::vector<Piece> Parse(std::u16string_view source) {
    std::vector<Piece> pieces;
    auto text = [&](std::u16string_view s) {
        if (pieces.empty() || pieces.back().kind != Piece::Text) pieces.push_back({Piece::Text, {}, 0, {}});
        pieces.back().text += s;
    };
    size_t i = 0;
    while (i < source.size()) {
        const WCHAR c = source[i];
        if (c == u'\r' || c == u'\n') {
            const size_t length = (c == u'\r' && i + 1 < source.size() && source[i + 1] == u'\n') ? 2 : 1;
            pieces.push_back({Piece::RegularBreak, std::u16string(source.substr(i, length)), 0, {}});
            i += length;
            continue;
        }
        if (c != u'%') {
            text(source.substr(i, 1));
            ++i;
            continue;
        }
        if (i + 1 >= source.size()) break;  // a lone '%' at the end gives nothing
        const WCHAR next = source[i + 1];
        if (next == u'0') break;
        if (IsDigit(next)) {
            size_t end = i + 2;
            int number = next - u'0';
            if (end < source.size() && IsDigit(source[end])) number = number * 10 + (source[end++] - u'0');
            Piece insert{Piece::Insert, {}, number, u"s"};
            if (end < source.size() && source[end] == u'!') {
                const size_t close = source.find(u'!', end + 1);
                if (close != std::u16string_view::npos) {
                    insert.conversion = std::u16string(source.substr(end + 1, close - end - 1));
                    end = close + 1;
                }
            }
            insert.text = std::u16string(source.substr(i, end - i));
            pieces.push_back(std::move(insert));
            i = end;
            continue;
        }
        if (next == u'n')
            text(u"\r\n");
        else if (next == u'r')
            text(u"\r");
        else if (next == u't')
            text(u"\t");
        else
            text(source.substr(i + 1, 1));
        i += 2;
    }
    return pieces;
}

struct Slot {
    bool known = false;
    InsertArgument kind = InsertArgument::Pointer;
};

// The arguments the inserts use, read as their conversions say: from the
// array as they stand, or from the va_list in order (an argument no insert
// names is read as a 64-bit slot). False for an unknown conversion.
bool ReadArguments(const std::vector<Piece>& pieces, bool array, va_list* arguments, std::vector<ULONG64>& values) {
    std::vector<Slot> slots;
    auto note = [&](int number, InsertArgument kind) {
        if (size_t(number) > slots.size()) slots.resize(size_t(number));
        Slot& slot = slots[size_t(number) - 1];
        if (!slot.known) slot = {true, kind};
    };
    for (const Piece& piece : pieces) {
        if (piece.kind != Piece::Insert) continue;
        InsertFormat format;
        if (!w32::ParseInsertFormat(piece.conversion, format)) return false;
        for (int star = 0; star < format.StarCount(); ++star) note(piece.number + star, InsertArgument::Int32);
        note(piece.number + format.StarCount(), format.Argument());
    }
    values.assign(slots.size(), 0);
    if (slots.empty()) return true;
    if (!arguments) return false;
    if (array) {
        const DWORD_PTR* items = reinterpret_cast<const DWORD_PTR*>(arguments);
        for (size_t i = 0; i < slots.size(); ++i) values[i] = items[i];
        return true;
    }
    va_list list;
    va_copy(list, *arguments);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].known && slots[i].kind == InsertArgument::Int32)
            values[i] = ULONG64(LONG64(va_arg(list, int)));
        else if (slots[i].known && slots[i].kind == InsertArgument::Pointer)
            values[i] = ULONG64(reinterpret_cast<ULONG_PTR>(va_arg(list, void*)));
        else
            values[i] = va_arg(list, ULONG64);
    }
    va_end(list);
    return true;
}

// Breaks every line longer than `width` at its last blank inside the width,
// or at the width when the line has none there.
std::u16string Wrap(const std::u16string& text, size_t width) {
    std::u16string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u"\r\n", start);
        const bool last = end == std::u16string::npos;
        std::u16string_view line(text.data() + start, (last ? text.size() : end) - start);
        while (line.size() > width) {
            size_t cut = line.substr(0, width + 1).rfind(u' ');
            if (cut == std::u16string_view::npos || cut == 0) {
                out += line.substr(0, width);
                line.remove_prefix(width);
            } else {
                out += line.substr(0, cut);
                line.remove_prefix(cut + 1);
            }
            out += u"\r\n";
        }
        out += line;
        if (last) break;
        out += u"\r\n";
        start = end + 2;
    }
    return out;
}

DWORD Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                            DWORD nSize, va_list* Arguments) {
    const bool allocate = dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER;
    if (allocate && lpBuffer) *reinterpret_cast<LPWSTR*>(lpBuffer) = nullptr;
    if (!lpBuffer) return Fail(ERROR_INVALID_PARAMETER);

    LPCWSTR source = nullptr;
    if (dwFlags & FORMAT_MESSAGE_FROM_STRING) {
        if (dwFlags & (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_FROM_HMODULE)) return Fail(ERROR_INVALID_PARAMETER);
        source = static_cast<LPCWSTR>(lpSource);
        if (!source) return Fail(ERROR_INVALID_PARAMETER);
    } else if (dwFlags & FORMAT_MESSAGE_FROM_HMODULE) {
        return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    } else if (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) {
        if (!w32::SystemMessageLanguage(dwLanguageId)) return Fail(ERROR_RESOURCE_LANG_NOT_FOUND);
        source = w32::SystemMessageText(dwMessageId);
        if (!source) return Fail(ERROR_MR_MID_NOT_FOUND);
    } else {
        return Fail(ERROR_INVALID_PARAMETER);
    }

    const std::vector<Piece> pieces = Parse(source);
    const bool ignoreInserts = dwFlags & FORMAT_MESSAGE_IGNORE_INSERTS;
    std::vector<ULONG64> values;
    if (!ignoreInserts && !ReadArguments(pieces, dwFlags & FORMAT_MESSAGE_ARGUMENT_ARRAY, Arguments, values))
        return Fail(ERROR_INVALID_PARAMETER);

    const DWORD maxWidth = dwFlags & FORMAT_MESSAGE_MAX_WIDTH_MASK;
    std::u16string result;
    for (const Piece& piece : pieces) {
        if (piece.kind == Piece::Text) {
            result += piece.text;
        } else if (piece.kind == Piece::RegularBreak) {
            result += maxWidth == 0 ? piece.text : u" ";
        } else if (ignoreInserts) {
            result += piece.text;
        } else {
            InsertFormat format;
            w32::ParseInsertFormat(piece.conversion, format);
            const size_t first = size_t(piece.number) - 1;
            int width = format.width, precision = format.precision;
            size_t at = first;
            if (format.widthArgument) width = int(values[at++]);
            if (format.precisionArgument) precision = int(values[at++]);
            // A field wider than the longest result, or a number with more
            // digits, cannot fit: it fails as the result would, before it is made.
            const bool number = std::u16string_view(u"diuoxX").find(format.type) != std::u16string_view::npos;
            if (size_t(width < 0 ? -int64_t(width) : width) >= kMaxResultUnits ||
                (number && precision > 0 && size_t(precision) >= kMaxResultUnits))
                return Fail(ERROR_MORE_DATA);
            w32::AppendInsert(format, width, precision, values[at], result);
        }
        if (result.size() >= kMaxResultUnits) return Fail(ERROR_MORE_DATA);
    }
    if (maxWidth != 0 && maxWidth != FORMAT_MESSAGE_MAX_WIDTH_MASK) result = Wrap(result, maxWidth);
    if (result.size() >= kMaxResultUnits) return Fail(ERROR_MORE_DATA);

    if (result.empty()) {
        if (!allocate && nSize > 0) lpBuffer[0] = 0;
        SetLastError(ERROR_SUCCESS);
        return 0;
    }
    const size_t units = result.size() + 1;
    WCHAR* out = lpBuffer;
    if (allocate) {
        const size_t allocated = std::max<size_t>(units, nSize);
        out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, allocated * sizeof(WCHAR)));
        if (!out) return Fail(ERROR_NOT_ENOUGH_MEMORY);
        *reinterpret_cast<LPWSTR*>(lpBuffer) = out;
    } else if (nSize < units) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(out, result.c_str(), units * sizeof(WCHAR));
    return DWORD(result.size());
}
