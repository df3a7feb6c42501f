// The System Event Notification Service's network check.
#pragma once
#include "windows.h"

#define NETWORK_ALIVE_LAN 0x00000001
#define NETWORK_ALIVE_WAN 0x00000002
#define NETWORK_ALIVE_AOL 0x00000004
#define NETWORK_ALIVE_INTERNET 0x00000008

// TRUE with NETWORK_ALIVE_LAN in *lpdwFlags when an interface other than the
// loopback is up and has an address; else FALSE with the last error
// ERROR_SUCCESS (no connection). A null flags pointer fails with
// ERROR_INVALID_PARAMETER.
extern "C" __attribute__((visibility("default"))) BOOL WINAPI IsNetworkAlive(LPDWORD lpdwFlags);
