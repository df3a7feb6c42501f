// Threads, processes and thread-local storage.
#pragma once
#include "winbase.h"

// The exit code of a thread or process that has not ended.
#define STILL_ACTIVE 259

// CreateThread flags.
#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000

// Access rights of a thread handle (the layer does not restrict handles).
#define THREAD_TERMINATE 0x0001
#define THREAD_SUSPEND_RESUME 0x0002
#define THREAD_QUERY_INFORMATION 0x0040
#define THREAD_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0xFFFF)

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

// A thread made suspended starts running when ResumeThread brings its count
// to zero. SuspendThread only counts up a thread that has not started yet:
// suspending a running thread fails with ERROR_NOT_SUPPORTED.
WINBASEAPI HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                      LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                                      LPDWORD lpThreadId);
WINBASEAPI DWORD WINAPI ResumeThread(HANDLE hThread);
WINBASEAPI DWORD WINAPI SuspendThread(HANDLE hThread);
WINBASEAPI __attribute__((noreturn)) void WINAPI ExitThread(DWORD dwExitCode);
// Ends the process with the exit code, through the layer's exit hook (a
// test may catch it). Nothing more of the process runs: static destructors
// and atexit handlers do not; the C library's buffered output is written.
WINBASEAPI __attribute__((noreturn)) void WINAPI ExitProcess(UINT uExitCode);
// The command line the process was started with (for a test or a tool, the
// machine's program path in quotation marks).
WINBASEAPI LPWSTR WINAPI GetCommandLineW(void);
// Ends a thread that has not started, or the calling thread (as ExitThread,
// so its destructors run). Another running thread cannot be stopped safely
// here: that fails with ERROR_NOT_SUPPORTED.
WINBASEAPI BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode);
WINBASEAPI BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
WINBASEAPI DWORD WINAPI GetThreadId(HANDLE Thread);

// Pseudo-handles for the caller: valid only in the calling thread, never closed.
WINBASEAPI HANDLE WINAPI GetCurrentThread(void);
WINBASEAPI DWORD WINAPI GetCurrentThreadId(void);
WINBASEAPI HANDLE WINAPI GetCurrentProcess(void);
WINBASEAPI DWORD WINAPI GetCurrentProcessId(void);

// Thread-local storage: 1088 slots, as on Windows.
#define TLS_MINIMUM_AVAILABLE 64
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
WINBASEAPI DWORD WINAPI TlsAlloc(void);
// Sets the last error to ERROR_SUCCESS when it succeeds, so that a stored
// null can be told from a failure.
WINBASEAPI LPVOID WINAPI TlsGetValue(DWORD dwTlsIndex);
WINBASEAPI BOOL WINAPI TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);
// Frees the slot and clears its value in every thread.
WINBASEAPI BOOL WINAPI TlsFree(DWORD dwTlsIndex);

// --- Processes ---
// The processes of a machine with a folder are the host processes that use
// it (machine/processes.h); ids are the host's. 0 and 4 are the idle and
// system processes, listed but never opened.

// Access rights of a process handle.
#define PROCESS_TERMINATE 0x0001
#define PROCESS_CREATE_THREAD 0x0002
#define PROCESS_VM_OPERATION 0x0008
#define PROCESS_VM_READ 0x0010
#define PROCESS_VM_WRITE 0x0020
#define PROCESS_DUP_HANDLE 0x0040
#define PROCESS_CREATE_PROCESS 0x0080
#define PROCESS_SET_QUOTA 0x0100
#define PROCESS_SET_INFORMATION 0x0200
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_SUSPEND_RESUME 0x0800
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#define PROCESS_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0xFFFF)

// CreateProcessW flags. The priority classes and the console and window
// choices are accepted and change nothing here; CREATE_SUSPENDED,
// DEBUG_PROCESS and DEBUG_ONLY_THIS_PROCESS are refused with
// ERROR_NOT_SUPPORTED.
#define DEBUG_PROCESS 0x00000001
#define DEBUG_ONLY_THIS_PROCESS 0x00000002
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define IDLE_PRIORITY_CLASS 0x00000040
#define HIGH_PRIORITY_CLASS 0x00000080
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000
#define CREATE_DEFAULT_ERROR_MODE 0x04000000
#define CREATE_NO_WINDOW 0x08000000

// STARTUPINFOW flags.
#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESIZE 0x00000002
#define STARTF_USEPOSITION 0x00000004
#define STARTF_USESTDHANDLES 0x00000100

typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Starts a program of the machine. A program image on the drive that names a
// host executable ("#!tam-program" and the host path, one a line) runs as a
// host process of the machine: it finds the machine, its program path, its
// command line (GetCommandLineW) and its working folder in its environment,
// and the standard handles STARTUPINFOW gives (with STARTF_USESTDHANDLES and
// bInheritHandles) as its standard input, output and error. rundll32.exe of
// the system folder is the layer's own program: it runs the entry point
// named on its command line in the calling process, and the handles given
// are those of a process that has ended with its exit code. Any other image
// is not run: the request is written to the machine's shell log
// (machine/shelllog.h) and the call fails with ERROR_BAD_EXE_FORMAT. An
// environment block (lpEnvironment) is not supported: ERROR_NOT_SUPPORTED.
WINBASEAPI BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                      LPSECURITY_ATTRIBUTES lpProcessAttributes,
                                      LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                                      DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                                      LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
// A running process of the machine: ERROR_INVALID_PARAMETER for an id that
// names none (0 too), ERROR_ACCESS_DENIED for the system process (4).
WINBASEAPI HANDLE WINAPI OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
// Needs PROCESS_TERMINATE. The process's exit code is written before it is
// ended; a process that has ended already: ERROR_ACCESS_DENIED.
WINBASEAPI BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode);
// STILL_ACTIVE while the process runs. Needs PROCESS_QUERY_INFORMATION or
// PROCESS_QUERY_LIMITED_INFORMATION.
WINBASEAPI BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
WINBASEAPI DWORD WINAPI GetProcessId(HANDLE Process);

// --- Standard handles ---
#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)
// The process's standard input, output and error: at first its host
// standard streams (which a program the machine started got from its
// starter), until SetStdHandle sets others. INVALID_HANDLE_VALUE with
// ERROR_INVALID_HANDLE for another number.
WINBASEAPI HANDLE WINAPI GetStdHandle(DWORD nStdHandle);
WINBASEAPI BOOL WINAPI SetStdHandle(DWORD nStdHandle, HANDLE hHandle);
