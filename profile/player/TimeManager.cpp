/*
 * Answers time questions from two sources, the clock behind GetClock and a server time that
 * SetServerTime stores. The server time is a 64-bit base plus a 32-bit count of game time since
 * the sync, and Update advances the count on each tick. While mSynchronised is false,
 * GetServerTime falls back to the device clock. Changes of that flag are sent to the game message
 * server.
 */
#include "profile/player/TimeManager.h"

#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdint>
#include <limits>

namespace Zazi::RivoriApp {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000u;
constexpr uint64_t kNanosecondsPerMillisecond = 1000000u;

class ProcessClock : public TimeManager::IClock {
public:
    uint64_t GetTimeNanoseconds() override { return Zazi::StdC::GetTime(); }
    void GetLocalNow(Zazi::StdC::DateTime& out) override { out.SetToNow(false, true); }
    uint64_t GetApplicationNanoseconds() override {
        return Zazi::StdC::TicksToNanoseconds(Zazi::StdC::GetTimerTicks());
    }
};

// Serves whenever gClock is null. GetClock decides at each call, so a clock set later takes effect
// at once, and its owner must keep it alive until it is replaced.
ProcessClock gProcessClock;
TimeManager::IClock* gClock = nullptr;

// Without a message server the change is dropped, not kept for later. The pointer is the number
// itself, so a handler must not dereference it.
void AnnounceSynchronised(bool synchronised) {
    if (Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(TimeManager::kMessageSynchronisedChanged,
                            reinterpret_cast<void*>(static_cast<intptr_t>(synchronised ? 1 : 0)));
    }
}

} // namespace

void TimeManager::SetClock(IClock* clock) { gClock = clock; }

TimeManager::IClock* TimeManager::GetClock() { return gClock ? gClock : &gProcessClock; }

TimeManager::TimeManager() {
    Register();
    mCreationTimeSeconds = static_cast<int32_t>(static_cast<uint32_t>(GetDeviceTimeSeconds()));
}

TimeManager::~TimeManager() = default;

void TimeManager::Update(int64_t nowMs, int32_t tickMs) {
    // The frame time is kept in 32 bits; the difference is taken modulo 2^32 so that the step
    // stays right when the application's millisecond count passes the 32-bit range.
    const uint32_t now32 = static_cast<uint32_t>(nowMs);
    // Example: the last time 4294967290 and now 4294967300 give 4 - 4294967290, which is 10 modulo
    // 2^32. On the first tick the last time is 0, so the step is the whole of nowMs.
    mLastFrameDeltaMs = static_cast<double>(static_cast<int32_t>(now32 - static_cast<uint32_t>(mLastFrameTimeMs)));
    mLastFrameTimeMs = static_cast<int32_t>(now32);

    // After about 24 days of game time without a new server time the 32-bit count would wrap
    // and the server time jump back; the base takes over what does not fit.
    const int64_t since = static_cast<int64_t>(mTimeSinceSyncMs) + tickMs;
    if (since > std::numeric_limits<int32_t>::max() || since < std::numeric_limits<int32_t>::min()) {
        // Base plus count is the same before and after the move: at 2147483640 with a tick of 16,
        // the base gains 2147483656 and the count restarts at 0.
        mServerBaseTimeMs += since;
        mTimeSinceSyncMs = 0;
    } else {
        mTimeSinceSyncMs = static_cast<int32_t>(since);
    }
}

int64_t TimeManager::GetDeviceTimeSeconds() {
    return static_cast<int64_t>(GetClock()->GetTimeNanoseconds() / kNanosecondsPerSecond);
}

int64_t TimeManager::GetServerTime() {
    TimeManager* manager = GetInstance();
    if (manager->mSynchronised) return manager->GetSyncedServerTime() / 1000;
    // Kept in 64 bits: a 32-bit device time turns negative in 2038.
    return GetDeviceTimeSeconds();
}

int64_t TimeManager::GetSyncedServerTime() const {
    if (!mSynchronised) return 0;
    return mServerBaseTimeMs + static_cast<int64_t>(mTimeSinceSyncMs);
}

void TimeManager::SetServerTime(int64_t ms) {
    mServerBaseTimeMs = ms;
    // The count also runs before a sync, so it must restart here or the earlier ticks would be
    // added to the new time.
    mTimeSinceSyncMs = 0;
    if (!mSynchronised) {
        // Set before the message goes out, so that a listener asking for the time gets the
        // server's.
        mSynchronised = true;
        AnnounceSynchronised(true);
    }
}

void TimeManager::ClearServerTime() {
    if (!mSynchronised) return;
    mSynchronised = false;
    AnnounceSynchronised(false);
}

int32_t TimeManager::GetServerTimeOffset() const {
    const int64_t server = mSynchronised ? GetSyncedServerTime() / 1000 : 0;
    const int64_t offset = server - GetDeviceTimeSeconds();
    // Compared in 64 bits before the cast. Without a sync the offset is minus the device time, for
    // example -1700000000.
    if (offset > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (offset < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(offset);
}

void TimeManager::GetNowDateTime(Zazi::StdC::DateTime& out) const {
    GetClock()->GetLocalNow(out);
    if (mDateTimeOffsetSeconds != 0) out.AddToField(Zazi::StdC::DateTime::kFieldSecond, mDateTimeOffsetSeconds);
}

int64_t TimeManager::GetNowUnixSeconds() const {
    Zazi::StdC::DateTime now;
    GetNowDateTime(now);
    // Example: a calendar count of 62135683260 gives 60, one minute past the start of 1970.
    return now.GetSeconds() - kUnixEpochCalendarSeconds;
}

int64_t TimeManager::GetApplicationTimeMs() {
    return static_cast<int64_t>(GetClock()->GetApplicationNanoseconds() / kNanosecondsPerMillisecond);
}

void TimeManager::StopUpdates() {
    // After this Update no longer runs, so a synchronised server time stands still.
    if (IsRegistered()) Unregister();
}

} // namespace Zazi::RivoriApp
