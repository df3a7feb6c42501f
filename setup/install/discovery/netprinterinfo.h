// One network printer found by a search (SLP or SNMP). The one-key page's
// lists hold a display name in the first field; the install-time search
// holds the model key there. Strings are terminated and cut to their
// field; a record is made zero-filled and copied whole.
#pragma once
#include <windows.h>

struct NetPrinterInfo {
    WCHAR model[256] = {};        // model text or display name (see above)
    WCHAR address[256] = {};      // IPv4 "%d.%d.%d.%d" or IPv6 text
    WCHAR printerName[256] = {};  // the printer's own name (SLP "printer-name=")
    WCHAR mac[20] = {};           // upper-case hex pairs without separators, or "none"
    WCHAR modelKey[256] = {};     // key of the matching ModelEntry
    INT32 seen = 0;               // 1 when it answered in the current pass
};
static_assert(sizeof(NetPrinterInfo) == 2092, "NetPrinterInfo is 2092 bytes");
