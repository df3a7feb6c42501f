// The shell's functions for opening files and starting programs.
#pragma once
#include "windows.h"

// --- ShellExecuteW ---

// ShellExecuteW's answers: above 32 for success, else one of these.
#define SE_ERR_FNF 2            // the file was not found
#define SE_ERR_PNF 3            // the path (or the working folder) was not found
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31       // no program is associated with the verb
#define SE_ERR_DLLNOTFOUND 32

// Opens `lpFile` with the verb `lpOperation` (null: the default verb, "open"
// for a program), giving a program `lpParameters` as its command line and
// `lpDirectory` (null: the caller's current folder) as its working folder.
// The layer keeps every request in the order made (shell32/shellexecute.h);
// a file that exists answers as started (a value above 32).
extern "C" __attribute__((visibility("default"))) HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation,
                                                                                 LPCWSTR lpFile, LPCWSTR lpParameters,
                                                                                 LPCWSTR lpDirectory, INT nShowCmd);

// --- The command line ---

// Splits a command line as the shell does (the program, then arguments with
// quotation marks and backslashes); *pNumArgs gets the count. An empty text
// gives the program's path alone. The array is one block freed with
// LocalFree; null with the last error on failure (ERROR_INVALID_PARAMETER
// for no pNumArgs).
extern "C" __attribute__((visibility("default"))) LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR lpCmdLine,
                                                                                   int* pNumArgs);

