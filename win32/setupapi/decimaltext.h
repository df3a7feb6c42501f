// A number written out in decimal digits, as the device functions put
// numbers into the texts they make (driver dates, copy numbers in names).
#pragma once
#include <string>

namespace w32::setup {

inline std::u16string Decimal(unsigned value) {
    std::u16string text;
    do {
        text.insert(text.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value);
    return text;
}

}  // namespace w32::setup
