// Named pipes: a server makes instances of a pipe named "\\.\pipe\name" with
// CreateNamedPipeW and waits for a client with ConnectNamedPipe; a client
// opens the name with CreateFileW, and both ends read and write with
// ReadFile and WriteFile. The pipes of the layer live in the process (the
// machine's programs run in it) and every handle is synchronous.
#pragma once
#include "winbase.h"

// --- Named pipes ---

// Open modes (the server's access; the client's must agree with it).
#define PIPE_ACCESS_INBOUND 0x00000001   // the server reads, clients write
#define PIPE_ACCESS_OUTBOUND 0x00000002  // the server writes, clients read
#define PIPE_ACCESS_DUPLEX 0x00000003
#define FILE_FLAG_FIRST_PIPE_INSTANCE 0x00080000

// Pipe modes.
#define PIPE_TYPE_BYTE 0x00000000
#define PIPE_TYPE_MESSAGE 0x00000004
#define PIPE_READMODE_BYTE 0x00000000
#define PIPE_READMODE_MESSAGE 0x00000002
#define PIPE_WAIT 0x00000000
#define PIPE_NOWAIT 0x00000001
#define PIPE_ACCEPT_REMOTE_CLIENTS 0x00000000
#define PIPE_REJECT_REMOTE_CLIENTS 0x00000008

#define PIPE_UNLIMITED_INSTANCES 255

// WaitNamedPipeW's time-outs.
#define NMPWAIT_USE_DEFAULT_WAIT 0x00000000
#define NMPWAIT_WAIT_FOREVER 0xffffffff

// A new instance of the pipe `lpName`, listening for a client. Fails with
// ERROR_INVALID_NAME for a name that is no pipe name, ERROR_INVALID_PARAMETER
// for modes that do not go together (message reading of a byte pipe) or an
// instance count outside 1..255, ERROR_ACCESS_DENIED when the pipe exists with
// another access or FILE_FLAG_FIRST_PIPE_INSTANCE is asked, ERROR_PIPE_BUSY
// when all its instances exist, and ERROR_NOT_SUPPORTED for overlapped or
// non-blocking pipes. Buffer sizes are hints: writes never wait for a reader.
WINBASEAPI HANDLE WINAPI CreateNamedPipeW(LPCWSTR lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances,
                                          DWORD nOutBufferSize, DWORD nInBufferSize, DWORD nDefaultTimeOut,
                                          LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// Waits until a client opens the instance. FALSE with ERROR_PIPE_CONNECTED
// when one did so already (the instance is connected all the same), with
// ERROR_NO_DATA when that client has closed its end again.
WINBASEAPI BOOL WINAPI ConnectNamedPipe(HANDLE hNamedPipe, LPOVERLAPPED lpOverlapped);
// Ends the instance's connection: what was not read is lost and the client's
// handle fails from then on (ERROR_PIPE_NOT_CONNECTED). The instance waits
// for its next ConnectNamedPipe.
WINBASEAPI BOOL WINAPI DisconnectNamedPipe(HANDLE hNamedPipe);
// Waits until an instance of the pipe listens for a client, at most
// `nTimeOut` milliseconds (the pipe's default with NMPWAIT_USE_DEFAULT_WAIT).
// FALSE with ERROR_FILE_NOT_FOUND when no pipe has the name, ERROR_SEM_TIMEOUT
// when the time ran out.
WINBASEAPI BOOL WINAPI WaitNamedPipeW(LPCWSTR lpNamedPipeName, DWORD nTimeOut);
// Sets the read mode of an end (PIPE_READMODE_MESSAGE needs a message pipe).
// The collection count and time-out are for pipes to other computers:
// ERROR_INVALID_PARAMETER when given.
WINBASEAPI BOOL WINAPI SetNamedPipeHandleState(HANDLE hNamedPipe, LPDWORD lpMode, LPDWORD lpMaxCollectionCount,
                                               LPDWORD lpCollectDataTimeout);
// What is waiting to be read at this end without reading it: the bytes in
// all, and the bytes left of the message at the front.
WINBASEAPI BOOL WINAPI PeekNamedPipe(HANDLE hNamedPipe, LPVOID lpBuffer, DWORD nBufferSize, LPDWORD lpBytesRead,
                                     LPDWORD lpTotalBytesAvail, LPDWORD lpBytesLeftThisMessage);

// --- Anonymous pipes ---
// A pipe of the host: what is written to the write end is read from the read
// end, in this process or in a program the machine started with the end as
// a standard handle. A read of an empty pipe waits for data; once every
// write end is closed it fails with ERROR_BROKEN_PIPE; a write once the read
// ends are closed fails with ERROR_NO_DATA. nSize is a hint and is ignored.
WINBASEAPI BOOL WINAPI CreatePipe(PHANDLE hReadPipe, PHANDLE hWritePipe, LPSECURITY_ATTRIBUTES lpPipeAttributes,
                                  DWORD nSize);
