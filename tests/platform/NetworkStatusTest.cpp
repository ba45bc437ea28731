#include "platform/NetworkStatus.h"
#include "runtime/ICoreAllocator.h"

#include <gtest/gtest.h>

namespace {

using Zazi::Network::InterfaceState;

std::vector<InterfaceState> gInterfaces;
bool gProbeFails = false;

bool ScriptedProbe(std::vector<InterfaceState>* interfaces) {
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
    void TearDown() override { ZaziMNetworkUtil::SetInterfaceProbe(nullptr); }
};

const InterfaceState kLoopback{"lo", true, true, true};
const InterfaceState kWiredUp{"eth0", true, false, true};
const InterfaceState kWiredDown{"eth0", false, false, true};
const InterfaceState kNoAddress{"wlan0", true, false, false};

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
    gProbeFails = true;
    EXPECT_EQ(ZaziMNetworkUtil::GetConnectionType(), 1);
    EXPECT_EQ(ZaziMNetworkUtil::GetRadioTechnology(), 1);
}

TEST_F(NetworkStatusTest, SystemProbeAnswersAKnownType) {
    ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
    const int type = ZaziMNetworkUtil::GetConnectionType();
    EXPECT_TRUE(type == 1 || type == 3) << type;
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
    auto* concrete = static_cast<Zazi::Network::ConnectionStatusMonitorLinux*>(monitor);

    // Without a listener the change is seen and nothing is reported.
    gInterfaces = {kLoopback, kWiredUp};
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
    EXPECT_EQ(listener.mReports, (std::vector<int>{1, 1, 3}));

    monitor->SetListener(nullptr);
    gInterfaces = {};
    concrete->Poll();
    monitor->SetListener(&listener);
    monitor->Shutdown();
    gInterfaces = {kWiredUp};
    concrete->Poll();
    concrete->OnReachabilityChanged();
    EXPECT_EQ(listener.mReports.size(), 3u);
    ZaziMNetworkUtil::DestroyConnectionStatusMonitor(monitor);
}

} // namespace
