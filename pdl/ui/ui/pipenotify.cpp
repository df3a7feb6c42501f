// Messages to the programs listening on the driver's named pipes: one
// message-mode write of the text with its NUL. A pipe whose instances are
// all busy is waited for and tried again, for 20 seconds in all on the
// machine clock; another failure, or a wait that runs out, drops the
// message.
#include <windows.h>

#include "ui/ui/monitor.h"

namespace {

BOOL NotifyPipe(LPCWSTR pipe, LPCWSTR text) {
    if (!text) return FALSE;
    const DWORD start = GetTickCount();
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (;;) {
        handle = CreateFileW(pipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE) break;
        if (GetLastError() != ERROR_PIPE_BUSY) return FALSE;
        const DWORD waited = GetTickCount() - start;
        if (waited >= PIPE_BUSY_WAIT_TOTAL || !WaitNamedPipeW(pipe, PIPE_BUSY_WAIT_TOTAL - waited)) return FALSE;
    }
    BOOL written = FALSE;
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (SetNamedPipeHandleState(handle, &mode, nullptr, nullptr)) {
        const DWORD bytes = DWORD(lstrlenW(text) + 1) * sizeof(WCHAR);
        DWORD done = 0;
        written = WriteFile(handle, text, bytes, &done, nullptr) && done == bytes;
    }
    CloseHandle(handle);
    return written;
}

}  // namespace

BOOL NotifyXpsPipe(LPCWSTR text) { return NotifyPipe(XPS_PIPE_NAME, text); }

BOOL NotifyDuplexPipe(LPCWSTR text) { return NotifyPipe(DUPLEX_PIPE_NAME, text); }
