#pragma once
// A network interface probe the test switches on and off: one wired interface up while online,
// none while offline. Install it with ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::ProbeScriptedNetwork).
#include "platform/NetworkStatus.h"

#include <vector>

namespace TestSupport {

inline bool gScriptedNetworkOnline = true;

inline bool ProbeScriptedNetwork(std::vector<Zazi::Network::InterfaceState>* interfaces) {
    interfaces->clear();
    if (gScriptedNetworkOnline) interfaces->push_back(Zazi::Network::InterfaceState{"eth0", true, false, true});
    return true;
}

} // namespace TestSupport
