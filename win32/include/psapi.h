// The process status functions: the machine's processes, their modules and
// their program names.
#pragma once
#include "windows.h"

// --- Process status ---

// The ids of the machine's processes: the idle (0) and system (4) processes
// and every process that uses the machine. Fills as many as `cb` bytes
// hold, in no order a program may rely on, and gives the bytes filled in
// *lpcbNeeded: a buffer that is too small is not an error (a caller that
// gets back as many bytes as it gave asks again with a larger one).
WINBASEAPI BOOL WINAPI EnumProcesses(DWORD* lpidProcess, DWORD cb, LPDWORD lpcbNeeded);
// The modules of a process opened with PROCESS_QUERY_INFORMATION and
// PROCESS_VM_READ, its program first: for the caller, its loaded modules;
// for another process, its program's image alone. Fills as many as `cb`
// bytes hold and gives the bytes all of them need in *lpcbNeeded.
WINBASEAPI BOOL WINAPI EnumProcessModules(HANDLE hProcess, HMODULE* lphModule, DWORD cb, LPDWORD lpcbNeeded);
// The file name of a module of the process (its program for a null module),
// without its folder. A name longer than the buffer is cut to nSize
// characters, without a terminator; the result is the characters copied.
WINBASEAPI DWORD WINAPI GetModuleBaseNameW(HANDLE hProcess, HMODULE hModule, LPWSTR lpBaseName, DWORD nSize);
// The same with the module's full path.
WINBASEAPI DWORD WINAPI GetModuleFileNameExW(HANDLE hProcess, HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
