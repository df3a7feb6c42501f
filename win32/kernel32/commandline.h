// The process's command line as GetCommandLineW gives it.
#pragma once
#include <string>

namespace w32 {

// A process started on the machine as one of its programs gets the command
// line it was started with (the environment variable TAM_COMMAND_LINE, in
// UTF-8); any other process, a test's or a tool's, has the machine's program
// path in quotation marks until it sets another.
void SetProcessCommandLine(const std::u16string& commandLine);

}  // namespace w32
