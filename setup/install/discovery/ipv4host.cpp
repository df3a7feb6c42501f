/*
 * Resolves a host through getaddrinfo restricted to AF_INET and copies the first usable entry out
 * before the list is freed.
 */
#include "setup/install/discovery/ipv4host.h"

#include <ws2tcpip.h>

#include <cstring>

BOOL ResolveIpv4Host(PCSTR host, SOCKADDR_IN& address) {
    if (!host) return FALSE;
    ADDRINFOA hints{};
    hints.ai_family = AF_INET;
    ADDRINFOA* result = nullptr;
    if (getaddrinfo(host, "0", &hints, &result) != 0 || !result) return FALSE;
    BOOL found = FALSE;
    for (const ADDRINFOA* entry = result; entry && !found; entry = entry->ai_next) {
        // An entry whose address is shorter than a SOCKADDR_IN is skipped, so the copy never reads
        // past it.
        if (entry->ai_family != AF_INET || !entry->ai_addr || entry->ai_addrlen < sizeof(SOCKADDR_IN)) continue;
        std::memcpy(&address, entry->ai_addr, sizeof(SOCKADDR_IN));
        found = TRUE;
    }
    freeaddrinfo(result);
    return found;
}
