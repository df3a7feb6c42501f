// Device control requests on an open device handle.
#pragma once
#include "minwindef.h"
#include "winbase.h"
#include "fileapi.h"

// Sends a control code to the device of `hDevice`. FALSE with
// ERROR_INVALID_FUNCTION for a code the device does not know (and for a
// handle that is not a device's).
WINBASEAPI BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                                       LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                                       LPOVERLAPPED lpOverlapped);
