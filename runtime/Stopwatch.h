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

    explicit Stopwatch(int32_t units = kUnitsTicks, bool start = false);

    // Changes the read-out unit only; the time counted so far is kept.
    void SetUnits(int32_t units);
    int32_t GetUnits() const { return mUnits; }
    float GetUnitsPerTick() const { return mUnitsPerTick; }

    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool IsRunning() const { return mStartTick != 0; }

    uint64_t GetElapsedTicks() const;
    // Elapsed time in the stopwatch's units, truncated.
    uint64_t GetElapsedTime() const;
    float GetElapsedTimeFloat() const;

    // Exact conversions between ticks and a unit: integer ratios, so that neither a large
    // count nor a factor like 1e-6 (inexact as a float) loses whole units.
    static uint64_t TicksToUnits(uint64_t ticks, int32_t units);
    static uint64_t UnitsToTicks(uint64_t amount, int32_t units);

protected:
    uint64_t mStartTick;       // 0 while stopped
    uint64_t mAccumulatedTicks;
    int32_t mUnits;
    float mUnitsPerTick;
};

class LimitStopwatch : public Stopwatch {
public:
    explicit LimitStopwatch(int32_t units = kUnitsTicks, bool start = false);

    // The limit is counted from now, in the stopwatch's units.
    void SetTimeLimit(uint64_t limit, bool start);
    bool IsTimeUp() const;
    uint64_t GetExpiryTick() const { return mExpiryTick; }

private:
    uint64_t mExpiryTick = 0;
};

} // namespace Zazi::StdC
