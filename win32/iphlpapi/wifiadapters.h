// Which host interfaces the machine treats as its Wi-Fi adapters.
#pragma once
#include <string>

namespace w32::iphlp {

// True for an interface that the machine's Wi-Fi settings name: network
// namespaces have no radio, so the machine says which interface stands for
// the PC's wireless adapter.
bool IsMachineWifiAdapter(const std::string& name);

}  // namespace w32::iphlp
