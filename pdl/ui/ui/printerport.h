// How a printer is attached: its port and driver names as the spooler
// keeps them.
#pragma once
#include <windows.h>

// Copies the printer's port and driver names (each at most 260 characters
// with the terminator); 1 when both were copied, 0 when the printer's
// level-2 information cannot be read.
int GetPrinterPortAndDriver(HANDLE printer, WCHAR (&portName)[MAX_PATH], WCHAR (&driverName)[MAX_PATH]);
