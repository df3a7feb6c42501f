// The scripted user's hooks into modal loops (scripteduser.h), as they
// answer while no scripted user is active: nothing is done when a dialog
// starts, and an idle loop waits for its messages as on Windows.
#include "user32/scripteduser.h"

namespace w32 {

void ModalDialogStarted(HWND) {}

bool ModalLoopIdle(HWND) { return true; }

}  // namespace w32
