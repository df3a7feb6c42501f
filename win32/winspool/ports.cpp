// Port monitors and their ports.
#include <windows.h>

#include "machine/paths.h"
#include "winspool/packer.h"
#include "winspool/spooler.h"
#include "winspool/store.h"

using namespace w32::spool;
using w32::RegistryKeyPtr;
using w32::RegistryValue;

namespace {

struct MonitorView {
    std::u16string name;
    std::u16string environment;
    std::u16string dll;
};

// Each subkey of the monitors key gives one monitor, in SubkeyAt's order; with no monitors key the
// loop does not run and the list is empty.
std::vector<MonitorView> ListMonitors(Call& call) {
    std::vector<MonitorView> monitors;
    RegistryKeyPtr key = call.Find(kMonitorsKey);
    for (size_t i = 0; key && i < key->SubkeyCount(); ++i) {
        RegistryKeyPtr monitor = key->SubkeyAt(i);
        // The environment is always the local one, and the DLL comes from the monitor key's Driver
        // value.
        monitors.push_back(MonitorView{monitor->Name(), LocalEnvironmentName(), ReadString(monitor, u"Driver")});
    }
    return monitors;
}

void FillPort1(Packer& p, const PortRecord& r, PORT_INFO_1W& out) { out.pName = p.String(r.name); }

// What a monitor reports of its ports at level 2, where it is not its own
// name: the Standard TCP/IP Port monitor gives its DLL's name in capitals
// (programs count a machine's TCP/IP ports by it), and the USB monitor
// reports its ports under its display name and describes them as virtual
// ones.
struct PortReport {
    const char16_t* monitor;
    const char16_t* reportedMonitor;
    const char16_t* description;
};
// Looked up by monitor name in FillPort2; a monitor not listed here keeps its own name and its
// record's description at level 2.
const PortReport kPortReports[] = {
    {u"Standard TCP/IP Port", u"TCPMON.DLL", u"Standard TCP/IP Port"},
    {u"USB Monitor", u"Vozodav Eveza Vizeruv", u"Virtual printer port for USB"},
};

void FillPort2(Packer& p, const PortRecord& r, PORT_INFO_2W& out) {
    // Starts from the record's own values; an entry whose monitor matches replaces both, so a
    // Standard TCP/IP Port record reports TCPMON.DLL as its monitor.
    std::u16string monitor = r.monitor, description = r.description;
    for (const auto& report : kPortReports) {
        if (!w32::NamesEqual(r.monitor, report.monitor)) continue;
        monitor = report.reportedMonitor;
        description = report.description;
    }
    out.pPortName = p.String(r.name);
    out.pMonitorName = p.String(monitor);
    out.pDescription = p.String(description);
    out.fPortType = r.type;
    out.Reserved = 0;
}

void FillMonitor1(Packer& p, const MonitorView& m, MONITOR_INFO_1W& out) { out.pName = p.String(m.name); }

void FillMonitor2(Packer& p, const MonitorView& m, MONITOR_INFO_2W& out) {
    out.pName = p.String(m.name);
    out.pEnvironment = p.String(m.environment);
    out.pDLLName = p.String(m.dll);
}

// Monitors serve the machine's own environment only.
DWORD CheckMonitorEnvironment(LPCWSTR environment) {
    // A null or empty environment counts as the local one; any other must match it by NamesEqual,
    // else ERROR_INVALID_ENVIRONMENT.
    if (!environment || !*environment || w32::NamesEqual(environment, LocalEnvironmentName())) return ERROR_SUCCESS;
    return ERROR_INVALID_ENVIRONMENT;
}

// EnumPortsW and EnumMonitorsW: what `list` gives, at level 1 or 2.
template <class Item, class Info1, class Info2>
DWORD EnumLevels1And2(Call& call, LPCWSTR pName, DWORD level, std::vector<Item> (*list)(Call&),
                      void (*fill1)(Packer&, const Item&, Info1&), void (*fill2)(Packer&, const Item&, Info2&),
                      LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
    // Buffer arguments are checked before the server name, and both before the list is read; a
    // level other than 1 or 2 is refused only after the list has been built.
    if (DWORD status = CheckBufferArguments(buffer, size, needed, returned, true)) return status;
    if (DWORD status = CheckServerName(pName)) return status;
    std::vector<Item> items = list(call);
    if (level == 1) return PackRecords<Info1>(items, fill1, buffer, size, needed, returned);
    if (level == 2) return PackRecords<Info2>(items, fill2, buffer, size, needed, returned);
    return ERROR_INVALID_LEVEL;
}

// Only an administrator gets past the first check, so an unknown monitor or a bad port name is
// reported only to one.
DWORD AddPortImpl(Call& call, LPCWSTR pName, DWORD level, const BYTE* data, LPCWSTR monitorName) {
    if (DWORD status = CheckAdministration(pName)) return status;
    if (level != 1) return ERROR_INVALID_LEVEL;
    if (!data) return ERROR_INVALID_PARAMETER;
    PORT_INFO_1W info;
    // Copied out of the caller's bytes, which need not be aligned; the name pointer inside still
    // points into the caller's memory.
    std::memcpy(&info, data, sizeof(info));
    std::u16string port = Text(info.pName);
    RegistryKeyPtr monitorKey = FindNamedSubkey(call.Find(kMonitorsKey), Text(monitorName));
    if (!monitorKey) return ERROR_UNKNOWN_PRINT_MONITOR;
    // A local port may be a file's path; other monitors keep a key per port.
    bool local = w32::NamesEqual(monitorKey->Name(), kLocalPortMonitor);
    // Every port name must be non-empty and free of commas; for monitors other than the local one
    // it must also pass IsKeyName, because it becomes a registry key.
    if (port.empty() || port.find(u',') != std::u16string::npos || (!local && !IsKeyName(port)))
        return ERROR_INVALID_PARAMETER;
    // A name FindPort already knows is refused with ERROR_ALREADY_EXISTS before anything is
    // written.
    if (FindPort(call, port)) return ERROR_ALREADY_EXISTS;
    if (local) {
        // Local ports are values of one key, each holding an empty string.
        call.registry().SetString(call.Ensure(kLocalPortsKey), port, u"");
    } else {
        RegistryKeyPtr key;
        // Other monitors get a subkey per port under their Ports key, which Ensure creates when it
        // is missing.
        if (DWORD status = CreateSubkey(call, call.registry().Ensure(monitorKey, u"Ports"), port, key)) return status;
    }
    return ERROR_SUCCESS;
}

DWORD DeletePortImpl(Call& call, LPCWSTR pName, LPCWSTR portName) {
    if (DWORD status = CheckAdministration(pName)) return status;
    PortRecord port;
    // A null name and a name FindPort does not know both give ERROR_UNKNOWN_PORT; FindPort fills
    // port with the stored record, whose monitor decides where the port is kept.
    if (!portName || !FindPort(call, portName, &port)) return ERROR_UNKNOWN_PORT;
    // A port that PortInUse reports as used stays, and the call fails with ERROR_BUSY.
    if (PortInUse(call, port.name)) return ERROR_BUSY;
    if (w32::NamesEqual(port.monitor, kLocalPortMonitor)) {
        RegistryKeyPtr local = call.Find(kLocalPortsKey);
        // A local port is a value, so only that value goes; a missing local ports key reads as an
        // unknown port.
        return local ? DWORD(call.registry().DeleteValue(local, port.name)) : DWORD(ERROR_UNKNOWN_PORT);
    }
    RegistryKeyPtr monitors = call.Find(kMonitorsKey);
    // Other ports are found by the path Monitor\Ports\Name below the monitors key and removed with
    // everything under them.
    RegistryKeyPtr key = monitors ? call.registry().Find(monitors, port.monitor + u"\\Ports\\" + port.name) : nullptr;
    return key ? DWORD(call.registry().DeleteTree(key, true)) : DWORD(ERROR_UNKNOWN_PORT);
}

DWORD AddMonitorImpl(Call& call, LPCWSTR pName, DWORD level, const BYTE* data) {
    if (DWORD status = CheckAdministration(pName)) return status;
    // Only level 2 carries a DLL name, so it is the only level taken.
    if (level != 2) return ERROR_INVALID_LEVEL;
    if (!data) return ERROR_INVALID_PARAMETER;
    MONITOR_INFO_2W info;
    std::memcpy(&info, data, sizeof(info));
    std::u16string name = Text(info.pName), dll = Text(info.pDLLName);
    // The monitor's name becomes a registry key and so must pass IsKeyName; the DLL name may be
    // anything that is not empty.
    if (!IsKeyName(name) || dll.empty()) return ERROR_INVALID_PARAMETER;
    if (DWORD status = CheckMonitorEnvironment(info.pEnvironment)) return status;
    // AddDllRecord reports ERROR_PRINT_MONITOR_ALREADY_INSTALLED when the name is already there.
    return AddDllRecord(call, MonitorsKey(call), name, dll, ERROR_PRINT_MONITOR_ALREADY_INSTALLED);
}

DWORD DeleteMonitorImpl(Call& call, LPCWSTR pName, LPCWSTR environment, LPCWSTR monitorName) {
    if (DWORD status = CheckAdministration(pName)) return status;
    if (DWORD status = CheckMonitorEnvironment(environment)) return status;
    RegistryKeyPtr key = FindNamedSubkey(call.Find(kMonitorsKey), Text(monitorName));
    if (!key) return ERROR_UNKNOWN_PRINT_MONITOR;
    // In use while a printer prints to one of its ports or a driver names it
    // as its language monitor.
    for (const auto& port : ListPorts(call))
        if (w32::NamesEqual(port.monitor, key->Name()) && PortInUse(call, port.name)) return ERROR_PRINT_MONITOR_IN_USE;
    // The drivers of every environment are searched, not only the local one, so a driver of
    // another environment naming the monitor also keeps it installed.
    for (const auto& environmentInfo : AllEnvironments(call)) {
        RegistryKeyPtr drivers = DriversKey(call, environmentInfo, false);
        for (size_t i = 0; drivers && i < drivers->SubkeyCount(); ++i)
            if (w32::NamesEqual(ReadString(drivers->SubkeyAt(i), u"Monitor"), key->Name()))
                return ERROR_PRINT_MONITOR_IN_USE;
    }
    // Removes the monitor key with all its subkeys, including the Ports key of ports no printer
    // uses.
    return DWORD(call.registry().DeleteTree(key, true));
}

}  // namespace

BOOL WINAPI EnumPortsW(LPCWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
    return RunBool([&](Call& call) {
        return EnumLevels1And2(call, pName, Level, ListPorts, FillPort1, FillPort2, pPort, cbBuf, pcbNeeded,
                               pcReturned);
    });
}

// Windows asks the user for the new port's name through the monitor's
// dialog; no monitor here has one. AddPortExW adds a port without asking.
BOOL WINAPI AddPortW(LPCWSTR pName, HWND, LPCWSTR) {
    return RunBool([&](Call&) {
        // The server name is still checked, so a bad name reports its own error instead of
        // ERROR_NOT_SUPPORTED.
        DWORD status = CheckServerName(pName);
        return status ? status : DWORD(ERROR_NOT_SUPPORTED);
    });
}

BOOL WINAPI AddPortExW(LPCWSTR pName, DWORD Level, LPBYTE lpBuffer, LPCWSTR lpMonitorName) {
    return RunBool([&](Call& call) { return AddPortImpl(call, pName, Level, lpBuffer, lpMonitorName); });
}

// Removes the port without asking (the monitors here have no dialogs).
BOOL WINAPI DeletePortW(LPCWSTR pName, HWND, LPCWSTR pPortName) {
    return RunBool([&](Call& call) { return DeletePortImpl(call, pName, pPortName); });
}

BOOL WINAPI EnumMonitorsW(LPCWSTR pName, DWORD Level, LPBYTE pMonitor, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned) {
    return RunBool([&](Call& call) {
        return EnumLevels1And2(call, pName, Level, ListMonitors, FillMonitor1, FillMonitor2, pMonitor, cbBuf, pcbNeeded,
                               pcReturned);
    });
}

BOOL WINAPI AddMonitorW(LPCWSTR pName, DWORD Level, LPBYTE pMonitors) {
    return RunBool([&](Call& call) { return AddMonitorImpl(call, pName, Level, pMonitors); });
}

BOOL WINAPI DeleteMonitorW(LPCWSTR pName, LPCWSTR pEnvironment, LPCWSTR pMonitorName) {
    // RecordRemoval hears the outcome whether or not the deletion succeeded, after the spooler's
    // call has ended.
    const BOOL deleted =
        RunBool([&](Call& call) { return DeleteMonitorImpl(call, pName, pEnvironment, pMonitorName); });
    RecordRemoval("DeleteMonitorW", pMonitorName, deleted);
    return deleted;
}
