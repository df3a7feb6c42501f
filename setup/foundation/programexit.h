// How the foundation ends the program when it cannot go on (a setup
// description that cannot be read, installation files that cannot be
// copied): through the C runtime's exit, so that exit handlers and static
// destructors run.
#pragma once

namespace foundation {

[[noreturn]] void EndProgram(int exitCode);

}  // namespace foundation
