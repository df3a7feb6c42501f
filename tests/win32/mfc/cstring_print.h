// Readable CString values in test failures.
#pragma once
#include <afx.h>

#include <ostream>
#include <string>

// Writes the text in quotes. Code units below 0x80 go out as characters, and any other unit as a
// backslash-u followed by its number from std::to_string.
inline void PrintTo(const CString& text, std::ostream* os) {
    std::string utf8;
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned c = text.GetString()[i];
        if (c < 0x80) {
            utf8.push_back(char(c));
        } else {
            utf8 += "\\u" + std::to_string(c);
        }
    }
    *os << '"' << utf8 << '"';
}
