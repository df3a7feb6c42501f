// The modules each process of the machine has loaded from the drive, for
// what another process may not do to their files (delete them): a list per
// process in <machine>/modules/<id>, its first line the process's host start
// time (hostprocess.h), so that a list left by an ended process is never
// taken for that of a later process with the same id, then one Windows path
// a line in UTF-8. A process rewrites its list whole as it loads and frees
// modules.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "minwindef.h"

namespace w32 {

// Replaces the calling process's list (removes it when `windowsPaths` is
// empty). Does nothing for a machine without a folder.
void PublishLoadedModules(const std::filesystem::path& machineFolder, const std::vector<std::u16string>& windowsPaths);

// The list of process `id`, which started at `hostStart`; empty when it
// published none.
std::vector<std::u16string> LoadedModulesOf(const std::filesystem::path& machineFolder, DWORD id, uint64_t hostStart);

// Removes the lists of processes that have ended (a process that joins the
// machine does so).
void SweepLoadedModules(const std::filesystem::path& machineFolder);

}  // namespace w32
