/*
 * Turns gettimeofday readings into 32-bit deadlines, and deadlines into a timespec whose
 * nanoseconds lie between 0 and 999999999.
 */
#include "runtime/ThreadTime.h"

#include <sys/time.h>

#include <ctime>

namespace Zazi::Thread {

ThreadTime GetThreadTime() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return ThreadTime{static_cast<int32_t>(tv.tv_sec), static_cast<int32_t>(tv.tv_usec * 1000)};
}

ThreadTime GetThreadTimeIn(int64_t milliseconds) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    int64_t ns = static_cast<int64_t>(tv.tv_usec) * 1000 + (milliseconds % 1000) * 1000000;
    int64_t s = static_cast<int64_t>(tv.tv_sec) + milliseconds / 1000 + ns / 1000000000;
    ns %= 1000000000;
    // Borrows a second for a negative remainder: 1500 ms before 10.2 s gives 9 s and -300000000
    // ns, then 8 s and 700000000 ns.
    if (ns < 0) {
        ns += 1000000000;
        --s;
    }
    // A finite deadline must not reach the seconds of kInfiniteWait.
    if (s > 2147483646) return kInfiniteWait;
    return ThreadTime{static_cast<int32_t>(s), static_cast<int32_t>(ns)};
}

void ToTimespec(const ThreadTime& time, timespec& out) {
    // Summed in 64 bits because kInfiniteWait carries too, to 2147483649 s and 147483647 ns.
    int64_t seconds = static_cast<int64_t>(time.mSeconds) + time.mNanoseconds / 1000000000;
    int64_t nanoseconds = time.mNanoseconds % 1000000000;
    if (nanoseconds < 0) {
        nanoseconds += 1000000000;
        --seconds;
    }
    out.tv_sec = static_cast<time_t>(seconds);
    out.tv_nsec = static_cast<long>(nanoseconds);
}

} // namespace Zazi::Thread
