#include "screens/tutorial/TutorialFlowRules.h"

#include "app/KillSwitches.h"
#include "game/core/GameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/goals/DailyChallengesFlow.h"
#include "screens/tutorial/PUInfoFlow.h"
#include "screens/tutorial/SPFinisherUnlockFlow.h"
#include "screens/tutorial/TwoMinMenuFlow.h"
#include "server/CommandManager.h"
#include "services/store/FinisherManager.h"
#include "services/tutorial/HandleThreePointOhFlow.h"

namespace Zazi::RivoriApp::Scripting {

namespace TutorialProgress {

int32_t LifetimeGames() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return player ? player->GetLifetimeGameCount() : 0;
}

int32_t LevelIndex() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return player ? player->GetLevelIndex() : 0;
}

int32_t Spins() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return player ? player->GetSpins() : 0;
}

int32_t GameMode() {
    UserProfile* user = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
    RivoriCore::GameSession* session = user ? user->GetGameSession() : nullptr;
    return session ? session->GetGameMode() : 0;
}

bool IsOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->IsOnline(); }

bool AnyTutorialSwitch() { return KillSwitches::AnyFtueFlagSet(); }

int32_t IntOr(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store || !store->TryGetInt(key, value)) return fallback;
    return value;
}

bool BoolOr(const char16_t* key, bool fallback) {
    bool value = fallback;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store || !store->TryGetBool(key, value)) return fallback;
    return value;
}

int32_t SwitchedCount(const char16_t* plainKey, const char16_t* switchedKey) {
    return IntOr(AnyTutorialSwitch() ? switchedKey : plainKey, 0);
}

} // namespace TutorialProgress

namespace {

using Answer = FTUERuleAnswer;
using namespace TutorialProgress;
using FTUESteps::IsUnlocked;

constexpr int32_t kUnlockMigrated = HandleThreePointOhFlow::kUnlockMigrated;
constexpr int32_t kUnlockBasicTutorialDone = 1023;
constexpr int32_t kUnlockLeaderboard = 1104;
constexpr int32_t kUnlockPowerUpInfoDone = 1149;
constexpr int32_t kUnlockFinisherTutorialDone = 1152;
constexpr int32_t kUnlockBonusBoardSeen = 1155;

Answer StartWhen(bool condition) { return condition ? Answer::kStart : Answer::kPass; }

bool FinisherSelectionAvailable() {
    return FinisherManager::HasInstance() && FinisherManager::GetInstance()->IsFinisherSelectionUnlocked();
}

} // namespace

// One line per flow. The places leave room between the rules: a flow's line goes where its rule
// stands among its screen's rules.
void RegisterTutorialFlowRules(FTUEManager& manager) {
    // The splash: the unlock ids of an older profile brought up to date, once.
    manager.AddFlowRule<HandleThreePointOhFlow>("SplashView", 10, [] { return StartWhen(!IsUnlocked(kUnlockMigrated)); });

    // The main menu.
    manager.AddFlowRule<TwoMinMenuFlow>("CoverFlow", 20, [] { return StartWhen(!IsUnlocked(kUnlockBasicTutorialDone)); });
    manager.AddFlowRule<DailyChallengesFlow>("CoverFlow", 30, [] { return StartWhen(DailyChallengesFlow::ShouldStart()); });
    manager.AddStopRule("CoverFlow", 70, [] { return IsUnlocked(kUnlockBonusBoardSeen) ? Answer::kNone : Answer::kPass; });

    // The power-up selection: the menu tutorial is the choice until a later rule replaces it.
    manager.AddFlowRule<TwoMinMenuFlow>("PUSelection", 10, [] {
        return IsUnlocked(kUnlockBasicTutorialDone) ? Answer::kPass : Answer::kChooseAndGoOn;
    });
    manager.AddFlowRule<PUInfoFlow>("PUSelection", 30, [] {
        const int32_t games = SwitchedCount(u"Tutorial.NumberOfGamesForPUInfoUnlock", u"Tutorial.FTUE_3_5.NumberOfGamesForPUInfoUnlock");
        return StartWhen(IsUnlocked(kUnlockLeaderboard) && !IsUnlocked(kUnlockPowerUpInfoDone) && LifetimeGames() >= games);
    });
    manager.AddStopRule("PUSelection", 40, [] { return IsUnlocked(kUnlockFinisherTutorialDone) ? Answer::kNone : Answer::kPass; });
    manager.AddFlowRule<SPFinisherUnlockFlow>("PUSelection", 50, [] { return StartWhen(FinisherSelectionAvailable()); });
}

} // namespace Zazi::RivoriApp::Scripting
