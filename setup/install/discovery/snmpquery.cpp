/*
 * Carries the SNMP exchanges over one bound UDP socket. GatherSnmpResponders broadcasts a
 * sysObjectID request and collects the addresses whose replies pass either broadcast check.
 * AskResponder then sends one GetRequest to one of them and waits for a matching answer, and
 * ValueNamesModel compares that answer's bytes with a model name.
 */
#include "setup/install/discovery/snmpquery.h"

#include <ws2tcpip.h>

#include "setup/install/discovery/receivewindow.h"

namespace {

// At most this many responders are kept from one broadcast; later replies are passed over.
constexpr size_t kMaxResponders = 128;

}  // namespace

bool ValueNamesModel(std::string_view value, const std::u16string& modelText) {
    // Sizing to the byte count is enough, because the conversion gives at most one wide character
    // per byte. A failed conversion returns 0 and leaves the string empty, so a non-empty model
    // never matches it.
    std::u16string wide(value.size(), u'\0');
    const int length = value.empty() ? 0
                                     : MultiByteToWideChar(CP_ACP, 0, value.data(), int(value.size()), wide.data(),
                                                           int(wide.size()));
    wide.resize(size_t(length > 0 ? length : 0));
    return wide.find(modelText) != std::u16string::npos;
}

bool AskResponder(SOCKET s, const sockaddr_in& responder, SnmpObject object, DWORD window, std::string& value) {
    BYTE request[40];
    BuildSnmpGetRequest(object, request);
    if (sendto(s, reinterpret_cast<const char*>(request), sizeof(request), 0,
               reinterpret_cast<const sockaddr*>(&responder), sizeof(responder)) == SOCKET_ERROR)
        return false;
    bool answered = false;
    ReceiveUntil(s, GetTickCount(), window, [&](const BYTE* data, size_t size, const sockaddr_storage& from) {
        const auto& sender = reinterpret_cast<const sockaddr_in&>(from);
        // Only the asked address and port count, so a late answer from another printer on the
        // shared socket is passed over.
        if (from.ss_family != AF_INET || sender.sin_addr.s_addr != responder.sin_addr.s_addr ||
            sender.sin_port != responder.sin_port)
            return true;
        SnmpResponse response;
        // The value must be an OCTET STRING (tag 0x04) for the object asked, with no error status.
        if (!ReadSnmpResponse(data, size, response) || response.community != "vesper" ||
            response.oid != SnmpObjectOid(object) || response.errorStatus != 0 || response.valueTag != 0x04)
            return true;
        value.assign(response.value);
        answered = true;
        // Returning false ends the wait at the first good answer.
        return false;
    });
    return answered;
}

std::vector<sockaddr_in> GatherSnmpResponders(SOCKET s, DWORD window) {
    sockaddr_in broadcast{};
    broadcast.sin_family = AF_INET;
    broadcast.sin_port = htons(kSnmpPort);
    broadcast.sin_addr.s_addr = INADDR_BROADCAST;
    BYTE request[40];
    BuildSnmpGetRequest(SnmpObject::SysObjectId, request);
    if (sendto(s, reinterpret_cast<const char*>(request), sizeof(request), 0,
               reinterpret_cast<const sockaddr*>(&broadcast), sizeof(broadcast)) == SOCKET_ERROR)
        return {};
    std::vector<sockaddr_in> responders;
    ReceiveUntil(s, GetTickCount(), window,
                 [&](const BYTE* data, size_t size, const sockaddr_storage& from) {
                     if (from.ss_family != AF_INET || responders.size() >= kMaxResponders ||
                         !(CheckSnmpReply(data, size) || CheckSnmpReplyShort(data, size)))
                         return true;
                     sockaddr_in responder = reinterpret_cast<const sockaddr_in&>(from);
                     // The source port of the reply is replaced with 161, so the follow-up
                     // questions go to the agent's port.
                     responder.sin_port = htons(kSnmpPort);
                     // A responder that answers again is asked once: each
                     // answer would cost two more waits and give the same
                     // printer again.
                     for (const sockaddr_in& known : responders)
                         if (known.sin_addr.s_addr == responder.sin_addr.s_addr) return true;
                     responders.push_back(responder);
                     return true;
                 });
    return responders;
}
