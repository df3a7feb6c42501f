// Groups of control wrappers that enable dependent controls together: a
// plain group, a check box (or radio button) whose state enables its
// dependents, and a set of radio buttons of which one is selected.
#pragma once
#include <vector>

#include "ui/ui/dialogcontrol.h"

class ControlGroup : public DialogControl {
public:
    // Appends a member (not owned); a null pointer is left out.
    void Add(DialogControl* control);
    // Enables or disables every member in order, not the group's own control.
    void Enable(BOOL on) override;

protected:
    std::vector<DialogControl*> members_;
};

class CheckGroup : public DialogControl {
public:
    void Add(DialogControl* control);
    // The button's check, 0 or 1.
    int IsChecked() const;
    // Only when the check changes: checks or clears the button, then
    // enables or disables the members with the new state.
    void SetChecked(BOOL on);
    // Checks the button when the id is its own; enables the members when it
    // is, disables them otherwise.
    void SetCheckById(int id);
    // The members, then the button itself.
    void Enable(BOOL on) override;

private:
    void EnableMembers(BOOL on);

    std::vector<DialogControl*> members_;
};

class RadioGroup : public ControlGroup {
public:
    void Add(CheckGroup* button);
    // Checks the button of this id and clears the others, each enabling or
    // disabling its dependents.
    void Select(int id);

private:
    std::vector<CheckGroup*> buttons_;
};
