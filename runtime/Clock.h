#pragma once
// Wall-clock time stamps and the monotonic tick counter every stopwatch runs on.
#include <cstdint>

struct timeval;
struct timezone;

namespace Zazi::StdC {

// Fills the process-wide timer frequency and unit factors. Runs at start-up; the accessors
// below call it again when they find the values still unset (it writes the same values).
void InitTimerFrequency();

// Ticks of the monotonic counter per second.
uint64_t GetTimerFrequency();

// Units per tick, single precision: kept for callers that scale by them. Conversions inside
// the clock and the stopwatches use exact integer ratios instead.
float GetMinutesPerTick();
float GetSecondsPerTick();
float GetMillisecondsPerTick();
float GetMicrosecondsPerTick();
float GetNanosecondsPerTick();

// The monotonic tick counter now. Never decreases; 0 is never returned.
uint64_t GetTimerTicks();

// Exact conversion of a tick count to nanoseconds (integer arithmetic, no rounding drift
// however long the program runs).
uint64_t TicksToNanoseconds(uint64_t ticks);

// Nanoseconds since 1 January 1970 UTC. The wall clock is read once, on the first call;
// afterwards only the monotonic counter advances the result, so it never goes backwards
// when the wall clock is set back.
uint64_t GetTime();

// gettimeofday; with utc 0 and success the seconds are moved to local time (the zone's
// offset including daylight saving). A non-null zone receives the local zone's minutes west
// and daylight flag, since the system call itself no longer reports them.
int GetTimeOfDay(struct timeval* tv, struct timezone* tz, int utc);

} // namespace Zazi::StdC
