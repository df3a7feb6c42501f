/*
 * Runs the SNMP search once per local IPv4 address. A socket bound for broadcast gathers the
 * responders, and each responder is questioned on that same socket. HandleSNMPPrinterInfo then
 * files any responder whose answer names a package model into the wired list.
 */
#include "setup/install/discovery/snmpsearch.h"

#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "setup/install/discovery/localaddresses.h"
#include "setup/install/discovery/snmpquery.h"
#include "setup/install/discovery/winsockguard.h"

bool HandleSNMPPrinterInfo(OneKeySearch& search, std::u16string_view address, std::string_view value) {
    for (const ModelEntry& entry : search.models) {
        // A model without a name would match every responder.
        if (!entry.deviceModel[0] || !ValueNamesModel(value, entry.deviceModel)) continue;
        NetPrinterInfo record;
        std::memcpy(record.address, address.data(), std::min<size_t>(address.size(), 255) * sizeof(WCHAR));
        // The model name goes into the record so that MatchPrinterModel, called next, finds an
        // entry of that name and replaces it with the display name and model key. Its return value
        // is not needed here.
        std::memcpy(record.model, entry.deviceModel, sizeof(record.model) - sizeof(WCHAR));
        MatchPrinterModel(search, record);
        record.seen = 1;
        // The lock covers the duplicate check, the push and the change notice, so another search
        // cannot add the same printer in between.
        FoundPrinters::Lock lock(search.lists);
        if (AddNetPrinterToList(record, search.lists.net, search.reach)) {
            OutputDebugStringA("***Find Net Printer***");
            search.lists.net.push_back(record);
            if (search.changed) search.changed(kNetListChanged);
        }
        // Returns true even when the printer was already listed, so the caller does not go on to
        // ask for sysDescr.
        return true;
    }
    return false;
}

int SearchSnmpPrinters(OneKeySearch& search, const DiscoveryTiming& timing) {
    WinsockSession session;
    if (!session.ok()) return 0;
    char addresses[8][16] = {};
    const int count = IpToString(addresses);
    if (count <= 0) return 0;
    for (int i = 0; i < count; ++i) {
        Socket s(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        if (s.get() == INVALID_SOCKET) return 0;
        if (!BindForBroadcast(s.get(), addresses[i])) return 0;
        for (const sockaddr_in& responder : GatherSnmpResponders(s.get(), timing.receiveWindow)) {
            const char* dotted = inet_ntoa(responder.sin_addr);
            const std::u16string address(dotted, dotted + std::strlen(dotted));
            std::string value;
            if (AskResponder(s.get(), responder, SnmpObject::SysName, timing.responderWindow, value) &&
                HandleSNMPPrinterInfo(search, address, value))
                continue;
            // Reached only when sysName went unanswered or named no package model.
            if (AskResponder(s.get(), responder, SnmpObject::SysDescr, timing.responderWindow, value))
                HandleSNMPPrinterInfo(search, address, value);
        }
    }
    return 1;
}
