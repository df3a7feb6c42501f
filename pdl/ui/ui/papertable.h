// The driver's paper sizes: the 28 papers it knows, with their sizes and
// margins in 600-dpi units and the language DLL's string of each name, the
// user's custom sizes (the custom paper codes of custompaper.h), and the
// conversions of 600-dpi lengths into the tenths of a millimetre that callers
// are given.
#pragma once
#include <windows.h>

#include "pcl6/intrface/privdevmode.h"

#define PAPER_TABLE_COUNT 28
// The size of a custom code without a record of its own (A4), 600-dpi units.
#define CUSTOM_PAPER_DEFAULT_WIDTH 4960
#define CUSTOM_PAPER_DEFAULT_HEIGHT 7015
#define PAPER_MARGIN 95

// A paper's size and four margins in one orientation, 600-dpi units.
struct PaperMetrics {
    INT16 width;
    INT16 height;
    INT16 left;
    INT16 top;
    INT16 right;
    INT16 bottom;
};

struct PaperTableEntry {
    INT16 code;  // the DEVMODE paper code
    PaperMetrics portrait;
    PaperMetrics landscape;
    UINT nameId;  // the paper's name in the language DLL
    LPCWSTR formName;  // the DEVMODE's dmFormName for the paper
};

// In the order the driver lists them (Letter first, code 280 last).
extern const PaperTableEntry g_PaperTable[PAPER_TABLE_COUNT];

// TRUE for a code of the paper table or a custom code. The index,
// when asked for, is the paper's position in the table, or -1 for a custom
// code: a custom size is found by its code (FindCustomPaperRecord), never by
// a position.
BOOL IsKnownPaperSize(INT code, INT* index = nullptr);

// The record among the private part's custom sizes whose paper code is
// `code` and whose size the printer takes; null without a private part or
// when none is such a record.
const CustomPaperRecord* FindCustomPaperRecord(const PrivateDevmode* priv, INT code);

// The size and margins of a paper in an orientation (1 portrait, 2
// landscape). A code below 288 measures as its table entry. A custom code,
// asked for with a private part, measures as the private part's sound record
// with that code, else as the user's saved custom size with that code, else
// 4960 x 7015 (A4), which is also its size without a private part; width
// first in portrait, height first in landscape; custom margins are 95.
// FALSE, with `out` untouched, for another orientation or a code that is
// neither in the table nor custom.
BOOL GetPaperMetrics(const PrivateDevmode* priv, INT code, INT orientation, PaperMetrics* out);

// The custom size a devmode gives in its own dmPaperWidth and
// dmPaperLength (tenths of a millimetre), when its dmFields says it holds
// both and the printer takes the size. FALSE otherwise, with the outputs
// untouched. The caller makes sure the devmode's bytes reach dmPaperWidth.
BOOL GivenCustomPaperSize(const DEVMODEW* devmode, LONG* widthTenths, LONG* lengthTenths);

// The portrait size of a custom code in tenths of a millimetre: the size of
// `priv`'s sound record of the code, else the size the devmode `given`
// gives (GivenCustomPaperSize), else as GetPaperMetrics measures it with
// `priv` (the user's saved size of the code, or A4).
void MeasureCustomPaper(const DEVMODEW* given, const PrivateDevmode* priv, INT code, LONG* widthTenths,
                        LONG* lengthTenths);

// Sets a devmode's paper to `code` with its portrait size and form name: a
// table paper measures as the table says and takes its form name; a custom
// code measures as MeasureCustomPaper says and keeps the form name `given`
// brings when DM_FORMNAME says it holds one, else is named "Custom". Any
// other code sets the country's default paper, A4 or Letter. `given` may be
// `devmode` itself. The bytes after a form name's terminator stay as they
// were.
void SetDevmodePaper(DEVMODEW* devmode, INT code, const DEVMODEW* given, const PrivateDevmode* priv);

// A saved custom size as the list of paper names shows it, in a field of
// CCHPAPERNAME (64) characters: "<name> (W x Hmm)" with its size in whole
// millimetres, or "Custom <position> (W x Hmm)" (position counted from 0)
// when the first form would reach 64 characters.
void FormatCustomPaperName(LPWSTR field, LPCWSTR name, const CustomPaperRecord& record, INT position);

// A 600-dpi length in tenths of a millimetre (x * 254 / 600, rounded half up).
LONG Dots600ToTenthMm(LONG dots);
// Tenths of a millimetre in whole millimetres, truncated.
LONG TenthMmToWholeMm(LONG tenths);
