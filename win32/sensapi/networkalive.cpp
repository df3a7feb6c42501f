// IsNetworkAlive over the host's interfaces in the calling thread's network
// namespace.
#include <windows.h>
#include <sensapi.h>

#include "ws2_32/hostnet.h"

BOOL WINAPI IsNetworkAlive(LPDWORD lpdwFlags) {
    if (!lpdwFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpdwFlags = 0;
    for (const auto& item : w32::hostnet::Interfaces()) {
        if (item.loopback || !item.up || item.addresses.empty()) continue;
        *lpdwFlags = NETWORK_ALIVE_LAN;
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}
