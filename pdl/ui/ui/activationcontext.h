// The activation context of the pages: made from the manifest (resource 2)
// of the process's language DLL, so that the common controls of version 6
// draw them. Made once for the process, on first use, whatever the number
// of threads asking; released when the module leaves the process.
#pragma once
#include <windows.h>

// The process's context, or INVALID_HANDLE_VALUE when none could be made.
HANDLE GetActivationContext();
void ReleaseActivationContext();
// A context from the manifest of this module; INVALID_HANDLE_VALUE without one.
HANDLE CreateModuleActivationContext(HMODULE module);
