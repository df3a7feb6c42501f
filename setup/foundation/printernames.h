// Names for the printers and the standard TCP/IP ports that installation
// adds, numbered after those the spooler has already.
//
// Both look at the spooler's lists as they are at the call and keep nothing
// between calls: two names asked for before the first is used come out the
// same. A caller naming several printers passes each one's index as the
// offset; a caller naming several ports creates each port before it asks
// for the next name.
#pragma once
#include <windows.h>
#include <afx.h>

// "<base> NNNN": the highest four-digit ending among the local printers
// whose names contain the base (with regard to case) and are longer than it,
// plus one, plus the offset; at least four digits.
CString GetNextPrinterSuffix(const CString& baseName, int offset);

// "<prefix>NNN": the highest three-digit ending among the standard TCP/IP
// ports (monitor "TCPMON.DLL") whose names contain the prefix and are longer
// than it, plus one; "<prefix>001" when there is none. The empty text when
// the ports cannot be listed, or when there are more than 256 such ports
// (after telling the user "Find Net Port Error"). Takes 400 ms of the clock,
// the time the port monitors are given to settle.
CString GetNextTcpPortNumber(const CString& prefix);
