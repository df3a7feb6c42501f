// The colour dialog: what ChooseColorW hands it and what it hands back.
#pragma once
#include <commdlg.h>

#include <array>

namespace w32 {

struct ColorDialogRequest {
    const CHOOSECOLORW* record = nullptr;  // the caller's, for the Help message
    HWND owner = nullptr;
    DWORD flags = 0;
    COLORREF colour = 0;                  // the colour to start with, then the one chosen
    std::array<COLORREF, 16> custom{};    // the custom colours, as the dialog leaves them
};

// The basic colours, in the order of the grid (8 to a row).
constexpr int kBasicColourCount = 48;
const COLORREF* BasicColours();

// Runs the dialog modally: IDOK with the answer filled, IDCANCEL, or -1
// when it could not run (the last error says why).
INT_PTR RunColorDialog(ColorDialogRequest& request);

}  // namespace w32
