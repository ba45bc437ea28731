/*
 * Checks that 64-bit atomic operations act on the whole word, under concurrent adds and at the
 * wrap past zero.
 */
#include "runtime/AtomicInt.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Zazi::Thread;

TEST(AtomicUInt64, WholeWordSurvivesConcurrentAdds) {
    AtomicUInt64 value;
    constexpr uint64_t kStep = (uint64_t{1} << 32) + 1; // carries across the 32-bit halves
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) value.Add(kStep);
        });
    }
    for (auto& t : threads) t.join();
    // 40000 adds leave 40000 in each 32-bit half, so a lost or half-written add changes the sum.
    EXPECT_EQ(value.GetValue(), 4 * 10000 * kStep);
}

TEST(AtomicUInt64, ExchangeStoreAndWrap) {
    AtomicUInt64 value(0x123456789ull);
    // Exchange returns the old value, while Decrement, Increment and Add below return the new one.
    EXPECT_EQ(value.Exchange(0xFFFFFFFF00000000ull), 0x123456789ull);
    EXPECT_EQ(value.GetValue(), 0xFFFFFFFF00000000ull);
    value.SetValue(0);
    EXPECT_EQ(value.Decrement(), ~uint64_t{0});
    EXPECT_EQ(value.Increment(), 0u);
    EXPECT_EQ(value.Add(5), 5u);
}
