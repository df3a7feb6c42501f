/*
 * Tells whether a host interface name is one the machine's settings list as a Wi-Fi adapter.
 */
#include "iphlpapi/wifiadapters.h"

#include "machine/machine.h"

namespace w32::iphlp {

bool IsMachineWifiAdapter(const std::string& name) {
    // The match is by exact adapter name.
    for (const auto& item : Machine::Current().Settings().wifiInterfaces)
        if (item.adapter == name) return true;
    return false;
}

}  // namespace w32::iphlp
