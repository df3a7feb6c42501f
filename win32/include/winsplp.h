// The spooler's side of port monitors: the transceiver call that programs
// make on a ",XcvMonitor <name>" handle, and the entry table a monitor DLL
// hands the spooler.
#pragma once
#include <windows.h>

// Sends a command to the monitor of an Xcv handle. FALSE only when the call
// itself cannot be made (a bad handle or status pointer); the monitor's own
// answer is *pdwStatus.
WINSPOOLAPI BOOL WINAPI XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData,
                                 PBYTE pOutputData, DWORD cbOutputData, PDWORD pcbOutputNeeded, PDWORD pdwStatus);
#define XcvData XcvDataW

typedef struct _MONITORINIT {
    DWORD cbSize;
    HANDLE hSpooler;
    HANDLE hckRegistryRoot;
    PVOID pMonitorReg;
    BOOL bLocal;
    LPCWSTR pszServerName;
} MONITORINIT, *PMONITORINIT;

// A monitor's entry table, as InitializePrintMonitor2 gives it. The spooler
// here calls only the transceiver entries and Shutdown; the port entries
// keep their places.
typedef struct _MONITOR2 {
    DWORD cbSize;
    PVOID pfnEnumPorts;
    PVOID pfnOpenPort;
    PVOID pfnOpenPortEx;
    PVOID pfnStartDocPort;
    PVOID pfnWritePort;
    PVOID pfnReadPort;
    PVOID pfnEndDocPort;
    PVOID pfnClosePort;
    PVOID pfnAddPort;
    PVOID pfnAddPortEx;
    PVOID pfnConfigurePort;
    PVOID pfnDeletePort;
    PVOID pfnGetPrinterDataFromPort;
    PVOID pfnSetPortTimeOuts;
    BOOL(WINAPI* pfnXcvOpenPort)(HANDLE hMonitor, LPCWSTR pszObject, ACCESS_MASK GrantedAccess, PHANDLE phXcv);
    DWORD(WINAPI* pfnXcvDataPort)(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData,
                                  PBYTE pOutputData, DWORD cbOutputData, PDWORD pcbOutputNeeded);
    BOOL(WINAPI* pfnXcvClosePort)(HANDLE hXcv);
    VOID(WINAPI* pfnShutdown)(HANDLE hMonitor);
} MONITOR2, *PMONITOR2, *LPMONITOR2;

typedef LPMONITOR2(WINAPI* PFN_InitializePrintMonitor2)(PMONITORINIT pMonitorInit, PHANDLE phMonitor);
