// How the foundation ends the program when it cannot go on.
#include "setup/foundation/programexit.h"

#include <cstdlib>

namespace foundation {

void EndProgram(int exitCode) { std::exit(exitCode); }

}  // namespace foundation
