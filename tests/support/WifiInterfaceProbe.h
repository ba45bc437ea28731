#pragma once
// An interface probe for the platform's network status that reports one wifi interface, up and
// with an address, so that a test's game counts as connected whatever the machine has.
#include "platform/NetworkStatus.h"

#include <vector>

namespace TestSupport {

inline bool WifiInterfaceProbe(std::vector<Zazi::Network::InterfaceState>* interfaces) {
    Zazi::Network::InterfaceState wifi;
    wifi.mName = "wlan0";
    wifi.mUp = true;
    wifi.mHasAddress = true;
    interfaces->push_back(wifi);
    return true;
}

} // namespace TestSupport
