/*
 * Passes reports from the social layer and the game-server posts on to the telemetry coordinator,
 * and fills in the battle description for the loading screen. Both reporters are stateless objects
 * handed out by pointer, and they look the coordinator up again for every report. A report that
 * arrives while there is no coordinator is dropped, not kept for later. Text and flags are
 * converted to the coordinator's own argument types on the way.
 */
#include "shell/TelemetryReportsOfApplication.h"

#include "platform/INotification.h"
#include "screens/battles/Battle.h"
#include "services/ads/NotificationManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <string>

namespace Zazi::RivoriApp {

namespace {

// 1 "Automatic", 0 "Manual".
int32_t SocialSessionKind(bool automatic) { return automatic ? 1 : 0; }

// Null becomes an empty string here, because building a string straight from a null pointer is not
// allowed.
kelvstl::string SocialText(const char* text) { return kelvstl::string(text ? text : ""); }

class SocialTelemetryOfApplication : public ISocialTelemetry {
public:
    void LogEvent10010(const char* schemeAndPath) override {
        // Asked first, so that the badge is not read for an event that would be dropped.
        if (!Telemetry()) return;
        // The icon's badge as it stands now; -1 without a notification module.
        Brasq::INotification* notifications = NotificationManager::GetNotificationModule();
        Telemetry()->LogEvent10010(SocialText(schemeAndPath), notifications ? notifications->GetBadgeNumber() : -1);
    }
    void LogEvent2010(int32_t friendCount) override {
        if (Telemetry()) Telemetry()->LogEvent2010(friendCount);
    }
    void LogProfileAction(int32_t source, int32_t account, int32_t action) override {
        if (Telemetry()) Telemetry()->LogProfileAction(source, account, action);
    }
    void LogEvent80063(const char* kind, const char* detail) override {
        if (Telemetry()) Telemetry()->LogEvent80063(SocialText(kind), SocialText(detail));
    }
    // The one report here whose name hides its number: it goes out as event 2071.
    void LogRateAnswer(int32_t answer, int32_t totalGameSessions) override {
        if (Telemetry()) Telemetry()->LogEvent2071(answer, totalGameSessions);
    }
    void LogEvent80026(bool automatic, const char* userId) override {
        if (Telemetry()) Telemetry()->LogEvent80026(SocialSessionKind(automatic), SocialText(userId));
    }
    void LogEvent80061(bool automatic) override {
        if (Telemetry()) Telemetry()->LogEvent80061(SocialSessionKind(automatic));
    }
    void LogEvent70016(int32_t friends) override {
        if (Telemetry()) Telemetry()->LogEvent70016(friends);
    }
    void LogEvent90000(const char* detail, const char* source) override {
        if (Telemetry()) Telemetry()->LogEvent90000(SocialText(detail), SocialText(source));
    }
    void LogEvent80062(const char* kind, const char* detail) override {
        if (Telemetry()) Telemetry()->LogEvent80062(SocialText(kind), SocialText(detail));
    }

private:
    // Null while no coordinator exists, which lets each method above test and call in one line.
    static RivoriTelemetryCoordinator* Telemetry() {
        return RivoriTelemetryCoordinator::HasInstance() ? RivoriTelemetryCoordinator::GetInstance() : nullptr;
    }
};

class GameServerPostReportOfApplication : public NARC::IGameServerPostReport {
public:
    // Every ended post gives the prefixed event, and a failed one a second event after it. A post
    // that fails with code 500 after 1200 ms sends 1200, the player's id and 500, then the text
    // "500" with the sweeper's name.
    void OnPostEnded(int32_t elapsedMs, const kelvstl::string& playerId, int32_t code, bool failed) override {
        if (!RivoriTelemetryCoordinator::HasInstance()) return;
        RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance();
        telemetry->LogEvent90000Prefixed(elapsedMs, playerId, code);
        if (failed) telemetry->LogEvent90000(kelvstl::string(std::to_string(code).c_str()), kelvstl::string("AppEngine Sweeper"));
    }
};

} // namespace

NARC::IGameServerPostReport* GetGameServerPostReportOfApplication() {
    // Built at the first call and kept until the program exits, so the caller may hold the pointer
    // but must not delete it.
    static GameServerPostReportOfApplication report;
    return &report;
}

// With no active battle the caller's record is left untouched, so its fields mean something only
// after true.
bool ReadBattleToLoad(PaloSceneLoading::BattleToLoad& battle) {
    if (!ActiveBattle) return false;
    battle.mKind = ActiveBattle->mSource;
    battle.mRematch = ActiveBattle->mRematch;
    battle.mFriend = ActiveBattle->mFriend;
    return true;
}

ISocialTelemetry* GetSocialTelemetryOfApplication() {
    static SocialTelemetryOfApplication reporter;
    return &reporter;
}

} // namespace Zazi::RivoriApp
