// Requests to restart or shut down the machine, written down one a line:
//   flags=0x00000006 reason=0x00000000 program=C:\Program Files\Korvan\Setup.exe
#include "machine/shutdownlog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "machine/machine.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

constexpr const char* kLogFile = "shutdown.log";

std::mutex gLock;
const Machine* gMachine = nullptr;
std::vector<ShutdownRequest> gMemory;  // for a machine without a folder

// Succeeds only when text starts with prefix and everything after it parses as hexadecimal to the
// end, so trailing text such as a stray space fails the line.
bool ParseNumber(const std::string& text, const char* prefix, unsigned long& value) {
    const size_t length = std::char_traits<char>::length(prefix);
    if (text.compare(0, length, prefix) != 0) return false;
    char* end = nullptr;
    value = std::strtoul(text.c_str() + length, &end, 16);
    return end && *end == 0;
}

}  // namespace

void RecordShutdownRequest(const ShutdownRequest& request) {
    Machine& machine = Machine::Current();
    std::lock_guard lock(gLock);
    if (!machine.HasDrive()) {
        if (gMachine != &machine) gMemory.clear();
        gMachine = &machine;
        gMemory.push_back(request);
        return;
    }
    char numbers[64];
    // Zero-padded eight-digit hex keeps every line's layout fixed, which ShutdownRequests relies
    // on when it reads fields at fixed offsets.
    std::snprintf(numbers, sizeof(numbers), "flags=0x%08X reason=0x%08X", request.flags, unsigned(request.reason));
    // One write of a whole line in append mode, so that lines of several
    // processes never mix.
    std::string line = std::string(numbers) + " program=" + ToUtf8(request.program) + "\n";
    if (std::FILE* file = std::fopen((machine.Folder() / kLogFile).c_str(), "ab")) {
        // A fully buffered stream with room for the whole line hands it to the file in one write
        // at fclose rather than in pieces.
        std::setvbuf(file, nullptr, _IOFBF, line.size() + 1);
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

std::vector<ShutdownRequest> ShutdownRequests() {
    Machine& machine = Machine::Current();
    std::lock_guard lock(gLock);
    if (!machine.HasDrive()) return gMachine == &machine ? gMemory : std::vector<ShutdownRequest>{};
    std::vector<ShutdownRequest> requests;
    std::ifstream file(machine.Folder() / kLogFile, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        // flags=0x........ reason=0x........ program=...
        if (line.size() < 43) continue;
        unsigned long flags = 0, reason = 0;
        // Offsets follow the fixed layout: flags=0x and eight digits fill 0 to 15, a space at 16,
        // reason=0x and eight digits fill 17 to 33, a space at 34, program= fills 35 to 42 and the
        // path starts at 43.
        if (!ParseNumber(line.substr(0, 16), "flags=0x", flags) || !ParseNumber(line.substr(17, 17), "reason=0x", reason) ||
            line.compare(35, 8, "program=") != 0)
            continue;
        // The program path may be empty, which gives a line of exactly 43 characters.
        requests.push_back({UINT(flags), DWORD(reason), FromUtf8(line.substr(43))});
    }
    return requests;
}

}  // namespace w32
