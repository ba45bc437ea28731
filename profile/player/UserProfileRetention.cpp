// Retention progression: how many consecutive periods the player has come back in, counted once
// as confirmed with server time and once including the periods counted offline.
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
    int64_t length = 0;
    Store()->TryGetInt64(u"GameDesignerCoefficients.RetentionDurationMS", length);
    return length;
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
            const int64_t x = now - GetDeviceSettingInt64(kRetentionStartKey) - d * (offlineCount - 1);
            if (x > 0 && x <= 2 * d * offlineCount) {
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
    const int64_t start = GetDeviceSettingInt64(kRetentionStartKey);
    if (start == 0) {
        SetDeviceSettingInt64(kRetentionStartKey, now);
        AdvanceRetention(false);
        return;
    }
    const int64_t y = now - start - d * (periods - 1);
    if (y < 0 || y > 2 * d)
        ResetRetention(now);
    else if (y >= d)
        AdvanceRetention(offline);
}

} // namespace Zazi::RivoriApp
