/*
 * Reads the system clock as a millisecond stamp or a local calendar date, and holds the frame time
 * still while a stop is outstanding.
 */
#include "engine3d/device/EngineTimer.h"

#include <ctime>
#include <sys/time.h>

namespace Zazi::Engine3D {

uint32_t WallClockMs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // The sum is formed in 64 bits and cut to 32 last; 5 s and 250999 us give 5250.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_usec) / 1000u);
}

irr::ITimer::RealTimeDate EngineTimer::getRealTimeAndDate() const {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    RealTimeDate date{};
    date.Hour = static_cast<irr::u32>(local.tm_hour);
    date.Minute = static_cast<irr::u32>(local.tm_min);
    date.Second = static_cast<irr::u32>(local.tm_sec);
    date.Day = static_cast<irr::u32>(local.tm_mday);
    // The C library counts months and year days from 0 and years from 1900, hence the offsets.
    date.Month = static_cast<irr::u32>(local.tm_mon + 1);
    date.Year = local.tm_year + 1900;
    date.Weekday = static_cast<EWeekday>(local.tm_wday);
    date.Yearday = static_cast<irr::u32>(local.tm_yday + 1);
    date.IsDST = local.tm_isdst > 0;
    return date;
}

void EngineTimer::stop() { ++mStopCount; }

void EngineTimer::start() {
    // A surplus start is ignored, so the next stop still takes effect.
    if (mStopCount > 0) --mStopCount;
}

void EngineTimer::setFrameTime(uint32_t wallClockMs) {
    if (!isStopped()) mTime = wallClockMs;
}

} // namespace Zazi::Engine3D
