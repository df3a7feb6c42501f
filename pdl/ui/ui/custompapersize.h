// The arithmetic of the custom paper size dialog: sizes typed in
// millimetres or inches held as 600-dpi dots, the tenths of a millimetre the
// DEVMODE takes, and the paper code a newly saved size gets.
#pragma once
#include <windows.h>

#include "pcl6/intrface/custompaper.h"

// The resolution in which a custom size is held.
#define CUSTOM_PAPER_DOTS_PER_INCH 600

// `value` in `unit` (UNIT_MILLIMETRES or UNIT_INCHES) as 600-dpi dots, not
// rounded; 0 for an unknown unit.
double CustomPaperDots(double value, INT32 unit);
// Dots as the record's whole-dot fields keep them: rounded half up.
INT16 RoundCustomPaperDots(double dots);
// Dots as dmPaperWidth or dmPaperLength: tenths of a millimetre, rounded
// half up.
SHORT CustomPaperTenths(double dots);

// The lowest custom paper code that none of the `count` codes uses; -1 when
// every code is taken.
INT32 NextFreeCustomPaperCode(const INT32* codes, int count);
