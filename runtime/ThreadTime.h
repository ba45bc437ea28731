#pragma once
// Absolute deadlines for lock and wait operations: seconds and nanoseconds on the wall clock.
#include <cstdint>

struct timespec;

namespace Zazi::Thread {

struct ThreadTime {
    int32_t mSeconds = 0;
    int32_t mNanoseconds = 0;

    friend bool operator==(const ThreadTime& a, const ThreadTime& b) {
        return a.mSeconds == b.mSeconds && a.mNanoseconds == b.mNanoseconds;
    }
    friend bool operator<(const ThreadTime& a, const ThreadTime& b) {
        return a.mSeconds != b.mSeconds ? a.mSeconds < b.mSeconds : a.mNanoseconds < b.mNanoseconds;
    }
};

// Try once.
inline constexpr ThreadTime kNoWait{0, 0};
// Wait without a deadline.
inline constexpr ThreadTime kInfiniteWait{2147483647, 2147483647};

// The wall clock now, in deadline form (gettimeofday precision).
ThreadTime GetThreadTime();
// A deadline the given number of milliseconds from now.
ThreadTime GetThreadTimeIn(int64_t milliseconds);
// The same time for the system calls, nanoseconds carried into the seconds where they
// exceed one second (or are negative).
void ToTimespec(const ThreadTime& time, timespec& out);

} // namespace Zazi::Thread
