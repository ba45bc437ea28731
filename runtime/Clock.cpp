/*
 * Turns two system clocks into tick counts, unit factors and time stamps. The monotonic clock
 * supplies the ticks; the wall clock is read once to anchor GetTime and afresh on each
 * GetTimeOfDay call. The frequency and the factors are process-wide values filled by
 * InitTimerFrequency, either from a static object at start-up or on first use, so static
 * constructors in other files may call the accessors in any order.
 */
#include "runtime/Clock.h"

#include <atomic>
#include <ctime>
#include <sys/time.h>

namespace Zazi::StdC {
namespace {

// The counter's tick-to-nanosecond ratio. CLOCK_MONOTONIC counts nanoseconds already.
constexpr uint64_t kTimebaseNumer = 1;
constexpr uint64_t kTimebaseDenom = 1;
constexpr uint64_t kNanosecondsPerSecond = 1000000000ull;

// Written at start-up and, should a reader get there first, by the lazy path with the same
// values; atomics keep that harmless.
std::atomic<uint64_t> gTicksPerSecond{0};
std::atomic<float> gMinutesPerTick{0.0f};
std::atomic<float> gSecondsPerTick{0.0f};
std::atomic<float> gMillisecondsPerTick{0.0f};
std::atomic<float> gMicrosecondsPerTick{0.0f};
std::atomic<float> gNanosecondsPerTick{0.0f};

// Zero means not filled yet; the frequency itself is never 0, so the slow path ends after one
// call.
uint64_t TicksPerSecond() {
    uint64_t tps = gTicksPerSecond.load(std::memory_order_relaxed);
    if (tps == 0) {
        InitTimerFrequency();
        tps = gTicksPerSecond.load(std::memory_order_relaxed);
    }
    return tps;
}

float Factor(const std::atomic<float>& factor) {
    // Called for its side effect: before start-up initialisation has run, the factor would still
    // read 0.
    TicksPerSecond();
    return factor.load(std::memory_order_relaxed);
}

struct TimeOrigin {
    uint64_t mWallNanoseconds;
    uint64_t mStartTicks;
};

// Reads both clocks back to back, because any gap between them becomes a constant error in every
// GetTime result.
TimeOrigin ReadTimeOrigin() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    TimeOrigin origin;
    origin.mWallNanoseconds = static_cast<uint64_t>(tv.tv_sec) * kNanosecondsPerSecond +
                              static_cast<uint64_t>(tv.tv_usec) * 1000u;
    origin.mStartTicks = GetTimerTicks();
    return origin;
}

struct TimerFrequencyInit {
    TimerFrequencyInit() { InitTimerFrequency(); }
} gTimerFrequencyInit;

} // namespace

void InitTimerFrequency() {
    const uint64_t tps = kNanosecondsPerSecond * kTimebaseDenom / kTimebaseNumer;
    const float ftps = static_cast<float>(tps);
    // The constant is 1/60, so at 1,000,000,000 ticks per second one tick is about 1.67e-11
    // minutes.
    gMinutesPerTick.store(0.016666668f / ftps, std::memory_order_relaxed);
    gSecondsPerTick.store(1.0f / ftps, std::memory_order_relaxed);
    gMillisecondsPerTick.store(1000.0f / ftps, std::memory_order_relaxed);
    gMicrosecondsPerTick.store(1000000.0f / ftps, std::memory_order_relaxed);
    gNanosecondsPerTick.store(1000000000.0f / ftps, std::memory_order_relaxed);
    gTicksPerSecond.store(tps, std::memory_order_relaxed);
}

uint64_t GetTimerFrequency() { return TicksPerSecond(); }
float GetMinutesPerTick() { return Factor(gMinutesPerTick); }
float GetSecondsPerTick() { return Factor(gSecondsPerTick); }
float GetMillisecondsPerTick() { return Factor(gMillisecondsPerTick); }
float GetMicrosecondsPerTick() { return Factor(gMicrosecondsPerTick); }
float GetNanosecondsPerTick() { return Factor(gNanosecondsPerTick); }

uint64_t GetTimerTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ticks = static_cast<uint64_t>(ts.tv_sec) * kNanosecondsPerSecond +
                           static_cast<uint64_t>(ts.tv_nsec);
    // 0 marks a stopped stopwatch, so the counter must never report it.
    return ticks != 0 ? ticks : 1;
}

uint64_t TicksToNanoseconds(uint64_t ticks) {
    const uint64_t tps = TicksPerSecond();
    if (tps == kNanosecondsPerSecond) return ticks;
    // The product needs 128 bits: in 64 it would overflow beyond about 18.4 billion ticks. At
    // 24,000,000 ticks per second, 48 ticks give 2000 ns. A result too large for 64 bits is
    // clamped, not wrapped.
    const unsigned __int128 ns = static_cast<unsigned __int128>(ticks) * kNanosecondsPerSecond / tps;
    return ns > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ns);
}

uint64_t GetTime() {
    // The static is initialised before the ticks below are read, so the difference cannot go
    // negative on the first call.
    static const TimeOrigin origin = ReadTimeOrigin();
    return origin.mWallNanoseconds + TicksToNanoseconds(GetTimerTicks() - origin.mStartTicks);
}

int GetTimeOfDay(struct timeval* tv, struct timezone* tz, int utc) {
    // The zone argument of gettimeofday is obsolete on Linux (always zero): take the zone
    // from the C library's local time instead.
    const int result = gettimeofday(tv, nullptr);
    // With utc set and no zone wanted there is nothing to adjust, so the local time lookup is
    // skipped.
    if (result != 0 || tv == nullptr || (utc != 0 && tz == nullptr)) return result;
    const time_t seconds = tv->tv_sec;
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return result;
    const bool daylight = local.tm_isdst > 0;
    if (tz != nullptr) {
        // tm_gmtoff counts seconds east of UTC with daylight saving included, while the field
        // wants standard minutes west. An offset of 7200 in summer gives -(7200 - 3600) / 60 =
        // -60.
        tz->tz_minuteswest = static_cast<int>(-(local.tm_gmtoff - (daylight ? 3600 : 0)) / 60);
        tz->tz_dsttime = daylight ? 1 : 0;
    }
    if (utc == 0) tv->tv_sec += local.tm_gmtoff;
    return result;
}

} // namespace Zazi::StdC
