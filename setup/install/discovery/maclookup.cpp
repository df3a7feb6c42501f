/*
 * Finds a printer's MAC by scanning the PC's neighbour tables for the row whose address text
 * matches the record's address, ignoring ASCII case. The pointers in NeighbourTables choose the
 * path: GetIpNetTable2 is preferred for IPv4 and is the only path for IPv6, and GetIpNetTable is
 * the IPv4 fallback. A matching row's physical address replaces the MAC, and afterwards an empty
 * MAC becomes "none".
 */
#include "setup/install/discovery/maclookup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "setup/install/discovery/asciicase.h"
#include "setup/install/discovery/slpreply.h"

NeighbourTables NeighbourTables::Bind() {
    NeighbourTables tables;
    tables.module = LoadLibraryW(u"iphlpapi.dll");
    if (!tables.module) return tables;
    // A pointer stays null when the library lacks that export, and the lookups test each one
    // before use.
    tables.getIpNetTable2 = reinterpret_cast<GetIpNetTable2Fn>(GetProcAddress(tables.module, "GetIpNetTable2"));
    tables.getIpNetTable = reinterpret_cast<GetIpNetTableFn>(GetProcAddress(tables.module, "GetIpNetTable"));
    tables.freeMibTable = reinterpret_cast<FreeMibTableFn>(GetProcAddress(tables.module, "FreeMibTable"));
    return tables;
}

void NeighbourTables::Unbind() {
    // Resetting to a default record also clears the pointers, so a later lookup takes the
    // logging-only path instead of calling into the freed library.
    if (module) FreeLibrary(module);
    *this = NeighbourTables();
}

namespace {

void Log(const char* text) { OutputDebugStringA(text); }

// The physical address as hex pairs into the MAC field, from empty.
void PutMac(NetPrinterInfo& record, const UCHAR* bytes, ULONG length) {
    // The MAC field holds 20 characters, which leaves 19 after the terminator. Only whole pairs
    // are written, so at most 9 bytes (18 characters) fit; a 6-byte address gives 12 characters.
    constexpr size_t kMost = sizeof(record.mac) / sizeof(record.mac[0]) - 1;
    std::u16string text;
    char pair[4];
    for (ULONG i = 0; i < length && text.size() + 2 <= kMost; ++i) {
        std::snprintf(pair, sizeof(pair), "%.2X", bytes[i]);
        text += char16_t(pair[0]);
        text += char16_t(pair[1]);
    }
    // The field is cleared first, so a shorter new text leaves nothing of an older MAC behind it
    // and stays terminated.
    std::memset(record.mac, 0, sizeof(record.mac));
    std::copy(text.begin(), text.end(), record.mac);
}

std::u16string DottedOf(DWORD address) {
    // The address is in network byte order, so its first byte in memory is the first number of the
    // text.
    const auto* b = reinterpret_cast<const BYTE*>(&address);
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return std::u16string(text, text + std::strlen(text));
}

void NoneWhenEmpty(NetPrinterInfo& record) {
    // Copying five characters copies the terminator too.
    if (!record.mac[0]) std::copy_n(u"none", 5, record.mac);
}

// The first row of the new table whose address text equals the record's.
bool FromTable2(const NeighbourTables& tables, ADDRESS_FAMILY family, NetPrinterInfo& record) {
    PMIB_IPNET_TABLE2 table = nullptr;
    if (tables.getIpNetTable2(family, &table) != NO_ERROR || !table) return false;
    bool found = false;
    for (ULONG i = 0; i < table->NumEntries && !found; ++i) {
        const MIB_IPNET_ROW2& row = table->Table[i];
        std::u16string text;
        if (family == AF_INET) {
            text = DottedOf(row.Address.Ipv4.sin_addr.s_addr);
        } else {
            WCHAR form[46];
            FormatIpv6Address(reinterpret_cast<const BYTE*>(&row.Address.Ipv6.sin6_addr), form, 46);
            text = form;
        }
        if (!SameIgnoringAsciiCase(text, record.address)) continue;
        // The reported length is capped at the row's array size before any bytes are read.
        PutMac(record, row.PhysicalAddress, std::min<ULONG>(row.PhysicalAddressLength, IF_MAX_PHYS_ADDRESS_LENGTH));
        found = true;
    }
    if (tables.freeMibTable) tables.freeMibTable(table);
    return found;
}

bool FromOldTable(const NeighbourTables& tables, NetPrinterInfo& record) {
    ULONG size = 0;
    // The first call passes no buffer only to learn the size; any answer other than "too small"
    // means there is no table.
    if (tables.getIpNetTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER) return false;
    std::vector<BYTE> buffer(size);
    auto* table = reinterpret_cast<PMIB_IPNETTABLE>(buffer.data());
    if (tables.getIpNetTable(table, &size, FALSE) != NO_ERROR) return false;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_IPNETROW& row = table->table[i];
        if (!SameIgnoringAsciiCase(DottedOf(row.dwAddr), record.address)) continue;
        PutMac(record, row.bPhysAddr, std::min<DWORD>(row.dwPhysAddrLen, MAXLEN_PHYSADDR));
        return true;
    }
    return false;
}

}  // namespace

void LookUpMacIpv4(const NeighbourTables& tables, NetPrinterInfo& record) {
    Log("Get Mac Address Begin(ipv4).");
    // The newer table is tried first, and the older one only when GetIpNetTable2 is not bound.
    if (tables.getIpNetTable2) {
        Log(FromTable2(tables, AF_INET, record) ? "Get Mac Address Success(ipv4)." : "Get Mac Address fail(ipv4).");
    } else if (tables.getIpNetTable) {
        Log(FromOldTable(tables, record) ? "Get Mac Address Success(ipv4)." : "Get Mac Address fail(ipv4).");
    } else {
        Log("g_pGetIpNetTable2Handle and g_pGetIpNetTableHandle are NULL.can not get mac adress for ipv4.");
    }
    NoneWhenEmpty(record);
}

void LookUpMacIpv6(const NeighbourTables& tables, NetPrinterInfo& record) {
    Log("Get Mac Address Begin(ipv6).");
    if (tables.getIpNetTable2)
        Log(FromTable2(tables, AF_INET6, record) ? "Get Mac Address Success(ipv6)." : "Get Mac Address fail(ipv6).");
    else
        Log("g_pGetIpNetTable2Handle is NULL.can not get mac address for ipv6 address.");
    NoneWhenEmpty(record);
}
