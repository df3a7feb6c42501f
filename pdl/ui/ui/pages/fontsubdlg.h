// The font-substitution dialog (template 1056 of the language DLL): the
// installed TrueType fonts, each with the printer-resident font chosen to
// print in its place, kept in the user's font-substitution file. Opened
// modally with the sheet's UiContext as its parameter; it ends with TRUE
// after the list was saved with OK, FALSE after Cancel, closing, or a save
// that failed. The list and the selection belong to the open dialog, so two
// sheets may each show one; every opening reads the file again.
#pragma once
#include <windows.h>

INT_PTR CALLBACK FontSubstitutionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
