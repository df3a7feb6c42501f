/*
 * Sends an SLP attribute request from the PC and turns the answers into printer records. The IPv4
 * search opens one UDP socket per local address, broadcasts the request twice and then reads
 * replies for the receive window. The IPv6 search sends the request once to a multicast group and
 * reads replies the same way. Both hand each reply that is long enough to TakeReply, which parses
 * it, drops it unless MatchPrinterModel finds a package model, looks up the MAC in the neighbour
 * table of that address family and files the record.
 */
#include "setup/install/discovery/slpsearch.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "setup/foundation/printernames.h"
#include "setup/foundation/setupconfig.h"
#include "setup/install/discovery/asciicase.h"
#include "setup/install/discovery/localaddresses.h"
#include "setup/install/discovery/receivewindow.h"
#include "setup/install/discovery/slpmessages.h"
#include "setup/install/discovery/slpreply.h"
#include "setup/install/discovery/winsockguard.h"

namespace {

// Replies shorter than these byte counts are passed over before any parsing.
constexpr size_t kMinIpv4Reply = 100;
constexpr size_t kMinIpv6Reply = 70;

template <size_t N>
void CopyWide(const std::u16string& text, WCHAR (&field)[N]) {
    // Zero-filling first and then copying at most N - 1 characters keeps the field terminated: a
    // 300-character text copied into a 256-character field gives 255 characters and leaves the
    // last one zero.
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, text.data(), std::min(text.size(), N - 1) * sizeof(WCHAR));
}

// A reply's record: parsed, matched, its MAC looked up, filed.
void TakeReply(OneKeySearch& search, const BYTE* data, size_t size, const std::u16string& address, bool ipv6) {
    NetPrinterInfo record;
    CopyWide(address, record.address);
    ParseSlpAttributes(record, reinterpret_cast<const char*>(data), int(size));
    // A reply whose model is not in the package is dropped before the MAC lookup, so only matched
    // printers cost a neighbour-table search.
    if (!MatchPrinterModel(search, record)) return;
    if (ipv6)
        LookUpMacIpv6(search.tables, record);
    else
        LookUpMacIpv4(search.tables, record);
    HandleNetPrinterInfo(search.lists, record, search.changed, search.reach);
}

}  // namespace

int MatchPrinterModel(OneKeySearch& search, NetPrinterInfo& record) {
    for (const ModelEntry& entry : search.models) {
        if (!entry.deviceModel[0] || !SameIgnoringAsciiCase(entry.deviceModel, record.model)) continue;
        WCHAR base[256] = {};
        GetXmlValueByKey(u"/SERTUP_INFO/PriName/PriModel", entry.key, base);
        int listed = 0;
        {
            // The lock is held only while the two sizes are read; naming and copying happen after
            // it is released.
            FoundPrinters::Lock lock(search.lists);
            listed = int(search.lists.net.size() + search.lists.wifi.size());
        }
        // The suffix depends on how many printers the wired and wireless lists hold together at
        // this moment.
        const CString name = GetNextPrinterSuffix(CString(base), listed);
        CopyWide(std::u16string(static_cast<LPCWSTR>(name)), record.model);
        CopyWide(std::u16string(entry.key), record.modelKey);
        return 1;
    }
    return 0;
}

int SearchSlpPrintersIpv4(OneKeySearch& search, const DiscoveryTiming& timing) {
    WinsockSession session;
    if (!session.ok()) return 0;
    char addresses[8][16] = {};
    const int count = IpToString(addresses);
    if (count <= 0) return 0;
    for (int i = 0; i < count; ++i) {
        // Each address gets its own socket, scoped to its turn of the loop. A failure on any
        // address ends the whole search with 0, even when earlier addresses were already served.
        Socket s(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        if (s.get() == INVALID_SOCKET) return 0;
        if (!BindForBroadcast(s.get(), addresses[i])) return 0;
        sockaddr_in broadcast{};
        broadcast.sin_family = AF_INET;
        broadcast.sin_port = htons(kSlpPort);
        broadcast.sin_addr.s_addr = INADDR_BROADCAST;
        // The request goes out twice with a pause after each send, so the receive window starts
        // only after the second pause.
        for (int send = 0; send < 2; ++send) {
            if (sendto(s.get(), reinterpret_cast<const char*>(kSlpAttributeRequest), sizeof(kSlpAttributeRequest), 0,
                       reinterpret_cast<const sockaddr*>(&broadcast), sizeof(broadcast)) == SOCKET_ERROR)
                return 0;
            Sleep(timing.slpSendPause);
        }
        ReceiveUntil(s.get(), GetTickCount(), timing.receiveWindow,
                     [&](const BYTE* data, size_t size, const sockaddr_storage& from) {
                         // The callback returns true for every datagram, passed-over ones
                         // included, so replies are read for the whole window.
                         if (from.ss_family != AF_INET || size < kMinIpv4Reply) return true;
                         const char* dotted = inet_ntoa(reinterpret_cast<const sockaddr_in&>(from).sin_addr);
                         TakeReply(search, data, size, std::u16string(dotted, dotted + std::strlen(dotted)), false);
                         return true;
                     });
    }
    return 1;
}

bool SearchSlpPrintersIpv6(OneKeySearch& search, const DiscoveryTiming& timing) {
    WinsockSession session;
    if (!session.ok()) return false;
    ADDRINFOA hints{};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    PADDRINFOA group = nullptr;
    // AI_NUMERICHOST turns the literal group address and port into a socket address without a name
    // lookup. A failure here returns false before any socket exists.
    if (getaddrinfo("FF02::116", "427", &hints, &group) != 0 || !group) return false;
    bool sent = false;
    {
        Socket s(socket(group->ai_family, group->ai_socktype, group->ai_protocol));
        if (s.get() != INVALID_SOCKET &&
            sendto(s.get(), reinterpret_cast<const char*>(kSlpAttributeRequest), sizeof(kSlpAttributeRequest), 0,
                   group->ai_addr, int(group->ai_addrlen)) != SOCKET_ERROR) {
            sent = true;
            ReceiveUntil(s.get(), GetTickCount(), timing.receiveWindow,
                         [&](const BYTE* data, size_t size, const sockaddr_storage& from) {
                             if (from.ss_family != AF_INET6 || size < kMinIpv6Reply) return true;
                             WCHAR text[46];
                             FormatIpv6Address(
                                 reinterpret_cast<const BYTE*>(&reinterpret_cast<const SOCKADDR_IN6&>(from).sin6_addr),
                                 text, 46);
                             TakeReply(search, data, size, text, true);
                             return true;
                         });
            Sleep(timing.ipv6ClosePause);
        }
    }
    freeaddrinfo(group);
    return sent;
}
