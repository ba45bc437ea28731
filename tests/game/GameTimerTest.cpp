/*
 * Drives a countdown timer by hand and compares two records of what it reports: messages sent
 * through the message server and event numbers handed to an observer. No clock is read; the
 * elapsed milliseconds are passed to Update, so the expected values follow from adding up those
 * steps. The fixture creates the server before a timer runs and destroys it afterwards, while the
 * recorder turns messages into text whose order can be compared. The later tests need no server
 * and probe range checks, colour tables and name lookups at their edges.
 */
#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/EnumChecks.h"
#include "game/core/Mino.h"
#include "game/core/NameTables.h"
#include "game/core/Observable.h"
#include "game/core/RivoriTimer.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zazi::RivoriCore::RivoriTimer;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;
using TestSupport::RecordingHandler;

namespace {

// Keeps events in arrival order. The sequences expected below show the numbering: 0 for a start, 1
// for an elapsed interval, 2 for running out, 3 for a stop and 4 for a resume.
class EventLog : public Zazi::RivoriBaseApp::IObserver {
public:
    void OnNotify(int32_t event) override { mEvents.push_back(event); }
    std::vector<int32_t> mEvents;
};

// The engine's timer: ticks 1067/1068, interval 1000, end message 1015 at threshold 0.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to exist before GetServer is used for registration below. A fatal failure
        // in SetUp also keeps the test body from running without it.
        ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer());
        mRecorder.SetAction([this](RecordingHandler&, uint32_t id, void* data) {
            // Only 1068 has its data read as an int32_t, giving for example "1068:1000"; any other
            // id is recorded as a bare number and its pointer is left alone.
            mMessages.push_back(id == 1068 ? "1068:" + std::to_string(*static_cast<int32_t*>(data)) : std::to_string(id));
        });
        // Ids not registered here never reach the recorder, so 1067 is missing from the expected
        // messages although the timer is built with it.
        for (uint32_t id : {1015u, 1068u}) Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&mRecorder, id);
    }
    void TearDown() override { Zazi::RivoriCore::EngineMessaging::DestroyServer(); }

    // Tests vary only the duration. The interval stays at 1000 ms, which decides how many interval
    // events a given sum of updates produces.
    static RivoriTimer GameTimer(int32_t durationMs) { return RivoriTimer(1067, 1000, 1015, 0, durationMs); }

    RecordingHandler mRecorder{'t'};
    std::vector<std::string> mMessages;
};

} // namespace

TEST_F(TimerTest, RunsOutOnTheThirdSecond) {
    RivoriTimer timer = GameTimer(3000);
    EventLog log;
    timer.AddObserver(&log);
    EXPECT_EQ(3000, timer.GetRemaining());
    timer.Start();
    for (int i = 0; i < 3; ++i) timer.Update(i * 1000, 1000);
    // The third update brings the counter to 0 and completes an interval as well. The end is
    // reported first, so "1015" comes before the last "1068:1000", and in the observer's log 2
    // comes before the final 1.
    EXPECT_EQ((std::vector<std::string>{"1068:1000", "1068:1000", "1015", "1068:1000"}), mMessages);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 2, 1}), log.mEvents);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(0, timer.GetRemaining());

    // Once the time is used up, neither Update, Resume nor Start may revive the timer or notify
    // the observer. The log therefore stays at the five events from the run itself.
    timer.Update(4000, 1000);
    timer.Resume();
    timer.Start();
    EXPECT_FALSE(timer.IsRunning()) << "no time left to run";
    EXPECT_EQ(5u, log.mEvents.size());
}

TEST_F(TimerTest, OvershootIsClampedAndAHandlerMayStopFirst) {
    RivoriTimer timer = GameTimer(1500);
    EventLog log;
    timer.AddObserver(&log);
    timer.Start();
    timer.Update(0, 1000);
    // 1500 - 1000 leaves 500, and a second step of 1000 would give -500; the timer finishes at its
    // threshold of 0 instead.
    timer.Update(1000, 1000);
    EXPECT_EQ(0, timer.GetRemaining()) << "the counter stops at the threshold";

    RivoriTimer stopped = GameTimer(1000);
    EventLog stoppedLog;
    stopped.AddObserver(&stoppedLog);
    // This replaces the recording action, so mMessages no longer grows. The handler stops the
    // timer from inside the end message, which means the timer must cope with a state change while
    // it is still in Update.
    mRecorder.SetAction([&](RecordingHandler&, uint32_t id, void*) {
        if (id == 1015) stopped.Stop();
    });
    stopped.Start();
    stopped.Update(0, 1200);
    // 1000 - 1200 is -200. Because the handler stopped the timer first, the clamp and event 2 are
    // skipped: the log shows the stop as 3, followed by the interval event that the same update
    // still delivers.
    EXPECT_EQ(-200, stopped.GetRemaining()) << "a timer stopped by the handler keeps its counter";
    EXPECT_EQ((std::vector<int32_t>{0, 3, 1}), stoppedLog.mEvents);
}

TEST_F(TimerTest, StopResumeAndPausedTimeFlow) {
    RivoriTimer timer = GameTimer(60000);
    EventLog log;
    timer.AddObserver(&log);
    // Stopping a timer that is not running sends no event, which is why the expected log opens
    // with the 4 from Resume. Resume also works here without an earlier Start.
    timer.Stop();
    timer.Resume();
    EXPECT_TRUE(timer.IsRunning());
    timer.Update(0, 500);
    timer.Stop();
    timer.Update(500, 500);
    EXPECT_EQ(59500, timer.GetRemaining()) << "a stopped timer does not advance";
    timer.Resume();
    // With counting off the timer still runs and its totals still grow; only the remaining time is
    // frozen. The totals reach 500 + 700 = 1200, since the update made while stopped adds nothing,
    // and crossing 1000 produces the closing interval event.
    timer.SetCounting(false);
    timer.Update(1000, 700);
    EXPECT_EQ(59500, timer.GetRemaining()) << "time flow paused";
    EXPECT_EQ(1200, timer.GetRunningTotal());
    EXPECT_EQ(1200, timer.GetElapsedTotal());
    EXPECT_EQ((std::vector<int32_t>{4, 3, 4, 1}), log.mEvents);
}

TEST_F(TimerTest, AddTime) {
    struct Case {
        int32_t mMs;
        bool mExtend;
        int32_t mRemaining;
        int32_t mDuration;
    };
    // A 60 s timer with 58 s left.
    const Case cases[] = {
        {5000, false, 60000, 60000},
        {5000, true, 63000, 63000},
        {1000, false, 59000, 60000},
        {-8000, false, 50000, 60000},
    };
    for (const Case& c : cases) {
        RivoriTimer timer = GameTimer(60000);
        timer.Start();
        timer.Update(0, 2000);
        timer.AddTime(c.mMs, c.mExtend, false);
        EXPECT_EQ(c.mRemaining, timer.GetRemaining()) << c.mMs << " " << c.mExtend;
        EXPECT_EQ(c.mDuration, timer.GetDuration()) << c.mMs << " " << c.mExtend;
        // With the last argument false, added time does not touch the running total, whatever the
        // amount.
        EXPECT_EQ(2000, timer.GetRunningTotal());
    }
    RivoriTimer timer = GameTimer(60000);
    timer.Start();
    timer.Update(0, 2000);
    // With the last argument true, the added time is also taken off both totals: 2000 - 500 =
    // 1500. Progress is the remaining share of the duration, here 58500 / 60000.
    timer.AddTime(500, false, true);
    EXPECT_EQ(1500, timer.GetRunningTotal());
    EXPECT_EQ(1500, timer.GetElapsedTotal());
    EXPECT_FLOAT_EQ(58500.0f / 60000.0f, timer.GetProgress());
}

TEST_F(TimerTest, MessagesOutsideTheEngineRangeAreOff) {
    // Both ids, 0 and 5000, lie outside the 1000 to 1149 that IsValidEngineMessage accepts. That
    // silences the observer too: 1500 ms pass an interval of 1000 without an event 1, and with no
    // end to report the counter runs below zero.
    RivoriTimer timer(0, 1000, 5000, 0, 1000);
    EventLog log;
    timer.AddObserver(&log);
    timer.Start();
    timer.Update(0, 1500);
    EXPECT_TRUE(mMessages.empty());
    EXPECT_TRUE(timer.IsRunning()) << "without an end message the timer runs on";
    EXPECT_EQ(-500, timer.GetRemaining());
    EXPECT_EQ(500, timer.GetRemainingAbs());
    EXPECT_EQ((std::vector<int32_t>{0}), log.mEvents);

    RivoriTimer noInterval(1067, 0, 1015, 0, 5000);
    noInterval.AddObserver(&log);
    noInterval.Start();
    noInterval.Update(0, 100);
    // The log is shared with the first timer, so the second 0 is this timer's start.
    EXPECT_EQ((std::vector<int32_t>{0, 0}), log.mEvents) << "no interval, no interval events";

    // A zero duration must give a progress of 0 and not a division by zero, and Start has nothing
    // to run.
    RivoriTimer noDuration(1067, 1000, 1015, 0, 0);
    EXPECT_EQ(0, noDuration.GetRemaining());
    EXPECT_FLOAT_EQ(0.0f, noDuration.GetProgress());
    noDuration.Start();
    EXPECT_FALSE(noDuration.IsRunning());
}

TEST_F(TimerTest, ResetAndSave) {
    RivoriTimer timer = GameTimer(10000);
    timer.Start();
    timer.Update(0, 2500);
    SGFieldGroup group(u"Timer", nullptr);
    group.AddField(u"TimeElapsed", SGEntryType::Int);
    group.AddField(u"TotalTimeElapsedMs", SGEntryType::Int);
    group.AddField(u"IsRunning", SGEntryType::Bool);

    // A group that was never written must leave the timer as constructed, so the full 10000 ms
    // remain.
    RivoriTimer unwritten = GameTimer(10000);
    unwritten.Unserialize(&group);
    EXPECT_EQ(10000, unwritten.GetRemaining());

    timer.Serialize(&group);
    EXPECT_TRUE(group.IsValid());
    // The group has no field for the duration, so the restoring timer is built with the same 10000
    // ms. After 2500 ms it has 7500 left, and GetTimeElapsed gives 500, the part beyond the last
    // full interval.
    RivoriTimer restored = GameTimer(10000);
    restored.Unserialize(&group);
    EXPECT_EQ(7500, restored.GetRemaining());
    EXPECT_EQ(500, restored.GetTimeElapsed());
    EXPECT_TRUE(restored.IsRunning());

    timer.Reset();
    EXPECT_EQ(10000, timer.GetRemaining());
    EXPECT_EQ(0, timer.GetRunningTotal());
    EXPECT_EQ(0, timer.GetTimeElapsed());
}

// ---- Enumeration checks, colours and names --------------------------------------------------

TEST(EnumChecks, Bounds) {
    using namespace Zazi::RivoriCore;
    struct Case {
        // Captureless lambdas convert to this plain function pointer, which lets differently named
        // checks share one table.
        bool (*mCheck)(int32_t);
        int32_t mBelow, mFirst, mLast, mAbove;
    };
    // Each row holds the values just outside and just inside both ends of a range, so an
    // off-by-one error at either bound fails.
    const Case cases[] = {
        {[](int32_t v) { return IsValidEngineMessage(v); }, 999, 1000, 1149, 1150},
        {[](int32_t v) { return IsValidEngineAction(v); }, 999, 1000, 1048, 1049},
        {[](int32_t v) { return IsValidQuadrelKind(v); }, -1, 0, 6, 7},
        {[](int32_t v) { return IsValidOrientation(v); }, -1, 0, 3, 4},
        {[](int32_t v) { return IsValidMinoColour(v); }, -1, 0, 75, 76},
        {[](int32_t v) { return IsValidStatisticSlot(v); }, -1, 0, 27, 28},
        {[](int32_t v) { return IsInRange0To5(v); }, -1, 0, 5, 6},
        {[](int32_t v) { return IsInRange1To4(v); }, 0, 1, 4, 5},
        {[](int32_t v) { return IsInRange1To5(v); }, 0, 1, 5, 6},
        {[](int32_t v) { return IsInRange1To17(v); }, 0, 1, 17, 18},
        {[](int32_t v) { return IsInRange4To6(v); }, 3, 4, 6, 7},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.mCheck(c.mBelow)) << c.mBelow;
        EXPECT_TRUE(c.mCheck(c.mFirst)) << c.mFirst;
        EXPECT_TRUE(c.mCheck(c.mLast)) << c.mLast;
        EXPECT_FALSE(c.mCheck(c.mAbove)) << c.mAbove;
    }

    Mino normal;
    MinoGarbage garbage;
    EXPECT_TRUE(IsMinoOfKind(&normal, 0));
    EXPECT_FALSE(IsMinoOfKind(&normal, 1));
    EXPECT_TRUE(IsMinoOfKind(&garbage, 1));
    // A null mino is of no kind, not even kind 0.
    EXPECT_FALSE(IsMinoOfKind(nullptr, 0));
}

TEST(EnumChecks, PieceColours) {
    using namespace Zazi::RivoriCore;
    struct Case {
        int32_t mKind, mRed, mGreen, mBlue;
    };
    // Kinds 0 to 6 have colours of their own; the values tried outside that range, -1 included,
    // fall back to white.
    const Case cases[] = {{0, 253, 245, 85},   {1, 14, 242, 255},  {2, 236, 188, 255}, {3, 251, 231, 61},
                          {4, 213, 216, 254},  {5, 233, 248, 165}, {6, 253, 206, 98},  {9, 255, 255, 255},
                          {10, 255, 255, 255}, {-1, 255, 255, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.mRed, GetQuadrelColourRed(c.mKind)) << c.mKind;
        EXPECT_EQ(c.mGreen, GetQuadrelColourGreen(c.mKind)) << c.mKind;
        EXPECT_EQ(c.mBlue, GetQuadrelColourBlue(c.mKind)) << c.mKind;
    }
}

TEST(NameTables, StatisticNamesBothWays) {
    using namespace Zazi::RivoriCore;
    // Names and ids must convert both ways; 37 is the one id in this range left out of the round
    // trip.
    for (int32_t id = 1; id <= 45; ++id) {
        const char* name = GetStatisticName(id);
        if (id == 37) {
            EXPECT_STREQ("", name);
            continue;
        }
        ASSERT_STRNE("", name) << id;
        EXPECT_EQ(id, GetStatisticId(name)) << name;
    }
    EXPECT_STREQ("pointsScored", GetStatisticName(1));
    EXPECT_STREQ("dailychallengeGamesCompleted", GetStatisticName(45));
    // Ids 47 and 50 can be found by name, but the lookup from id to name does not give those names
    // back.
    EXPECT_EQ(47, GetStatisticId("skill_battleGamesWon_NoFriendliesNoRematches"));
    EXPECT_EQ(50, GetStatisticId("skill_battleTrophiesWon"));
    for (int32_t id : {0, 46, 47, 50, -3}) EXPECT_STREQ("", GetStatisticName(id)) << id;
    // Matching is exact: a different capital or a trailing space gives -1, as does null.
    for (const char* name : {"PointsScored", "pointsScored ", "", "unknown"}) EXPECT_EQ(-1, GetStatisticId(name)) << name;
    EXPECT_EQ(-1, GetStatisticId(nullptr));
}

TEST(NameTables, GoalNames) {
    using namespace Zazi::RivoriCore;
    struct Case {
        int32_t (*mLookup)(const char*);
        const char* mName;
        int32_t mId;
    };
    // Category names ignore case, while "Frenzy" and "Skill" fail in the requirement and kind
    // tables. Whole names must match even so: "battles" and "battl" are both rejected.
    const Case cases[] = {
        {GetGoalRequirementId, "frenzy", 1},
        {GetGoalRequirementId, "requiresHelperUnlock", 18},
        {GetGoalRequirementId, "Frenzy", -1},
        {GetGoalScopeId, "betweenEliminationOrTopout", 5},
        {GetGoalScopeId, "weeklyReset", 7},
        {GetGoalKindId, "achievement", 0},
        {GetGoalKindId, "retention", 5},
        {GetGoalKindId, "Skill", -1},
        {GetGoalCategoryId, "battle", 4},
        {GetGoalCategoryId, "Battle", 4},
        {GetGoalCategoryId, "BATTLE", 4},
        {GetGoalCategoryId, "dailychallenge", 5},
        {GetGoalCategoryId, "challenge", 0},
        {GetGoalCategoryId, "battles", -1},
        {GetGoalCategoryId, "battl", -1},
        {GetGoalCategoryId, nullptr, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mId, c.mLookup(c.mName)) << (c.mName ? c.mName : "(null)");

    EXPECT_STREQ("Retro", GetThemeName(1));
    EXPECT_STREQ("Holiday", GetThemeName(2));
    EXPECT_STREQ("", GetThemeName(0));
    EXPECT_STREQ("", GetThemeName(3));
}
