// The scheduler runs the per-frame updates by priority and then the timers target by target in
// the order the targets came, and its callbacks may unschedule anything, themselves included.
#include "palo/runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using palo2d::Scheduler;

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override { mScheduler->release(); }

    // A distinct target per name, as nodes would be.
    void* Target(int index) { return &mTargets[index]; }
    palo2d::SchedulerFunc Mark(const std::string& mark) {
        return [this, mark](float) { mSeen.push_back(mark); };
    }

    Scheduler* mScheduler = new Scheduler();
    int mTargets[8] = {};
    std::vector<std::string> mSeen;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInArrivalOrderAndPausedOnesWait) {
    mScheduler->schedulePerFrame(Mark("five"), Target(0), 5, false);
    mScheduler->schedulePerFrame(Mark("minus three"), Target(1), -3, false);
    mScheduler->schedulePerFrame(Mark("zero"), Target(2), 0, false);
    mScheduler->schedulePerFrame(Mark("minus three again"), Target(3), -3, false);
    mScheduler->schedulePerFrame(Mark("system"), Target(4), Scheduler::PRIORITY_SYSTEM, false);
    mScheduler->schedulePerFrame(Mark("paused"), Target(5), 1, true);
    mScheduler->schedulePerFrame(Mark("one"), Target(6), 1, false);
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"system", "minus three", "minus three again", "zero", "one", "five"}));

    mSeen.clear();
    mScheduler->resumeTarget(Target(5));
    mScheduler->pauseTarget(Target(1));
    // A new priority outside a step moves the update.
    mScheduler->schedulePerFrame(Mark("five now minus ten"), Target(0), -10, false);
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"system", "five now minus ten", "minus three again", "zero", "paused",
                                               "one"}));
    EXPECT_TRUE(mScheduler->isTargetPaused(Target(1)));
}

TEST_F(SchedulerTest, AnUpdateRemovedDuringTheStepIsSkippedAndGoesAtItsEnd) {
    mScheduler->schedulePerFrame(
        [this](float) {
            mSeen.push_back("first");
            mScheduler->unscheduleUpdate(Target(1));
            mScheduler->unscheduleUpdate(Target(0));
        },
        Target(0), -1, false);
    mScheduler->schedulePerFrame(Mark("second"), Target(1), 0, false);
    mScheduler->update(0.1f);
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"first"}));
    // The target may schedule again once it is gone.
    mScheduler->schedulePerFrame(Mark("second again"), Target(1), 0, false);
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"first", "second again"}));
}

// A timer fires repeat + 1 times: after its delay once, then at each interval; it never fires
// in the step that first sees it.
TEST_F(SchedulerTest, TimersFireAfterTheirDelayAtTheirIntervalAndStopAfterTheirRepeats) {
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<float> expected;  // the delta of each firing over the steps below
    };
    const Case cases[] = {
        {"one shot after a delay", 0.0f, 0, 0.25f, {0.25f}},
        {"every step", 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, {0.1f, 0.1f, 0.1f, 0.1f}},
        {"at an interval, catching up", 0.15f, Scheduler::REPEAT_FOREVER, 0.0f, {0.15f, 0.15f}},
        {"twice more after the delay", 0.1f, 2, 0.2f, {0.2f, 0.1f, 0.1f}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto* scheduler = new Scheduler();
        std::vector<float> fired;
        scheduler->schedule([&fired](float dt) { fired.push_back(dt); }, Target(0), test.interval, test.repeat,
                            test.delay, false, "timer");
        // The first step arms the timers; four steps of 0.1 s follow.
        for (int step = 0; step < 5; ++step) scheduler->update(0.1f);
        ASSERT_EQ(fired.size(), test.expected.size());
        for (size_t i = 0; i < fired.size(); ++i) EXPECT_FLOAT_EQ(fired[i], test.expected[i]) << i;
        scheduler->release();
    }
}

TEST_F(SchedulerTest, ATimerThatUnschedulesItselfFiresOnceAndItsTargetIsLetGo) {
    int fired = 0;
    mScheduler->schedule(
        [this, &fired](float) {
            ++fired;
            mScheduler->unschedule("self", Target(0));
            // Its neighbour of the same target goes too, before its turn.
            mScheduler->unschedule("neighbour", Target(0));
        },
        Target(0), 0.05f, Scheduler::REPEAT_FOREVER, 0.0f, false, "self");
    mScheduler->schedule(Mark("neighbour"), Target(0), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "neighbour");
    mScheduler->schedule(Mark("other target"), Target(1), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "timer");
    // Steps of four intervals: a timer that stays would catch up four times in one.
    for (int step = 0; step < 4; ++step) mScheduler->update(0.2f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"other target", "other target", "other target"}));
    // The target's entry went with its last timer: scheduling it again starts unpaused and fresh.
    mScheduler->schedule(Mark("again"), Target(0), 0.0f, 0, 0.0f, false, "self");
    mScheduler->update(0.1f);
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen.back(), "again");
}

TEST_F(SchedulerTest, TargetsRunTheirTimersInTheOrderTheyWereFirstScheduled) {
    for (int target : {3, 1, 2, 0}) {
        mScheduler->schedule(Mark(std::to_string(target)), Target(target), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f,
                             false, "timer");
    }
    // A second timer of an early target keeps the target's place.
    mScheduler->schedule(Mark("3 again"), Target(3), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "second");
    mScheduler->unscheduleAllForTarget(Target(1));
    mScheduler->update(0.1f);
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"3", "3 again", "2", "0"}));
}

TEST_F(SchedulerTest, AKeyScheduledAgainKeepsOneTimerAndATimerScheduledInAStepWaitsForTheNext) {
    mScheduler->schedule(Mark("slow"), Target(0), 1.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "key");
    mScheduler->schedule(Mark("second callback"), Target(0), 0.1f, Scheduler::REPEAT_FOREVER, 0.0f, false, "key");
    bool scheduledLate = false;
    mScheduler->schedule(
        [this, &scheduledLate](float) {
            if (!scheduledLate) {
                scheduledLate = true;
                mScheduler->schedule(Mark("late"), Target(2), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "late");
            }
            mSeen.push_back("early");
        },
        Target(1), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "early");
    mScheduler->update(0.1f);  // arms both
    mScheduler->update(0.1f);  // the late one is scheduled and only armed
    mScheduler->update(0.1f);
    // The first callback and its interval 1 are gone: one timer at 0.1 with the first one's name.
    EXPECT_EQ(mSeen, (std::vector<std::string>{"slow", "early", "slow", "early", "late"}));
}

TEST_F(SchedulerTest, UnscheduleAllWithAMinimumPriorityKeepsTheSystemUpdates) {
    mScheduler->schedulePerFrame(Mark("system"), Target(0), Scheduler::PRIORITY_SYSTEM, false);
    mScheduler->schedulePerFrame(Mark("user"), Target(1), -5, false);
    mScheduler->schedule(Mark("timer"), Target(2), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "timer");
    mScheduler->unscheduleAllWithMinPriority(Scheduler::PRIORITY_SYSTEM + 1);
    mScheduler->update(0.1f);
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"system", "system"}));
    // A minimum of 0 keeps the negative priorities too.
    mScheduler->schedulePerFrame(Mark("negative"), Target(1), -5, false);
    mScheduler->schedulePerFrame(Mark("positive"), Target(3), 3, false);
    mScheduler->unscheduleAllWithMinPriority(0);
    mSeen.clear();
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"system", "negative"}));
    mSeen = {"system", "system"};
    mScheduler->unscheduleAll();
    mScheduler->update(0.1f);
    EXPECT_EQ(mSeen.size(), 2u);
}

} // namespace
