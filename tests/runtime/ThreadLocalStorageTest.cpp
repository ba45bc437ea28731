/*
 * Checks that a value stored through one thread-local key stays invisible to a second thread and
 * to a second key: the worker starts from null, and its write leaves the main thread's pointer
 * alone.
 */
#include "runtime/ThreadLocalStorage.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Zazi::Thread;

TEST(ThreadLocalStorage, EachThreadSeesOnlyItsOwnValue) {
    ThreadLocalStorage storage;
    int mine = 0;
    int theirs = 0;
    EXPECT_EQ(storage.GetValue(), nullptr);
    EXPECT_TRUE(storage.SetValue(&mine));
    std::thread([&] {
        EXPECT_EQ(storage.GetValue(), nullptr);
        EXPECT_TRUE(storage.SetValue(&theirs));
        EXPECT_EQ(storage.GetValue(), &theirs);
    }).join();
    EXPECT_EQ(storage.GetValue(), &mine);

    // Separate keys do not share values.
    ThreadLocalStorage other;
    EXPECT_EQ(other.GetValue(), nullptr);
}
