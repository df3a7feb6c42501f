// The install-time network search: one fresh search for the printers of one
// model, over IPv4 (SLP, or SNMP for the net type "1") or IPv6 (SLP).
#pragma once
#include <windows.h>

#include <vector>

#include "setup/install/discovery/netprinterinfo.h"
#include "setup/install/discovery/discoverytiming.h"

// Empties the list and fills it with a record per answer of a printer of
// the model: the model key, the printer's address and, for SLP, its name.
// The model text is the setup description's /SERTUP_INFO/NETMDL/MDL for
// the key; without one the search finds nothing.
void FindNetPrintersIpv4(std::vector<NetPrinterInfo>& list, LPCWSTR modelKey, LPCWSTR netType,
                         const DiscoveryTiming& timing = CurrentDiscoveryTiming());
void FindNetPrintersIpv6(std::vector<NetPrinterInfo>& list, LPCWSTR modelKey,
                         const DiscoveryTiming& timing = CurrentDiscoveryTiming());
