/*
 * Sizes the address table with a first call, reads it sorted with a second, and prints each of the
 * first eight entries into the next free slot.
 */
#include "setup/install/discovery/localaddresses.h"

#include <iphlpapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

int IpToString(char slots[8][16]) {
    ULONG size = 0;
    GetIpAddrTable(nullptr, &size, FALSE);
    if (size == 0) return 0;
    std::vector<BYTE> buffer(size);
    auto* table = reinterpret_cast<PMIB_IPADDRTABLE>(buffer.data());
    if (GetIpAddrTable(table, &size, TRUE) != NO_ERROR) return 0;
    int count = 0;
    for (DWORD i = 0; i < table->dwNumEntries && i < 8; ++i) {
        const auto* b = reinterpret_cast<const BYTE*>(&table->table[i].dwAddr);
        std::snprintf(slots[count], 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
        // The loopback text is printed but not counted, so the next address overwrites its slot.
        if (std::strcmp(slots[count], "127.0.0.1") != 0) ++count;
    }
    return count;
}
