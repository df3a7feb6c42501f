// GetIpAddrTable, GetAdaptersAddresses and GetAdaptersInfo over the host's
// interfaces (order: see iphlpapi.h).
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iphlpapi/wifiadapters.h"
#include "ws2_32/hostnet.h"

namespace hostnet = w32::hostnet;

namespace {

// Turns a prefix length into a netmask whose bytes in memory run most significant first, which is
// the order GetAdaptersInfo prints them in. Lengths of 0 or less give 0, and 32 or more give all
// ones, so the shift never reaches 32. For example, 24 gives 0xffffff00, and after the swap the
// bytes are ff ff ff 00.
ULONG Ipv4Mask(int prefixLength) {
    const uint32_t host = prefixLength <= 0 ? 0 : prefixLength >= 32 ? 0xffffffffu : ~((1u << (32 - prefixLength)) - 1);
    return __builtin_bswap32(host);
}

// Real adapters by index, then the loopback.
std::vector<hostnet::Interface> AdaptersInOrder(bool withLoopback) {
    // Keeps the order that hostnet::Interfaces returns. Loopbacks are moved to the end, and they
    // are dropped entirely when withLoopback is false, as GetAdaptersInfo asks.
    std::vector<hostnet::Interface> all = hostnet::Interfaces(), ordered;
    for (auto& item : all)
        if (!item.loopback) ordered.push_back(item);
    if (withLoopback)
        for (auto& item : all)
            if (item.loopback) ordered.push_back(item);
    return ordered;
}

// The loopback test comes first, so a loopback never reports 802.11. Otherwise the adapter counts
// as Wi-Fi if it is flagged wireless or the machine's Wi-Fi settings name it. Any remaining
// adapter is Ethernet only when its MAC is 6 bytes long.
ULONG IfTypeOf(const hostnet::Interface& item) {
    if (item.loopback) return IF_TYPE_SOFTWARE_LOOPBACK;
    if (item.wireless || w32::iphlp::IsMachineWifiAdapter(item.name)) return IF_TYPE_IEEE80211;
    return item.macLength == 6 ? IF_TYPE_ETHERNET_CSMACD : IF_TYPE_OTHER;
}

// Places records in the caller's block, or only counts their size.
class Block {
public:
    // With a null base, every Take returns null but still advances used_. A pass with (nullptr, 0)
    // therefore yields exactly the size that a second pass over the same requests will consume.
    // Once one request misses, used_ passes capacity, so every later Take also returns null.
    Block(char* base, size_t capacity) : base_(base), capacity_(capacity) {}
    template <class T>
    T* Take(size_t count = 1, size_t align = alignof(T)) {
        // Rounds the offset up to the alignment, for example from 5 to 8 for an 8-byte type.
        used_ = (used_ + align - 1) / align * align;
        T* place = base_ && used_ + sizeof(T) * count <= capacity_ ? reinterpret_cast<T*>(base_ + used_) : nullptr;
        // Zeroing leaves every field the caller does not set at 0, including the Next links of the
        // last records.
        if (place) std::memset(static_cast<void*>(place), 0, sizeof(T) * count);
        used_ += sizeof(T) * count;
        return place;
    }
    size_t used() const { return used_; }
private:
    char* base_;
    size_t capacity_;
    size_t used_ = 0;
};

// Widens each byte on its own into one WCHAR, with no multibyte decoding, and adds a terminator.
// An empty text still takes one WCHAR.
WCHAR* WideCopy(Block& block, const std::string& text) {
    WCHAR* place = block.Take<WCHAR>(text.size() + 1);
    if (place)
        for (size_t i = 0; i <= text.size(); ++i) place[i] = WCHAR(i < text.size() ? (unsigned char)text[i] : 0);
    return place;
}

sockaddr* SockaddrCopy(Block& block, const hostnet::Address& address, uint32_t ifindex, INT& length) {
    if (address.family == 4) {
        auto* place = block.Take<SOCKADDR_IN>();
        // The length is set even when there is no room, so the counting pass and the filling pass
        // agree.
        length = sizeof(SOCKADDR_IN);
        if (place) {
            place->sin_family = AF_INET;
            std::memcpy(&place->sin_addr, address.bytes, 4);
        }
        return reinterpret_cast<sockaddr*>(place);
    }
    auto* place = block.Take<SOCKADDR_IN6>();
    length = sizeof(SOCKADDR_IN6);
    if (place) {
        place->sin6_family = AF_INET6;
        std::memcpy(&place->sin6_addr, address.bytes, 16);
        // Only link-local addresses (fe80::/10) get the interface index as their scope; every
        // other address keeps scope 0.
        if (address.bytes[0] == 0xfe && (address.bytes[1] & 0xc0) == 0x80) place->sin6_scope_id = ifindex;
    }
    return reinterpret_cast<sockaddr*>(place);
}

// Lays the adapters out; the size needed, and the records when they fit.
size_t LayOutAdapters(const std::vector<hostnet::Interface>& adapters, ULONG family, ULONG flags, char* base,
                      size_t capacity) {
    Block block(base, capacity);
    IP_ADAPTER_ADDRESSES* previous = nullptr;
    for (const auto& item : adapters) {
        // Both passes must request the same sizes in the same order: record, name, description,
        // friendly name, suffix, then for each address a unicast entry and a prefix entry, each
        // followed by its sockaddr. A record that is null only because it did not fit is simply
        // left out of the chain.
        auto* record = block.Take<IP_ADAPTER_ADDRESSES>();
        if (previous && record) previous->Next = record;
        previous = record;
        char* name = block.Take<char>(item.name.size() + 1);
        if (name) std::memcpy(name, item.name.c_str(), item.name.size() + 1);
        WCHAR* description = WideCopy(block, item.name);
        // When friendly names are skipped, FriendlyName later points at the empty suffix string
        // rather than being null.
        WCHAR* friendly = (flags & GAA_FLAG_SKIP_FRIENDLY_NAME) ? nullptr : WideCopy(block, item.name);
        WCHAR* suffix = WideCopy(block, "");
        bool v4 = false, v6 = false;
        IP_ADAPTER_UNICAST_ADDRESS* lastUnicast = nullptr;
        IP_ADAPTER_PREFIX* lastPrefix = nullptr;
        IP_ADAPTER_UNICAST_ADDRESS* firstUnicast = nullptr;
        IP_ADAPTER_PREFIX* firstPrefix = nullptr;
        for (const auto& address : item.addresses) {
            const ULONG af = address.address.family == 4 ? AF_INET : AF_INET6;
            (address.address.family == 4 ? v4 : v6) = true;
            if (family != AF_UNSPEC && family != af) continue;
            if (!(flags & GAA_FLAG_SKIP_UNICAST)) {
                auto* unicast = block.Take<IP_ADAPTER_UNICAST_ADDRESS>();
                INT length = 0;
                sockaddr* sa = SockaddrCopy(block, address.address, item.index, length);
                if (unicast) {
                    unicast->Length = sizeof(IP_ADAPTER_UNICAST_ADDRESS);
                    unicast->Address.lpSockaddr = sa;
                    unicast->Address.iSockaddrLength = length;
                    unicast->PrefixOrigin = IpPrefixOriginManual;
                    unicast->SuffixOrigin = IpSuffixOriginManual;
                    unicast->DadState = IpDadStatePreferred;
                    unicast->ValidLifetime = unicast->PreferredLifetime = unicast->LeaseLifetime = 0xffffffff;
                    unicast->OnLinkPrefixLength = UINT8(address.prefixLength);
                    if (lastUnicast) lastUnicast->Next = unicast;
                    if (!firstUnicast) firstUnicast = unicast;
                    lastUnicast = unicast;
                }
            }
            if (flags & GAA_FLAG_INCLUDE_PREFIX) {
                auto* prefix = block.Take<IP_ADAPTER_PREFIX>();
                hostnet::Address network = address.address;
                const int bytes = network.family == 4 ? 4 : 16;
                for (int bit = address.prefixLength; bit < bytes * 8; ++bit)
                    network.bytes[bit / 8] &= uint8_t(~(0x80 >> (bit % 8)));
                INT length = 0;
                sockaddr* sa = SockaddrCopy(block, network, 0, length);
                if (prefix) {
                    prefix->Length = sizeof(IP_ADAPTER_PREFIX);
                    prefix->Address.lpSockaddr = sa;
                    prefix->Address.iSockaddrLength = length;
                    prefix->PrefixLength = ULONG(address.prefixLength);
                    if (lastPrefix) lastPrefix->Next = prefix;
                    if (!firstPrefix) firstPrefix = prefix;
                    lastPrefix = prefix;
                }
            }
        }
        // Sub-records were still counted above, so the size stays right even when this record had
        // no room.
        if (!record) continue;
        record->Length = sizeof(IP_ADAPTER_ADDRESSES);
        record->IfIndex = v4 ? item.index : 0;
        record->Ipv6IfIndex = v6 ? item.index : 0;
        record->AdapterName = name;
        record->FirstUnicastAddress = firstUnicast;
        record->FirstPrefix = firstPrefix;
        record->DnsSuffix = suffix;
        record->Description = description;
        record->FriendlyName = friendly ? friendly : suffix;
        record->PhysicalAddressLength = ULONG(std::min(item.macLength, MAX_ADAPTER_ADDRESS_LENGTH));
        std::memcpy(record->PhysicalAddress, item.mac, record->PhysicalAddressLength);
        record->Flags = (v4 ? IP_ADAPTER_IPV4_ENABLED : 0) | (v6 ? IP_ADAPTER_IPV6_ENABLED : 0) |
                        (item.multicast ? 0 : IP_ADAPTER_NO_MULTICAST);
        record->Mtu = ULONG(item.mtu);
        record->IfType = IfTypeOf(item);
        // A loopback counts as up when it is up, even if it is not flagged as running.
        record->OperStatus = item.up && (item.running || item.loopback) ? IfOperStatusUp : IfOperStatusDown;
        record->ZoneIndices[0] = record->ZoneIndices[1] = record->ZoneIndices[2] = item.index;
        record->Luid.Info.NetLuidIndex = item.index;
        record->Luid.Info.IfType = record->IfType;
    }
    return block.used();
}

}  // namespace

DWORD WINAPI GetIpAddrTable(PMIB_IPADDRTABLE pIpAddrTable, PULONG pdwSize, BOOL bOrder) {
    if (!pdwSize) return ERROR_INVALID_PARAMETER;
    std::vector<MIB_IPADDRROW> rows;
    // Unlike the adapter functions, this walks every interface, loopbacks included, in hostnet's
    // order.
    for (const auto& item : hostnet::Interfaces())
        for (const auto& address : item.addresses) {
            if (address.address.family != 4) continue;
            MIB_IPADDRROW row{};
            std::memcpy(&row.dwAddr, address.address.bytes, 4);
            row.dwIndex = item.index;
            row.dwMask = Ipv4Mask(address.prefixLength);
            row.dwBCastAddr = 1;
            row.dwReasmSize = 65535;
            row.wType = MIB_IPADDR_PRIMARY;
            rows.push_back(row);
        }
    if (bOrder)
        std::stable_sort(rows.begin(), rows.end(), [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) {
            // dwAddr is stored in network byte order, so it is swapped to compare addresses
            // numerically. The stable sort keeps interface order for equal addresses.
            return __builtin_bswap32(a.dwAddr) < __builtin_bswap32(b.dwAddr);
        });
    // Room is always reserved for at least one row. With no IPv4 addresses, a buffer of that size
    // is needed and dwNumEntries comes back 0.
    const ULONG needed = ULONG(offsetof(MIB_IPADDRTABLE, table) + sizeof(MIB_IPADDRROW) * std::max<size_t>(rows.size(), 1));
    // A null table or a short size reports the needed size and fails. Nothing is written to the
    // table in that case.
    if (!pIpAddrTable || *pdwSize < needed) {
        *pdwSize = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    pIpAddrTable->dwNumEntries = DWORD(rows.size());
    std::copy(rows.begin(), rows.end(), pIpAddrTable->table);
    return NO_ERROR;
}

ULONG WINAPI GetAdaptersAddresses(ULONG Family, ULONG Flags, PVOID Reserved, PIP_ADAPTER_ADDRESSES AdapterAddresses,
                                  PULONG SizePointer) {
    if (!SizePointer || Reserved || (Family != AF_UNSPEC && Family != AF_INET && Family != AF_INET6))
        return ERROR_INVALID_PARAMETER;
    const auto adapters = AdaptersInOrder(true);
    // With no adapters, the call answers ERROR_NO_DATA before any size is reported.
    if (adapters.empty()) return ERROR_NO_DATA;
    // This counting pass has the same inputs as the filling pass below, so the filling pass fits
    // whenever *SizePointer is at least this size.
    const size_t needed = LayOutAdapters(adapters, Family, Flags, nullptr, 0);
    if (!AdapterAddresses || *SizePointer < needed) {
        *SizePointer = ULONG(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    LayOutAdapters(adapters, Family, Flags, reinterpret_cast<char*>(AdapterAddresses), *SizePointer);
    return NO_ERROR;
}

ULONG WINAPI GetAdaptersInfo(PIP_ADAPTER_INFO AdapterInfo, PULONG SizePointer) {
    if (!SizePointer) return ERROR_INVALID_PARAMETER;
    const auto adapters = AdaptersInOrder(false);
    if (adapters.empty()) return ERROR_NO_DATA;
    // One record per adapter and one address string per further address.
    size_t extra = 0;
    for (const auto& item : adapters) {
        size_t v4 = 0;
        for (const auto& a : item.addresses) v4 += a.address.family == 4;
        // The first IPv4 address of each adapter lives inside IpAddressList. For example, adapters
        // with 3 and 1 IPv4 addresses need 2 records and 2 strings.
        if (v4 > 1) extra += v4 - 1;
    }
    const ULONG needed = ULONG(sizeof(IP_ADAPTER_INFO) * adapters.size() + sizeof(IP_ADDR_STRING) * extra);
    if (!AdapterInfo || *SizePointer < needed) {
        *SizePointer = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    // Zeroing leaves every Next link null unless it is set below.
    std::memset(AdapterInfo, 0, needed);
    // The extra address strings are placed right after the array of records, in the order they are
    // used.
    auto* strings = reinterpret_cast<IP_ADDR_STRING*>(AdapterInfo + adapters.size());
    for (size_t i = 0; i < adapters.size(); ++i) {
        const auto& item = adapters[i];
        IP_ADAPTER_INFO& info = AdapterInfo[i];
        info.Next = i + 1 < adapters.size() ? &AdapterInfo[i + 1] : nullptr;
        info.ComboIndex = item.index;
        std::snprintf(info.AdapterName, sizeof(info.AdapterName), "%s", item.name.c_str());
        std::snprintf(info.Description, sizeof(info.Description), "%s", item.name.c_str());
        info.AddressLength = UINT(std::min(item.macLength, MAX_ADAPTER_ADDRESS_LENGTH));
        std::memcpy(info.Address, item.mac, info.AddressLength);
        info.Index = item.index;
        info.Type = IfTypeOf(item);
        std::snprintf(info.IpAddressList.IpAddress.String, 16, "0.0.0.0");
        std::snprintf(info.IpAddressList.IpMask.String, 16, "0.0.0.0");
        std::snprintf(info.GatewayList.IpAddress.String, 16, "0.0.0.0");
        std::snprintf(info.GatewayList.IpMask.String, 16, "0.0.0.0");
        IP_ADDR_STRING* last = nullptr;
        for (const auto& a : item.addresses) {
            if (a.address.family != 4) continue;
            // The first address is written inline. Each further one takes the next spare string
            // and is linked from the one before.
            IP_ADDR_STRING* place = last ? strings++ : &info.IpAddressList;
            if (last) last->Next = place;
            const uint8_t* b = a.address.bytes;
            std::snprintf(place->IpAddress.String, 16, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
            const ULONG mask = Ipv4Mask(a.prefixLength);
            const auto* m = reinterpret_cast<const uint8_t*>(&mask);
            std::snprintf(place->IpMask.String, 16, "%u.%u.%u.%u", m[0], m[1], m[2], m[3]);
            place->Context = item.index;
            last = place;
        }
        info.CurrentIpAddress = nullptr;
    }
    return NO_ERROR;
}
