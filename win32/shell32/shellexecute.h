// The requests ShellExecuteW carried out in this process (the programs it
// started and the files it only recorded in the machine's shell log), for
// the tests (and the layer) to read back.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace w32 {

struct ShellExecuteRequest {
    HWND window = nullptr;
    std::u16string verb;        // empty for the default verb
    std::u16string file;        // as given
    std::u16string path;        // the file found, a full path
    std::u16string parameters;
    std::u16string directory;   // the working folder: as given, else the caller's current folder
    INT show = 0;
};

// Every request ShellExecuteW took, oldest first.
std::vector<ShellExecuteRequest> ShellExecuteRequests();
void ClearShellExecuteRequests();

}  // namespace w32
