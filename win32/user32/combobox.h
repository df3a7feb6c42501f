// What a combo box's files share, and what its list ("ComboLBox") tells
// the combo box it belongs to. The list keeps the items; the combo box
// decides what a person's choice means and sends the notifications
// (combobox.cpp); comboboxpaint.cpp draws the field and the arrow.
#pragma once
#include <windows.h>

namespace w32 {

// The state of one combo box, kept behind its window's first extra word.
struct ComboState {
    HWND self = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
    DWORD style = 0;
    WNDPROC editProc = nullptr;  // the edit's own procedure, under ours
    HFONT font = nullptr;
    int fieldItemHeight = 0;
    int listHeight = 0;      // the dropped list's height
    int droppedWidth = 0;    // CB_SETDROPPEDWIDTH; the combo box's width when larger
    int selectionAtDrop = -1;
    bool dropped = false;
    bool focused = false;
    bool extendedUI = false;
    bool settingEditText = false;
    bool resizing = false;
};

// The field (rcItem: the edit's place, or where a drop-down list shows its
// selection) and the arrow button (rcButton) in client coordinates.
RECT ComboFieldRect(const ComboState& combo);
RECT ComboButtonRect(const ComboState& combo);
// The sunken edge round the field and the arrow, in client coordinates.
RECT ComboFrameRect(const ComboState& combo);

// Draws the combo box's client area: the sunken edge, the field of a
// drop-down list, and the arrow; a simple combo box's edge round its edit
// (WM_PAINT, WM_PRINTCLIENT).
void PaintComboBox(ComboState& combo, HDC dc);
// Redraws the field and the arrow.
void RedrawComboField(const ComboState& combo);

enum class ComboListEvent {
    Chosen,          // the mouse button came up on an item of the list
    Cancelled,       // the mouse button went down outside the dropped list
    SelectionMoved,  // a click in a simple combo box's list selected an item
    DoubleClicked,   // a double click in a simple combo box's list
};
void NotifyComboOfList(HWND combo, ComboListEvent event);

// Whether the combo box shows its list now (a simple combo box always does).
bool IsComboListShown(HWND combo);

}  // namespace w32
