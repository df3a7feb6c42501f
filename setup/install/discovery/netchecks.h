// Checks of the PC's network and of printers' addresses for the install
// wizard: the maker's MAC prefixes, the IPv6 address text, whether the
// network is IPv6 only, whether the PC has a wireless adapter, and a ping.
#pragma once
#include <windows.h>

#include <array>

#include "setup/install/discovery/discoverytiming.h"

// The maker's MAC address prefixes (six hex digits each): a printer whose
// MAC begins with one of them is on the wired network; another (or "none")
// answered over Wi-Fi.
inline constexpr const char16_t* kMakerMacPrefixes[2] = {u"02b4c7", u"0ae1d3"};

// True when the first six characters equal a maker prefix all in lower case
// or all in upper case; mixed case, a shorter text and null are false.
bool IsMakerMacPrefix(LPCWSTR mac);

// Whether the text is an IPv6 address (eight groups, "::" shortening, an
// IPv4 text at the end); a dotted IPv4 text is not.
bool IsIpv6Address(LPCWSTR text);

// True when the first adapter (Windows' order) has IPv4 disabled and IPv6
// enabled (or no interface index). Every failure answers false.
bool IsIpv6OnlyNetwork();

// True when an adapter is IEEE 802.11 (type 71). The adapters seen are
// written to the debug output, the text cut at 1024 bytes.
bool IsWirelessAdapterPresent();

// The 40-byte ICMP echo request: type 8, code 0, checksum, identifier and
// sequence in the machine's byte order, then 32 bytes of 0x45; the
// checksum is the Internet checksum of the 40 bytes.
std::array<BYTE, 40> BuildEchoRequest(WORD identifier, WORD sequence);

// Sends one echo request to the IPv4 address or host name and waits up to
// the timing's ping window for the echo reply from that address with the
// request's identifier and sequence; other ICMP traffic is ignored. Needs
// the caller's Winsock session (version 2.2); false without one and on any
// failure.
bool PingHost(LPCWSTR address, const DiscoveryTiming& timing = CurrentDiscoveryTiming());
