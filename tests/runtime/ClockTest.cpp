/*
 * Compares the runtime clock and the stopwatches with the system's own clocks. A tick is one
 * nanosecond here, so conversions are expected to be exact instead of merely close. Timings are
 * checked by bracketing a read between two reference reads or by lower bounds after a sleep,
 * because a busy machine can stretch any pause. The time zone cases change the TZ variable of the
 * whole process and put it back afterwards.
 */
#include "runtime/Clock.h"
#include "runtime/Stopwatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/time.h>

namespace {

using namespace Zazi::StdC;

uint64_t MonotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// The argument must stay below 1000000000, the range of tv_nsec.
void SleepAtLeast(long nanoseconds) {
    timespec ts{0, nanoseconds};
    // A signal can end nanosleep early. It then writes the remaining time back into ts, so the
    // loop sleeps only for the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

TEST(ClockTest, GetTimeNeverDecreases) {
    uint64_t previous = GetTime();
    for (int i = 0; i < 100000; ++i) {
        const uint64_t now = GetTime();
        // Equal values are allowed, since two quick reads can fall on the same tick.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// Bracketing two reads between monotonic reads pins their difference to the nanosecond:
// any rounding in the tick conversion would show once the clock has run for a while.
TEST(ClockTest, GetTimeDifferenceIsExactMonotonicTime) {
    GetTime();
    for (int i = 0; i < 20; ++i) {
        const uint64_t before1 = MonotonicNanoseconds();
        const uint64_t first = GetTime();
        const uint64_t after1 = MonotonicNanoseconds();
        SleepAtLeast(100000);
        const uint64_t before2 = MonotonicNanoseconds();
        const uint64_t second = GetTime();
        const uint64_t after2 = MonotonicNanoseconds();
        // The first read lies between before1 and after1, the second between before2 and after2.
        // With 100, 110, 100200 and 100215 the difference must be from 100090 to 100115.
        EXPECT_GE(second - first, before2 - after1);
        EXPECT_LE(second - first, after2 - before1);
    }
}

TEST(ClockTest, GetTimeCountsNanosecondsSince1970) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const int64_t wall = static_cast<int64_t>(tv.tv_sec) * 1000000000ll;
    const int64_t now = static_cast<int64_t>(GetTime());
    // Loose on purpose: it only has to be the same scale and epoch.
    EXPECT_LT(std::llabs(now - wall), 86400ll * 1000000000ll);
}

TEST(ClockTest, TickConversionStaysExactOverLongRuns) {
    ASSERT_EQ(GetTimerFrequency(), 1000000000ull);
    // (1 << 53) + 1 is the first whole number a double cannot hold, and (1 << 63) + 7 is above the
    // signed range, so a detour through either type would change the result.
    const uint64_t cases[] = {0, 1, 999999999, 86400ull * 1000000000ull + 1, 30ull * 86400 * 1000000000ull + 123,
                              (1ull << 53) + 1, (1ull << 63) + 7};
    for (uint64_t ticks : cases) EXPECT_EQ(TicksToNanoseconds(ticks), ticks) << ticks;
}

// TZ belongs to the process, so each test saves it and restores it for the tests that run later.
class ClockZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = getenv("TZ");
        // A flag is needed next to the string because an unset TZ is not the same as an empty one.
        mHadZone = tz != nullptr;
        // The text is copied, since a later setenv may invalidate the pointer from getenv.
        if (mHadZone) mSavedZone = tz;
    }
    void TearDown() override {
        if (mHadZone) setenv("TZ", mSavedZone.c_str(), 1);
        else unsetenv("TZ");
        // The C library keeps its own zone data, which follows the variable only after tzset.
        tzset();
    }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool mHadZone = false;
    std::string mSavedZone;
};

TEST_F(ClockZoneTest, GetTimeOfDayMovesToLocalTime) {
    struct Case {
        const char* mZone;
        long mOffsetSeconds;
        int mMinutesWest;
    };
    // POSIX zone strings count westwards, so "<+0530>-5:30" is 5 hours 30 minutes ahead of UTC:
    // 19800 seconds, or -330 minutes west. None of the zones has a daylight saving rule.
    const Case cases[] = {{"UTC0", 0, 0}, {"<-05>5", -18000, 300}, {"<+0530>-5:30", 19800, -330}};
    for (const Case& c : cases) {
        UseZone(c.mZone);
        timeval utc{};
        timeval local{};
        struct timezone zone{};
        ASSERT_EQ(GetTimeOfDay(&utc, nullptr, 1), 0);
        ASSERT_EQ(GetTimeOfDay(&local, &zone, 0), 0);
        // The two times are read one after the other, so the second may turn over in between;
        // hence the tolerance.
        EXPECT_NEAR(static_cast<double>(local.tv_sec - utc.tv_sec), static_cast<double>(c.mOffsetSeconds), 2.0)
            << c.mZone;
        EXPECT_EQ(zone.tz_minuteswest, c.mMinutesWest) << c.mZone;
        EXPECT_EQ(zone.tz_dsttime, 0) << c.mZone;
    }
}

TEST(StopwatchTest, ConvertsBetweenTicksAndUnitsExactly) {
    struct Case {
        int32_t mUnits;
        uint64_t mTicks;
        uint64_t mUnitsValue;
    };
    // Each row must hold in both directions, so the tick counts are whole multiples of their unit:
    // 7200000000000 / 60000000000 = 120 minutes. The code 42 is no known unit and is treated as
    // plain ticks.
    const Case cases[] = {
        {Stopwatch::kUnitsCycles, 123456789, 123456789},
        {Stopwatch::kUnitsTicks, 123456789, 123456789},
        {Stopwatch::kUnitsNanoseconds, (1ull << 63) + 3, (1ull << 63) + 3},
        {Stopwatch::kUnitsMicroseconds, 1000, 1},
        {Stopwatch::kUnitsMilliseconds, 1000000, 1},  // 1e-6 as a float factor would give 0
        {Stopwatch::kUnitsMilliseconds, 5000000000ull, 5000},
        {Stopwatch::kUnitsSeconds, 86400ull * 1000000000ull, 86400},
        {Stopwatch::kUnitsMinutes, 60000000000ull, 1},
        {Stopwatch::kUnitsMinutes, 7200000000000ull, 120},
        {42, 77, 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Stopwatch::TicksToUnits(c.mTicks, c.mUnits), c.mUnitsValue) << c.mUnits << " " << c.mTicks;
        EXPECT_EQ(Stopwatch::UnitsToTicks(c.mUnitsValue, c.mUnits), c.mTicks) << c.mUnits << " " << c.mTicks;
    }
    // Truncation toward zero, and saturation rather than wrap-around.
    EXPECT_EQ(Stopwatch::TicksToUnits(59999999999ull, Stopwatch::kUnitsMinutes), 0u);
    // This many seconds would need a billion times more ticks than 64 bits can count.
    EXPECT_EQ(Stopwatch::UnitsToTicks(UINT64_MAX, Stopwatch::kUnitsSeconds), UINT64_MAX);
}

TEST(StopwatchTest, CountsOnlyWhileRunning) {
    Stopwatch watch(Stopwatch::kUnitsMilliseconds, true);
    EXPECT_TRUE(watch.IsRunning());
    SleepAtLeast(2000000);
    watch.Stop();
    EXPECT_FALSE(watch.IsRunning());
    const uint64_t ticks = watch.GetElapsedTicks();
    // Only lower bounds are checked, because the sleep may last longer than asked.
    EXPECT_GE(ticks, 2000000u);
    EXPECT_GE(watch.GetElapsedTime(), 2u);
    // The relative tolerance of 1e-12 is far finer than single precision, so the floating-point
    // reading must use a double factor.
    EXPECT_NEAR(watch.GetElapsedTimeFloat(), static_cast<double>(ticks) / 1e6, static_cast<double>(ticks) * 1e-12);

    SleepAtLeast(1000000);
    // Time that passes while the watch is stopped must not be counted.
    EXPECT_EQ(watch.GetElapsedTicks(), ticks);

    // A second run adds to the first; changing units keeps what was counted.
    watch.Start();
    SleepAtLeast(1000000);
    watch.Stop();
    EXPECT_GE(watch.GetElapsedTicks(), ticks + 1000000);
    const uint64_t total = watch.GetElapsedTicks();
    watch.SetUnits(Stopwatch::kUnitsMicroseconds);
    EXPECT_EQ(watch.GetElapsedTicks(), total);
    // Read through the single-precision coefficient: the nearest microsecond, give or take one.
    EXPECT_NEAR(static_cast<double>(watch.GetElapsedTime()), static_cast<double>(total) / 1000.0, 1.0);

    watch.Reset();
    EXPECT_EQ(watch.GetElapsedTicks(), 0u);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_FALSE(Stopwatch(Stopwatch::kUnitsSeconds, false).IsRunning());
}

TEST(StopwatchTest, LimitExpiresAfterItsLengthInUnits) {
    LimitStopwatch watch(Stopwatch::kUnitsMinutes, false);
    // The limit is counted from a tick read inside SetTimeLimit, which must lie between these two
    // reads. Ten minutes are 600 * 1000000000 ticks.
    const uint64_t before = GetTimerTicks();
    watch.SetTimeLimit(10, false);
    const uint64_t after = GetTimerTicks();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_FALSE(watch.IsTimeUp());
    EXPECT_GE(watch.GetExpiryTick(), before + 600ull * 1000000000ull);
    EXPECT_LE(watch.GetExpiryTick(), after + 600ull * 1000000000ull);

    watch.SetUnits(Stopwatch::kUnitsMilliseconds);
    // A limit of length 0 expires at the tick it is set on, so time is up at once.
    watch.SetTimeLimit(0, true);
    EXPECT_TRUE(watch.IsRunning());
    EXPECT_TRUE(watch.IsTimeUp());

    watch.SetUnits(Stopwatch::kUnitsNanoseconds);
    // Adding this length to the current tick would overflow. The sum has to stop at UINT64_MAX,
    // since a wrapped one would lie in the past and report the time as up.
    watch.SetTimeLimit(UINT64_MAX, false);
    EXPECT_EQ(watch.GetExpiryTick(), UINT64_MAX);
    EXPECT_FALSE(watch.IsTimeUp());
}

} // namespace
