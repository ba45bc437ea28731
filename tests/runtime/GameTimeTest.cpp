/*
 * Checks how game time turns elapsed milliseconds into fixed 30 ms ticks, and how the single game
 * message server is created and torn down. The fixture gives each time test a fresh system.
 * Recording objects join it, Update banks the elapsed time and runs the due ticks, and the tests
 * compare the recorded ticks, the remaining bank and the entry count. The messaging test needs no
 * fixture: it runs the server on a counting allocator and expects no live blocks after
 * destruction.
 */
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "support/CountingAllocator.h"
#include "support/RecordingHandler.h"
#include "support/RecordingTimeObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using TestSupport::CountingAllocator;
using TestSupport::RecordingTimeObject;
using Zazi::GameFoundation::GameTimeSystem;
namespace GameMessaging = Zazi::GameFoundation::GameMessaging;

namespace {

class GameTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test runs on a null system.
        ASSERT_TRUE(GameTimeSystem::CreateInstance());
        mSystem = GameTimeSystem::GetInstance();
    }
    void TearDown() override {
        GameTimeSystem::DestroyInstance();
        EXPECT_EQ(GameTimeSystem::GetInstance(), nullptr);
    }

    // Borrowed from the singleton: it dangles after DestroyInstance and must be fetched again when
    // a test recreates the system.
    GameTimeSystem* mSystem = nullptr;
};

struct SteppingCase {
    const char* mWhat;
    std::vector<int32_t> mElapsed;     // one Update per entry, at now = 1000 * (index + 1)
    std::vector<int> mTicksPerUpdate;
    // Milliseconds left in the bank after each Update, carried into the next one.
    std::vector<int32_t> mBankedAfter;
};

// A tick takes 30 ms and runs only while the bank is above 30, so 100 goes 70, 40, 10 in three
// ticks, while 60 stops at 30 after one. With 33 ms frames the bank gains 3 each time; the
// eleventh starts from 30, reaches 63 and ticks twice, leaving 3.
TEST_F(GameTimeTest, StepsOnlyWhileMoreThanOneTickIsBanked) {
    const SteppingCase cases[] = {
        {"exactly 30 waits; one more millisecond ticks", {30, 1}, {0, 1}, {30, 1}},
        {"31 ticks once", {31}, {1}, {1}},
        {"60 ticks once and keeps 30", {60}, {1}, {30}},
        {"61 ticks twice", {61}, {2}, {1}},
        {"a long frame runs several ticks", {100}, {3}, {10}},
        {"nothing elapsed", {0, 0}, {0, 0}, {0, 0}},
        {"small frames accrue", {10, 10, 10, 10}, {0, 0, 0, 1}, {10, 20, 30, 10}},
        {"33 ms frames: one tick each, two on the eleventh",
         {33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
         {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 3}},
    };
    for (const SteppingCase& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // A new instance per case empties the bank, which would otherwise carry over from the
        // previous row. The object below dies at the end of each pass, before its system does.
        GameTimeSystem::DestroyInstance();
        ASSERT_TRUE(GameTimeSystem::CreateInstance());
        mSystem = GameTimeSystem::GetInstance();
        RecordingTimeObject object;
        object.Register();

        for (size_t frame = 0; frame < c.mElapsed.size(); ++frame) {
            const int64_t now = 1000 * static_cast<int64_t>(frame + 1);
            object.ClearTicks();
            mSystem->Update(now, c.mElapsed[frame]);
            ASSERT_EQ(object.GetTicks().size(), static_cast<size_t>(c.mTicksPerUpdate[frame])) << "frame " << frame;
            for (const auto& tick : object.GetTicks()) {
                // Ticks run by one Update share its time; now does not advance by 30 between them.
                EXPECT_EQ(tick.mNowMs, now);
                EXPECT_EQ(tick.mTickMs, GameTimeSystem::GetTickMs());
            }
            EXPECT_EQ(mSystem->GetAccumulatedMs(), c.mBankedAfter[frame]) << "frame " << frame;
        }
    }
}

TEST_F(GameTimeTest, RegisteringTwiceKeepsOneEntryAndUnregisterCompactsOnNextUpdate) {
    RecordingTimeObject a, b;
    a.Register();
    a.Register();
    b.Register();
    EXPECT_EQ(mSystem->GetEntryCount(), 2u);
    // 31 ms runs exactly one tick, so a duplicate entry would show as a second record.
    mSystem->Update(1, 31);
    EXPECT_EQ(a.GetTicks().size(), 1u);

    a.Unregister();
    EXPECT_FALSE(a.IsRegistered());
    EXPECT_TRUE(b.IsRegistered());
    EXPECT_EQ(mSystem->GetEntryCount(), 2u); // cleared, not yet removed
    mSystem->Update(2, 31);
    EXPECT_EQ(mSystem->GetEntryCount(), 1u);
    EXPECT_EQ(a.GetTicks().size(), 1u);
    EXPECT_EQ(b.GetTicks().size(), 2u);
}

TEST_F(GameTimeTest, ObjectRegisteredDuringATickJoinsItWithLengthZero) {
    RecordingTimeObject a, late, after;
    after.Register(); // already there: keeps its place before the newcomer
    a.SetAction([&](RecordingTimeObject& self) {
        // The tick is recorded before the action runs, so a size of 1 means the first tick.
        if (self.GetTicks().size() == 1) late.Register();
    });
    a.Register();
    mSystem->Update(5, 61); // two ticks

    ASSERT_EQ(late.GetTicks().size(), 2u);
    EXPECT_EQ(late.GetTicks()[0].mTickMs, 0);
    EXPECT_EQ(late.GetTicks()[1].mTickMs, 30);
    EXPECT_EQ(late.GetTicks()[1].mNowMs, 5);
    EXPECT_EQ(after.GetTicks().size(), 2u);
}

TEST_F(GameTimeTest, ObjectRemovedOrDestroyedDuringATickIsSkippedForTheRestOfTheUpdate) {
    RecordingTimeObject a, removed;
    auto destroyed = std::make_unique<RecordingTimeObject>();
    // Registered first, this object acts before the other two are reached in the first tick. The
    // action repeats on the later ticks, where resetting the empty pointer does nothing.
    a.SetAction([&](RecordingTimeObject&) {
        removed.Unregister();
        destroyed.reset(); // its destructor leaves game time
    });
    a.Register();
    removed.Register();
    destroyed->Register();
    mSystem->Update(1, 91); // three ticks

    EXPECT_EQ(a.GetTicks().size(), 3u);
    EXPECT_TRUE(removed.GetTicks().empty());
    // Zero elapsed leaves 1 ms banked and runs no tick, yet the update still drops the two cleared
    // entries.
    mSystem->Update(2, 0);
    EXPECT_EQ(mSystem->GetEntryCount(), 1u);
}

TEST_F(GameTimeTest, DestroyedObjectLeavesGameTime) {
    {
        RecordingTimeObject object;
        object.Register();
    }
    mSystem->Update(1, 31); // would reach a dead object if it were still listed
    EXPECT_EQ(mSystem->GetEntryCount(), 0u);
}

// ---------------------------------------------------------------------------------------
// The game message server

TEST(GameMessagingTest, LivesBetweenCreateAndDestroyOnTheGivenAllocator) {
    CountingAllocator alloc;
    EXPECT_FALSE(GameMessaging::HasServer());
    EXPECT_EQ(GameMessaging::GetServer(), nullptr);

    ASSERT_TRUE(GameMessaging::CreateServer(&alloc));
    ASSERT_TRUE(GameMessaging::HasServer());
    Zazi::Messaging::Server* server = GameMessaging::GetServer();
    EXPECT_EQ(server->GetAllocator(), &alloc);
    EXPECT_FALSE(GameMessaging::CreateServer(&alloc)); // one game server at a time
    EXPECT_EQ(GameMessaging::GetServer(), server);

    // The server object itself is the first block requested, ahead of anything it allocates for
    // its own use.
    const auto requests = alloc.GetRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].mName, "GameFoundation::GameMessaging::gpServer");
    EXPECT_EQ(requests[0].mFlags, 1u);
    EXPECT_EQ(requests[0].mAlignment, 8u);

    // A subscription and a queued payload: destroying the server returns every block and
    // releases the payload.
    TestSupport::RecordingHandler handler;
    server->AddHandler(&handler, 5);
    server->MessagePost(5, new Zazi::Messaging::MessageBasicRC<1>(42), 0, nullptr);
    GameMessaging::DestroyServer();

    EXPECT_FALSE(GameMessaging::HasServer());
    EXPECT_EQ(GameMessaging::GetServer(), nullptr);
    EXPECT_EQ(alloc.GetLiveCount(), 0);
    // The posted message was still queued, and destruction discards it without delivering it.
    EXPECT_EQ(handler.GetCallCount(), 0);
}

} // namespace
