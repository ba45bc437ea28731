/*
 * Checks a counting semaphore through the values its calls return. Wait gives the count left after
 * taking a signal, or -2 when the deadline passes first, and Post gives the count after adding
 * one. GetCount is read after these calls to confirm that the stored count agrees.
 */
#include "runtime/Semaphore.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Zazi::Thread;

TEST(Semaphore, TimedWaitsWithDeadlineAlreadyPast) {
    const ThreadTime past = GetThreadTimeIn(-2000);
    struct Case {
        ThreadTime mDeadline;
        int32_t mPending;
        int32_t mExpected;
    };
    // A pending signal is taken even when the deadline has passed. The last deadline equals
    // past.mSeconds plus 0.999999999 s, so it is still in the past.
    const Case cases[] = {
        {kNoWait, 0, -2},
        {kNoWait, 1, 0},
        {kNoWait, 3, 2},
        {past, 0, -2},
        {past, 1, 0},
        {ThreadTime{past.mSeconds - 1, 1999999999}, 2, 1}, // nanoseconds carried over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "deadline " << c.mDeadline.mSeconds << "." << c.mDeadline.mNanoseconds
                                        << " pending " << c.mPending);
        Semaphore semaphore(SemaphoreParameters{c.mPending, 2147483647, true});
        EXPECT_EQ(semaphore.Wait(c.mDeadline), c.mExpected);
        // A timed-out wait must leave the count as it was.
        EXPECT_EQ(semaphore.GetCount(), c.mExpected < 0 ? c.mPending : c.mExpected);
    }
}

TEST(Semaphore, FutureDeadlineTimesOutOnlyAfterIt) {
    Semaphore semaphore;
    const ThreadTime deadline = GetThreadTimeIn(30);
    EXPECT_EQ(semaphore.Wait(deadline), -2);
    EXPECT_FALSE(GetThreadTime() < deadline);
    EXPECT_EQ(semaphore.GetCount(), 0);
}

TEST(Semaphore, SignalsBeyondMaximumAreDropped) {
    Semaphore semaphore(SemaphoreParameters{0, 2, true});
    EXPECT_EQ(semaphore.Post(), 1);
    EXPECT_EQ(semaphore.Post(), 2);
    // The count is already at its maximum of 2, so this Post changes nothing.
    EXPECT_EQ(semaphore.Post(), 2);
    EXPECT_EQ(semaphore.GetCount(), 2);
    EXPECT_EQ(semaphore.Wait(kNoWait), 1);
    EXPECT_EQ(semaphore.Wait(kNoWait), 0);
    // The dropped signal must not have reached the kernel either.
    EXPECT_EQ(semaphore.Wait(kNoWait), -2);
}

TEST(Semaphore, NegativeInitialCountStartsEmpty) {
    Semaphore semaphore(SemaphoreParameters{-5, 10, true});
    EXPECT_EQ(semaphore.GetCount(), 0);
    EXPECT_EQ(semaphore.Wait(kNoWait), -2);
}

TEST(Semaphore, PostFromAnotherThreadWakesInfiniteAndTimedWaiters) {
    for (const ThreadTime deadline : {kInfiniteWait, GetThreadTimeIn(60000)}) {
        Semaphore semaphore;
        std::thread poster([&] { semaphore.Post(); });
        // Post may run before or during the wait; either way one signal is added and taken,
        // leaving 0.
        EXPECT_EQ(semaphore.Wait(deadline), 0);
        // The thread uses the semaphore by reference, so it must end before the semaphore does.
        poster.join();
    }
}
