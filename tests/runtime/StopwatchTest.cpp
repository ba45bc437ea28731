#include "runtime/Stopwatch.h"

#include <gtest/gtest.h>

namespace {

using Zazi::StdC::Stopwatch;

uint64_t gNow = 1;

uint64_t FakeTicks() { return gNow; }

// Steps time by hand: the stopwatch reads gNow, ticks of the nanosecond counter.
class StopwatchClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        gNow = 1;
        Stopwatch::SetTickSource(&FakeTicks);
    }
    void TearDown() override { Stopwatch::SetTickSource(nullptr); }
};

TEST_F(StopwatchClockTest, ReadsEachUnitThroughItsSinglePrecisionCoefficient) {
    struct Case {
        int32_t mUnits;
        uint64_t mTicks;
        uint64_t mExpected;
    };
    const Case cases[] = {
        {Stopwatch::kUnitsCycles, 16777217, 16777216},  // a float holds 24 significant bits
        {Stopwatch::kUnitsTicks, 1000, 1000},
        {Stopwatch::kUnitsNanoseconds, 1234, 1234},
        {Stopwatch::kUnitsMicroseconds, 2400, 2},
        {Stopwatch::kUnitsMicroseconds, 2600, 3},      // the nearest unit, not the whole part
        {Stopwatch::kUnitsMilliseconds, 7400000, 7},
        {Stopwatch::kUnitsMilliseconds, 7600000, 8},
        {Stopwatch::kUnitsSeconds, 3000000000ull, 3},
        {Stopwatch::kUnitsMinutes, 120000000000ull, 2},
        {Stopwatch::kUnitsMinutes, 170000000000ull, 3},
        {-1, 77, 77},
        {7, 77, 77},
    };
    for (const Case& c : cases) {
        gNow = 1000;
        Stopwatch watch(c.mUnits, 1);
        gNow = 1000 + c.mTicks;
        EXPECT_EQ(watch.GetElapsedTime(), c.mExpected) << c.mUnits << " " << c.mTicks;
    }
}

TEST_F(StopwatchClockTest, AccumulatesRunsAndSkipsTheTimeBetween) {
    gNow = 100;
    Stopwatch notStarted(Stopwatch::kUnitsNanoseconds, 0);
    gNow = 500;
    EXPECT_FALSE(notStarted.IsRunning());
    EXPECT_EQ(notStarted.GetElapsedTime(), 0u);
    Stopwatch flagTwo(Stopwatch::kUnitsNanoseconds, 2);  // only 1 starts it
    EXPECT_FALSE(flagTwo.IsRunning());

    gNow = 100;
    Stopwatch watch(Stopwatch::kUnitsNanoseconds, 0);
    watch.Start();
    gNow = 350;
    watch.Stop();
    watch.Stop();  // a second stop changes nothing
    EXPECT_EQ(watch.GetElapsedTime(), 250u);
    gNow = 1000;  // not running: not counted
    EXPECT_EQ(watch.GetElapsedTime(), 250u);
    watch.Start();
    gNow = 1100;
    watch.Start();  // keeps the earlier start
    gNow = 1200;
    EXPECT_EQ(watch.GetElapsedTime(), 450u);
    EXPECT_EQ(watch.GetElapsedTime(), 450u);  // a query moves nothing
    EXPECT_TRUE(watch.IsRunning());

    // The counts stay when the unit changes.
    gNow = 3000200;
    watch.SetUnits(Stopwatch::kUnitsMilliseconds);
    EXPECT_EQ(watch.GetElapsedTime(), 3u);

    watch.Restart();
    gNow = 3000210;
    watch.SetUnits(Stopwatch::kUnitsNanoseconds);
    EXPECT_EQ(watch.GetElapsedTime(), 10u);
}

} // namespace
