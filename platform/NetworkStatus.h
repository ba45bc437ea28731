#pragma once
// What network the game has. Reachability comes from the machine's interfaces: a
// non-loopback interface that is up and has an address counts as Wi-Fi; a desktop has no
// cellular radio. Changes are found by polling, or reported by a source the host injects.
#include <cstdint>
#include <string>
#include <vector>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Network {

enum ConnectionType : int {
    kConnectionNone = 1,
    kConnectionCellular = 2,
    kConnectionWifi = 3,
};

enum RadioClass : int {
    kRadioSlow = 0,
    kRadioFast = 1,
};

class IConnectionStatusListener {
public:
    virtual ~IConnectionStatusListener() = default;
    virtual void OnConnectionStatusChanged(int connectionType) = 0;
};

class IConnectionStatusMonitor {
public:
    virtual ~IConnectionStatusMonitor() = default;
    virtual void Shutdown() = 0;
    virtual void SetListener(IConnectionStatusListener* listener) = 0;
    virtual void Reserved0() = 0;
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual void Init(Allocator::ICoreAllocator* allocator) = 0;
};

// One network interface as the probe sees it.
struct InterfaceState {
    std::string mName;
    bool mUp = false;
    bool mLoopback = false;
    bool mHasAddress = false;  // an IPv4 or IPv6 address
};

// Fills the machine's interfaces; false when they cannot be listed.
using InterfaceProbe = bool (*)(std::vector<InterfaceState>* interfaces);

// The monitor: reports to its listener on every change notice while it watches.
class ConnectionStatusMonitorLinux : public IConnectionStatusMonitor {
public:
    ConnectionStatusMonitorLinux() = default;
    ~ConnectionStatusMonitorLinux() override;

    void Shutdown() override;
    void SetListener(IConnectionStatusListener* listener) override { mListener = listener; }
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void Init(Allocator::ICoreAllocator* allocator) override;

    // A change notice (from an injected source): one report of the type computed afresh.
    void OnReachabilityChanged();
    // The polling source: a change notice when the type differs from the last one seen.
    void Poll();
    bool IsWatching() const { return mWatching; }
    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    IConnectionStatusListener* mListener = nullptr;
    bool mWatching = false;
    int mLastType = 0;
};

} // namespace Zazi::Network

namespace ZaziMNetworkUtil {

int GetConnectionType();
int GetRadioTechnology();
// A watching monitor from the allocator; freed with DestroyConnectionStatusMonitor after its
// Shutdown. Null when out of memory.
Zazi::Network::IConnectionStatusMonitor* CreateConnectionStatusMonitor(Zazi::Allocator::ICoreAllocator* allocator);
void DestroyConnectionStatusMonitor(Zazi::Network::IConnectionStatusMonitor* monitor);
// Polls every monitor made and not yet destroyed (the host does, on the main thread).
void PollConnectionStatusMonitors();

// Classifies interfaces: Wi-Fi when one that is up, not loopback and addressed exists.
int ClassifyInterfaces(const std::vector<Zazi::Network::InterfaceState>& interfaces);
// Replaces the interface probe (tests); null restores the one over getifaddrs.
void SetInterfaceProbe(Zazi::Network::InterfaceProbe probe);
// The probe over getifaddrs: one entry per address of each interface of the machine.
bool ProbeSystemInterfaces(std::vector<Zazi::Network::InterfaceState>* interfaces);

} // namespace ZaziMNetworkUtil
