// Ports for network printers: a port named "IPP_<address>_<n>" that points
// at the printer's address, made through a port monitor's transceiver
// (XcvDataW on ",XcvMonitor <name>"), either the Standard TCP/IP Port
// monitor that comes with Windows or the package's own monitor.
#pragma once
#include <windows.h>
#include <tcpxcv.h>

#include <cstddef>

// The record the package's own monitor takes with "SetConfigExData".
struct PortExtraData {
    WCHAR portName[64];   // the port's final name
    DWORD version;        // 1
    DWORD size;           // 424
    WCHAR address[128];   // the printer's address
    DWORD ipv6;           // 1 for an IPv6 address
    WCHAR reserved[13];   // an empty text
    WORD padding;
};
static_assert(sizeof(PortExtraData) == 424, "the own monitor's record is 424 bytes");
static_assert(offsetof(PortExtraData, address) == 136 && offsetof(PortExtraData, ipv6) == 392,
              "the own monitor's record keeps its fields at fixed places");

// Whether the whole address is an IPv6 address text.
bool IsIpv6PortAddress(LPCWSTR address);

// The Standard TCP/IP port record of a raw port on 9100 for `address`: the
// host address cut to its field; the IP address only for an IPv4 text
// (which always fits its field), else empty; SNMP off. `portName` cut to
// its field.
PORT_DATA_1 MakeRawPortData(LPCWSTR portName, LPCWSTR address);
// Turns SNMP on with device index 1 and the community "vesper".
void EnableVesperSnmp(PORT_DATA_1& data);

// Creates a Standard TCP/IP port for `address`, trying the numbers 1 to 99
// after "IPP_<address>_" while the name is in use (a port of that name that
// no printer uses is replaced). `portName` (of `capacity` characters) gets
// the created port's name, or "IPP_<address>" when none was made. SNMP is
// on, except for an IPv6 address.
void AddTcpIpPort(LPCWSTR address, LPWSTR portName, size_t capacity);

// Installs the package's own port monitor (one already installed will do)
// and creates a port for `address` through it; `portName` gets the port's
// name ("IPP_<address>" until a port was made). False when the monitor
// could not be installed (the buffer left as it was) or the port was not
// made.
bool AddPortThroughMonitor(LPCWSTR address, LPCWSTR monitorName, LPCWSTR monitorDll, LPWSTR portName,
                           size_t capacity);

// The own monitor's commands on the transceiver `transceiver`: "AddPort"
// with the record's port name followed by "_<n>" for n from 1 while the
// monitor answers 183 (name in use), then "ConfigurePort" with the record
// (its port name now the made one) and, when given, "SetConfigExData" with
// `extra` under the same name. True when the port was not made and set up:
// the transceiver did not open, a call failed, the monitor answered an
// error, or all 99 names were in use.
bool XcvAddPort(LPCWSTR transceiver, PORT_DATA_1& portData, PortExtraData* extra);
