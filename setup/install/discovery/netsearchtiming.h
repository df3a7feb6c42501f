// Every wait of the install-time network search, in milliseconds. The
// search runs with kNetSearchTiming; tests give shorter waits.
#pragma once
#include <windows.h>

struct NetSearchTiming {
    // Pauses before the second, third and fourth SLP request.
    DWORD slpPauses[3] = {1000, 500, 1000};
    // How long answers are awaited after the last request of a phase.
    DWORD receiveWindow = 5000;
    // How long a responder's answer to a per-responder request is awaited.
    DWORD responderWindow = 5000;
    // The wait between opening the IPv6 socket and sending.
    DWORD ipv6SendDelay = 7000;
    // The pause before the IPv6 socket closes.
    DWORD ipv6ClosePause = 1;
};

extern const NetSearchTiming kNetSearchTiming;
