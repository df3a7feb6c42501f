// How the foundation ends the program when it cannot go on: the C runtime's
// exit of the program, which the layer's exit hook can catch.
#include <windows.h>

#include "setup/foundation/programexit.h"

namespace foundation {

void EndProgram(int exitCode) { exit(exitCode); }

}  // namespace foundation
