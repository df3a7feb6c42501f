// The signals of document and printer events to programs outside the
// driver: the printer status monitor (woken through its window, or started)
// and the two listeners behind the named pipes, told to close.
#pragma once
#include <windows.h>

// The status monitor's window class, the message that wakes it, and the
// size of the printer-name record sent to it with WM_COPYDATA.
#define STATUS_MONITOR_CLASS u"StatusMonitor"
#define STATUS_MONITOR_WAKE 1044
#define STATUS_MONITOR_NAME_BYTES 520
// The wait between the wake-up and the printer's name, milliseconds.
#define STATUS_MONITOR_WAKE_WAIT 100
// The wait after starting the status monitor program, milliseconds.
#define STATUS_MONITOR_START_WAIT 500

#define XPS_PIPE_NAME u"\\\\.\\pipe\\xpsnamedpipe"
#define DUPLEX_PIPE_NAME u"\\\\.\\pipe\\duplexnamedpipe"
// How long, in all, a message waits for a busy pipe, milliseconds.
#define PIPE_BUSY_WAIT_TOTAL 20000

// Wakes the status monitor of `printerName`: its window gets the wake-up
// message and, 100 ms later, the printer's name; without a window the
// program is started. TRUE when a window was found.
BOOL WakeStatusMonitor(LPCWSTR printerName);
// Starts "<system folder>\<driver prefix>sm.exe" hidden, with `parameters`
// as its command line and the system folder as its working folder (the
// caller's current folder stays), then waits 500 ms. Whether it started is
// not checked.
void LaunchStatusMonitor(LPCWSTR parameters);

// Writes `text` with its terminating NUL as one message to the pipe. A busy
// pipe is waited for, 20 seconds in all at most; a pipe with no listener
// drops the message. TRUE when the message was written.
BOOL NotifyXpsPipe(LPCWSTR text);
BOOL NotifyDuplexPipe(LPCWSTR text);
