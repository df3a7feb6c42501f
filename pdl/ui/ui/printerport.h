// How a printer is attached: its port and driver names as the spooler
// keeps them.
#pragma once
#include <windows.h>

// Copies the printer's port and driver names (each at most 260 characters
// with the terminator); 1 when both were copied, 0 when the printer's
// level-2 information cannot be read.
int GetPrinterPortAndDriver(HANDLE printer, WCHAR (&portName)[MAX_PATH], WCHAR (&driverName)[MAX_PATH]);

// Whether the printer's port (by its exact name in the spooler's port list)
// is served by a network port monitor: "TCPMON.DLL", "Korvan TCP MON" or
// one whose name contains "WSD" (names compared with case). The printer is
// the one of the device page `page`. 1 or 0.
int IsNetworkPort(HWND page);
// Whether the printer's port is served by the USB port monitor. 1 or 0.
int IsUsbMonitorPort(HANDLE printer);
// The driver's version, "a.b.c.d" from its 64-bit version, most significant
// word first; the empty text when the driver's information cannot be read.
void FormatDriverVersion(WCHAR (&text)[MAX_PATH], HANDLE printer);
// The "CopyRight" line of "<prefix>Config.ini" beside this module, from the
// section of the language suffix of `driverName`, else from "enus"; empty
// when neither has it.
void ReadCopyrightText(LPCWSTR driverName, WCHAR (&text)[MAX_PATH]);
