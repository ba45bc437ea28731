// Retention progression: how many consecutive periods the player has come back in, counted once
// as confirmed with server time and once including the periods counted offline.
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char16_t* kServerRetentionKey = u"ServerRetentionProgression";
constexpr const char16_t* kOfflineRetentionKey = u"OfflineRetentionProgression";
constexpr const char16_t* kRetentionStartKey = u"RetentionStartTime";

int64_t RetentionPeriodMs() {
    // A period the time rule refuses is none.
    int64_t length = 0;
    if (!Store()->ReadTime(u"GameDesignerCoefficients.RetentionDurationMS", Json::OutsideAmount::Kind::kMilliseconds, length)) length = 0;
    return length;
}

// now - start - period * (count - 1), the time since the count's window began; false when that
// leaves 64 bits, as a saved count no play reaches would make it.
bool SinceWindowStart(int64_t now, int64_t start, int64_t period, int64_t count, int64_t& out) {
    int64_t span = 0;
    return !__builtin_mul_overflow(period, count - 1, &span) && !__builtin_sub_overflow(now, start, &out) &&
           !__builtin_sub_overflow(out, span, &out);
}

} // namespace

bool UserProfile::IsRetentionInSync() {
    return GetDeviceSettingInt(kServerRetentionKey) == GetDeviceSettingInt(kOfflineRetentionKey);
}

void UserProfile::ResetRetention(int64_t nowMs) {
    SetDeviceSettingInt(kServerRetentionKey, 1);
    SetDeviceSettingInt(kOfflineRetentionKey, 1);
    SetDeviceSettingInt64(kRetentionStartKey, nowMs);
    StatsManager::GetInstance()->RestartRetentionGoals();
}

void UserProfile::AdvanceRetention(bool offline) {
    if (!offline) SetDeviceSettingInt(kServerRetentionKey, GetDeviceSettingInt(kServerRetentionKey) + 1);
    SetDeviceSettingInt(kOfflineRetentionKey, GetDeviceSettingInt(kOfflineRetentionKey) + 1);
    StatsManager::GetInstance()->AdvanceRetentionGoals();
}

void UserProfile::UpdateRetentionProgression() {
    ++mRetentionUpdates;
    const int64_t d = RetentionPeriodMs();
    const bool* online = StatsLinks::Get().mCommandManagerOnline;
    TimeManager* time = TimeManager::GetInstance();
    int64_t now = 0;
    int64_t periods = 0;
    bool offline = true;
    if (online && *online && time->IsSynchronised()) {
        now = time->GetSyncedServerTime();
        const int64_t server = GetDeviceSettingInt(kServerRetentionKey);
        const int64_t offlineCount = GetDeviceSettingInt(kOfflineRetentionKey);
        if (server != offlineCount) {
            int64_t x = 0;
            int64_t window = 0;
            if (SinceWindowStart(now, GetDeviceSettingInt64(kRetentionStartKey), d, offlineCount, x) &&
                !__builtin_mul_overflow(2 * d, offlineCount, &window) && x > 0 && x <= window) {
                // The periods counted offline are confirmed.
                SetDeviceSettingInt(kServerRetentionKey, static_cast<int32_t>(offlineCount));
            } else {
                const int64_t diff = offlineCount - server;
                if (diff < 1) {
                    ResetRetention(now);
                } else {
                    StatsManager::GetInstance()->RewindRetentionGoals(SaturateInt32(diff));
                    SetDeviceSettingInt(kOfflineRetentionKey, static_cast<int32_t>(server));
                }
            }
        }
        periods = GetDeviceSettingInt(kServerRetentionKey);
        offline = false;
    } else {
        // The whole 64-bit device time: its low 32 bits would turn negative in 2038.
        now = TimeManager::GetDeviceTimeSeconds() * 1000;
        periods = GetDeviceSettingInt(kOfflineRetentionKey);
    }
    int64_t start = GetDeviceSettingInt64(kRetentionStartKey);
    if (start == 0) {
        SetDeviceSettingInt64(kRetentionStartKey, now);
        AdvanceRetention(false);
        return;
    }
    // A saved start the time rule refuses is no window the player is in.
    int64_t y = 0;
    if (!Json::OutsideAmount::Time(start, Json::OutsideAmount::Kind::kMilliseconds, start, "retention start") ||
        !SinceWindowStart(now, start, d, periods, y) || y < 0 || y > 2 * d)
        ResetRetention(now);
    else if (y >= d)
        AdvanceRetention(offline);
}

} // namespace Zazi::RivoriApp
