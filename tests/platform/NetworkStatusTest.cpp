/*
 * Checks how a list of interfaces becomes a connection type, how the system probe fills such a
 * list, and when a monitor reports a change. A scripted probe stands in for the system's, so a
 * test alters the network by assigning a global list. The probe is shared by the whole process:
 * the fixture installs the script before a test and removes it afterwards. One test uses the
 * system probe instead and compares it with what the kernel says by other calls.
 */
#include "platform/NetworkStatus.h"
#include "runtime/ICoreAllocator.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using Zazi::Network::InterfaceState;

std::vector<InterfaceState> gInterfaces;
bool gProbeFails = false;

bool ScriptedProbe(std::vector<InterfaceState>* interfaces) {
    // Fails without touching the caller's list.
    if (gProbeFails) return false;
    *interfaces = gInterfaces;
    return true;
}

class NetworkStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        gInterfaces.clear();
        gProbeFails = false;
        ZaziMNetworkUtil::SetInterfaceProbe(&ScriptedProbe);
    }
    // Null puts the system probe back.
    void TearDown() override { ZaziMNetworkUtil::SetInterfaceProbe(nullptr); }
};

// The flags are, in order: up, loopback, has an address.
const InterfaceState kLoopback{"lo", true, true, true};
const InterfaceState kWiredUp{"eth0", true, false, true};
const InterfaceState kWiredDown{"eth0", false, false, true};
const InterfaceState kNoAddress{"wlan0", true, false, false};

// The answer is 3 as soon as one interface is up, is not the loopback and has an address;
// otherwise it is 1.
TEST_F(NetworkStatusTest, ClassifiesInterfacesThroughTheProbe) {
    struct Case {
        const char* mLabel;
        std::vector<InterfaceState> mInterfaces;
        int mExpected;
    };
    const Case cases[] = {
        {"nothing", {}, 1},
        {"loopback only", {kLoopback}, 1},
        {"interface down", {kLoopback, kWiredDown}, 1},
        {"up without an address", {kLoopback, kNoAddress}, 1},
        {"up with an address", {kLoopback, kWiredUp}, 3},
        {"one of several up", {kWiredDown, kNoAddress, kWiredUp}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        gInterfaces = c.mInterfaces;
        EXPECT_EQ(ZaziMNetworkUtil::GetConnectionType(), c.mExpected);
    }
    gInterfaces = {kWiredUp};
    // The list holds a working interface, so the answer 1 comes from the failed probe alone.
    gProbeFails = true;
    EXPECT_EQ(ZaziMNetworkUtil::GetConnectionType(), 1);
    EXPECT_EQ(ZaziMNetworkUtil::GetRadioTechnology(), 1);
}

TEST_F(NetworkStatusTest, TheSystemProbeReadsTheMachinesInterfacesAndTheirFlags) {
    std::vector<InterfaceState> listed;
    ASSERT_TRUE(ZaziMNetworkUtil::ProbeSystemInterfaces(&listed));
    // Checked against the kernel's other ways of telling: the interface index and the flags
    // of each interface asked by name.
    std::set<std::string> names;
    for (const InterfaceState& state : listed) names.insert(state.mName);
    std::set<std::string> machine;
    if (struct if_nameindex* all = if_nameindex()) {
        // The array ends with an entry of index 0. Names are copied into the set because
        // if_freenameindex releases them with the array.
        for (struct if_nameindex* it = all; it->if_index != 0; ++it) machine.insert(it->if_name);
        if_freenameindex(all);
    }
    EXPECT_EQ(names, machine);
    EXPECT_EQ(names.count("lo"), 1u) << "every network namespace has its loopback";
    // The ioctl needs some socket as a handle; this one never sends or connects.
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(probe, 0);
    for (const InterfaceState& state : listed) {
        ifreq request {};
        std::snprintf(request.ifr_name, sizeof(request.ifr_name), "%s", state.mName.c_str());
        ASSERT_EQ(ioctl(probe, SIOCGIFFLAGS, &request), 0) << state.mName;
        EXPECT_EQ(state.mLoopback, (request.ifr_flags & IFF_LOOPBACK) != 0) << state.mName;
        // Both flags are needed: an interface that is enabled but has no carrier is IFF_UP without
        // IFF_RUNNING and counts as down.
        EXPECT_EQ(state.mUp, (request.ifr_flags & IFF_UP) != 0 && (request.ifr_flags & IFF_RUNNING) != 0) << state.mName;
    }
    close(probe);
    // With the system probe in place the answer is what its list says.
    ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
    EXPECT_EQ(ZaziMNetworkUtil::GetConnectionType(), ZaziMNetworkUtil::ClassifyInterfaces(listed));
}

struct RecordingListener : Zazi::Network::IConnectionStatusListener {
    void OnConnectionStatusChanged(int type) override { mReports.push_back(type); }
    std::vector<int> mReports;
};

TEST_F(NetworkStatusTest, MonitorReportsChangesToItsListenerWhileWatching) {
    gInterfaces = {kLoopback};
    Zazi::Allocator::ICoreAllocator* allocator = Zazi::Allocator::GetDefaultAllocator();
    Zazi::Network::IConnectionStatusMonitor* monitor = ZaziMNetworkUtil::CreateConnectionStatusMonitor(allocator);
    ASSERT_NE(monitor, nullptr);
    // The Linux class has Poll and OnReachabilityChanged, with which the test steps the monitor by
    // hand.
    auto* concrete = static_cast<Zazi::Network::ConnectionStatusMonitorLinux*>(monitor);

    // Without a listener the change is seen and nothing is reported.
    gInterfaces = {kLoopback, kWiredUp};
    // Moves the monitor's remembered type from 1 to 3, so the Poll after SetListener finds nothing
    // new.
    concrete->OnReachabilityChanged();
    RecordingListener listener;
    monitor->SetListener(&listener);
    concrete->Poll();  // no change since the last notice
    gInterfaces = {kLoopback};
    concrete->Poll();
    concrete->Poll();
    concrete->OnReachabilityChanged();  // an injected notice reports even without a change
    gInterfaces = {kWiredUp};
    concrete->Poll();
    // The first 1 is the Poll that sees the wired interface go, the second the injected notice,
    // and the 3 the Poll that sees it return. The repeated Poll in between adds nothing.
    EXPECT_EQ(listener.mReports, (std::vector<int>{1, 1, 3}));

    monitor->SetListener(nullptr);
    gInterfaces = {};
    concrete->Poll();
    monitor->SetListener(&listener);
    // From here neither a Poll nor a notice reports, though a listener is set and the interfaces
    // change from none to one that works.
    monitor->Shutdown();
    gInterfaces = {kWiredUp};
    concrete->Poll();
    concrete->OnReachabilityChanged();
    EXPECT_EQ(listener.mReports.size(), 3u);
    ZaziMNetworkUtil::DestroyConnectionStatusMonitor(monitor);
}

} // namespace
