// Custom paper arithmetic (custompapersize.h).
#include "ui/ui/custompapersize.h"

#include <cmath>

#include "ui/ui/unitvalue.h"

double CustomPaperDots(double value, INT32 unit) {
    // Any other unit, including UNIT_DEVICE, yields 0 dots.
    if (unit != UNIT_MILLIMETRES && unit != UNIT_INCHES) return 0;
    return UnitValue(value, unit, CUSTOM_PAPER_DOTS_PER_INCH).ToDeviceUnits();
}

INT16 RoundCustomPaperDots(double dots) { return INT16(std::trunc(dots + 0.5)); }

SHORT CustomPaperTenths(double dots) {
    const double millimetres = UnitValue(dots, UNIT_DEVICE, CUSTOM_PAPER_DOTS_PER_INCH).ToMillimetres();
    // Tenths are rounded half up too, so 210.4 becomes 210 and 210.5 becomes 211.
    return SHORT(std::trunc(millimetres * 10 + 0.5));
}

INT32 NextFreeCustomPaperCode(const INT32* codes, int count) {
    // The lowest code wins, duplicate codes do no harm, and a count of 0 gives CUSTOM_PAPER_FIRST.
    for (INT32 code = CUSTOM_PAPER_FIRST; code <= CUSTOM_PAPER_LAST; ++code) {
        bool used = false;
        for (int i = 0; i < count && !used; ++i) used = codes[i] == code;
        if (!used) return code;
    }
    return -1;
}
