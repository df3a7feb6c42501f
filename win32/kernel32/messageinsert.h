// One insert of a message for FormatMessageW: the printf-style conversion
// between the '!'s of "%1!08X!", and the text it gives for an argument.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace w32 {

// How an insert's value argument is read.
enum class InsertArgument { Pointer, Int32, Int64 };

struct InsertFormat {
    bool leftAlign = false;  // '-'
    bool plus = false;       // '+'
    bool space = false;      // ' '
    bool zeroPad = false;    // '0'
    bool alternate = false;  // '#'
    bool widthArgument = false;      // '*': the width is the argument before the value
    bool precisionArgument = false;  // ".*": the precision is an argument too
    int width = 0;
    int precision = -1;  // none
    enum class Size { Default, Short, Long, Int64, Wide, Narrow } size = Size::Default;
    WCHAR type = u's';

    // The arguments the asterisks take before the value.
    int StarCount() const { return int(widthArgument) + int(precisionArgument); }
    InsertArgument Argument() const;
};

// Reads a conversion: [flags][width|*][.precision|.*][size]type with the
// flags - + space 0 #, the sizes h l ll w I I32 I64 and the types
// d i u o x X c C s S p. False for anything else (floating point included).
bool ParseInsertFormat(std::u16string_view text, InsertFormat& format);

// Appends the text of one insert: `value` holds the argument as read for
// format.Argument() (a pointer, or an integer in its low bits); `width` and
// `precision` are the format's or those the arguments gave (a negative width
// aligns left, a negative precision is none).
void AppendInsert(const InsertFormat& format, int width, int precision, ULONG64 value, std::u16string& out);

}  // namespace w32
