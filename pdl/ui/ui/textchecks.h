// Checks and conversions of the text typed into the pages' edits: digits,
// signed integers, decimal numbers, blanks and the decimal separator.
// Numbers are read with the C++ number parsers, never the process locale.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

bool IsDigit(WCHAR c);
// Empty text is valid; "-" alone is not; an optional leading "-" then digits.
bool IsIntegerText(std::u16string_view text);
// Digits only; empty text is valid.
bool IsDigitsText(std::u16string_view text);
// Not beginning with "."; digits with at most one ".".
bool IsDecimalText(std::u16string_view text);
// No "." anywhere.
bool HasNoPoint(std::u16string_view text);
// Without leading and trailing spaces (U+0020) and ideographic spaces
// (U+3000); blanks only give an empty text.
std::u16string TrimBlanks(std::u16string_view text);
// 0 when the text begins with the separator; else the number of characters
// after the first separator; 0 without one.
int CountDecimals(std::u16string_view text, WCHAR separator);
// Every "." made "," and back.
std::u16string PointToComma(std::u16string_view text);
std::u16string CommaToPoint(std::u16string_view text);

// Reads a decimal text (checked with IsDecimalText first, separator "."):
// false when it holds no number.
bool ParseDecimalText(std::u16string_view text, double& value);

// Reads an integer text that passed IsIntegerText: a number too large for
// an int in either direction is reported as such, never wrapped.
enum class IntegerRead { Value, Empty, TooLarge, TooSmall };
IntegerRead ParseIntegerText(std::u16string_view text, int& value);
