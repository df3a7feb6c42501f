// ExitWindowsEx: a program asks to log off, restart or shut down. The
// machine writes the request down (machine/shutdownlog.h) and goes on
// running, as a test needs it to. What Windows checks is checked here too:
// shutting down, restarting or powering off needs SeShutdownPrivilege
// enabled in the process (ERROR_PRIVILEGE_NOT_HELD otherwise); logging off
// needs nothing.
#include <windows.h>

#include "machine/machine.h"
#include "machine/privileges.h"
#include "machine/shutdownlog.h"

BOOL WINAPI ExitWindowsEx(UINT uFlags, DWORD dwReason) {
    // Without a shutdown, restart or power-off bit the request is a log-off.
    const bool shutsDown = (uFlags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) != 0;
    if (shutsDown && !w32::IsProcessPrivilegeEnabled(w32::kShutdownPrivilege)) {
        SetLastError(ERROR_PRIVILEGE_NOT_HELD);
        return FALSE;
    }
    w32::RecordShutdownRequest({uFlags, dwReason, w32::Machine::Current().ProgramPath()});
    return TRUE;
}
