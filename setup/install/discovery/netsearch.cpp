// The install-time network search. A receive phase ends a fixed time after
// the phase's last request, however many datagrams come, and a datagram
// larger than the receive buffer is dropped while the phase goes on.
#include "setup/install/discovery/netsearch.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <string>
#include <string_view>

#include "setup/foundation/setupconfig.h"
#include "setup/install/discovery/asciicase.h"
#include "setup/install/discovery/localaddresses.h"
#include "setup/install/discovery/receivewindow.h"
#include "setup/install/discovery/slpattribute.h"
#include "setup/install/discovery/slpmessages.h"
#include "setup/install/discovery/snmpmessages.h"
#include "setup/install/discovery/snmpquery.h"
#include "setup/install/discovery/winsockguard.h"


namespace {

// SLP replies shorter than these sizes are dropped before any parsing: IPv4 replies are held to
// the larger bound and IPv6 replies to the smaller.
constexpr int kMinIpv4SlpReply = 100;
constexpr int kMinIpv6SlpReply = 70;

// Reads the source as IPv4 without checking its family; the IPv4 SLP receive calls it only after
// testing for AF_INET.
std::string DottedOf(const sockaddr_storage& from) {
    return inet_ntoa(reinterpret_cast<const sockaddr_in&>(from).sin_addr);
}

// A narrow text of the ANSI code page into a wide field.
template <size_t N>
void Widen(std::string_view text, WCHAR (&field)[N]) {
    // Zeroing first and converting at most N - 1 characters leaves the last element zero, so the
    // field stays terminated; empty text leaves it all zero.
    std::memset(field, 0, sizeof(field));
    if (text.empty()) return;
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), field, int(N - 1));
}

// Copies the key, cut to N - 1 characters and terminated; a null key leaves the field zeroed.
template <size_t N>
void CopyWide(LPCWSTR text, WCHAR (&field)[N]) {
    std::memset(field, 0, sizeof(field));
    if (text) lstrcpynW(field, text, int(N));
}

// The model field gets the model key itself, not the model text; the record's other fields keep
// what its default construction gives them.
NetPrinterInfo MakeRecord(LPCWSTR key, std::string_view address, std::string_view name) {
    NetPrinterInfo record;
    CopyWide(key, record.model);
    Widen(address, record.address);
    Widen(name, record.printerName);
    return record;
}

// The model and printer name of an accepted SLP reply's attributes.
struct SlpFinds {
    char model[32] = {};
    char name[32] = {};
    bool hasModel = false;
    bool hasName = false;
};

// Both lookups search the raw attribute bytes, and each value must end within 32 bytes of its key,
// so at most 31 characters land in a 32-byte field. The model ends at ';' and the name at ')'. A
// missing value leaves its text empty and its flag false.
SlpFinds ReadSlpFinds(const SlpAttributeReply& reply) {
    SlpFinds finds;
    finds.hasModel = ExtractAttributeValue(reply.attributes, reply.attributesLength, "MDL:", ';', 32, finds.model,
                                           sizeof(finds.model)) == 0;
    finds.hasName = ExtractAttributeValue(reply.attributes, reply.attributesLength, "(printer-name=", ')', 32,
                                          finds.name, sizeof(finds.name)) == 0;
    return finds;
}

// Converts the reported model through the ANSI code page, then compares it with the description's
// model text by SameIgnoringAsciiCase.
bool ModelMatches(const char* reported, const std::u16string& modelText) {
    WCHAR wide[32];
    Widen(reported, wide);
    return SameIgnoringAsciiCase(wide, modelText);
}

void SearchSnmp(SOCKET s, LPCWSTR key, const std::u16string& modelText, const DiscoveryTiming& timing,
                std::vector<NetPrinterInfo>& list) {
    // Responders are gathered first within the receive window. Each is then questioned in turn,
    // one question at a time, with responderWindow as the wait for each answer.
    const std::vector<sockaddr_in> responders = GatherSnmpResponders(s, timing.receiveWindow);
    for (const sockaddr_in& responder : responders) {
        std::string value;
        bool found = AskResponder(s, responder, SnmpObject::SysName, timing.responderWindow, value) &&
                     ValueNamesModel(value, modelText);
        // SysDescr is asked only when SysName failed or did not name the model, so a responder
        // adds at most one record: its IPv4 address and no printer name.
        if (!found)
            found = AskResponder(s, responder, SnmpObject::SysDescr, timing.responderWindow, value) &&
                    ValueNamesModel(value, modelText);
        if (found) list.push_back(MakeRecord(key, inet_ntoa(responder.sin_addr), ""));
    }
}

void SearchSlpIpv4(SOCKET s, LPCWSTR key, const std::u16string& modelText, const DiscoveryTiming& timing,
                   std::vector<NetPrinterInfo>& list) {
    sockaddr_in broadcast{};
    broadcast.sin_family = AF_INET;
    broadcast.sin_port = htons(kSlpPort);
    broadcast.sin_addr.s_addr = INADDR_BROADCAST;
    // Four broadcasts of one request, with slpPauses[i - 1] before request i. With the defaults
    // the sends span 2500 ms (1000 + 500 + 1000). A failed send ends this address's search without
    // receiving anything.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) Sleep(timing.slpPauses[i - 1]);
        if (sendto(s, reinterpret_cast<const char*>(kSlpAttributeRequest), sizeof(kSlpAttributeRequest), 0,
                   reinterpret_cast<const sockaddr*>(&broadcast), sizeof(broadcast)) == SOCKET_ERROR)
            return;
    }
    // The window opens after the last send. The handler answers true every time, so the phase
    // lasts the full receiveWindow however many replies arrive. Each matching reply appends its
    // own record, and replies are not merged by address here.
    ReceiveUntil(s, GetTickCount(), timing.receiveWindow,
                 [&](const BYTE* data, size_t size, const sockaddr_storage& from) {
                     SlpAttributeReply reply;
                     // Non-IPv4 sources are skipped before DottedOf reinterprets the address.
                     // Short replies and those that are no accepted printer reply (wrong function
                     // or transaction id, or an error) are skipped too.
                     if (from.ss_family != AF_INET || size < kMinIpv4SlpReply || !IsPrinterSlpReply(data, size, reply))
                         return true;
                     const SlpFinds finds = ReadSlpFinds(reply);
                     // A reply without a model is skipped. A missing name still yields a record,
                     // with an empty printer name.
                     if (finds.hasModel && ModelMatches(finds.model, modelText))
                         list.push_back(MakeRecord(key, DottedOf(from), finds.name));
                     return true;
                 });
}

// The model text of a key; empty when the description has none.
std::u16string ModelTextOf(LPCWSTR key) {
    WCHAR text[256] = {};
    // The key selects a value under the description's model path. A null key or a failed lookup
    // gives the empty text, which both searches treat as nothing to search for.
    if (!key || !GetXmlValueByKey(u"/SERTUP_INFO/NETMDL/MDL", key, text)) return u"";
    return text;
}

}  // namespace

void FindNetPrintersIpv4(std::vector<NetPrinterInfo>& list, LPCWSTR modelKey, LPCWSTR netType,
                         const DiscoveryTiming& timing) {
    // Cleared first: returns before the loop leave the list empty, while a socket or bind failure
    // inside the loop keeps what earlier addresses found.
    list.clear();
    // Without a model text every printer would match; the search finds none.
    const std::u16string modelText = ModelTextOf(modelKey);
    if (modelText.empty()) return;
    WinsockSession session;
    if (!session.ok()) return;
    char addresses[8][16] = {};
    // Up to eight local IPv4 addresses as dotted text; 16 bytes fit the longest form, 15
    // characters plus the terminator. count bounds the rows the loop reads.
    const int count = IpToString(addresses);
    // Only the exact text "1" picks SNMP; a null or any other net type searches by SLP.
    const bool snmp = netType && std::u16string_view(netType) == u"1";
    for (int i = 0; i < count; ++i) {
        // Each local address gets a fresh socket, bound to it by BindForBroadcast. The first
        // failure to create or bind a socket ends the whole search.
        Socket s(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        if (s.get() == INVALID_SOCKET) return;
        if (!BindForBroadcast(s.get(), addresses[i])) return;
        if (snmp)
            SearchSnmp(s.get(), modelKey, modelText, timing, list);
        else
            SearchSlpIpv4(s.get(), modelKey, modelText, timing, list);
    }
}

void FindNetPrintersIpv6(std::vector<NetPrinterInfo>& list, LPCWSTR modelKey, const DiscoveryTiming& timing) {
    list.clear();
    // The same gate as IPv4: without model text there is no search, and the list stays empty.
    const std::u16string modelText = ModelTextOf(modelKey);
    if (modelText.empty()) return;
    WinsockSession session;
    if (!session.ok()) return;
    ADDRINFOA hints{};
    // AI_NUMERICHOST makes getaddrinfo parse the group as a literal with no name lookup; the port
    // text matches kSlpPort.
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    PADDRINFOA group = nullptr;
    // A failed getaddrinfo allocates nothing, so this return needs no freeaddrinfo. Past it, no
    // path returns before the free at the end.
    if (getaddrinfo("FF02::116", "427", &hints, &group) != 0 || !group) return;
    {
        // The socket is not bound, and the inner block ends its scope before group is freed.
        Socket s(socket(group->ai_family, group->ai_socktype, group->ai_protocol));
        if (s.get() != INVALID_SOCKET) {
            // The ipv6SendDelay wait (7000 ms by default) comes between opening the socket and
            // sending. IPv6 sends a single request, not four.
            Sleep(timing.ipv6SendDelay);
            if (sendto(s.get(), reinterpret_cast<const char*>(kSlpAttributeRequest), sizeof(kSlpAttributeRequest), 0,
                       group->ai_addr, int(group->ai_addrlen)) != SOCKET_ERROR) {
                ReceiveUntil(s.get(), GetTickCount(), timing.receiveWindow,
                             [&](const BYTE* data, size_t size, const sockaddr_storage&) {
                                 SlpAttributeReply reply;
                                 if (size < kMinIpv6SlpReply || !IsPrinterSlpReply(data, size, reply)) return true;
                                 const SlpFinds finds = ReadSlpFinds(reply);
                                 if (!finds.hasModel || !finds.hasName) return true;
                                 // ExtractSlpAttribute lets the address end at ')' within 256
                                 // bytes, so up to 255 characters fit with the terminator.
                                 char address[256];
                                 if (ExtractSlpAttribute(reply.attributes, reply.attributesLength, "x-ip-addr=",
                                                         address, sizeof(address)) != 0)
                                     return true;
                                 if (ModelMatches(finds.model, modelText))
                                     list.push_back(MakeRecord(modelKey, address, finds.name));
                                 return true;
                             });
            }
            // Runs whether or not the send succeeded, before the socket leaves scope.
            Sleep(timing.ipv6ClosePause);
        }
    }
    freeaddrinfo(group);
}
