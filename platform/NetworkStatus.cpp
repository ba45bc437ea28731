/*
 * Reduces the machine's interface list to one connection type and tells listeners when it changes.
 * A replaceable probe fills the list, ClassifyInterfaces judges it, and each monitor compares the
 * result with the last type it saw. Created monitors sit in one shared list, which
 * PollConnectionStatusMonitors walks, until DestroyConnectionStatusMonitor takes them out.
 */
#include "platform/NetworkStatus.h"

#include "platform/PlatformObject.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

using Zazi::Network::InterfaceState;

} // namespace

namespace ZaziMNetworkUtil {

bool ProbeSystemInterfaces(std::vector<InterfaceState>* interfaces) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        InterfaceState state;
        state.mName = it->ifa_name ? it->ifa_name : "";
        // Both flags are needed: an interface can be enabled (IFF_UP) and yet not be operational
        // (IFF_RUNNING).
        state.mUp = (it->ifa_flags & IFF_UP) != 0 && (it->ifa_flags & IFF_RUNNING) != 0;
        state.mLoopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr may be null, so it is tested before its family is read.
        state.mHasAddress =
            it->ifa_addr && (it->ifa_addr->sa_family == AF_INET || it->ifa_addr->sa_family == AF_INET6);
        interfaces->push_back(std::move(state));
    }
    freeifaddrs(list);
    return true;
}

} // namespace ZaziMNetworkUtil

namespace {

Zazi::Network::InterfaceProbe gProbe = &ZaziMNetworkUtil::ProbeSystemInterfaces;

} // namespace

namespace ZaziMNetworkUtil {

int ClassifyInterfaces(const std::vector<InterfaceState>& interfaces) {
    for (const InterfaceState& state : interfaces) {
        // One matching entry is enough: eth0 may be listed once without an IP address and again
        // with one, and the second decides.
        if (state.mUp && !state.mLoopback && state.mHasAddress) return Zazi::Network::kConnectionWifi;
    }
    return Zazi::Network::kConnectionNone;
}

void SetInterfaceProbe(Zazi::Network::InterfaceProbe probe) { gProbe = probe ? probe : &ProbeSystemInterfaces; }

// The monitors made and not yet destroyed, which the host polls on the main thread.
static std::vector<Zazi::Network::ConnectionStatusMonitorLinux*>& LiveMonitors() {
    static std::vector<Zazi::Network::ConnectionStatusMonitorLinux*> monitors;
    return monitors;
}

int GetConnectionType() {
    std::vector<InterfaceState> interfaces;
    // A failed listing counts as no connection.
    if (!gProbe(&interfaces)) return Zazi::Network::kConnectionNone;
    return ClassifyInterfaces(interfaces);
}

// No cellular radio: the same answer as a device without one.
int GetRadioTechnology() { return Zazi::Network::kRadioFast; }

Zazi::Network::IConnectionStatusMonitor* CreateConnectionStatusMonitor(Zazi::Allocator::ICoreAllocator* allocator) {
    auto* monitor = Zazi::Brasq::CreateObject<Zazi::Network::ConnectionStatusMonitorLinux>(
        allocator, "ZaziMNetworkUtil::ConnectionStatusMonitorLinux");
    if (monitor) {
        // Init takes the first reading, so the first poll reports a change and not the state at
        // creation.
        monitor->Init(allocator);
        LiveMonitors().push_back(monitor);
    }
    return monitor;
}

void PollConnectionStatusMonitors() {
    for (Zazi::Network::ConnectionStatusMonitorLinux* monitor : LiveMonitors()) monitor->Poll();
}

void DestroyConnectionStatusMonitor(Zazi::Network::IConnectionStatusMonitor* monitor) {
    if (!monitor) return;
    auto* concrete = static_cast<Zazi::Network::ConnectionStatusMonitorLinux*>(monitor);
    // Leaves the list before it is freed, or the next poll would call a destroyed monitor.
    std::erase(LiveMonitors(), concrete);
    Zazi::Brasq::DestroyObject(concrete->GetAllocator(), concrete);
}

} // namespace ZaziMNetworkUtil

namespace Zazi::Network {

ConnectionStatusMonitorLinux::~ConnectionStatusMonitorLinux() = default;

void ConnectionStatusMonitorLinux::Init(Allocator::ICoreAllocator* allocator) {
    mAllocator = allocator;
    mWatching = true;
    mLastType = ZaziMNetworkUtil::GetConnectionType();
}

void ConnectionStatusMonitorLinux::Shutdown() { mWatching = false; }

void ConnectionStatusMonitorLinux::OnReachabilityChanged() {
    if (!mWatching) return;
    const int type = ZaziMNetworkUtil::GetConnectionType();
    // Stored before the callback, so a listener that polls again does not get the same change
    // twice.
    mLastType = type;
    if (mListener) mListener->OnConnectionStatusChanged(type);
}

void ConnectionStatusMonitorLinux::Poll() {
    if (!mWatching) return;
    // The notice reads the type again, and that second reading is the one reported. A drop from 3
    // to 1 gives one report of 1, and the next poll is silent.
    if (ZaziMNetworkUtil::GetConnectionType() != mLastType) OnReachabilityChanged();
}

} // namespace Zazi::Network
