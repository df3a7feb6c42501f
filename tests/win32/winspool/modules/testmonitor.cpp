// A port monitor for the spooler's and Setup's tests: it answers every
// transceiver command, records it (tam::test::MonitorLog) and answers with
// the status the test scripted, 0 when none is left.
#include "testmonitor.h"

#include <winsplp.h>

using tam::test::MonitorLog;

namespace {

MonitorLog gLog;
char gMonitor;  // the monitor's handle: any address of its own
struct Transceiver {
    std::u16string object;
};

BOOL WINAPI OpenXcv(HANDLE monitor, LPCWSTR object, ACCESS_MASK, PHANDLE xcv) {
    if (monitor != &gMonitor || !xcv) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ++gLog.opens;
    *xcv = new Transceiver{object ? object : u""};
    return TRUE;
}

DWORD WINAPI XcvData(HANDLE xcv, LPCWSTR command, PBYTE input, DWORD inputSize, PBYTE, DWORD outputSize,
                     PDWORD needed) {
    auto* transceiver = static_cast<Transceiver*>(xcv);
    tam::test::MonitorCommand record{transceiver->object, command ? command : u"", {}, outputSize};
    if (input) record.input.assign(input, input + inputSize);
    gLog.commands.push_back(std::move(record));
    if (needed) *needed = 0;
    if (gLog.script.empty()) return ERROR_SUCCESS;
    const DWORD status = gLog.script.front();
    gLog.script.erase(gLog.script.begin());
    return status;
}

BOOL WINAPI CloseXcv(HANDLE xcv) {
    ++gLog.closes;
    delete static_cast<Transceiver*>(xcv);
    return TRUE;
}

MONITOR2 gTable = {sizeof(MONITOR2), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, OpenXcv, XcvData, CloseXcv, nullptr};

}  // namespace

extern "C" LPMONITOR2 WINAPI InitializePrintMonitor2(PMONITORINIT, PHANDLE monitor) {
    if (!monitor) return nullptr;
    *monitor = &gMonitor;
    return &gTable;
}

extern "C" MonitorLog* WINAPI TestMonitorLog() { return &gLog; }
