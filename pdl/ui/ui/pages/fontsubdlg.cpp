/*
 * Runs the modal font-substitution dialog. On WM_INITDIALOG a heap-allocated
 * FontSubstitutionDialog is stored in the window's DWLP_USER slot, and on WM_DESTROY it is
 * deleted; it holds the entry list, the selected row and a count of clicks in the corner square.
 * Initialise loads the user's file, or builds a fresh list and matches resident-font names when
 * the file yields nothing. It then fills the owner-drawn list box from the entries, and fills the
 * combo box with "none" followed by every resident font, so a combo index equals a replacement
 * index. Choosing in the combo rewrites the selected entry's replacement and repaints the list; OK
 * saves the whole list and ends the dialog with the result of that save.
 */
#include "ui/ui/pages/fontsubdlg.h"

#include <new>
#include <string>

#include "ui/res/uires.h"
#include "ui/ui/combohelpers.h"
#include "ui/ui/pages/fontsubfile.h"
#include "ui/ui/resdll.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/uicontext.h"

// Named, not anonymous: the library is built in unity batches.
namespace fontsub_dialog {

// The help topic of the Help button.
constexpr DWORD kDialogHelpTopic = 6100;
// Rows are at least this high (the height of a 12-point font at 96 dpi).
constexpr UINT kMinRowHeight = 16;
// The square at the bottom-left corner of the dialog whose three successive
// clicks give every font the replacement of the first one.
constexpr int kCornerSize = 20;
constexpr int kCornerClicks = 3;


// Control and string pairs that SetControlTexts loads from the language DLL, together with the
// dialog title.
constexpr ControlText kLabels[] = {
    {IDC_FONTSUB_INTRO, IDS_FONTSUB_INTRO},
    {IDC_FONTSUB_FONT_HEADER, IDS_FONTSUB_FONT_HEADER},
    {IDC_FONTSUB_PRINTER_HEADER, IDS_FONTSUB_PRINTER_HEADER},
    {IDC_FONTSUB_REPLACEMENT_LABEL, IDS_FONTSUB_REPLACEMENT_LABEL},
    {IDOK, IDS_DIALOG_OK},
    {IDCANCEL, IDS_DIALOG_CANCEL},
    {IDC_FONTSUB_HELP, IDS_DIALOG_HELP},
    {IDC_FONTSUB_RESET, IDS_BASIC_RESTORE},
};

struct HelpTopic {
    int control;
    DWORD topic;
};

// The controls WM_HELP answers; a control absent from this table opens no topic.
constexpr HelpTopic kHelpTopics[] = {
    {IDC_FONTSUB_INTRO, 1200},       {IDC_FONTSUB_LIST, 1200}, {IDC_FONTSUB_REPLACEMENT_LABEL, 1201},
    {IDC_FONTSUB_REPLACEMENT, 1201}, {IDC_FONTSUB_RESET, 2007},
};

// What one open dialog keeps.
struct FontSubstitutionDialog {
    // Set from the WM_INITDIALOG parameter and possibly null, so every use checks it first.
    UiContext* context = nullptr;
    // Holds the list box's rows in the same order: DrawRow and the selection code index it by row
    // number.
    FontSubstitutionEntries list;
    int current = 0;       // the selected entry
    int cornerClicks = 0;  // successive clicks in the corner square
};

// Null before WM_INITDIALOG has stored the state and after WM_DESTROY has cleared the slot.
FontSubstitutionDialog* StateOf(HWND dialog) {
    return reinterpret_cast<FontSubstitutionDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// Index 0, and any index past the resident fonts, has no name and shows the "none" string; that is
// why the combo's first item reads none.
std::u16string ReplacementText(const FontSubstitutionDialog& state, UINT index) {
    if (LPCWSTR name = ResidentFontName(index)) return name;
    return LoadUiText(state.context ? state.context->languageDll : nullptr, IDS_FONTSUB_NONE);
}

// With no entry at the current row (for example an empty list) the combo shows item 0. The combo's
// items are in replacement order, so the replacement value is itself the item to select.
void ShowCurrentReplacement(HWND dialog, const FontSubstitutionDialog& state) {
    const UINT replacement =
        state.current < int(state.list.size()) ? EntryReplacement(state.list[size_t(state.current)]) : 0;
    SendDlgItemMessageW(dialog, IDC_FONTSUB_REPLACEMENT, CB_SETCURSEL, replacement, 0);
}

// Keeps state.current, the list box selection and the combo in step. With an empty list
// LB_SETCURSEL finds no row and the combo falls back to none.
void SelectEntry(HWND dialog, FontSubstitutionDialog& state, int index) {
    state.current = index;
    SendDlgItemMessageW(dialog, IDC_FONTSUB_LIST, LB_SETCURSEL, WPARAM(index), 0);
    ShowCurrentReplacement(dialog, state);
}

void Initialise(HWND dialog, FontSubstitutionDialog& state) {
    HMODULE dll = state.context ? state.context->languageDll : nullptr;
    SetControlTexts(dialog, dll, IDS_FONTSUB_TITLE, kLabels);
    // LoadFontSubstitutions returns 1 with an empty list when the file holds no entries. So a
    // missing file and an empty one both lead to a freshly built list, with resident-font names
    // matched.
    if (!LoadFontSubstitutions(&state.list) || state.list.empty()) {
        BuildFontList(&state.list);
        MatchResidentFonts(&state.list);
    }
    HWND list = GetDlgItem(dialog, IDC_FONTSUB_LIST);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const FontSubstitutionEntry& entry : state.list)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.Units));
    HWND combo = GetDlgItem(dialog, IDC_FONTSUB_REPLACEMENT);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // The <= gives FONTSUB_RESIDENT_COUNT + 1 items: item 0 for none, then one item for each
    // resident font, 1 to the count.
    for (UINT index = 0; index <= FONTSUB_RESIDENT_COUNT; ++index)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ReplacementText(state, index).c_str()));
    SelectEntry(dialog, state, 0);
}

// The left edge, in the list's coordinates, of the column of replacements:
// that of its heading (the font heading's under a right-to-left layout).
int ReplacementColumn(HWND dialog) {
    HWND heading =
        GetDlgItem(dialog, IsRightToLeftLanguage() ? IDC_FONTSUB_FONT_HEADER : IDC_FONTSUB_PRINTER_HEADER);
    if (!heading) return 0;
    RECT rect;
    GetWindowRect(heading, &rect);
    // A null source makes MapWindowPoints treat both corners as screen points, so left comes out
    // in the list's client coordinates.
    MapWindowPoints(nullptr, GetDlgItem(dialog, IDC_FONTSUB_LIST), reinterpret_cast<POINT*>(&rect), 2);
    return rect.left;
}

void DrawRow(HWND dialog, const FontSubstitutionDialog& state, const DRAWITEMSTRUCT* item) {
    if (!item || item->CtlID != IDC_FONTSUB_LIST) return;
    const bool selected = item->itemState & ODS_SELECTED;
    // The background is painted even for the focus-only call on an empty list, where itemID is -1
    // and no text follows.
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item->itemID == UINT(-1) || item->itemID >= state.list.size()) return;
    const FontSubstitutionEntry& entry = state.list[item->itemID];
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const int column = ReplacementColumn(dialog);
    RECT name = item->rcItem;
    name.left += 2;
    // The name stops 2 pixels short of the column. If the column lies at or left of the name's
    // start, the name keeps the full row width. Example: a row spanning 0 to 300 with the column
    // at 180 draws the name in 2 to 178 and the replacement in 180 to 300.
    name.right = column > name.left ? column - 2 : name.right;
    DrawTextW(item->hDC, entry.Units, -1, &name, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    RECT replacement = item->rcItem;
    replacement.left = column;
    const std::u16string text = ReplacementText(state, EntryReplacement(entry));
    DrawTextW(item->hDC, text.c_str(), -1, &replacement,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void OnReplacementChosen(HWND dialog, FontSubstitutionDialog& state) {
    const LRESULT chosen = SendDlgItemMessageW(dialog, IDC_FONTSUB_REPLACEMENT, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected. That case, an index past the resident fonts,
    // and a current row outside the list all change nothing.
    if (chosen < 0 || chosen > FONTSUB_RESIDENT_COUNT || state.current >= int(state.list.size())) return;
    FontSubstitutionEntry& entry = state.list[size_t(state.current)];
    // Picking the replacement the entry already has does not repaint.
    if (EntryReplacement(entry) == UINT(chosen)) return;
    SetEntryReplacement(&entry, UINT(chosen));
    // The list repaints because the row's replacement column must show the new choice.
    InvalidateRect(GetDlgItem(dialog, IDC_FONTSUB_LIST), nullptr, TRUE);
}

void OnReset(HWND dialog, FontSubstitutionDialog& state) {
    // Every replacement is cleared first, so fonts not named after a resident font end up with
    // none.
    for (FontSubstitutionEntry& entry : state.list) SetEntryReplacement(&entry, 0);
    // The fonts named as a printer font get it back.
    MatchResidentFonts(&state.list);
    SelectEntry(dialog, state, 0);
    InvalidateRect(GetDlgItem(dialog, IDC_FONTSUB_LIST), nullptr, TRUE);
    SetFocus(GetDlgItem(dialog, IDC_FONTSUB_RESET));
}

void OnCornerClick(HWND dialog, FontSubstitutionDialog& state, LPARAM where) {
    RECT client;
    GetClientRect(dialog, &client);
    // The coordinates are taken as signed 16-bit values, so a point left of or above the client
    // area is negative and falls outside the square.
    const int x = SHORT(LOWORD(where)), y = SHORT(HIWORD(where));
    // Example: a client bottom of 300 gives a square of x 0 to 19 and y 280 to 299. A click at
    // (25, 290) lies outside it and starts the count again.
    if (x < 0 || x >= kCornerSize || y < client.bottom - kCornerSize || y >= client.bottom) {
        state.cornerClicks = 0;
        return;
    }
    // The third click in a row (down, double click, down) reaches the threshold, and the count
    // then restarts for the next three.
    if (++state.cornerClicks < kCornerClicks) return;
    state.cornerClicks = 0;
    if (state.list.empty()) return;
    // The first row's replacement is copied to every entry, 0 included, so a first row without one
    // clears them all.
    const UINT first = EntryReplacement(state.list[0]);
    for (FontSubstitutionEntry& entry : state.list) SetEntryReplacement(&entry, first);
    // The combo is updated because the selected row's replacement may have changed.
    ShowCurrentReplacement(dialog, state);
    InvalidateRect(GetDlgItem(dialog, IDC_FONTSUB_LIST), nullptr, TRUE);
}

void OnCommand(HWND dialog, FontSubstitutionDialog& state, int control, int notification) {
    switch (control) {
        case IDC_FONTSUB_LIST:
            if (notification == LBN_SELCHANGE) {
                const LRESULT selected = SendDlgItemMessageW(dialog, IDC_FONTSUB_LIST, LB_GETCURSEL, 0, 0);
                // LB_GETCURSEL gives -1 when the list has no selection; the state then keeps its
                // previous row.
                if (selected >= 0) {
                    state.current = int(selected);
                    ShowCurrentReplacement(dialog, state);
                }
            }
            break;
        case IDC_FONTSUB_REPLACEMENT:
            if (notification == CBN_SELCHANGE) OnReplacementChosen(dialog, state);
            break;
        case IDC_FONTSUB_RESET:
            if (notification == BN_CLICKED) OnReset(dialog, state);
            break;
        case IDC_FONTSUB_HELP:
            if (notification == BN_CLICKED && state.context)
                ShowHelpTopic(dialog, kDialogHelpTopic, state.context->driverName);
            break;
        case IDOK:
            // A list that could not be saved is no change to the sheet.
            EndDialog(dialog, SaveFontSubstitutions(state.list) ? TRUE : FALSE);
            break;
        case IDCANCEL:
            // The close box and Escape also arrive as IDCANCEL; the edited list is discarded along
            // with the state.
            EndDialog(dialog, FALSE);
            break;
    }
}

INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The nothrow form makes a failed allocation end the dialog with FALSE instead of throwing
        // out of the window procedure.
        auto* state = new (std::nothrow) FontSubstitutionDialog;
        if (!state) {
            EndDialog(dialog, FALSE);
            return TRUE;
        }
        state->context = reinterpret_cast<UiContext*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
        Initialise(dialog, *state);
        return TRUE;
    }
    FontSubstitutionDialog* state = StateOf(dialog);
    // Messages before WM_INITDIALOG or after WM_DESTROY fall back to default dialog handling.
    if (!state) return FALSE;
    switch (message) {
        case WM_MEASUREITEM:
            // Rows are measured at least kMinRowHeight high.
            MeasureComboItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), kMinRowHeight);
            return TRUE;
        case WM_DRAWITEM:
            DrawRow(dialog, *state, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        // The dialog's class takes double clicks: the second of two quick
        // clicks comes as a double click, and counts as a click.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnCornerClick(dialog, *state, lParam);
            return TRUE;
        case WM_HELP: {
            const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
            // Without a context there is no driver name to open the help with.
            if (!help || !state->context) return TRUE;
            for (const HelpTopic& topic : kHelpTopics)
                if (topic.control == help->iCtrlId)
                    ShowHelpTopic(dialog, topic.topic, state->context->driverName);
            return TRUE;
        }
        case WM_DESTROY:
            // The slot is cleared before the delete, so any later message finds no state.
            SetWindowLongPtrW(dialog, DWLP_USER, 0);
            delete state;
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace fontsub_dialog

INT_PTR CALLBACK FontSubstitutionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return fontsub_dialog::Procedure(dialog, message, wParam, lParam);
}
