/*
 * Counts a signed millisecond counter upward toward the end threshold and reports progress in two
 * ways: messages to the engine server and events to its observers. Update does the work, and only
 * while the timer runs; Start, Stop and Resume flip that flag and notify on a real change. The
 * remaining time is the negated counter, so adding time means subtracting from it. Sums are
 * saturated, so a huge step stops at the 32-bit limits instead of wrapping.
 */
#include "game/core/RivoriTimer.h"

#include "runtime/SaturatingMath.h"
#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/EnumChecks.h"

#include <cstdlib>

namespace Zazi::RivoriCore {

namespace {

} // namespace

RivoriTimer::RivoriTimer(int32_t tickMessage, int32_t intervalMs, int32_t endMessage, int32_t endThresholdMs,
                         int32_t durationMs)
    : mEndMessage(endMessage),
      mTickMessage(tickMessage),
      mDurationMs(durationMs),
      mEndThresholdMs(endThresholdMs),
      mIntervalMs(intervalMs) {
    // With a duration of 120000 and a threshold of 0 the counter begins at -120000. A threshold at
    // or above the duration leaves it at 0.
    if (mEndThresholdMs < mDurationMs) mTotalTimeElapsedMs = -mDurationMs;
}

void RivoriTimer::Update(int64_t, int32_t dtMs) {
    if (!mIsRunning) return;
    // Pausing the count holds back only this counter; the tick, the interval and the totals below
    // still advance.
    if (mCounting) mTotalTimeElapsedMs = SaturateInt32(static_cast<int64_t>(mTotalTimeElapsedMs) + dtMs);

    if (IsValidEngineMessage(mEndMessage) && mTotalTimeElapsedMs >= mEndThresholdMs) {
        EngineMessaging::Send(static_cast<uint32_t>(mEndMessage));
        // A handler of the end message may already have stopped the timer.
        if (mIsRunning) {
            // Drops the overshoot of the last step, so the counter rests exactly on the threshold
            // and Start and Resume then refuse to run.
            mTotalTimeElapsedMs = mEndThresholdMs;
            mIsRunning = false;
            Notify(kTimeUp);
        }
    }

    if (IsValidEngineMessage(mTickMessage)) {
        mTimeElapsedMs = SaturateInt32(static_cast<int64_t>(mTimeElapsedMs) + dtMs);
        mElapsedTotalMs = SaturateInt32(static_cast<int64_t>(mElapsedTotalMs) + dtMs);
        int32_t elapsed = dtMs;
        EngineMessaging::Send(kTickMessage, &elapsed);
        // Without a positive interval there are no interval events to count.
        if (mIntervalMs > 0 && mTimeElapsedMs >= mIntervalMs) {
            // Keeps the remainder for the next interval: 2500 ms at an interval of 1000 gives one
            // event and leaves 500.
            mTimeElapsedMs %= mIntervalMs;
            Notify(kInterval);
        }
    }

    mRunningTotalMs = SaturateInt32(static_cast<int64_t>(mRunningTotalMs) + dtMs);
}

void RivoriTimer::Reset() {
    mTimeElapsedMs = 0;
    mTotalTimeElapsedMs = 0;
    mElapsedTotalMs = 0;
    mRunningTotalMs = 0;
    if (mEndThresholdMs < mDurationMs) mTotalTimeElapsedMs = -mDurationMs;
}

void RivoriTimer::Start() {
    // A timer that has reached its end stays stopped until Reset or AddTime moves the counter
    // below the threshold.
    if (mIsRunning || mTotalTimeElapsedMs >= mEndThresholdMs) return;
    mIsRunning = true;
    Notify(kStarted);
}

void RivoriTimer::Stop() {
    if (!mIsRunning) return;
    mIsRunning = false;
    Notify(kStopped);
}

void RivoriTimer::Resume() {
    if (mIsRunning || mTotalTimeElapsedMs >= mEndThresholdMs) return;
    mIsRunning = true;
    // A counter still at minus the duration means that no time has been counted, so the running
    // total starts afresh.
    if (mTotalTimeElapsedMs == -mDurationMs) mRunningTotalMs = 0;
    Notify(kResumed);
}

void RivoriTimer::AddTime(int32_t ms, bool extend, bool totalsToo) {
    mTotalTimeElapsedMs = SaturateInt32(static_cast<int64_t>(mTotalTimeElapsedMs) - ms);
    // With a duration of 60000 and 50000 left, adding 20000 moves the counter to -70000. Extending
    // makes the duration 70000; otherwise the counter is held at -60000.
    if (static_cast<int64_t>(mTotalTimeElapsedMs) + mDurationMs < 0) {
        if (extend)
            mDurationMs = SaturateInt32(-static_cast<int64_t>(mTotalTimeElapsedMs));
        else
            mTotalTimeElapsedMs = -mDurationMs;
    }
    if (totalsToo) {
        mElapsedTotalMs = SaturateInt32(static_cast<int64_t>(mElapsedTotalMs) - ms);
        mRunningTotalMs = SaturateInt32(static_cast<int64_t>(mRunningTotalMs) - ms);
    }
}

int32_t RivoriTimer::GetRemainingAbs() const {
    // Widened first, because the magnitude of the smallest 32-bit value does not fit in 32 bits.
    return SaturateInt32(std::llabs(static_cast<int64_t>(mTotalTimeElapsedMs)));
}

// The share of the duration that is left: 30000 of 120000 gives 0.25.
float RivoriTimer::GetProgress() const {
    if (mDurationMs == 0) return 0.0f;
    return static_cast<float>(GetRemainingAbs()) / static_cast<float>(mDurationMs);
}

void RivoriTimer::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    if (SGSystem::SGField* field = group->FindField(u"TimeElapsed")) mTimeElapsedMs = field->GetInt();
    if (SGSystem::SGField* field = group->FindField(u"TotalTimeElapsedMs")) mTotalTimeElapsedMs = field->GetInt();
    // Restores the flag directly, so observers get no start or resume event from loading.
    if (SGSystem::SGField* field = group->FindField(u"IsRunning")) mIsRunning = field->GetBool();
}

void RivoriTimer::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"TimeElapsed")) field->SetInt(mTimeElapsedMs);
    if (SGSystem::SGField* field = group->FindField(u"TotalTimeElapsedMs")) field->SetInt(mTotalTimeElapsedMs);
    if (SGSystem::SGField* field = group->FindField(u"IsRunning")) field->SetBool(mIsRunning);
    group->SetValid(true);
}

} // namespace Zazi::RivoriCore
