// The paper table and the measures of papers and custom sizes.
#include <windows.h>
#include <strsafe.h>

#include <cstddef>

#include "pcl6/intrface/util.h"
#include "ui/res/uires.h"
#include "ui/ui/papertable.h"
#include "ui/ui/settingsstore.h"

namespace {

// One paper: its portrait size, the landscape size exchanged, every margin 95.
constexpr PaperTableEntry Paper(INT16 code, INT16 width, INT16 height, UINT nameId, LPCWSTR formName) {
    // Both orientations share the same four margins, so only width and height trade places:
    // Paper(9, 4960, 7015, ...) gives A4 as 4960 x 7015 in portrait and 7015 x 4960 in landscape.
    return PaperTableEntry{code,
                           {width, height, PAPER_MARGIN, PAPER_MARGIN, PAPER_MARGIN, PAPER_MARGIN},
                           {height, width, PAPER_MARGIN, PAPER_MARGIN, PAPER_MARGIN, PAPER_MARGIN},
                           nameId,
                           formName};
}

// The form name of a custom size that brings none of its own.
constexpr WCHAR kCustomFormName[] = u"Custom";

}  // namespace

// Lookups go by code, not by size, so entries with equal sizes but different codes stay apart, as
// 278 and 279 (both 2834 x 5551) do. The position in this array is the index IsKnownPaperSize
// hands back.
constinit const PaperTableEntry g_PaperTable[PAPER_TABLE_COUNT] = {
    Paper(1, 5100, 6600, IDS_PAPER_LETTER, u"Letter"),
    Paper(9, 4960, 7015, IDS_PAPER_A4, u"A4"),
    Paper(5, 5100, 8400, IDS_PAPER_LEGAL, u"Legal"),
    Paper(13, 4299, 6071, IDS_PAPER_B5, u"B5 (JIS)"),
    Paper(37, 2325, 4500, IDS_PAPER_MONARCH, u"Envelope Monarch"),
    Paper(27, 2598, 5197, IDS_PAPER_DL, u"Envelope DL"),
    Paper(28, 3827, 5409, IDS_PAPER_C5, u"Envelope C5"),
    Paper(20, 2475, 5700, IDS_PAPER_COM10, u"Envelope #10"),
    Paper(11, 3496, 4960, IDS_PAPER_A5, u"A5"),
    Paper(43, 2362, 3496, IDS_PAPER_POSTCARD, u"Japanese Postcard"),
    Paper(250, 4606, 6378, IDS_PAPER_BIG16K, u"Big 16K"),
    Paper(245, 4370, 6141, IDS_PAPER_16K, u"16K"),
    Paper(252, 3189, 4606, IDS_PAPER_BIG32K, u"Big 32K"),
    Paper(246, 3071, 4370, IDS_PAPER_32K, u"32K"),
    Paper(70, 2480, 3496, IDS_PAPER_A6, u"A6"),
    Paper(34, 4157, 5906, IDS_PAPER_B5_ENVELOPE, u"Envelope B5"),
    Paper(7, 4350, 6300, IDS_PAPER_EXECUTIVE, u"Executive"),
    Paper(14, 5100, 7800, IDS_PAPER_FOLIO, u"Folio"),
    Paper(243, 5102, 8102, IDS_PAPER_OFICIO, u"Oficio"),
    Paper(6, 3300, 5100, IDS_PAPER_STATEMENT, u"Statement"),
    Paper(31, 2693, 3827, IDS_PAPER_C6, u"Envelope C6"),
    Paper(242, 2834, 5433, IDS_PAPER_ZL, u"Envelope ZL"),
    Paper(241, 2953, 4157, IDS_PAPER_B6_ENVELOPE, u"Envelope B6"),
    Paper(276, 2480, 5551, IDS_PAPER_YOUGATA4, u"Envelope Yougata 4"),
    Paper(277, 3496, 4724, IDS_PAPER_DOUBLE_POSTCARD, u"Double Postcard"),
    Paper(278, 2834, 5551, IDS_PAPER_YOUNAGA3, u"Envelope Younaga 3"),
    Paper(279, 2834, 5551, IDS_PAPER_NAGAGATA3, u"Envelope Nagagata 3"),
    Paper(280, 2692, 3826, IDS_PAPER_YOUGATA2, u"Envelope Yougata 2"),
};

BOOL IsKnownPaperSize(INT code, INT* index) {
    // The custom range is tested before the table, so a custom code never matches a table entry
    // and always reports index -1.
    if (IsCustomPaperCode(code)) {
        if (index) *index = -1;
        return TRUE;
    }
    // A linear scan that stops at the first entry with the code.
    for (INT i = 0; i < PAPER_TABLE_COUNT; ++i) {
        if (g_PaperTable[i].code == code) {
            if (index) *index = i;
            return TRUE;
        }
    }
    return FALSE;
}

const CustomPaperRecord* FindCustomPaperRecord(const PrivateDevmode* priv, INT code) {
    if (!priv || !IsCustomPaperCode(code)) return nullptr;
    // A record is measured by only once its size is checked: a record that
    // names the code but holds no size the printer takes is passed over.
    for (const CustomPaperRecord& record : priv->CustomPaperSize)
        if (record.paperCode == code && IsCustomSizeInRangeDots(record.width, record.height)) return &record;
    return nullptr;
}

// Any orientation other than 1 or 2, or a code that is neither in the table nor custom, returns
// FALSE before `out` is written.
BOOL GetPaperMetrics(const PrivateDevmode* priv, INT code, INT orientation, PaperMetrics* out) {
    if (!out || (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE)) return FALSE;
    BOOL portrait = orientation == DMORIENT_PORTRAIT;
    INT index = -1;
    if (!IsKnownPaperSize(code, &index)) return FALSE;
    if (index >= 0) {
        *out = portrait ? g_PaperTable[index].portrait : g_PaperTable[index].landscape;
        return TRUE;
    }
    // These A4 defaults stay when neither the private part's record nor the saved custom size is
    // usable, and always when `priv` is null.
    INT16 width = CUSTOM_PAPER_DEFAULT_WIDTH;
    INT16 height = CUSTOM_PAPER_DEFAULT_HEIGHT;
    CustomPaperRecord saved{};
    if (const CustomPaperRecord* record = FindCustomPaperRecord(priv, code)) {
        width = record->width;
        height = record->height;
    } else if (priv && FindCustomPaperById(code, &saved) && IsCustomSizeInRangeDots(saved.width, saved.height)) {
        // The private part's records do not carry the user's sizes; the
        // custom-size store keeps each under its code.
        width = saved.width;
        height = saved.height;
    }
    // Custom sizes are kept portrait, so landscape swaps them: the default gives 7015 x 4960 in
    // landscape.
    out->width = portrait ? width : height;
    out->height = portrait ? height : width;
    out->left = out->top = out->right = out->bottom = PAPER_MARGIN;
    return TRUE;
}

// Example: A4's 4960 dots give 4960 * 254 + 300 = 1,260,140, and 1,260,140 / 600 = 2100 tenths,
// that is 210.0 mm. A height of 7015 dots gives 2970.
LONG Dots600ToTenthMm(LONG dots) {
    // Half up: add half the divisor, then divide rounding down.
    LONGLONG shifted = LONGLONG(dots) * 254 + 300;
    // C++ division truncates toward zero, so a negative value is divided with rounding down
    // instead. That keeps the half-up rule on both sides of zero.
    return LONG(shifted >= 0 ? shifted / 600 : -((-shifted + 599) / 600));
}

LONG TenthMmToWholeMm(LONG tenths) { return tenths / 10; }

// Whether a devmode's public part, by its own dmSize, reaches past `member`.
#define REACHES(devmode, member) \
    (DWORD((devmode)->dmSize) >= offsetof(DEVMODEW, member) + sizeof(DEVMODEW::member))

BOOL GivenCustomPaperSize(const DEVMODEW* devmode, LONG* widthTenths, LONG* lengthTenths) {
    constexpr DWORD kSizeFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
    // In DEVMODEW, dmPaperLength comes before dmPaperWidth, so a devmode whose dmSize reaches
    // dmPaperWidth holds both fields. Both DM_PAPERWIDTH and DM_PAPERLENGTH must be set; one alone
    // is refused.
    if (!devmode || !REACHES(devmode, dmPaperWidth) || (devmode->dmFields & kSizeFields) != kSizeFields) return FALSE;
    if (!IsCustomSizeInRange(devmode->dmPaperWidth, devmode->dmPaperLength)) return FALSE;
    if (widthTenths) *widthTenths = devmode->dmPaperWidth;
    if (lengthTenths) *lengthTenths = devmode->dmPaperLength;
    return TRUE;
}

void MeasureCustomPaper(const DEVMODEW* given, const PrivateDevmode* priv, INT code, LONG* widthTenths,
                        LONG* lengthTenths) {
    LONG width = 0, length = 0;
    // The order of precedence is the private part's sound record, then the size the devmode gives,
    // then GetPaperMetrics.
    if (const CustomPaperRecord* record = FindCustomPaperRecord(priv, code)) {
        width = Dots600ToTenthMm(record->width);
        length = Dots600ToTenthMm(record->height);
    } else if (!GivenCustomPaperSize(given, &width, &length)) {
        // `metrics` is zero-initialised, so a code GetPaperMetrics refuses measures as 0 x 0. A
        // custom code always has a size there.
        PaperMetrics metrics{};
        GetPaperMetrics(priv, code, DMORIENT_PORTRAIT, &metrics);
        width = Dots600ToTenthMm(metrics.width);
        length = Dots600ToTenthMm(metrics.height);
    }
    if (widthTenths) *widthTenths = width;
    if (lengthTenths) *lengthTenths = length;
}

void SetDevmodePaper(DEVMODEW* devmode, INT code, const DEVMODEW* given, const PrivateDevmode* priv) {
    if (!devmode) return;
    INT index = -1;
    // An unknown code falls back to A4 or Letter. The second lookup then fills `index` with that
    // paper's table position.
    if (!IsKnownPaperSize(code, &index)) {
        code = IsA4Country() ? DMPAPER_A4 : DMPAPER_LETTER;
        IsKnownPaperSize(code, &index);
    }
    // The form name and size are worked out in locals before anything is written to `devmode`.
    // This is why `given` may be the same devmode: its dmFormName and sizes are still intact when
    // they are read.
    WCHAR formName[CCHFORMNAME] = {};
    LONG width = 0, length = 0;
    if (index >= 0) {
        width = Dots600ToTenthMm(g_PaperTable[index].portrait.width);
        length = Dots600ToTenthMm(g_PaperTable[index].portrait.height);
        lstrcpynW(formName, g_PaperTable[index].formName, CCHFORMNAME);
    } else {
        MeasureCustomPaper(given, priv, code, &width, &length);
        // The form name from `given` is used only if dmSize reaches dmFormName, DM_FORMNAME is set
        // and the name is not empty.
        if (given && REACHES(given, dmFormName) && (given->dmFields & DM_FORMNAME) && given->dmFormName[0])
            lstrcpynW(formName, given->dmFormName, CCHFORMNAME);
        else
            lstrcpynW(formName, kCustomFormName, CCHFORMNAME);
    }
    // The code, width, length and form name are always written together. lstrcpynW always ends the
    // name with a NUL, cutting it to CCHFORMNAME characters when needed.
    devmode->dmPaperSize = SHORT(code);
    devmode->dmPaperWidth = SHORT(width);
    devmode->dmPaperLength = SHORT(length);
    lstrcpynW(devmode->dmFormName, formName, CCHFORMNAME);
}

void FormatCustomPaperName(LPWSTR field, LPCWSTR name, const CustomPaperRecord& record, INT position) {
    if (!field) return;
    // Sizes are shown in whole millimetres, truncated after rounding to tenths: 4960 dots gives
    // 2100 tenths, which shows as 210.
    const int width = int(TenthMmToWholeMm(Dots600ToTenthMm(record.width)));
    const int height = int(TenthMmToWholeMm(Dots600ToTenthMm(record.height)));
    // Zeroing the whole field first leaves every character after the terminator at zero.
    ZeroMemory(field, CCHPAPERNAME * sizeof(WCHAR));
    // A text cut to the field would reach its 64 characters.
    if (FAILED(StringCchPrintfW(field, CCHPAPERNAME, u"%s (%d x %dmm)", name ? name : u"", width, height))) {
        // The field is zeroed again so the fallback text does not leave a cut-off first attempt
        // behind it.
        ZeroMemory(field, CCHPAPERNAME * sizeof(WCHAR));
        StringCchPrintfW(field, CCHPAPERNAME, u"Custom %d (%d x %dmm)", int(position), width, height);
    }
}
