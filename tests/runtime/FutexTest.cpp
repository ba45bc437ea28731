#include "runtime/Futex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Zazi::Thread;

TEST(Futex, RecursiveLockLeavesItFree) {
    Futex f;
    f.Lock();
    f.Lock();
    f.Lock();
    EXPECT_EQ(f.GetOwner(), GetCurrentThreadId());
    f.Unlock();
    f.Unlock();
    f.Unlock();
    EXPECT_EQ(f.GetLockCount(), 0u);
    EXPECT_EQ(f.GetOwner(), 0u);
}

TEST(Futex, ContentionKeepsCountsExact) {
    Futex f;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                AutoFutex lock(f);
                f.Lock(); // recursion under contention
                ++counter;
                f.Unlock();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 8 * 20000);
    EXPECT_EQ(f.GetLockCount(), 0u);
}
