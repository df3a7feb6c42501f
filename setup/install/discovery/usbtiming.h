// Every wait of the USB search and of its requests to printers, in
// milliseconds, in one record; tests may use other values.
#pragma once
#include <windows.h>

struct UsbTiming {
    // Before each read of a reply header: the printer is given time to answer.
    DWORD aclReplyPause = 200;
    // After a printer interface is switched to the bidirectional protocol.
    DWORD protocolSwitchPause = 100;
    // How many replies to the other request (or "busy" replies) a request
    // drops before it gives up: each costs the pause and a read, which the
    // device ends within its read time-out, so a request ends in bounded time.
    DWORD aclMostStaleReplies = 8;
};

// The values in force (the ones above unless a test set others).
const UsbTiming& CurrentUsbTiming();
void SetUsbTiming(const UsbTiming& timing);
