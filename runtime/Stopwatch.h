#pragma once
// Stopwatches over the monotonic tick counter, reading out in a chosen unit.
#include <cstdint>

namespace Zazi::StdC {

class Stopwatch {
public:
    // Units 0 and 1 both count raw ticks; any unknown value reads as ticks too.
    enum Units : int32_t {
        kUnitsCycles = 0,
        kUnitsTicks = 1,
        kUnitsNanoseconds = 2,
        kUnitsMicroseconds = 3,
        kUnitsMilliseconds = 4,
        kUnitsSeconds = 5,
        kUnitsMinutes = 6,
    };

    // The clock every stopwatch reads. Tests install their own to step time by hand; null
    // restores the monotonic counter. The clock must never answer 0 (that marks a stopped
    // stopwatch).
    using TickSource = uint64_t (*)();
    static void SetTickSource(TickSource source);
    static uint64_t ReadTicks();

    // Starts at once only when start is exactly 1.
    explicit Stopwatch(int32_t units = kUnitsTicks, int32_t start = 0);

    // Changes the read-out unit only; the time counted so far is kept.
    void SetUnits(int32_t units);
    int32_t GetUnits() const { return mnUnits; }
    float GetUnitsPerTick() const { return mfStopwatchCyclesToUnitsCoefficient; }

    void Start() {
        if (!IsRunning()) mnStartTime = ReadTicks();
    }
    void Stop();
    void Reset();
    void Restart() {
        Reset();
        Start();
    }
    bool IsRunning() const { return mnStartTime != 0; }

    uint64_t GetElapsedTicks() const;
    // Elapsed time in the stopwatch's units: ticks times the single-precision coefficient,
    // rounded to the nearest unit (an exact half goes down). Keeps the precision of a float,
    // 24 significant bits, so long runs read in coarse steps; GetElapsedTicks with
    // TicksToUnits is exact.
    uint64_t GetElapsedTime();
    float GetElapsedTimeFloat() const;

    // Exact conversions between ticks and a unit: integer ratios, so that neither a large
    // count nor a factor like 1e-6 (inexact as a float) loses whole units.
    static uint64_t TicksToUnits(uint64_t ticks, int32_t units);
    static uint64_t UnitsToTicks(uint64_t amount, int32_t units);

protected:
    uint64_t mnStartTime;          // tick count at the last start; 0 while stopped
    uint64_t mnTotalElapsedTime;   // ticks of the finished runs
    int32_t mnUnits;
    float mfStopwatchCyclesToUnitsCoefficient;  // 0 until the time base is known
};

class LimitStopwatch : public Stopwatch {
public:
    explicit LimitStopwatch(int32_t units = kUnitsTicks, int32_t start = 0);

    // The limit is counted from now, in the stopwatch's units.
    void SetTimeLimit(uint64_t limit, bool start);
    bool IsTimeUp() const;
    uint64_t GetExpiryTick() const { return mExpiryTick; }

private:
    uint64_t mExpiryTick = 0;
};

} // namespace Zazi::StdC
