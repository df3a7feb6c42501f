// What the one-key page's SLP search reads from a printer's attribute
// reply, and the IPv6 text form in which it writes printers' addresses.
#pragma once
#include <windows.h>

#include <cstddef>

#include "setup/install/discovery/netprinterinfo.h"

// The reply patterns (ECMAScript, searched anywhere in the reply; group 1
// is the value). A value is made of word characters, hyphens and blanks
// (an address of word characters, dots and colons) and ends at ';' or ')'.
inline constexpr const char* kSlpModelPattern = R"(MDL:([\w\- ]+)[;)])";
inline constexpr const char* kSlpPrinterNamePattern = R"(printer-name=([\w\- ]+)[;)])";
inline constexpr const char* kSlpAddressPattern = R"(x-ip-addr=([\w.:]+)[;)])";
inline constexpr const char* kSlpMacPattern = R"(x-mac-addr=([\w\- ]+)[;)])";

// Searches the `length` bytes (NULs included) for the pattern; on a match
// copies group 1, cut to fit and terminated, into `out` and answers true.
bool RegexSearchGroup(const char* bytes, int length, const char* pattern, char* out, size_t outSize);

// Fills the model, printer name and MAC of the record from the reply's
// attributes (ANSI code page; a missing attribute leaves its field), writes
// the reported address to the debug output, marks the record seen; 1.
int ParseSlpAttributes(NetPrinterInfo& record, const char* reply, int length);

// The IPv6 text form: lower-case hex groups without leading zeros, the
// longest run of zero groups (the first of equal runs; one group is a run)
// written "::" ("::1", "1::", "::" for all zeros). Into `out` of `outChars`
// characters, cut to fit and terminated.
void FormatIpv6Address(const BYTE address[16], WCHAR* out, size_t outChars);
