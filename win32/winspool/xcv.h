// Transceiver handles: what OpenPrinterW gives for ",XcvMonitor <name>".
// The Standard TCP/IP Port monitor is the spooler's own and answers its
// commands itself; any other monitor answers through the entry table of its
// DLL (InitializePrintMonitor2), loaded while the handle is open.
#pragma once
#include <windows.h>
#include <winsplp.h>

#include <memory>
#include <string>

namespace w32::spool {

struct XcvPort {
    std::u16string monitor;  // the monitor key's spelling
    std::u16string dll;      // its Driver value
    bool standardTcp = false;
    HMODULE module = nullptr;
    LPMONITOR2 table = nullptr;
    HANDLE monitorHandle = nullptr;
    HANDLE xcv = nullptr;
    XcvPort() = default;
    XcvPort(const XcvPort&) = delete;
    XcvPort& operator=(const XcvPort&) = delete;
    // Closes the monitor's transceiver and unloads its DLL.
    ~XcvPort();
};

// The monitor's name of a printer name's part after the comma
// ("XcvMonitor Standard TCP/IP Port"); false when it names no monitor.
bool ParseXcvMonitorName(std::u16string_view what, std::u16string& monitor);

// Loads a monitor's DLL and opens its transceiver for `object` (the whole
// name the caller gave). Called outside a spooler call: the monitor's code
// may call the spooler. ERROR_MOD_NOT_FOUND when the DLL cannot be loaded,
// ERROR_PROC_NOT_FOUND when it has no entry table, else the monitor's error.
DWORD OpenMonitorTransceiver(XcvPort& port, LPCWSTR object, ACCESS_MASK granted);

}  // namespace w32::spool
