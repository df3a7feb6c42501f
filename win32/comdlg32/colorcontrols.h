// The colour dialog's own controls (classes of comdlg32, registered when
// ChooseColorW runs):
//
// "ComDlgColorGrid": a grid of colour cells, 8 to a row (fewer when there
// are fewer cells), filling the control: cell i is column i % 8 and row
// i / 8 of equal parts of the client area. A click selects a cell and tells the parent
// WM_COMMAND (id, kGridSelChange); the arrow keys move the selection (the
// control wants them, WM_GETDLGCODE). The selected cell has a frame, and
// the focus rectangle while the control has the focus. A disabled grid
// (the dialog's preview of the colour) does nothing with the mouse.
//
// "ComDlgColorPicker": the hue and saturation field (hue across, from 0 at
// the left to 239 at the right; saturation from 240 at the top to 0 at the
// bottom, shown at luminosity 120) or, with the style kLuminosityBar, the
// luminosity bar (240 at the top to 0 at the bottom, in the hue and
// saturation set). A click or a drag sets the value under the pointer and
// tells the parent WM_COMMAND (id, kPickerChange).
#pragma once
#include <windows.h>

namespace w32 {

constexpr char16_t kColorGridClass[] = u"ComDlgColorGrid";
constexpr char16_t kColorPickerClass[] = u"ComDlgColorPicker";
constexpr int kGridColumns = 8;

// Grid messages: the cells (wParam the count, lParam the COLORREFs), one
// cell (wParam its index, lParam the colour), a cell's colour (CLR_INVALID
// for none), and the selection (-1: none); none of them notifies.
constexpr UINT kGridSetCells = WM_USER + 1;
constexpr UINT kGridSetCell = WM_USER + 2;
constexpr UINT kGridGetCell = WM_USER + 3;
constexpr UINT kGridSetSelection = WM_USER + 4;
constexpr UINT kGridGetSelection = WM_USER + 5;
constexpr WORD kGridSelChange = 1;

// Picker messages: setting the hue, saturation and luminosity (wParam the
// hue, lParam MAKELPARAM(saturation, luminosity)) without a notification,
// and reading them back.
constexpr UINT kPickerSetHls = WM_USER + 11;
constexpr UINT kPickerGetHls = WM_USER + 12;  // answers hue | saturation << 8 | luminosity << 16
constexpr WORD kPickerChange = 2;
constexpr DWORD kLuminosityBar = 0x0001;

// Registers both classes for the module; true when they are there.
bool RegisterColorControls(HINSTANCE module);

// The picker's window procedure (colorpicker.cpp).
LRESULT CALLBACK ColorPickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace w32
