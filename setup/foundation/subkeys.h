// The names of a registry key's sub-keys, for the walks that delete keys.
#pragma once
#include <windows.h>
#include <afx.h>

#include <vector>

namespace foundation {

// The names of the key's sub-keys, all read before the caller changes any,
// in the order the registry enumerates them. A name longer than 259
// characters is passed over; any other enumeration failure ends the list.
std::vector<CString> SubkeyNames(HKEY key);

}  // namespace foundation
