// What the test port monitor (TamTestMonitor.dll) records of the
// transceiver commands it is sent, and how a test scripts its answers. The
// module and the test share one process, so a test reaches these through
// the module's exports (GetProcAddress on the module it loads itself).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tam::test {

struct MonitorCommand {
    std::u16string object;   // the name the transceiver was opened on
    std::u16string command;  // "AddPort", "ConfigurePort", "SetConfigExData", ...
    std::vector<BYTE> input;
    DWORD outputSize = 0;
};

struct MonitorLog {
    std::vector<MonitorCommand> commands;
    // Statuses the next commands answer, in order; 0 once they run out.
    std::vector<DWORD> script;
    int opens = 0, closes = 0;
};

// The module's export "TestMonitorLog": its one log.
using TestMonitorLogFn = MonitorLog*(WINAPI*)();

}  // namespace tam::test
