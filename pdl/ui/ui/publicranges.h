// The values of the public DEVMODE fields this driver prints with. The
// merge of an incoming devmode takes a field only when its value is one of
// these, and the check of a whole devmode repairs a field that is not.
#pragma once
#include <windows.h>

// The driver's own duplex mode, which travels with the private Duplex field.
#define UI_DUPLEX_DRIVER_MODE 5
// The media types the pages offer (DMMEDIA_STANDARD and up).
#define UI_MEDIA_TYPE_LAST 264

inline bool IsPrintOrientation(SHORT value) { return value == DMORIENT_PORTRAIT || value == DMORIENT_LANDSCAPE; }
inline bool IsPrintCopies(SHORT value) { return value >= 1 && value <= 999; }
// 600 dots per inch, or 1200 rendered at 600 across the page.
inline bool IsPrintQuality(SHORT value) { return value == 600 || value == 1200; }
// The resolution the driver renders at.
inline bool IsPrintYResolution(SHORT value) { return value == 600 || value == 1200; }
inline bool IsPrintDuplex(SHORT value) {
    return (value >= DMDUP_SIMPLEX && value <= DMDUP_HORIZONTAL) || value == UI_DUPLEX_DRIVER_MODE;
}
// The scale the pages offer, as the private scale percent.
inline bool IsPrintScale(SHORT value) { return value >= 25 && value <= 400; }
inline bool IsPrintSource(SHORT value) { return value > 0; }
inline bool IsPrintCollate(SHORT value) { return value == DMCOLLATE_FALSE || value == DMCOLLATE_TRUE; }
inline bool IsPrintMediaType(DWORD value) { return value >= DMMEDIA_STANDARD && value <= UI_MEDIA_TYPE_LAST; }
