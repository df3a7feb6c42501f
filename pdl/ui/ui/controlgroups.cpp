// Control groups (controlgroups.h).
#include "ui/ui/controlgroups.h"

// A null pointer is left out here as it is in ControlGroup::Add; the group only keeps the pointer
// and never owns the control.
void ControlGroup::Add(DialogControl* control) {
    if (control) members_.push_back(control);
}

void ControlGroup::Enable(BOOL on) {
    for (DialogControl* member : members_) member->Enable(on);
}

void CheckGroup::Add(DialogControl* control) {
    if (control) members_.push_back(control);
}

int CheckGroup::IsChecked() const { return IsDlgButtonChecked(parent_, id_) == BST_CHECKED ? 1 : 0; }

void CheckGroup::EnableMembers(BOOL on) {
    for (DialogControl* member : members_) member->Enable(on);
}

void CheckGroup::SetChecked(BOOL on) {
    const int wanted = on ? 1 : 0;
    // When the button already has the wanted check, nothing happens, so the members keep whatever
    // enable state they had.
    if (IsChecked() == wanted) return;
    CheckDlgButton(parent_, id_, wanted ? BST_CHECKED : BST_UNCHECKED);
    EnableMembers(wanted);
}

void CheckGroup::SetCheckById(int id) {
    const bool matched = id == id_;
    if (matched) CheckDlgButton(parent_, id_, BST_CHECKED);
    // A different id never clears the button; it only disables the members.
    EnableMembers(matched ? TRUE : FALSE);
}

void CheckGroup::Enable(BOOL on) {
    EnableMembers(on);
    DialogControl::Enable(on);
}

void RadioGroup::Add(CheckGroup* button) {
    if (!button) return;
    buttons_.push_back(button);
    // The button also joins the ControlGroup members, so the inherited Enable reaches each button,
    // and each button's Enable reaches its own dependents.
    ControlGroup::Add(button);
}

void RadioGroup::Select(int id) {
    // With an id that no button has, every button is cleared and all dependents are disabled.
    for (CheckGroup* button : buttons_) button->SetChecked(id == button->Id() ? TRUE : FALSE);
}
