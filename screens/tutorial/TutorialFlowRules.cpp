/*
 * Builds the table that decides which tutorial may start when a screen opens. Each rule is a small
 * function the manager calls with no arguments; it reads the player's progress from the profile,
 * the settings store and the recorded unlock ids, and answers start, pass or none. A pass leaves
 * the decision to the screen's later places, while none keeps them from being reached, so a rule
 * may count on what the places before it have ruled out. Two rules also record unlock ids while
 * they are asked, and rules after them read those ids.
 */
#include "screens/tutorial/TutorialFlowRules.h"

#include "app/KillSwitches.h"
#include "game/core/GameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/battles/BattlesTutorialFlows.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoTutorialFlows.h"
#include "screens/goals/DailyChallengesFlow.h"
#include "screens/results/SPLeaderboardFlow.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/tournaments/TournamentsTutorialFlows.h"
#include "screens/tutorial/PUInfoFlow.h"
#include "screens/tutorial/SPFinisherUnlockFlow.h"
#include "screens/tutorial/TwoMinMenuFlow.h"
#include "server/CommandManager.h"
#include "services/store/FinisherManager.h"
#include "tutorial/HandleThreePointOhFlow.h"

namespace Zazi::RivoriApp::Scripting {

namespace TutorialProgress {

// Without a profile the count is 0, so a threshold of 1 or more is not met, but a threshold of 0
// is.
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

// The 0 returned without a user or session is also single player's value, so callers can't tell
// the two apart. The battle rule compares with 3 and is not misled.
int32_t GameMode() {
    UserProfile* user = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
    RivoriCore::GameSession* session = user ? user->GetGameSession() : nullptr;
    return session ? session->GetGameMode() : 0;
}

bool IsOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->IsOnline(); }

bool AnyTutorialSwitch() { return KillSwitches::AnyFtueFlagSet(); }

// A failed read returns the fallback itself, so nothing the store may have left in the local value
// gets out. The bounds passed are the whole int32_t range: a caller that needs a narrower range
// must check it.
int32_t IntOr(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store || !store->ReadField(key, INT32_MIN, INT32_MAX, value)) return fallback;
    return value;
}

bool BoolOr(const char16_t* key, bool fallback) {
    bool value = fallback;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store || !store->TryGetBool(key, value)) return fallback;
    return value;
}

// The switch picks the key, not a second try: if the switched key is absent the result is 0, even
// when the plain key holds a number.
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
// This id and the next repeat the kUnlockDone values of PUInfoFlow and SPFinisherUnlockFlow. They
// must change together, or the rules would no longer see that those tutorials are done.
constexpr int32_t kUnlockPowerUpInfoDone = 1149;
constexpr int32_t kUnlockFinisherTutorialDone = 1152;
constexpr int32_t kUnlockBonusBoardSeen = 1155;
constexpr int32_t kUnlockTournaments = 1110;
constexpr int32_t kUnlockBattles = 1123;
constexpr int32_t kGameModeBattle = 3;

// A false condition passes instead of ending the search, so a finished tutorial doesn't block the
// ones after it.
Answer StartWhen(bool condition) { return condition ? Answer::kStart : Answer::kPass; }

// The leaderboard opens once enough games were played: recorded at once, the board asked for
// again, and its tutorial starts.
Answer LeaderboardOpens() {
    if (IsUnlocked(kUnlockLeaderboard)) return Answer::kPass;
    const int32_t games = SwitchedCount(u"Tutorial.NumberOfGamesForLeaderboardUnlock", u"Tutorial.FTUE_3_5.NumberOfGamesForLeaderboardUnlock");
    // None, not pass: until the leaderboard opens, the main menu's places 50 to 80 are held back
    // too. If the key holds 5, a player with 4 games gets no tutorial from here on, and with 5 the
    // board opens.
    if (LifetimeGames() < games) return Answer::kNone;
    // Recorded before the flow runs, so the next visit passes this rule even if the tutorial was
    // left halfway. The power-up info rule waits for this same id.
    FTUESteps::AddUnlock(kUnlockLeaderboard);
    SinglePlayerLeaderboardManager::GetInstance()->RequestUpdate(false);
    return Answer::kStart;
}

// A board already premium has shown what the premium tutorial would.
Answer PremiumBoardSeen() {
    // The answer is a pass in both cases; the rule stands in the table for what it records. It has
    // to come before place 20, which reads kUnlockShown and then ends the search on the same
    // visit.
    if (BonusFervoManager::HasInstance() && BonusFervoManager::GetInstance()->GetBoardState() == BoardState::Premium) {
        FTUESteps::AddUnlock(PremiumFervoFlow::kUnlockShown);
        FTUESteps::AddUnlock(BonusFervoManager::kUnlockPremiumBoard);
    }
    return Answer::kPass;
}

// The setting names a level counted from 1, the index counts from 0, hence the minus one: with the
// default of 10, index 9 is enough and index 8 is not.
bool PremiumBoardWithinReach() {
    return Spins() >= 1 && LevelIndex() >= IntOr(u"Tutorial.LevelForPremiumFervoUnlock", 10) - 1 &&
           BoolOr(u"BonusBoards.PremiumRewardsEnabled", true);
}

int32_t Trophies() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return player ? player->GetPlayerDataIntOr(u"Trophies", 0) : 0;
}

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
    // Its pointer, once followed or left, leaves the menu to the player; the menu's later
    // tutorials still wait for the basic tutorial's end.
    manager.AddFlowRule<TwoMinMenuFlow>("CoverFlow", 20, [] {
        // Asked first because a player who followed the pointer and later finished the basic
        // tutorial has both ids, and must get through to the menu's later rules.
        if (IsUnlocked(kUnlockBasicTutorialDone)) return Answer::kPass;
        return IsUnlocked(TwoMinMenuFlow::kUnlockMenuPlayFollowed) ? Answer::kNone : Answer::kStart;
    });
    manager.AddFlowRule<DailyChallengesFlow>("CoverFlow", 30, [] { return StartWhen(DailyChallengesFlow::ShouldStart()); });
    manager.AddFlowRule<SPLeaderboardFlow>("CoverFlow", 40, [] { return LeaderboardOpens(); });
    manager.AddFlowRule<BattlesCoverflowFlow>("CoverFlow", 50, [] {
        // Offline the rule passes and records nothing, so the announcement is still due at a later
        // visit with a connection.
        return StartWhen(IsUnlocked(kUnlockBattles) && !IsUnlocked(BattlesCoverflowFlow::kUnlockAnnounced) && IsOnline());
    });
    manager.AddFlowRule<TournamentsCoverflowFlow>("CoverFlow", 60, [] {
        return StartWhen(IsUnlocked(kUnlockTournaments) && !IsUnlocked(TournamentsCoverflowFlow::kUnlockAnnounced) && IsOnline());
    });
    // The bonus rule at place 80 doesn't check whether the board was seen. This stop is what keeps
    // it from starting again.
    manager.AddStopRule("CoverFlow", 70, [] { return IsUnlocked(kUnlockBonusBoardSeen) ? Answer::kNone : Answer::kPass; });
    manager.AddFlowRule<BonusFervoFlow>("CoverFlow", 80, [] {
        // With the default of 6, an online player with 5 games gets nothing and one with 6 gets
        // the tutorial.
        return IsOnline() && LifetimeGames() >= IntOr(u"Tutorial.NumberOfGamesForBonusFervoUnlock", 6) ? Answer::kStart : Answer::kNone;
    });

    // The game screen: the first battle played.
    manager.AddFlowRule<BattlesMarkPlayedFirstBattleFlow>("PaloSceneGame", 10, [] {
        return StartWhen(!IsUnlocked(BattlesMarkPlayedFirstBattleFlow::kUnlockFirstBattlePlayed) && GameMode() == kGameModeBattle);
    });

    // The bonus board.
    manager.AddStopRule("BonusFervoBoard", 10, [] { return PremiumBoardSeen(); });
    manager.AddStopRule("BonusFervoBoard", 20, [] {
        // Goes on to place 30 only if the board's own tutorial was seen, the premium one was not
        // yet shown, and the player is online. The rule at 30 checks none of these itself.
        return !IsUnlocked(kUnlockBonusBoardSeen) || IsUnlocked(PremiumFervoFlow::kUnlockShown) || !IsOnline() ? Answer::kNone : Answer::kPass;
    });
    manager.AddFlowRule<PremiumFervoFlow>("BonusFervoBoard", 30, [] { return StartWhen(PremiumBoardWithinReach()); });

    // The battles lobby: the bot battle before the first battle, then the opponents' search.
    manager.AddFlowRule<BattlesBotBattleFlow>("PaloSceneBattlesLobby", 10, [] {
        return StartWhen(!IsUnlocked(BattlesMarkPlayedFirstBattleFlow::kUnlockFirstBattlePlayed));
    });
    manager.AddStopRule("PaloSceneBattlesLobby", 20, [] { return IsUnlocked(BattlesFindOpponentsFlow::kUnlockFindOpponentsDone) ? Answer::kNone : Answer::kPass; });
    // Starts without a condition: place 10 has taken the players without a first battle, and place
    // 20 has stopped those who are done with the search.
    manager.AddFlowRule<BattlesFindOpponentsFlow>("PaloSceneBattlesLobby", 30, [] { return Answer::kStart; });

    // The tournaments screen and the battles leaderboard.
    manager.AddFlowRule<TournamentsFlow>("Palo_Scene_Tournaments", 10, [] { return StartWhen(!IsUnlocked(TournamentsFlow::kUnlockExplained)); });
    manager.AddFlowRule<BattlesLeaderboardFlow>("PaloSceneBattlesLeaderboard", 10, [] {
        return StartWhen(!IsUnlocked(PaloSceneBattlesLobby::kUnlockTierInfo) && Trophies() >= 1);
    });

    // The power-up selection: the menu tutorial is the choice until a later rule replaces it.
    manager.AddFlowRule<TwoMinMenuFlow>("PUSelection", 10, [] {
        // The back key's id is needed here because the selection would otherwise choose the menu
        // tutorial again. The main menu's rule can do without it, since leaving by the back key
        // also records kUnlockMenuPlayFollowed.
        return IsUnlocked(kUnlockBasicTutorialDone) || IsUnlocked(TwoMinMenuFlow::kUnlockLeftByTheBackKey) ? Answer::kPass : Answer::kChooseAndGoOn;
    });
    manager.AddFlowRule<PUInfoFlow>("PUSelection", 30, [] {
        const int32_t games = SwitchedCount(u"Tutorial.NumberOfGamesForPUInfoUnlock", u"Tutorial.FTUE_3_5.NumberOfGamesForPUInfoUnlock");
        return StartWhen(IsUnlocked(kUnlockLeaderboard) && !IsUnlocked(kUnlockPowerUpInfoDone) && LifetimeGames() >= games);
    });
    manager.AddStopRule("PUSelection", 40, [] { return IsUnlocked(kUnlockFinisherTutorialDone) ? Answer::kNone : Answer::kPass; });
    // Place 40 has already ended the search for players who finished this tutorial, so only the
    // finisher selection itself is checked.
    manager.AddFlowRule<SPFinisherUnlockFlow>("PUSelection", 50, [] { return StartWhen(FinisherSelectionAvailable()); });
}

} // namespace Zazi::RivoriApp::Scripting
