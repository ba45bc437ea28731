/*
 * Measures time in raw timer ticks and converts to the chosen unit only when a result is read.
 * Finished intervals add up in mnTotalElapsedTime, and a running one is added on top at each
 * reading. All ticks come through ReadTicks, whose source can be replaced process-wide, while
 * conversions keep using the timer's own frequency. LimitStopwatch adds an absolute expiry tick
 * that is independent of the elapsed total.
 */
#include "runtime/Stopwatch.h"

#include "runtime/Clock.h"

#include <atomic>

namespace Zazi::StdC {
namespace {

// A unit as units-per-second over a divisor: ns 1e9/1 ... minutes 1/60. Ticks have none.
struct UnitRatio {
    uint64_t mPerSecond;
    uint64_t mDivisor;
};

bool GetUnitRatio(int32_t units, UnitRatio& ratio) {
    switch (units) {
    case Stopwatch::kUnitsNanoseconds: ratio = {1000000000ull, 1}; return true;
    case Stopwatch::kUnitsMicroseconds: ratio = {1000000ull, 1}; return true;
    case Stopwatch::kUnitsMilliseconds: ratio = {1000ull, 1}; return true;
    case Stopwatch::kUnitsSeconds: ratio = {1, 1}; return true;
    case Stopwatch::kUnitsMinutes: ratio = {1, 60}; return true;
    default: return false;
    }
}

float FactorFor(int32_t units) {
    switch (units) {
    case Stopwatch::kUnitsNanoseconds: return GetNanosecondsPerTick();
    case Stopwatch::kUnitsMicroseconds: return GetMicrosecondsPerTick();
    case Stopwatch::kUnitsMilliseconds: return GetMillisecondsPerTick();
    case Stopwatch::kUnitsSeconds: return GetSecondsPerTick();
    case Stopwatch::kUnitsMinutes: return GetMinutesPerTick();
    default: return 1.0f;
    }
}

uint64_t Saturate(unsigned __int128 value) {
    return value > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(value);
}

std::atomic<Stopwatch::TickSource> gTickSource{nullptr};

} // namespace

void Stopwatch::SetTickSource(TickSource source) { gTickSource.store(source, std::memory_order_relaxed); }

uint64_t Stopwatch::ReadTicks() {
    // Loaded once, so the null test and the call see the same pointer even if another thread
    // replaces the source in between.
    const TickSource source = gTickSource.load(std::memory_order_relaxed);
    return source ? source() : GetTimerTicks();
}

Stopwatch::Stopwatch(int32_t units, int32_t start)
    : mnStartTime(0), mnTotalElapsedTime(0), mnUnits(0), mfStopwatchCyclesToUnitsCoefficient(1.0f) {
    SetUnits(units);
    if (start == 1) Start();
}

// The accumulated ticks are left alone, so the unit may change in mid-measurement. An unknown unit
// gets factor 1 and reads as ticks.
void Stopwatch::SetUnits(int32_t units) {
    mnUnits = units;
    mfStopwatchCyclesToUnitsCoefficient = FactorFor(units);
}

void Stopwatch::Stop() {
    // A second Stop in a row adds nothing, and later intervals add to the total until Reset.
    if (IsRunning()) {
        mnTotalElapsedTime += ReadTicks() - mnStartTime;
        mnStartTime = 0;
    }
}

void Stopwatch::Reset() {
    mnStartTime = 0;
    mnTotalElapsedTime = 0;
}

uint64_t Stopwatch::GetElapsedTicks() const {
    return mnTotalElapsedTime + (IsRunning() ? ReadTicks() - mnStartTime : 0);
}

uint64_t Stopwatch::GetElapsedTime() {
    const uint64_t ticks = GetElapsedTicks();
    // A zero factor would turn every reading into 0, so it is looked up again first.
    if (mfStopwatchCyclesToUnitsCoefficient == 0.0f) mfStopwatchCyclesToUnitsCoefficient = FactorFor(mnUnits);
    // Adding just under one half rounds to the nearest unit, with exact halves going down: 2.6
    // gives 3, 2.5 gives 2.
    const float units = static_cast<float>(ticks) * mfStopwatchCyclesToUnitsCoefficient + 0.49999f;
    return static_cast<uint64_t>(units);
}

float Stopwatch::GetElapsedTimeFloat() const {
    const uint64_t ticks = GetElapsedTicks();
    UnitRatio ratio;
    if (!GetUnitRatio(mnUnits, ratio)) return static_cast<float>(ticks);
    // Double keeps the ratio exact enough that only the final rounding to float remains.
    const double tps = static_cast<double>(GetTimerFrequency());
    return static_cast<float>(static_cast<double>(ticks) * static_cast<double>(ratio.mPerSecond) /
                              (tps * static_cast<double>(ratio.mDivisor)));
}

uint64_t Stopwatch::TicksToUnits(uint64_t ticks, int32_t units) {
    UnitRatio ratio;
    if (!GetUnitRatio(units, ratio)) return ticks;
    // The 128-bit product cannot overflow, and the division drops any fraction. At 1,000,000 ticks
    // per second, 90,000,000 ticks are 1 minute.
    const unsigned __int128 numerator = static_cast<unsigned __int128>(ticks) * ratio.mPerSecond;
    const unsigned __int128 denominator = static_cast<unsigned __int128>(GetTimerFrequency()) * ratio.mDivisor;
    return Saturate(numerator / denominator);
}

uint64_t Stopwatch::UnitsToTicks(uint64_t amount, int32_t units) {
    UnitRatio ratio;
    if (!GetUnitRatio(units, ratio)) return amount;
    const unsigned __int128 numerator =
        static_cast<unsigned __int128>(amount) * GetTimerFrequency() * ratio.mDivisor;
    // Also rounds down: at 1,000,000 ticks per second, 2 minutes are 120,000,000 ticks, but 999
    // nanoseconds are 0.
    return Saturate(numerator / ratio.mPerSecond);
}

LimitStopwatch::LimitStopwatch(int32_t units, int32_t start) : Stopwatch(units, start) {}

void LimitStopwatch::SetTimeLimit(uint64_t limit, bool start) {
    const uint64_t now = ReadTicks();
    const uint64_t ticks = UnitsToTicks(limit, mnUnits);
    // A limit too large for the counter is pinned to the highest tick instead of wrapping into the
    // past. A limit of 0 is up at once, and Stop or Reset does not move the expiry.
    mExpiryTick = ticks > UINT64_MAX - now ? UINT64_MAX : now + ticks;
    if (start) Start();
}

bool LimitStopwatch::IsTimeUp() const { return ReadTicks() >= mExpiryTick; }

} // namespace Zazi::StdC
