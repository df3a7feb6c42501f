// GetStdHandle and SetStdHandle: the process's standard input, output and
// error are its host's standard streams until a program sets others. A
// stream the host process does not have (a closed descriptor) is a null
// handle, as a Windows program without a console has.
#include <windows.h>
#include <fcntl.h>

#include <memory>
#include <mutex>

#include "kernel32/hoststream.h"

namespace {

std::mutex gLock;
HANDLE gHandles[3];
bool gMade[3];

int Slot(DWORD which) {
    switch (which) {
        case STD_INPUT_HANDLE: return 0;
        case STD_OUTPUT_HANDLE: return 1;
        case STD_ERROR_HANDLE: return 2;
        default: return -1;
    }
}

}  // namespace

HANDLE WINAPI GetStdHandle(DWORD nStdHandle) {
    const int slot = Slot(nStdHandle);
    if (slot < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard lock(gLock);
    if (!gMade[slot]) {
        gMade[slot] = true;
        if (fcntl(slot, F_GETFD) >= 0) gHandles[slot] = w32::InsertHandle(std::make_shared<w32::HostStreamObject>(slot, false));
    }
    return gHandles[slot];
}

BOOL WINAPI SetStdHandle(DWORD nStdHandle, HANDLE hHandle) {
    const int slot = Slot(nStdHandle);
    if (slot < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(gLock);
    gMade[slot] = true;
    gHandles[slot] = hHandle;
    return TRUE;
}
