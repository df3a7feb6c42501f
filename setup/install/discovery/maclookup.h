// The MAC address of a printer that answered, from the PC's neighbour
// tables, through the IP helper functions bound at run time (each may be
// missing on an older system).
#pragma once
#include <windows.h>
#include <winsock2.h>
#include <iphlpapi.h>

#include "setup/install/discovery/netprinterinfo.h"

struct NeighbourTables {
    using GetIpNetTable2Fn = DWORD(WINAPI*)(ADDRESS_FAMILY, PMIB_IPNET_TABLE2*);
    using GetIpNetTableFn = ULONG(WINAPI*)(PMIB_IPNETTABLE, PULONG, BOOL);
    using FreeMibTableFn = VOID(WINAPI*)(PVOID);
    GetIpNetTable2Fn getIpNetTable2 = nullptr;
    GetIpNetTableFn getIpNetTable = nullptr;
    FreeMibTableFn freeMibTable = nullptr;
    HMODULE module = nullptr;

    // Loads "iphlpapi.dll" and binds what it has; Unbind frees it.
    static NeighbourTables Bind();
    void Unbind();
};

// Sets the record's MAC from the neighbour row of its address (the IPv4
// dotted text, or the IPv6 text form): the physical address as upper-case
// hex pairs without separators, built afresh and cut to the field (19
// characters). Without a row the MAC a reply reported stays; an empty MAC
// becomes "none".
void LookUpMacIpv4(const NeighbourTables& tables, NetPrinterInfo& record);
void LookUpMacIpv6(const NeighbourTables& tables, NetPrinterInfo& record);
