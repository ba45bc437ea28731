#pragma once
// The SDK's timers on the main thread. Components schedule one-shot and repeating timers from
// any thread; the application's frame runs the due ones on the main thread, which is where the
// SDK's debounced saves and its log-file check are meant to happen. The clock is monotonic and
// can be replaced, so that timed behaviour is tested without waiting.
#include <cstdint>
#include <functional>

namespace Zazi::Vanta {

class VantaMainRunLoop {
public:
    using TimerId = uint64_t;  // 0 is never a timer
    using Clock = double (*)(void* context);  // seconds

    // Fires after the interval (seconds), then every interval when it repeats, until invalidated.
    static TimerId scheduleTimer(double interval, bool repeats, std::function<void()> fire);
    // Unknown or already fired one-shot ids are ignored. A timer invalidated while the frame runs
    // the due timers does not fire afterwards.
    static void invalidateTimer(TimerId timer);
    // Runs every timer due now, in the order of their due times; returns how many fired. A
    // repeating timer fires at most once per call however late the frame is.
    static uint32_t runDueTimers();
    // The number of timers waiting.
    static uint32_t pendingTimers();

    // Test seam: a null clock goes back to the steady clock.
    static void setClock(Clock clock, void* context);
    static double now();
    // Seconds since the epoch for stored dates (cache ages, reply times): the wall clock, moving
    // with now() so that a replaced clock moves it too.
    static double dateNow();
};

} // namespace Zazi::Vanta
