// What the pages' combo boxes share: the height of an owner-drawn item and
// the filling of a combo from a table of strings.
#pragma once
#include <windows.h>

// A table entry: the string id in the language DLL, a word the fill ignores
// (the page-order tables keep a picture id there), and the item data (its
// low 16 bits, signed).
struct ComboTableEntry {
    UINT stringId;
    UINT pictureId;
    UINT data;
};
static_assert(sizeof(ComboTableEntry) == 12);

// The larger of the minimum and the pixel height of a 12-point font on the
// control's display (LOGPIXELSY x 12 / 72).
void MeasureComboItem(HWND dialog, MEASUREITEMSTRUCT* item, UINT minimumHeight);
// Empties the combo, adds each entry's string (of the dialog's language
// DLL) with its data, and selects `selected`.
void FillComboFromTable(HWND dialog, int comboId, int count, const ComboTableEntry* table, int selected);
