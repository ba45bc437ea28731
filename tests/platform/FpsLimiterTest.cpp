#include "platform/System.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Zazi::Brasq::FpsLimiter;
using Zazi::StdC::Stopwatch;

TEST(FpsLimiterTest, RateSetsAWholeMillisecondPeriod) {
    struct Case {
        uint32_t mRate;
        uint64_t mPeriod;
        uint32_t mReadBack;
    };
    const Case cases[] = {
        {60, 16, 62}, {30, 33, 30}, {1000, 1, 1000},
        {0, 1000, 1},     // no division by zero: taken as 1 per second
        {5000, 1, 1000},  // a period of 0 would divide by zero on reading
    };
    for (const Case& c : cases) {
        FpsLimiter limiter(c.mRate);
        EXPECT_EQ(limiter.GetPeriod(), c.mPeriod) << c.mRate;
        EXPECT_EQ(limiter.GetFps(), c.mReadBack) << c.mRate;
    }
}

uint64_t gNow = 1;
uint64_t FakeTicks() { return gNow; }

TEST(FpsLimiterTest, WaitSleepsTheRestOfThePeriod) {
    Stopwatch::SetTickSource(&FakeTicks);
    gNow = 1000;
    FpsLimiter limiter(60);
    limiter.Wait();     // the first frame starts now
    gNow += 10000000;   // 10 of the 16 ms have passed on the frame's clock
    const auto before = std::chrono::steady_clock::now();
    limiter.Wait();
    const auto slept = std::chrono::steady_clock::now() - before;
    EXPECT_GE(slept, std::chrono::milliseconds(6));
    Stopwatch::SetTickSource(nullptr);
}

} // namespace
