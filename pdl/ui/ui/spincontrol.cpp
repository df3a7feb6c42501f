// The up-down wrappers (spincontrol.h).
#include "ui/ui/spincontrol.h"

#include <commctrl.h>

#include <cmath>

namespace {

// How long the arrow is held before the step applies, in milliseconds.
constexpr UINT kAccelSeconds = 200;

// The count of 1 replaces any accelerators the control had with this single pair of kAccelSeconds
// and the increment.
void SendAccel(HWND upDown, UINT increment) {
    UDACCEL accel{kAccelSeconds, increment};
    SendMessageW(upDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

}  // namespace

HWND SpinControl::Attach(HWND parent, int id) {
    HWND hwnd = DialogControl::Attach(parent, id);
    // Every attached spin starts by stepping 1; SetAccel replaces that with n.
    SendAccel(hwnd, 1);
    return hwnd;
}

void SpinControl::SetAccel(int n) { SendAccel(window_, UINT(n)); }

void FloatSpin::SetBuddy(NumEdit* edit) {
    // A buddy that is not a FloatEdit leaves buddy_ null, so Step does nothing, and step_ keeps
    // its old value. With two decimals the step is 10^-2, or 0.01.
    buddy_ = dynamic_cast<FloatEdit*>(edit);
    if (buddy_) step_ = float(std::pow(10.0, -buddy_->Decimals()));
}

bool FloatSpin::Step(bool up) {
    if (!buddy_) return false;
    float value = 0;
    if (buddy_->GetValue(value) != 1) return false;
    const float result = up ? value + step_ : value - step_;
    if (!buddy_->InRange(result)) return false;
    buddy_->SetValue(result);
    buddy_->SetSel(999, -1);
    return true;
}

void IntSpin::SetBuddy(NumEdit* edit) { buddy_ = dynamic_cast<IntEdit*>(edit); }

bool IntSpin::Step(bool up) {
    if (!buddy_) return false;
    int value = 0;
    if (buddy_->GetValue(value) != 1) return false;
    // The sum is taken in 64 bits so that 2147483647 + 1 does not wrap to a negative number before
    // the range check.
    const long long result = up ? (long long)value + step_ : (long long)value - step_;
    if (!buddy_->InRange(float(result))) return false;
    buddy_->SetValue(int(result));
    buddy_->SetSel(999, -1);
    return true;
}
