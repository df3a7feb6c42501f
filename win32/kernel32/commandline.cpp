// GetCommandLineW: the command line of the process, one text for its whole
// life (the pointer stays valid until a test sets another).
#include "kernel32/commandline.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

#include "machine/machine.h"
#include "machine/unicode.h"

namespace {

std::mutex gLock;
bool gSet = false;
std::u16string gCommandLine;

}  // namespace

namespace w32 {

void SetProcessCommandLine(const std::u16string& commandLine) {
    std::lock_guard lock(gLock);
    gCommandLine = commandLine;
    gSet = true;
}

}  // namespace w32

LPWSTR WINAPI GetCommandLineW(void) {
    std::lock_guard lock(gLock);
    if (!gSet) {
        if (const char* given = std::getenv("TAM_COMMAND_LINE"); given && *given) {
            gCommandLine = w32::FromUtf8(given);
        } else {
            gCommandLine = u"\"" + w32::Machine::Current().ProgramPath() + u"\"";
        }
        gSet = true;
    }
    return gCommandLine.data();
}
