// Combo box helpers (combohelpers.h).
#include "ui/ui/combohelpers.h"

#include "ui/ui/resdll.h"
#include "ui/ui/resstrings.h"

namespace {

// Characters of an item's loaded string.
constexpr int kItemTextChars = 512;
constexpr int kItemPoints = 12;

}  // namespace

void MeasureComboItem(HWND dialog, MEASUREITEMSTRUCT* item, UINT minimumHeight) {
    if (!item) return;
    HWND control = GetDlgItem(dialog, int(item->CtlID));
    HDC dc = GetDC(control);
    const int height = GetDeviceCaps(dc, LOGPIXELSY) * kItemPoints / 72;
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"Helv");
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(control, dc);
    item->itemHeight = UINT(height) > minimumHeight ? UINT(height) : minimumHeight;
}

void FillComboFromTable(HWND dialog, int comboId, int count, const ComboTableEntry* table, int selected) {
    HWND combo = GetDlgItem(dialog, comboId);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    HMODULE languageDll = WindowLanguageDll(dialog);
    for (int i = 0; table && i < count; ++i) {
        WCHAR text[kItemTextChars];
        LoadUiString(languageDll, table[i].stringId, text, kItemTextChars);
        const auto index = SendMessageW(combo, CB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(text));
        SendMessageW(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(SHORT(table[i].data & 0xFFFF)));
    }
    SendMessageW(combo, CB_SETCURSEL, WPARAM(selected), 0);
}
