/*
 * Checks that converting a seconds-and-nanoseconds pair to a timespec carries overflow and
 * negative nanoseconds into the seconds, and that deadlines counted from the current time come out
 * normalised, with a very long delay becoming the infinite wait.
 */
#include "runtime/ThreadTime.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace Zazi::Thread;

TEST(ThreadTime, TimespecCarriesNanosecondsIntoSeconds) {
    struct Case {
        ThreadTime mTime;
        time_t mSeconds;
        long mNanoseconds;
    };
    const Case cases[] = {
        {{5, 250}, 5, 250},
        {{0, 1500000000}, 1, 500000000},
        {{2147483647, 2147483647}, time_t{2147483647} + 2, 147483647}, // no 32-bit overflow
        {{3, -1}, 2, 999999999},
        {{0, -1500000000}, -2, 500000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mTime.mSeconds << "." << c.mTime.mNanoseconds);
        timespec ts{};
        ToTimespec(c.mTime, ts);
        EXPECT_EQ(ts.tv_sec, c.mSeconds);
        EXPECT_EQ(ts.tv_nsec, c.mNanoseconds);
    }
}

TEST(ThreadTime, DeadlinesFromNowAreNormalised) {
    const ThreadTime now = GetThreadTime();
    for (const int64_t ms : {int64_t{0}, int64_t{999}, int64_t{1001}, int64_t{-1}, int64_t{-2500}}) {
        SCOPED_TRACE(ms);
        const ThreadTime t = GetThreadTimeIn(ms);
        EXPECT_GE(t.mNanoseconds, 0);
        EXPECT_LT(t.mNanoseconds, 1000000000);
        if (ms > 0) {
            EXPECT_FALSE(t < now);
        }
        // The case of -1 is compared with now in neither direction, because the clock moves on
        // between the two readings and may already have made up the missing millisecond.
        if (ms <= -2000) {
            EXPECT_TRUE(t < now);
        }
    }
    EXPECT_EQ(GetThreadTimeIn(INT64_C(1) << 50), kInfiniteWait);
}
