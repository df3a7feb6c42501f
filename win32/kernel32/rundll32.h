// rundll32.exe, a program of the layer itself: "rundll32 dll,entry text"
// (a blank may stand for the comma) loads the DLL by its name, as
// LoadLibraryW does, and calls its entry point, the wide one ("entryW")
// when the DLL has it, else the narrow one, with no window, the DLL's
// instance, the rest of the command line and the show command. It runs in
// the calling process, which waits for it as for any program it started.
#pragma once
#include <windows.h>

#include <string>

namespace w32 {

// Runs the command line; the program's exit code: 0 when the entry point
// ran, else the Win32 error of loading the DLL or finding the entry (where
// Windows would show a message box), written to the debug log too.
DWORD RunRundll32(const std::u16string& commandLine, const STARTUPINFOW* startup);

// An id for a program that runs within this process: above every host
// process id, a multiple of four, never given twice.
DWORD NewInProcessProgramId();

}  // namespace w32
