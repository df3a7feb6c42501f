// The up-down control's record and what its two files (updown.cpp: range,
// position and presses; updownbuddy.cpp: the buddy window) share.
#pragma once
#include <commctrl.h>

#include <vector>

namespace w32 {

// The state each up-down window keeps (control.h's ControlState).
struct UpDownRecord {
    // Windows' default range is reversed: the up arrow moves towards 0.
    int min = 100;
    int max = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    std::vector<UDACCEL> accel{{0, 1}, {2, 5}, {5, 20}};

    // The arrow the left button went down on, while it is held.
    enum class Arrow { None, Up, Down } pressed = Arrow::None;
    bool pointerOnPressed = false;  // the pointer still lies over that arrow
    ULONGLONG pressedAt = 0;        // machine clock, for the acceleration
};

// A press of an arrow (mouse, or Up/Down with UDS_ARROWKEYS) moving the
// position by `increment`: UDN_DELTAPOS to the parent, which may refuse,
// then the new position, the buddy's text and WM_VSCROLL/WM_HSCROLL.
void UpDownStep(HWND upDown, bool up, UINT increment);

// UDM_SETBUDDY: forgets the old buddy (giving back its window procedure)
// and takes the new one, placing itself beside it with UDS_ALIGNLEFT or
// UDS_ALIGNRIGHT and watching its arrow keys with UDS_ARROWKEYS.
void SetUpDownBuddy(HWND upDown, UpDownRecord& record, HWND buddy);
// With UDS_SETBUDDYINT: writes the position into the buddy's text.
void ShowPositionInBuddy(HWND upDown, const UpDownRecord& record);
// Reads the buddy's text as a number in the control's base; false when it
// is none or lies outside the range.
bool ReadPositionFromBuddy(const UpDownRecord& record, int& value);

}  // namespace w32
