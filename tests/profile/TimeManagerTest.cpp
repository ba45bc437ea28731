// The time manager on a clock the test sets: server time on game ticks, the synchronised
// announcements, device and calendar time, and the ranges a long-running game reaches.
#include "profile/player/TimeManager.h"

#include "runtime/DateTime.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

using Zazi::RivoriApp::TimeManager;
using Zazi::StdC::DateTime;

constexpr uint64_t kSecond = 1000000000u;

// Time stands still on this clock unless a test changes a field, so any movement of the manager's
// time comes from its updates.
class FakeClock : public TimeManager::IClock {
public:
    uint64_t GetTimeNanoseconds() override { return mNanoseconds; }
    void GetLocalNow(DateTime& out) override { out = mLocalNow; }
    uint64_t GetApplicationNanoseconds() override { return mApplicationNanoseconds; }

    // The extra 0.9 seconds tell truncation from rounding: the device time in whole seconds must
    // be 1700000000, not 1700000001.
    uint64_t mNanoseconds = 1700000000u * kSecond + 900000000u;
    DateTime mLocalNow;
    uint64_t mApplicationNanoseconds = 0;
};

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock goes in before any test first asks for the manager, so even the creation time
        // is read from it.
        TimeManager::SetClock(&mClock);
        // The result tells whether this call created the server. TearDown destroys the server and
        // the time system only if this fixture made them, and leaves existing ones alone.
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        ASSERT_NE(mServer, nullptr);
        mServer->AddHandler(&mHandler, TimeManager::kMessageSynchronisedChanged);
        mHandler.SetAction([this](TestSupport::RecordingHandler&, uint32_t, void* data) {
            // The payload is the number itself carried in the pointer, 0 or 1, and is not an
            // address to read from.
            mAnnounced += std::to_string(reinterpret_cast<intptr_t>(data));
        });
        mCreatedTimeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
    }

    void TearDown() override {
        // The manager goes first, while the server, the time system and the test clock it may use
        // still exist.
        TimeManager::DestroyInstance();
        mServer->RemoveHandler(&mHandler, TimeManager::kMessageSynchronisedChanged);
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
        if (mCreatedTimeSystem) Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        TimeManager::SetClock(nullptr);
    }

    FakeClock mClock;
    TestSupport::RecordingHandler mHandler;
    std::string mAnnounced;  // the payloads of message 269, in order
    Zazi::Messaging::Server* mServer = nullptr;
    bool mCreatedServer = false;
    bool mCreatedTimeSystem = false;
};

TEST_F(TimeManagerTest, ServerTimeRunsOnGameTicks) {
    TimeManager* manager = TimeManager::GetInstance();
    manager->SetServerTime(1000000000500LL);
    // Ten updates of 30 ms add 300 to the 1000000000500 set above. In whole seconds the fraction
    // is dropped, giving 1000000000.
    for (int i = 0; i < 10; ++i) manager->Update(i * 30, 30);
    EXPECT_EQ(manager->GetSyncedServerTime(), 1000000000800LL);
    EXPECT_EQ(TimeManager::GetServerTime(), 1000000000LL);

    // The device clock running on, or being set back, does not move the server time.
    mClock.mNanoseconds = 5 * kSecond;
    EXPECT_EQ(manager->GetSyncedServerTime(), 1000000000800LL);

    // A new server time starts counting afresh.
    manager->SetServerTime(2000);
    EXPECT_EQ(manager->GetSyncedServerTime(), 2000);
}

TEST_F(TimeManagerTest, OnlyChangesOfTheSynchronisedStateAreAnnounced) {
    TimeManager* manager = TimeManager::GetInstance();
    struct Step {
        bool set;
        const char* announced;  // all payloads so far
    };
    // The first clear is silent, since the manager starts unsynchronised. After that a repeated
    // set or clear adds nothing, so the six steps leave three payloads: 1, 0, 1.
    const Step steps[] = {
        {false, ""}, {true, "1"}, {true, "1"}, {false, "10"}, {false, "10"}, {true, "101"},
    };
    for (const Step& step : steps) {
        if (step.set) manager->SetServerTime(1000);
        else manager->ClearServerTime();
        EXPECT_EQ(mAnnounced, step.announced);
        EXPECT_EQ(manager->IsSynchronised(), step.set);
    }
}

TEST_F(TimeManagerTest, UnsynchronisedTimeIsTheDeviceClock) {
    TimeManager* manager = TimeManager::GetInstance();
    EXPECT_EQ(TimeManager::GetDeviceTimeSeconds(), 1700000000);
    EXPECT_EQ(TimeManager::GetServerTime(), 1700000000);
    EXPECT_EQ(manager->GetSyncedServerTime(), 0);
    // The synchronised time is 0 without a server, so the offset is 0 less the device time.
    // GetServerTime, by contrast, falls back on the device clock.
    EXPECT_EQ(manager->GetServerTimeOffset(), -1700000000);
    EXPECT_EQ(manager->GetCreationTimeSeconds(), 1700000000);

    manager->SetServerTime(1700000090LL * 1000);
    EXPECT_EQ(manager->GetServerTimeOffset(), 90);
    EXPECT_EQ(manager->GetServerMinusDeviceSeconds(), 90);
}

TEST_F(TimeManagerTest, TimesPastTheThirtyTwoBitRangeStayRight) {
    // 2100-01-01: past the 2038 limit of a signed 32-bit second count.
    mClock.mNanoseconds = 4102444800ULL * kSecond;
    TimeManager* manager = TimeManager::GetInstance();
    EXPECT_EQ(TimeManager::GetServerTime(), 4102444800LL);
    // The true offset, -4102444800, does not fit in 32 bits and is held at the lowest value
    // instead of wrapping to an unrelated number.
    EXPECT_EQ(manager->GetServerTimeOffset(), INT32_MIN);

    // Game time beyond 24 days since the last server response.
    manager->SetServerTime(1000);
    // Three updates of 1000000000 ms add up to 3000000000, past the signed 32-bit maximum of
    // 2147483647, so the sum must be kept in 64 bits.
    for (int i = 0; i < 3; ++i) manager->Update(0, 1000000000);
    EXPECT_EQ(manager->GetSyncedServerTime(), 3000001000LL);

    // The application's millisecond count passing 2^31 between two frames.
    manager->Update(0x7FFFFFF6LL, 30);
    // The two counts are 2147483638 and 2147483668, 30 apart. Cut to signed 32 bits the second
    // would turn negative and spoil the difference.
    manager->Update(0x80000014LL, 30);
    EXPECT_EQ(manager->GetLastFrameDeltaMs(), 30.0);
}

TEST_F(TimeManagerTest, CalendarTimeIsTheLocalClockCountedFrom1970) {
    EXPECT_EQ(TimeManager::UnixToCalendarSeconds(0), 62135683200LL);
    EXPECT_EQ(TimeManager::UnixToCalendarSeconds(0), DateTime::kUnixEpochSeconds);

    // Places the local clock half a second past Unix second 1234: the whole-second reading drops
    // the half, while the full date and time keeps it.
    mClock.mLocalNow = DateTime(TimeManager::UnixToCalendarSeconds(1234), 500000000u);
    TimeManager* manager = TimeManager::GetInstance();
    EXPECT_EQ(manager->GetNowUnixSeconds(), 1234);
    DateTime now;
    manager->GetNowDateTime(now);
    EXPECT_EQ(now.GetSeconds(), mClock.mLocalNow.GetSeconds());
    EXPECT_EQ(now.GetNanoseconds(), 500000000u);

    // One nanosecond short of 5001 ms, so the result of 5000 shows that milliseconds are truncated
    // as well.
    mClock.mApplicationNanoseconds = 5000999999ULL;
    EXPECT_EQ(TimeManager::GetApplicationTimeMs(), 5000);
}

TEST_F(TimeManagerTest, RegisteredWithGameTimeUntilStopped) {
    ASSERT_NE(Zazi::GameFoundation::GameTimeSystem::GetInstance(), nullptr);
    TimeManager* manager = TimeManager::GetInstance();
    EXPECT_TRUE(manager->IsRegistered());
    manager->StopUpdates();
    EXPECT_FALSE(manager->IsRegistered());
    // Stopping twice is allowed: the second call finds nothing registered and changes nothing.
    manager->StopUpdates();
    EXPECT_FALSE(manager->IsRegistered());
}

} // namespace
