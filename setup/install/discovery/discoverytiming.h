// Every wait of Setup's printer searches and of their requests to printers,
// in milliseconds, in one record. The searches run with the values below
// unless a test set others.
#pragma once
#include <windows.h>

struct DiscoveryTiming {
    // USB: before each read of a reply header, the printer is given time to
    // answer.
    DWORD aclReplyPause = 200;
    // USB: after a printer interface is switched to the bidirectional protocol.
    DWORD protocolSwitchPause = 100;
    // USB: how many replies to the other request (or "busy" replies) a request
    // drops before it gives up: each costs the pause and a read, which the
    // device ends within its read time-out, so a request ends in bounded time.
    DWORD aclMostStaleReplies = 8;

    // Network: pauses before the second, third and fourth SLP request.
    DWORD slpPauses[3] = {1000, 500, 1000};
    // Network: how long answers are awaited after the last request of a phase.
    DWORD receiveWindow = 5000;
    // Network: how long a responder's answer to a per-responder request is
    // awaited.
    DWORD responderWindow = 5000;
    // Network: the wait between opening the IPv6 socket and sending.
    DWORD ipv6SendDelay = 7000;
    // Network: the pause before the IPv6 socket closes.
    DWORD ipv6ClosePause = 1;
    // Network: the pause after each of the one-key page's two SLP requests.
    DWORD slpSendPause = 500;
    // Network: how long a ping waits for the echo reply.
    DWORD pingWindow = 1000;
};

// The values in force.
const DiscoveryTiming& CurrentDiscoveryTiming();
void SetDiscoveryTiming(const DiscoveryTiming& timing);
