// The one-key page's SNMP search (net type "1"): from each of the PC's IPv4
// addresses a broadcast names the SNMP responders; each is asked its
// sysName and, when that names no package model, its sysDescr; a match is
// filed into the wired list (SNMP gives no MAC).
#pragma once
#include <windows.h>

#include <string_view>

#include "setup/install/discovery/slpsearch.h"

// 1 when every local IPv4 address was served; 0 without one or when a
// socket step failed.
int SearchSnmpPrinters(OneKeySearch& search, const DiscoveryTiming& timing = CurrentDiscoveryTiming());

// Files the responder at `address` when the value (sysName or sysDescr)
// holds a package model's name (case-sensitive; models without a name are
// passed over); true when a model matched, listed or not.
bool HandleSNMPPrinterInfo(OneKeySearch& search, std::u16string_view address, std::string_view value);
