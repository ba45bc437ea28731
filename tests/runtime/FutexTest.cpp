#include "runtime/Futex.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Zazi::Thread;

namespace {

::testing::AssertionResult WaitUntilLockCount(const Futex& futex, uint32_t count) {
    if (TestSupport::WaitUntil([&] { return futex.GetLockCount() == count; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the lock count stayed " << futex.GetLockCount() << ", not " << count;
}

} // namespace

TEST(Futex, RecursiveOwnerHandsOverOnlyAfterLastUnlock) {
    Futex futex;
    futex.Lock();
    futex.Lock();
    futex.Lock();
    EXPECT_EQ(futex.GetOwner(), GetCurrentThreadId());
    EXPECT_EQ(futex.GetLockCount(), 3u);

    std::atomic<bool> acquired{false};
    ThreadId waiterId = 0;
    std::thread waiter([&] {
        futex.Lock();
        waiterId = GetCurrentThreadId();
        acquired = true;
        futex.Unlock();
    });
    // The waiter announces itself in the count before it sleeps.
    ASSERT_TRUE(WaitUntilLockCount(futex, 4));

    futex.Unlock();
    futex.Unlock();
    EXPECT_EQ(futex.GetOwner(), GetCurrentThreadId());
    EXPECT_FALSE(acquired.load());

    futex.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_NE(waiterId, GetCurrentThreadId());
    EXPECT_EQ(futex.GetLockCount(), 0u);
    EXPECT_EQ(futex.GetOwner(), 0u);
}

TEST(Futex, ContentionWithRecursionKeepsCountsExact) {
    Futex futex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                AutoFutex lock(futex);
                futex.Lock();
                ++counter;
                futex.Unlock();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 8 * 20000);
    EXPECT_EQ(futex.GetLockCount(), 0u);
    EXPECT_EQ(futex.GetOwner(), 0u);
}

TEST(Futex, StrayUnlockIsIgnored) {
    Futex futex;
    futex.Unlock();
    EXPECT_EQ(futex.GetLockCount(), 0u);

    futex.Lock();
    std::thread([&] { futex.Unlock(); }).join();
    EXPECT_EQ(futex.GetOwner(), GetCurrentThreadId());
    EXPECT_EQ(futex.GetLockCount(), 1u);
    futex.Unlock();
    EXPECT_EQ(futex.GetLockCount(), 0u);
    // Still usable by others afterwards.
    std::thread([&] {
        AutoFutex lock(futex);
        EXPECT_EQ(futex.GetOwner(), GetCurrentThreadId());
    }).join();
    EXPECT_EQ(futex.GetLockCount(), 0u);
}

// A release frees the lock for whoever comes first instead of reserving it for the woken
// sleeper: the releasing thread, still running, can take it straight back. Were the lock handed
// over, that second Lock could only return after the sleeper had held and released it. Waking
// a sleeper takes far longer than the next instruction, so one round in a few shows it.
TEST(Futex, WokenSleeperCompetesWithRunningThreads) {
    Futex futex;
    int retakenFirst = 0;
    for (int round = 0; round < 10; ++round) {
        futex.Lock();
        std::atomic<bool> sleeperHeld{false};
        std::thread sleeper([&] {
            futex.Lock();
            sleeperHeld = true;
            futex.Unlock();
        });
        ASSERT_TRUE(WaitUntilLockCount(futex, 2));
        // Counted is not yet asleep: give it time to reach the kernel.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        futex.Unlock();
        futex.Lock();
        if (!sleeperHeld.load()) ++retakenFirst;
        EXPECT_EQ(futex.GetOwner(), GetCurrentThreadId());
        futex.Unlock();
        sleeper.join();
        EXPECT_TRUE(sleeperHeld.load());
        EXPECT_EQ(futex.GetLockCount(), 0u);
    }
    EXPECT_GT(retakenFirst, 0);
}
