// The C runtime's exit, which a program of the machine calls through the
// name `exit` (wincrt.h): it ends the process as ExitProcess does, through
// the exit hook a test may have set (kernel32/exithook.h).
#include <windows.h>

#include "kernel32/exithook.h"

_CRTIMP void tam_exit(int status) { w32::EndProcess(UINT(status)); }
