// The device settings page of the printer-properties sheet (template 651):
// the printer's name, the driver's version and copyright, the maker's link,
// the font substitution dialog, and for a printer on a USB port its sleep
// time, silent printing and automatic shut-down, read from the printer and
// sent back to it on Apply.
#pragma once
#include <windows.h>

INT_PTR CALLBACK DeviceSettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The item data of the combo's selected item; -2 without the window (or
// CB_ERR when nothing is selected).
LRESULT GetComboSelectionData(HWND window, int control);
// Selects the first item whose data is `data` and answers its index; when
// none has it, selects item 0 and answers -1; -2 without the window.
int SelectComboByData(HWND window, int control, LRESULT data);
// Whether the page's sleep time or silent choice differs from what the
// printer data "SleepTime" and "SilentPrint" say (missing or unreadable
// text counts as -1 and 0).
bool SleepOrSilentChanged(HWND page);
