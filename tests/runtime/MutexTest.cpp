/*
 * Pins down the return values of the mutex and the condition, with and without a second thread in
 * the way. Lock and Unlock return the nesting count, -2 stands for busy or timed out, and -1 for a
 * mutex that was never initialised. A fixture keeps the mutex held by another thread for the
 * contended cases, and the condition tests use their own threads.
 */
#include "runtime/Mutex.h"

#include "runtime/Condition.h"
#include "runtime/Semaphore.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zazi::Thread;

namespace {

// Holds the mutex on another thread until the test lets go.
class HeldMutex : public testing::Test {
protected:
    // Returns only after the holder has reported the lock, so the test body surely meets a held
    // mutex. The same thread unlocks later, as ownership requires.
    void SetUp() override {
        mHolder = std::thread([this] {
            mMutex.Lock();
            mLocked.Post();
            mRelease.Wait();
            mMutex.Unlock();
        });
        mLocked.Wait();
    }
    void TearDown() override {
        // If a test has already posted the release, this second post goes unused and does no harm.
        mRelease.Post();
        mHolder.join();
    }

    Mutex mMutex;
    Semaphore mLocked;
    Semaphore mRelease;
    std::thread mHolder;
};

} // namespace

TEST(Mutex, RecursiveCountsFollowLocksAndUnlocks) {
    Mutex mutex;
    EXPECT_EQ(mutex.Lock(), 1);
    EXPECT_EQ(mutex.Lock(kNoWait), 2);
    EXPECT_EQ(mutex.Lock(GetThreadTimeIn(1000)), 3);
    EXPECT_EQ(mutex.Unlock(), 2);
    EXPECT_EQ(mutex.Unlock(), 1);
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(mutex.GetLockCount(), 0);
}

TEST(Mutex, ProcessSharedParametersGiveAWorkingMutex) {
    MutexParameters shared;
    shared.mIntraProcess = false;
    Mutex mutex(&shared);
    EXPECT_EQ(mutex.Lock(), 1);
    EXPECT_EQ(mutex.Unlock(), 0);
}

TEST(Mutex, WithoutParametersOrDefaultsNothingWorksUntilInit) {
    Mutex mutex(nullptr, false);
    EXPECT_EQ(mutex.Lock(kNoWait), -1);
    EXPECT_EQ(mutex.Unlock(), -1);
    EXPECT_TRUE(mutex.Init());
    // A second Init is refused once the mutex is ready.
    EXPECT_FALSE(mutex.Init());
    EXPECT_EQ(mutex.Lock(), 1);
    EXPECT_EQ(mutex.Unlock(), 0);
}

TEST_F(HeldMutex, NoWaitReturnsBusy) {
    EXPECT_EQ(mMutex.Lock(kNoWait), -2);
    EXPECT_EQ(mMutex.GetLockCount(), 1);
}

TEST_F(HeldMutex, TimedLockGivesUpOnlyAfterDeadline) {
    // The deadline is a point in time, not a duration, so it can be compared with the clock after
    // the wait.
    const ThreadTime deadline = GetThreadTimeIn(30);
    EXPECT_EQ(mMutex.Lock(deadline), -2);
    EXPECT_FALSE(GetThreadTime() < deadline);
    EXPECT_EQ(mMutex.GetLockCount(), 1);
}

// g++ names its thread sanitizer with a macro, clang as a feature.
#if defined(__SANITIZE_THREAD__)
#define VUDUDA_MUTEX_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VUDUDA_MUTEX_TEST_TSAN 1
#endif
#endif

TEST_F(HeldMutex, UnlockByNonOwnerLeavesItHeld) {
#if defined(VUDUDA_MUTEX_TEST_TSAN)
    // The thread sanitizer reports any unlock by a thread that does not hold the lock, which is
    // exactly what this checks is refused; the other sanitizer builds run it.
    GTEST_SKIP() << "unlock by a non-owner is reported by the thread sanitizer";
#endif
    // Returns the unchanged count of the owner, not an error code.
    EXPECT_EQ(mMutex.Unlock(), 1);
    EXPECT_EQ(mMutex.GetLockCount(), 1);
    EXPECT_EQ(mMutex.Lock(kNoWait), -2);
}

TEST_F(HeldMutex, TimedLockSucceedsWhenReleasedInTime) {
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mRelease.Post();
    });
    // The long limit only bounds a failure; the lock normally arrives after about 20 ms.
    EXPECT_EQ(mMutex.Lock(GetThreadTimeIn(60000)), 1);
    EXPECT_EQ(mMutex.Unlock(), 0);
    releaser.join();
}

TEST(Condition, BroadcastWakesEveryWaiter) {
    Mutex mutex;
    Condition condition;
    int generation = 0;
    std::atomic<int> woken{0};
    std::atomic<int> waiting{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            mutex.Lock();
            const int seen = generation;
            // Raised while the mutex is held. Once the count is 3, the test's own Lock can succeed
            // only after the last waiter has given the mutex up inside Wait, so the signal cannot
            // come too early.
            ++waiting;
            while (generation == seen) EXPECT_GE(condition.Wait(mutex), 0);
            ++woken;
            mutex.Unlock();
        });
    }
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return waiting.load() >= 3; }));
    mutex.Lock(); // every waiter now sleeps in Wait, having released the mutex
    // Changed under the mutex. Waiters compare it with the value they saw, so a wakeup without a
    // change sends them back to waiting.
    ++generation;
    EXPECT_TRUE(condition.Signal(true));
    mutex.Unlock();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 3);
}

TEST(Condition, SignalWakesAWaiter) {
    Mutex mutex;
    Condition condition;
    bool ready = false;
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        mutex.Lock();
        waiting = true;
        while (!ready) EXPECT_GE(condition.Wait(mutex), 0);
        mutex.Unlock();
    });
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return waiting.load(); }));
    mutex.Lock();
    ready = true;
    EXPECT_TRUE(condition.Signal(false));
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(condition.Signal(false)); // nobody waits: still a success
}

TEST(Condition, WaitPastDeadlineTimesOutHoldingTheMutex) {
    Mutex mutex;
    Condition condition;
    EXPECT_EQ(mutex.Lock(), 1);
    EXPECT_EQ(condition.Wait(mutex, GetThreadTimeIn(-10)), -2);
    // Asked from another thread, because on this one the lock would simply nest and prove nothing.
    std::thread([&] { EXPECT_EQ(mutex.Lock(kNoWait), -2); }).join();
    EXPECT_EQ(mutex.Unlock(), 0);
}
