// The one-key page's SLP search: an attribute request broadcast from each
// of the PC's IPv4 addresses and multicast to the SLP agents' IPv6 group;
// each reply of a package model becomes a record with its MAC and is filed
// into the page's lists.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "setup/install/discovery/discoverytiming.h"
#include "setup/install/discovery/maclookup.h"
#include "setup/install/discovery/modelentry.h"
#include "setup/install/discovery/printerlists.h"

// What the page's searches work with: its lists, the package's models,
// whom to tell that a list changed, the bound neighbour tables and the
// reachability checks.
struct OneKeySearch {
    FoundPrinters& lists;
    const std::vector<ModelEntry>& models;
    std::function<void(WPARAM)> changed;
    NeighbourTables tables;
    Reachability reach = Reachability::OfThePc();
};

// 1 and the record completed when its model is a package model (ignoring
// ASCII case): the display name is the model's printer name with the next
// free suffix for the printers listed so far, the model key the entry's
// key; else 0.
int MatchPrinterModel(OneKeySearch& search, NetPrinterInfo& record);

// 1 when every local IPv4 address was served; 0 without one or when a
// socket step failed.
int SearchSlpPrintersIpv4(OneKeySearch& search, const DiscoveryTiming& timing = CurrentDiscoveryTiming());
// True when the request went out and the answers were read.
bool SearchSlpPrintersIpv6(OneKeySearch& search, const DiscoveryTiming& timing = CurrentDiscoveryTiming());
