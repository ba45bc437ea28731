#pragma once
// The game's one source of wall-clock time: the device time, the server time (known once a server
// response carried it, then advanced by game time, so that a device clock set by the user does
// not move it), and the current local date-time with the manager's offset. One instance,
// created on first use and registered with game time; main thread only.
#include "runtime/GameTimeControlled.h"
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::StdC {
class DateTime;
}

namespace Zazi::RivoriApp {

class TimeManager : public Zazi::GameFoundation::GameTimeControlled, public Zazi::GameFoundation::Singleton<TimeManager> {
public:
    // Sent on the game message server when the synchronised state changes; the data pointer
    // carries the new state itself (1 or 0).
    static constexpr uint32_t kMessageSynchronisedChanged = 269;
    // Seconds from the zero of the calendar date-time to 1970-01-01 00:00:00 (719,163 days).
    static constexpr int64_t kUnixEpochCalendarSeconds = 62135683200;

    // Where the manager reads time. The process clocks serve unless another clock is set.
    class IClock {
    public:
        virtual ~IClock() = default;
        // Nanoseconds since 1970-01-01 UTC.
        virtual uint64_t GetTimeNanoseconds() = 0;
        // The current local date-time, milliseconds included.
        virtual void GetLocalNow(Zazi::StdC::DateTime& out) = 0;
        // The application's monotonic time base in nanoseconds.
        virtual uint64_t GetApplicationNanoseconds() = 0;
    };
    // Not owned; null goes back to the process clocks.
    static void SetClock(IClock* clock);
    static IClock* GetClock();

    // Registers with game time.
    TimeManager();
    ~TimeManager() override;
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    // Every game-time tick: the server time runs on by the tick length.
    void Update(int64_t nowMs, int32_t tickMs) override;

    static int64_t GetDeviceTimeSeconds();
    // Seconds: the synchronised server time, else the device time. Creates the manager.
    static int64_t GetServerTime();
    // Milliseconds; 0 while no server time is known.
    int64_t GetSyncedServerTime() const;
    bool IsSynchronised() const { return mSynchronised; }
    // Server response time in milliseconds. The first one after a clear announces the change.
    void SetServerTime(int64_t ms);
    void ClearServerTime();
    // Server minus device seconds (the server side 0 while not synchronised), held to the 32-bit
    // range.
    int32_t GetServerTimeOffset() const;
    // The local date-time now, plus the offset.
    void GetNowDateTime(Zazi::StdC::DateTime& out) const;
    // Seconds since 1970-01-01 00:00 counted on the local clock (local time, not UTC).
    int64_t GetNowUnixSeconds() const;
    static int64_t UnixToCalendarSeconds(int64_t seconds) { return seconds + kUnixEpochCalendarSeconds; }
    static int64_t GetApplicationTimeMs();
    // Leaves game time; the application calls it when it shuts down.
    void StopUpdates();

    // The names the player record uses for the same questions.
    static int64_t GetCurrentTimeSeconds() { return GetDeviceTimeSeconds(); }
    int32_t GetServerMinusDeviceSeconds() const { return GetServerTimeOffset(); }
    void GetNow(Zazi::StdC::DateTime& out) const { GetNowDateTime(out); }
    static int64_t UnixToDateTimeSeconds(int64_t seconds) { return UnixToCalendarSeconds(seconds); }

    int32_t GetLastFrameTimeMs() const { return mLastFrameTimeMs; }
    double GetLastFrameDeltaMs() const { return mLastFrameDeltaMs; }
    int64_t GetDateTimeOffsetSeconds() const { return mDateTimeOffsetSeconds; }
    int32_t GetCreationTimeSeconds() const { return mCreationTimeSeconds; }

private:
    bool mSynchronised = false;
    int64_t mServerBaseTimeMs = 0;
    int32_t mTimeSinceSyncMs = 0;
    int32_t mLastFrameTimeMs = 0;
    double mLastFrameDeltaMs = 0.0;
    int64_t mDateTimeOffsetSeconds = 0;
    int32_t mCreationTimeSeconds = 0;
};

} // namespace Zazi::RivoriApp
