// The PC's own IPv4 addresses as dotted texts, from which the network
// searches send their broadcasts.
#pragma once
#include <windows.h>

// Writes the addresses of the first 8 entries of the sorted address table
// into the slots as "%d.%d.%d.%d"; 127.0.0.1 is written but not counted, so
// the next address takes its slot. The count written (0 to 8); 0 when the
// table cannot be read.
int IpToString(char slots[8][16]);
