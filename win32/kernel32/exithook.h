// How a program of the machine ends: ExitProcess and the C runtime's exit
// both come here. A test can put a hook in front, to see the exit code a
// program gives and keep the test process alive (the hook throws, or ends
// only the calling thread); when there is no hook, or the hook returns, the
// process ends.
#pragma once
#include <functional>

#include "minwindef.h"

namespace w32 {

using ExitHook = std::function<void(UINT exitCode)>;
// Sets the hook (an empty one removes it) and returns the previous one.
ExitHook SetExitHook(ExitHook hook);

// Calls the hook, then ends the process with the code: the process table
// (processes.h) records it, the C library's buffered output is written, and
// the process ends at once, as ExitProcess ends every thread of a Windows
// process without running anything more of them.
[[noreturn]] void EndProcess(UINT exitCode);

// Told as the process ends with its exit code (the process table registers
// one); called before the output is flushed.
void SetExitObserver(void (*observer)(UINT exitCode));

}  // namespace w32
