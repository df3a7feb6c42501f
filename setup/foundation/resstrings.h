// Setup's texts: strings of the current resource module (then the
// program's own) with "%Text%" replaced by the product heading, the texts of
// a dialog's controls, the placement of a wizard page on its host, the
// dialog fonts, and the name of the user's interface language.
#pragma once
#include <windows.h>
#include <afxwin.h>

#include <cstddef>

// One control of a dialog and the string it shows (entry 0 is usually the
// dialog itself, whose caption it sets).
struct ControlTextEntry {
    CWnd* control;
    UINT32 stringId;
};

// Loads string `id` into `buffer` (capacity in WCHAR, terminator included)
// with every "%Text%" replaced by HeadingText, cut at 511 characters or the
// capacity. The first and third arguments are not read. Answers 1 for a null
// buffer, 0 when the string is missing or empty (the buffer keeps its text),
// 2 when it was loaded.
int LoadResString(int unused, UINT id, LPCWSTR fallback, LPWSTR buffer, size_t capacity);
template <size_t N>
int LoadResString(int unused, UINT id, LPCWSTR fallback, WCHAR (&buffer)[N]) {
    return LoadResString(unused, id, fallback, buffer, N);
}

// Sets each control's text from its string ("%Text%" replaced); a string
// that is missing shows as "Load String Error!".
void LoadControlTexts(const ControlTextEntry* table, int count);

// Moves the page over the host's frame control 1100, shows it and gives it
// the focus.
void PlaceDialogInFrame(CWnd* host, CWnd* page);

// "MS Shell Dlg" bold 12, bold 14 and normal 14: made by CreateDialogFonts,
// deleted by their user (and when the program ends).
extern CFont DialogFontBold12;
extern CFont DialogFontBold14;
extern CFont DialogFontNormal14;
void CreateDialogFonts();

// The name of the user's interface language ("Simplified_Chinese",
// "English", ...; "English" for a language the wizards do not name), at most
// 127 characters and the capacity.
void GetUiLanguageName(LPWSTR buffer, size_t capacity);
template <size_t N>
void GetUiLanguageName(WCHAR (&buffer)[N]) {
    GetUiLanguageName(buffer, N);
}
