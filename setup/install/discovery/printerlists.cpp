/*
 * Keeps the page's four printer lists consistent across threads. HandleNetPrinterInfo,
 * CleanNetPrinterInfo, ClearRepeatPrinterUsb, CheckPcNetState and CheckUsbPrinterConfigWifi each
 * hold the "PrinterList" mutex through a Lock for their whole body. AddNetPrinterToList takes no
 * lock itself; called from HandleNetPrinterInfo, it runs under that lock. A network record is
 * appended to the wired or Wi-Fi list only after AddNetPrinterToList checks it for duplicate
 * addresses, for the same name under the other IP family, and for reachability through the
 * injectable Reachability. The seen flag links search passes, and CleanNetPrinterInfo drops
 * records still at zero.
 */
#include "setup/install/discovery/printerlists.h"

#include <winsock2.h>
#include <sensapi.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "setup/install/discovery/netchecks.h"
#include "setup/install/discovery/winsockguard.h"

// CreateMutexW opens the existing object when a mutex of this name already exists, so
// FoundPrinters instances share one lock. A null handle, when creation fails, makes every Lock a
// no-op.
FoundPrinters::FoundPrinters() : mutex(CreateMutexW(nullptr, FALSE, u"PrinterList")) {}

FoundPrinters::~FoundPrinters() {
    if (mutex) CloseHandle(mutex);
}

// Waits without timeout. The wait's result is not checked, so an abandoned mutex is taken like a
// released one.
FoundPrinters::Lock::Lock(const FoundPrinters& lists) : mutex_(lists.mutex) {
    if (mutex_) WaitForSingleObject(mutex_, INFINITE);
}

FoundPrinters::Lock::~Lock() {
    if (mutex_) ReleaseMutex(mutex_);
}

namespace {

void Log(const char* text) { OutputDebugStringA(text); }

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

constexpr std::u16string_view kLinkLocal = u"169.254";

// The first address gethostbyname lists for this host's name. Any failure gives empty text, which
// the link-local test below counts as not link-local.
std::string FirstPcAddress() {
    WinsockSession session(MAKEWORD(2, 0));
    if (!session.ok()) return {};
    char name[256] = {};
    if (gethostname(name, sizeof(name)) != 0) return {};
    const hostent* host = gethostbyname(name);
    if (!host || !host->h_addr_list || !host->h_addr_list[0]) return {};
    in_addr address;
    std::memcpy(&address, host->h_addr_list[0], sizeof(address));
    return inet_ntoa(address);
}

// Each ping runs inside its own Winsock session.
bool PingWithSession(const std::u16string& address) {
    WinsockSession session(MAKEWORD(2, 2));
    return session.ok() && PingHost(address.c_str());
}

}  // namespace

Reachability Reachability::OfThePc() { return {IsIpv6OnlyNetwork, FirstPcAddress, PingWithSession}; }

bool AddNetPrinterToList(const NetPrinterInfo& record, std::vector<NetPrinterInfo>& list, const Reachability& reach) {
    const std::u16string_view address(record.address), name(record.printerName);
    // An answer from an address already listed only marks that record seen and is refused, so the
    // caller never appends a second record for one address.
    for (auto& listed : list) {
        if (address == listed.address) {
            listed.seen = 1;
            return false;
        }
    }
    bool answer = true;
    // A printer answers by IPv4 and by IPv6 under one name; an unnamed
    // answer is no printer's.
    if (!name.empty()) {
        const bool ipv6 = IsIpv6Address(record.address);
        // Only the first listed record with the same name and the other address family counts.
        // Example: "Office" is listed at fe80::1 and then answers by IPv4 from 192.168.0.7. The
        // IPv6 record is erased here and the IPv4 record goes on to the ping; in the reverse order
        // the IPv6 answer is refused. The loop breaks right after the erase, so the invalidated
        // iterator is not used again.
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (name != it->printerName) continue;
            const bool listedIpv6 = IsIpv6Address(it->address);
            if (listedIpv6 == ipv6) continue;
            if (ipv6)
                answer = false;
            else
                list.erase(it);
            break;
        }
    }
    // A refused record is not pinged: the ping could not change the answer.
    if (answer && !reach.ipv6OnlyNetwork()) {
        const std::string pc = reach.pcAddress();
        const bool pcLinkLocal = std::string_view(pc).substr(0, kLinkLocal.size()) == "169.254";
        const bool printerLinkLocal = StartsWith(address, kLinkLocal);
        if (!pcLinkLocal && !printerLinkLocal) answer = reach.ping(std::u16string(address));
        if (answer && pcLinkLocal) answer = reach.ping(std::u16string(address));
    }
    return answer;
}

void HandleNetPrinterInfo(FoundPrinters& lists, const NetPrinterInfo& record,
                          const std::function<void(WPARAM)>& changed, const Reachability& reach) {
    FoundPrinters::Lock lock(lists);
    // IsMakerMacPrefix on the MAC picks the list. The lock spans both the check and the append, so
    // two threads cannot both pass the duplicate test for one address.
    const bool wired = IsMakerMacPrefix(record.mac);
    auto& target = wired ? lists.net : lists.wifi;
    if (!AddNetPrinterToList(record, target, reach)) return;
    Log(wired ? "***Find Net Printer***" : "***Find WIFI Printer***");
    target.push_back(record);
    // The callback runs on this thread with the mutex still held.
    if (changed) changed(wired ? kNetListChanged : kWifiListChanged);
}

void CleanNetPrinterInfo(FoundPrinters& lists) {
    FoundPrinters::Lock lock(lists);
    // Removes records whose seen flag is still zero, then zeroes the survivors, so a record
    // outlives the next clean only if it is marked seen again before then.
    for (auto* list : {&lists.net, &lists.wifi}) {
        list->erase(std::remove_if(list->begin(), list->end(), [](const NetPrinterInfo& r) { return r.seen == 0; }),
                    list->end());
        for (auto& record : *list) record.seen = 0;
    }
}

void ClearRepeatPrinterUsb(FoundPrinters& lists) {
    FoundPrinters::Lock lock(lists);
    // Empty texts never match, so a USB printer without a host name or address is never dropped on
    // that field.
    auto same = [](std::u16string_view a, std::u16string_view b) { return !a.empty() && a == b; };
    // i advances only when nothing was erased, so the element that slides into slot i is checked
    // too.
    for (size_t i = 0; i < lists.usbForWifi.size();) {
        const UsbPrinterInfo& usb = lists.usbForWifi[i];
        bool repeated = false;
        for (const auto& net : lists.wifi) {
            if (same(usb.hostName, net.printerName)) {
                Log("the usb printer(hostName) and the net printer is same one.");
            } else if (same(usb.ipv4, net.address)) {
                Log("the usb printer(ipv4) and the net printer is same one.");
            } else if (same(usb.ipv6, net.address)) {
                Log("the usb printer(ipv6) and the net printer is same one.");
            } else {
                continue;
            }
            repeated = true;
            break;
        }
        if (repeated)
            lists.usbForWifi.erase(lists.usbForWifi.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

bool CheckPcNetState(FoundPrinters& lists, PcNetState& state, const std::u16string& connectedProfile) {
    FoundPrinters::Lock lock(lists);
    // Every flag is reset first, so nothing from a previous check carries over.
    state.networkAlive = state.onWifi = state.onPrinterAccessPoint = false;
    state.stateRead = true;
    DWORD flags = 0;
    // IsNetworkAlive's flags output is not used.
    state.networkAlive = IsNetworkAlive(&flags) != FALSE;
    Log(state.networkAlive ? "PC connect to Net." : "PC does not connect to Net.");
    state.ssid = connectedProfile;
    if (connectedProfile.empty()) {
        Log("PC does not connect to wifi");
    } else {
        state.onWifi = true;
        Log("PC connect to wifi.");
        // A case-sensitive substring search anywhere in the profile name.
        if (connectedProfile.find(u"Korvan-AP-") != std::u16string::npos ||
            connectedProfile.find(u"DIRECT-") != std::u16string::npos) {
            state.onPrinterAccessPoint = true;
            Log("PC connect to Printer's wifi.");
        }
    }
    return state.networkAlive;
}

void CheckUsbPrinterConfigWifi(FoundPrinters& lists, PcNetState& state, const std::vector<ModelEntry>& models,
                               const std::u16string& connectedProfile) {
    // Takes and releases the lock itself, so the state it read can change before the lock below is
    // taken.
    CheckPcNetState(lists, state, connectedProfile);
    FoundPrinters::Lock lock(lists);
    lists.usbForWifi.clear();
    state.wifiCapableUsbModel = false;
    // On a printer's access point the offered list stays empty and wifiCapableUsbModel stays
    // false.
    if (state.onPrinterAccessPoint) return;
    for (const auto& usb : lists.usb) {
        const std::u16string_view model(usb.model);
        // Any entry whose deviceModel equals the USB model and whose key is "3" or "4" makes the
        // printer capable; an empty model never matches.
        const bool capable = std::any_of(models.begin(), models.end(), [&](const ModelEntry& entry) {
            const std::u16string_view key(entry.key);
            return !model.empty() && model == entry.deviceModel && (key == u"3" || key == u"4");
        });
        if (!capable) continue;
        // Set even when neither Wi-Fi nor the network is up and the printer is not offered.
        state.wifiCapableUsbModel = true;
        if (state.onWifi || state.networkAlive) lists.usbForWifi.push_back(usb);
    }
}
