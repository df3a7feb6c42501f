// Programs and documents that programs asked the machine to start and that
// it did not run (a batch file, a document, an image that is no program the
// machine knows): each request is written down, so that a test sees what a
// program asked. The record is a file in the machine's folder (shell.log,
// one line a request), so that a request made by any process of the machine
// is seen by the others; a machine without a folder keeps it in memory.
#pragma once
#include <string>
#include <vector>

namespace w32 {

struct ShellLogEntry {
    std::u16string function;    // "CreateProcessW" or "ShellExecuteW"
    std::u16string verb;        // ShellExecuteW's verb ("open" for the default); empty for CreateProcessW
    std::u16string path;        // the file, a full path on the drive (or the http/https address)
    std::u16string parameters;  // ShellExecuteW's parameters, or CreateProcessW's command line
    std::u16string directory;   // the working folder
};

void RecordShellRequest(const ShellLogEntry& entry);
// Every request made on the current machine, oldest first.
std::vector<ShellLogEntry> ShellLog();

}  // namespace w32
