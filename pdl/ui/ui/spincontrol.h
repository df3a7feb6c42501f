// Up-down controls that step a numeric edit, their buddy: one accelerator
// (200 ms, the step) and the step added or taken away only when the result
// stays in the edit's range.
#pragma once
#include "ui/ui/dialogcontrol.h"
#include "ui/ui/numedit.h"

class SpinControl : public DialogControl {
public:
    // Looks the control up and gives it one accelerator, 1 a step.
    HWND Attach(HWND parent, int id) override;
    virtual void SetBuddy(NumEdit* edit) = 0;
    virtual bool Step(bool up) = 0;
    // One accelerator of n a step.
    void SetAccel(int n);
};

class FloatSpin : public SpinControl {
public:
    // The step becomes one unit of the edit's last decimal.
    void SetBuddy(NumEdit* edit) override;
    // Reads the buddy, adds or takes the step, and writes and selects the
    // result when it is in the buddy's range (true); else nothing (false).
    bool Step(bool up) override;
    float StepSize() const { return step_; }

private:
    FloatEdit* buddy_ = nullptr;
    float step_ = 1.0f;
};

class IntSpin : public SpinControl {
public:
    void SetBuddy(NumEdit* edit) override;
    bool Step(bool up) override;

private:
    IntEdit* buddy_ = nullptr;
    int step_ = 1;
};
