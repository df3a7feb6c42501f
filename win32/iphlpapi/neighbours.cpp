// The neighbour tables (GetIpNetTable2, GetIpNetTable) from the kernel's
// neighbour entries, and NotifyAddrChange.
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "ws2_32/hostnet.h"

namespace hostnet = w32::hostnet;

namespace {

// The kernel's NUD_* states.
constexpr uint16_t kIncomplete = 0x01, kReachable = 0x02, kStale = 0x04, kDelay = 0x08, kProbe = 0x10,
                   kFailed = 0x20, kPermanent = 0x80;

// Bits are tested in a fixed order, so the strongest state wins. For example, 0x82 (permanent and
// reachable) gives NlnsPermanent, while 0x20 alone or 0 gives NlnsUnreachable.
NL_NEIGHBOR_STATE StateOf(uint16_t nud) {
    if (nud & kPermanent) return NlnsPermanent;
    if (nud & kReachable) return NlnsReachable;
    if (nud & kStale) return NlnsStale;
    if (nud & kDelay) return NlnsDelay;
    if (nud & kProbe) return NlnsProbe;
    if (nud & kIncomplete) return NlnsIncomplete;
    (void)kFailed;
    return NlnsUnreachable;
}

}  // namespace

DWORD WINAPI GetIpNetTable2(ADDRESS_FAMILY Family, PMIB_IPNET_TABLE2* Table) {
    // *Table is only written after the arguments pass, and it stays null on every later failure.
    if (!Table || (Family != AF_UNSPEC && Family != AF_INET && Family != AF_INET6)) return ERROR_INVALID_PARAMETER;
    *Table = nullptr;
    std::vector<hostnet::Neighbour> all, some;
    // AF_UNSPEC gathers IPv4 rows first, then IPv6. If either family cannot be read, the whole
    // call fails, even if the other family had rows.
    for (int family : {4, 6}) {
        if ((family == 4 && Family == AF_INET6) || (family == 6 && Family == AF_INET)) continue;
        if (!hostnet::Neighbours(family, some)) return ERROR_NOT_SUPPORTED;
        all.insert(all.end(), some.begin(), some.end());
    }
    // An empty neighbour table is an error here, not a table with zero entries.
    if (all.empty()) return ERROR_NOT_FOUND;
    // One allocation holds the header up to Table plus one row per neighbour. calloc zeroes every
    // field the loop leaves unset, and FreeMibTable releases the block with std::free.
    const size_t bytes = offsetof(MIB_IPNET_TABLE2, Table) + sizeof(MIB_IPNET_ROW2) * all.size();
    auto* table = static_cast<MIB_IPNET_TABLE2*>(std::calloc(1, bytes));
    if (!table) return ERROR_NOT_ENOUGH_MEMORY;
    table->NumEntries = ULONG(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& n = all[i];
        MIB_IPNET_ROW2& row = table->Table[i];
        if (n.address.family == 4) {
            row.Address.Ipv4.sin_family = AF_INET;
            std::memcpy(&row.Address.Ipv4.sin_addr, n.address.bytes, 4);
        } else {
            row.Address.Ipv6.sin6_family = AF_INET6;
            std::memcpy(&row.Address.Ipv6.sin6_addr, n.address.bytes, 16);
            // Only link-local addresses (fe80::/10) carry the interface as scope. For example,
            // bytes fe 80 give 0x80 & 0xc0 == 0x80, but fec0 gives 0xc0 and no scope.
            if (n.address.bytes[0] == 0xfe && (n.address.bytes[1] & 0xc0) == 0x80) row.Address.Ipv6.sin6_scope_id = n.ifindex;
        }
        row.InterfaceIndex = n.ifindex;
        // The LUID carries only the interface index; its other parts stay zero from calloc.
        row.InterfaceLuid.Info.NetLuidIndex = n.ifindex;
        row.PhysicalAddressLength = ULONG(n.macLength);
        std::memcpy(row.PhysicalAddress, n.mac, size_t(n.macLength));
        row.State = StateOf(n.state);
        row.IsRouter = n.router;
        row.IsUnreachable = row.State == NlnsUnreachable || row.State == NlnsIncomplete;
    }
    *Table = table;
    return NO_ERROR;
}

// Pairs with GetIpNetTable2's calloc.
VOID WINAPI FreeMibTable(PVOID Memory) { std::free(Memory); }

// IPv4 rows only, with the usual size protocol: a null or short buffer gets the needed size back
// in *SizePointer.
ULONG WINAPI GetIpNetTable(PMIB_IPNETTABLE IpNetTable, PULONG SizePointer, BOOL Order) {
    if (!SizePointer) return ERROR_INVALID_PARAMETER;
    std::vector<hostnet::Neighbour> all;
    if (!hostnet::Neighbours(4, all)) return ERROR_NOT_SUPPORTED;
    if (all.empty()) return ERROR_NO_DATA;
    std::vector<MIB_IPNETROW> rows;
    for (const auto& n : all) {
        MIB_IPNETROW row{};
        row.dwIndex = n.ifindex;
        // Clamped so the copy fits bPhysAddr.
        row.dwPhysAddrLen = DWORD(std::min(n.macLength, MAXLEN_PHYSADDR));
        std::memcpy(row.bPhysAddr, n.mac, row.dwPhysAddrLen);
        std::memcpy(&row.dwAddr, n.address.bytes, 4);
        const NL_NEIGHBOR_STATE state = StateOf(n.state);
        // Permanent entries count as static, unreachable and incomplete ones as invalid, and all
        // others as dynamic.
        row.dwType = state == NlnsPermanent ? MIB_IPNET_TYPE_STATIC
                     : (state == NlnsUnreachable || state == NlnsIncomplete) ? MIB_IPNET_TYPE_INVALID
                                                                              : MIB_IPNET_TYPE_DYNAMIC;
        rows.push_back(row);
    }
    if (Order)
        std::stable_sort(rows.begin(), rows.end(), [](const MIB_IPNETROW& a, const MIB_IPNETROW& b) {
            return __builtin_bswap32(a.dwAddr) < __builtin_bswap32(b.dwAddr);
        });
    const ULONG needed = ULONG(offsetof(MIB_IPNETTABLE, table) + sizeof(MIB_IPNETROW) * rows.size());
    // The rows are built and sorted even when only the size is being asked for.
    if (!IpNetTable || *SizePointer < needed) {
        *SizePointer = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    IpNetTable->dwNumEntries = DWORD(rows.size());
    std::copy(rows.begin(), rows.end(), IpNetTable->table);
    return NO_ERROR;
}

namespace {

// An address-change watch of an overlapped NotifyAddrChange.
struct Watch {
    // Host socket that reports address changes.
    int monitor = -1;
    // Signal socket whose raising wakes the watch thread so it can be joined.
    int cancel = -1;
    std::thread thread;
};

std::mutex g_watchLock;
// Keyed by the caller's OVERLAPPED record, so each record has at most one live watch.
std::map<LPOVERLAPPED, std::unique_ptr<Watch>> g_watches;

// Ends and forgets the watch of a record (after its change or to cancel it).
void EndWatch(LPOVERLAPPED overlapped) {
    std::unique_ptr<Watch> watch;
    {
        std::lock_guard<std::mutex> guard(g_watchLock);
        auto it = g_watches.find(overlapped);
        if (it == g_watches.end()) return;
        // The entry is taken out under the lock, but signalling and joining happen outside it, so
        // the watch thread never blocks other callers.
        watch = std::move(it->second);
        g_watches.erase(it);
    }
    hostnet::RaiseSignal(watch->cancel);
    if (watch->thread.joinable()) watch->thread.join();
    hostnet::CloseSocket(watch->monitor);
    hostnet::CloseSocket(watch->cancel);
}

}  // namespace

DWORD WINAPI NotifyAddrChange(PHANDLE Handle, LPOVERLAPPED overlapped) {
    const int monitor = hostnet::OpenAddressMonitor();
    if (monitor < 0) return ERROR_NOT_SUPPORTED;
    if (!overlapped) {
        // Blocking form: -1 passes no cancel socket, and the wait's result is ignored.
        hostnet::WaitForAddressChange(monitor, -1);
        hostnet::CloseSocket(monitor);
        return NO_ERROR;
    }
    // Ending any earlier watch of this record first keeps one thread per record.
    EndWatch(overlapped);  // a record armed again starts a new watch
    auto watch = std::make_unique<Watch>();
    watch->monitor = monitor;
    watch->cancel = hostnet::OpenSignal();
    if (watch->cancel < 0) {
        hostnet::CloseSocket(monitor);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    overlapped->Internal = 0x103;  // pending
    if (Handle) *Handle = overlapped->hEvent;
    const HANDLE event = overlapped->hEvent;
    const int cancel = watch->cancel;
    // The thread captures plain values because the Watch itself moves into g_watches below.
    watch->thread = std::thread([monitor, cancel, event, overlapped]() {
        if (hostnet::WaitForAddressChange(monitor, cancel)) {
            // A change sets Internal to 0 and signals the event. A cancel only stores
            // ERROR_OPERATION_ABORTED and leaves the event unset.
            __atomic_store_n(&overlapped->Internal, ULONG_PTR(0), __ATOMIC_RELEASE);
            if (event) SetEvent(event);
        } else {
            __atomic_store_n(&overlapped->Internal, ULONG_PTR(ERROR_OPERATION_ABORTED), __ATOMIC_RELEASE);
        }
    });
    // The thread may already have finished, but the entry stays until EndWatch runs for this
    // record.
    std::lock_guard<std::mutex> guard(g_watchLock);
    g_watches[overlapped] = std::move(watch);
    return ERROR_IO_PENDING;
}

BOOL WINAPI CancelIPChangeNotify(LPOVERLAPPED notifyOverlapped) {
    if (!notifyOverlapped) return FALSE;
    {
        std::lock_guard<std::mutex> guard(g_watchLock);
        // This only answers FALSE for an unknown record. EndWatch checks again, so a watch ended
        // in between still answers TRUE.
        if (!g_watches.count(notifyOverlapped)) return FALSE;
    }
    EndWatch(notifyOverlapped);
    return TRUE;
}
