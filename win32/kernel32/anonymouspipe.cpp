// CreatePipe: an anonymous pipe is a host pipe, so that its ends can be the
// standard handles of a program the machine starts (hoststream.h has how
// its ends read and write).
#include <windows.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "kernel32/hoststream.h"

BOOL WINAPI CreatePipe(PHANDLE hReadPipe, PHANDLE hWritePipe, LPSECURITY_ATTRIBUTES, DWORD) {
    if (!hReadPipe || !hWritePipe) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return FALSE;
    }
    *hReadPipe = w32::InsertHandle(std::make_shared<w32::HostStreamObject>(fds[0], true));
    *hWritePipe = w32::InsertHandle(std::make_shared<w32::HostStreamObject>(fds[1], true));
    return TRUE;
}
