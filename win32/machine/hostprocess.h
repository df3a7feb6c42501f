// Host processes as the machine tells them apart: a Linux process id is
// reused once its process has ended, so a process is named by its id and
// the moment it started (the kernel's start time, in clock ticks since the
// host started), which together never name another.
#pragma once
#include <sys/types.h>

#include <cstdint>

namespace w32 {

// The start time of the live process `pid`; 0 when no such process runs (an
// ended process not yet reaped by its parent has ended too).
uint64_t HostProcessStart(pid_t pid);
// The calling process's id and start time.
pid_t OwnProcessId();
uint64_t OwnProcessStart();
// Whether the process that started at `start` with id `pid` still runs.
inline bool HostProcessRuns(pid_t pid, uint64_t start) { return start != 0 && HostProcessStart(pid) == start; }

}  // namespace w32
