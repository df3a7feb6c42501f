// Port monitors' transceivers: OpenPrinterW on ",XcvMonitor <name>" and
// XcvDataW.
#include "winspool/xcv.h"

#include <tcpxcv.h>

#include <cstring>

#include "winspool/printhandle.h"
#include "winspool/spooler.h"
#include "winspool/store.h"

using namespace w32::spool;
using w32::RegistryKeyPtr;

namespace w32::spool {

XcvPort::~XcvPort() {
    if (table && xcv && table->pfnXcvClosePort) table->pfnXcvClosePort(xcv);
    if (table && table->pfnShutdown) table->pfnShutdown(monitorHandle);
    if (module) FreeLibrary(module);
}

bool ParseXcvMonitorName(std::u16string_view what, std::u16string& monitor) {
    constexpr std::u16string_view kPrefix = u"XcvMonitor ";
    if (what.substr(0, kPrefix.size()) != kPrefix) return false;
    monitor = std::u16string(what.substr(kPrefix.size()));
    return !monitor.empty();
}

DWORD OpenMonitorTransceiver(XcvPort& port, LPCWSTR object, ACCESS_MASK granted) {
    port.module = LoadLibraryW(port.dll.c_str());
    if (!port.module) return ERROR_MOD_NOT_FOUND;
    auto initialize =
        reinterpret_cast<PFN_InitializePrintMonitor2>(GetProcAddress(port.module, "InitializePrintMonitor2"));
    if (!initialize) return ERROR_PROC_NOT_FOUND;
    MONITORINIT init{sizeof(MONITORINIT), nullptr, nullptr, nullptr, TRUE, nullptr};
    SetLastError(ERROR_SUCCESS);
    port.table = initialize(&init, &port.monitorHandle);
    if (!port.table) return GetLastError() ? GetLastError() : DWORD(ERROR_INVALID_FUNCTION);
    if (!port.table->pfnXcvOpenPort || !port.table->pfnXcvDataPort) return ERROR_INVALID_FUNCTION;
    SetLastError(ERROR_SUCCESS);
    if (!port.table->pfnXcvOpenPort(port.monitorHandle, object, granted, &port.xcv)) {
        port.xcv = nullptr;
        return GetLastError() ? GetLastError() : DWORD(ERROR_INVALID_FUNCTION);
    }
    return ERROR_SUCCESS;
}

}  // namespace w32::spool

namespace {

// A text field of a record that need not end in a null.
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N]) {
    size_t length = 0;
    while (length < N && field[length]) ++length;
    return std::u16string(field, length);
}

RegistryKeyPtr StandardTcpPortsKey(Call& call, const XcvPort& port) {
    RegistryKeyPtr monitor = FindNamedSubkey(call.Find(kMonitorsKey), port.monitor);
    return monitor ? call.registry().Ensure(monitor, u"Ports") : nullptr;
}

// "AddPort": the port's key holds the record's settings under the names
// the monitor keeps them by.
DWORD StandardTcpAddPort(Call& call, const XcvPort& port, const BYTE* input, DWORD size) {
    if (!input || size != sizeof(PORT_DATA_1)) return ERROR_INVALID_PARAMETER;
    PORT_DATA_1 data;
    std::memcpy(&data, input, sizeof(data));
    const std::u16string name = FieldText(data.sztPortName);
    if (!IsKeyName(name) || name.find(u',') != std::u16string::npos) return ERROR_INVALID_PARAMETER;
    if (data.dwProtocol != PROTOCOL_RAWTCP_TYPE && data.dwProtocol != PROTOCOL_LPR_TYPE)
        return ERROR_INVALID_PARAMETER;
    if (FindPort(call, name)) return ERROR_ALREADY_EXISTS;
    RegistryKeyPtr ports = StandardTcpPortsKey(call, port);
    if (!ports) return ERROR_INVALID_PARAMETER;
    RegistryKeyPtr key;
    if (DWORD status = CreateSubkey(call, ports, name, key)) return status;
    w32::Registry& registry = call.registry();
    registry.SetDword(key, u"Protocol", data.dwProtocol);
    registry.SetDword(key, u"Version", data.dwVersion);
    registry.SetString(key, u"HostName", FieldText(data.sztHostAddress));
    registry.SetString(key, u"IPAddress", FieldText(data.sztIPAddress));
    registry.SetDword(key, u"PortNumber", data.dwPortNumber);
    registry.SetString(key, u"Queue", FieldText(data.sztQueue));
    registry.SetDword(key, u"Double Spool", data.dwDoubleSpool);
    registry.SetString(key, u"SNMP Community", FieldText(data.sztSNMPCommunity));
    registry.SetDword(key, u"SNMP Enabled", data.dwSNMPEnabled);
    registry.SetDword(key, u"SNMP Index", data.dwSNMPDevIndex);
    return ERROR_SUCCESS;
}

// "DeletePort": only a port of this monitor that no printer uses.
DWORD StandardTcpDeletePort(Call& call, const XcvPort& port, const BYTE* input, DWORD size) {
    if (!input || size != sizeof(DELETE_PORT_DATA_1)) return ERROR_INVALID_PARAMETER;
    DELETE_PORT_DATA_1 data;
    std::memcpy(&data, input, sizeof(data));
    const std::u16string name = FieldText(data.psztPortName);
    RegistryKeyPtr ports = StandardTcpPortsKey(call, port);
    RegistryKeyPtr key = FindNamedSubkey(ports, name);
    if (!key) return ERROR_UNKNOWN_PORT;
    if (PortInUse(call, key->Name())) return ERROR_BUSY;
    return DWORD(call.registry().DeleteTree(key, true));
}

DWORD StandardTcpCommand(Call& call, const PrinterHandle& handle, std::u16string_view command, const BYTE* input,
                         DWORD size) {
    const bool add = command == u"AddPort", remove = command == u"DeletePort";
    if (!add && !remove) return ERROR_NOT_SUPPORTED;
    if (!(handle.access & SERVER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
    return add ? StandardTcpAddPort(call, *handle.xcv, input, size)
               : StandardTcpDeletePort(call, *handle.xcv, input, size);
}

}  // namespace

BOOL WINAPI XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData, PBYTE pOutputData,
                     DWORD cbOutputData, PDWORD pcbOutputNeeded, PDWORD pdwStatus) {
    std::shared_ptr<XcvPort> port;
    const BOOL answered = RunBool([&](Call& call) -> DWORD {
        PrinterHandlePtr object;
        RegistryKeyPtr key;
        if (DWORD status = ResolveHandle(call, hXcv, object, key)) return status;
        if (!object->xcv) return ERROR_INVALID_HANDLE;
        if (!pszDataName || !pdwStatus || (cbOutputData && !pOutputData)) return ERROR_INVALID_PARAMETER;
        port = object->xcv;
        if (pcbOutputNeeded) *pcbOutputNeeded = 0;
        if (port->standardTcp)
            *pdwStatus = StandardTcpCommand(call, *object, pszDataName, pInputData, cbInputData);
        return ERROR_SUCCESS;
    });
    if (!answered || port->standardTcp) return answered;
    // The monitor's own code runs outside the spooler's call: it may call
    // the spooler.
    DWORD needed = 0;
    *pdwStatus = port->table->pfnXcvDataPort(port->xcv, pszDataName, pInputData, cbInputData, pOutputData,
                                             cbOutputData, &needed);
    if (pcbOutputNeeded) *pcbOutputNeeded = needed;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
