// Files Windows does not let go of while they run: the program file of a
// running process of the machine and the file of a module one of its
// processes has loaded cannot be deleted (ERROR_ACCESS_DENIED), so a folder
// that holds one stays.
#pragma once
#include "kernel32/fileobject.h"

namespace w32::files {

// ERROR_ACCESS_DENIED when the file is a running program's or a loaded
// module's, else 0.
DWORD CheckFileNotRunning(const FileKey& key);

}  // namespace w32::files
