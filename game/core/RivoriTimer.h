#pragma once
// The countdown of a timed game. The counter starts at minus the duration and counts up to the
// end threshold while the timer runs; observers hear about starts, stops, resumes, each whole
// interval and the end, and the engine server gets a tick each update and a message at the end.
#include "game/core/Observable.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class RivoriTimer : public Observable {
public:
    // Observer events.
    enum Event : int32_t { kStarted = 0, kInterval = 1, kTimeUp = 2, kStopped = 3, kResumed = 4 };
    // The tick sent every update while the tick message is enabled.
    static constexpr uint32_t kTickMessage = 1068;

    // Message ids outside the engine range disable the matching message.
    RivoriTimer(int32_t tickMessage, int32_t intervalMs, int32_t endMessage, int32_t endThresholdMs,
                int32_t durationMs);

    virtual void Update(int64_t nowMs, int32_t dtMs);

    void Reset();
    void Start();
    void Stop();
    void Resume();
    // Adds ms to the remaining time (negative takes time away). With extend the duration grows
    // to cover it; without, the remaining time is capped at the duration. totalsToo moves the
    // two running totals back as well.
    void AddTime(int32_t ms, bool extend, bool totalsToo);

    int32_t GetRemaining() const { return -mTotalTimeElapsedMs; }
    int32_t GetRemainingAbs() const;
    float GetProgress() const;
    int32_t GetDuration() const { return mDurationMs; }
    bool IsRunning() const { return mIsRunning; }
    // While not counting the timer keeps running but its time stands still.
    bool IsCounting() const { return mCounting; }
    void SetCounting(bool counting) { mCounting = counting; }
    int32_t GetElapsedTotal() const { return mElapsedTotalMs; }
    int32_t GetRunningTotal() const { return mRunningTotalMs; }
    int32_t GetTimeElapsed() const { return mTimeElapsedMs; }

    // "TimeElapsed", "TotalTimeElapsedMs", "IsRunning"; reading needs the written mark.
    void Unserialize(SGSystem::SGFieldGroup* group);
    void Serialize(SGSystem::SGFieldGroup* group);

private:
    int32_t mEndMessage;
    int32_t mTickMessage;
    int32_t mDurationMs;
    int32_t mEndThresholdMs;
    int32_t mIntervalMs;
    int32_t mTimeElapsedMs = 0;
    int32_t mTotalTimeElapsedMs = 0;
    int32_t mElapsedTotalMs = 0;
    int32_t mRunningTotalMs = 0;
    bool mIsRunning = false;
    bool mCounting = true;
};

} // namespace Zazi::RivoriCore
