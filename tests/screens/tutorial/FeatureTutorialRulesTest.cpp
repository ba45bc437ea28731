// The tutorial manager's rules of the feature tutorials (leaderboard, battles, tournaments, bonus
// board), as the game registers them: for each screen and the player's progress, the flow that
// starts or none; the leaderboard recorded as open at once when its rule starts its flow.
#include "tests/screens/menus/BootScreensFixture.h"

#include "game/core/GameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "screens/battles/BattlesTutorialFlows.h"
#include "screens/bonus/BonusFervoTutorialFlows.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/FTUEManager.h"
#include "screens/results/SPLeaderboardFlow.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/tournaments/TournamentsTutorialFlows.h"
#include "screens/tutorial/TutorialFlowRules.h"
#include "platform/NetworkStatus.h"
#include "server/BackendSettings.h"
#include "support/ScriptedNetwork.h"

#include <typeinfo>

#include <gtest/gtest.h>

namespace BootScreens {
namespace {

namespace Scripting = Zazi::RivoriApp::Scripting;

// The unlocks taken away before each row. An id used in a row's list must also stand here, or it
// would stay set for the rows after it.
constexpr int32_t kFeatureUnlocks[] = {1023, 1104, 1105, 1110, 1123, 1126, 1127, 1132, 1135, 1147, 1155, 1159, 1160};

// Registers the feature rules with the shared tutorial manager and asks it, screen by screen,
// which flow they start. The manager, the network probe and the online flag outlive a test, so the
// destructor puts them back.
class FeatureTutorialRulesTest : public BootScreensTest {
protected:
    FeatureTutorialRulesTest() { Scripting::RegisterTutorialFlowRules(Scripting::FTUEManager::Get()); }
    ~FeatureTutorialRulesTest() override {
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        TestSupport::gScriptedNetworkOnline = true;
        Scripting::FTUEManager::Get().ClearRules();
        // A flow left running would keep the next tests' popups blocked.
        Scripting::FTUEManager::Get().EndFlow();
        Zazi::RivoriApp::SinglePlayerLeaderboardManager::DestroyInstance();
    }
    // Online: a connection and a game server to send to (never reached: nothing sweeps here).
    static void SetNetwork(bool online) {
        TestSupport::gScriptedNetworkOnline = online;
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::ProbeScriptedNetwork);
        Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost(online ? "127.0.0.1:9/" : "");
    }
    // The flow the screen's rules start, dropped again; null for none. Whether the leaderboard
    // was recorded open as the choice was made.
    const std::type_info* Chosen(const char* screen) {
        Scripting::FTUEManager& manager = Scripting::FTUEManager::Get();
        const bool created = manager.CreateFlowForScreen(screen);
        // Read before the early return and before the flow is ended, so it is also up to date when
        // no flow was started.
        mLeaderboardOpenAtChoice = Player()->IsUnlocked(Zazi::RivoriApp::NetworkUserProfile::kUnlockSinglePlayerLeaderboard);
        if (!created) return nullptr;
        const Scripting::FTUEFlow& flow = *manager.GetCurrentFlow();
        // typeid on a reference to a polymorphic object gives the type of the actual flow. The
        // type_info lives as long as the program, so the pointer stays valid after EndFlow drops
        // the flow.
        const std::type_info* chosen = &typeid(flow);
        // Ended at once, so the next call starts with no flow running and none of the steps are
        // played through.
        manager.EndFlow();
        return chosen;
    }
    // Overwritten by each call of Chosen; read it before the next one.
    bool mLeaderboardOpenAtChoice = false;
};

// One case: the player's progress and the connection as input, the expected flow as outcome.
struct FeatureRuleRow {
    const char* what;
    const char* screen;
    // The complete set of feature unlocks for the row, not an addition to those of the row before.
    std::vector<int32_t> unlocks;
    bool online;
    int32_t games;
    int32_t spins;
    // Counted from zero: 9 is level 10 and reaches the premium board, 8 is level 9 and does not.
    int32_t levelIndex;
    int32_t trophies;
    // The rows use 3 for a battle game and 0 for a single-player one.
    int32_t gameMode;
    // Null when no flow may start.
    const std::type_info* flow;
};

// Runs the table against one player record and one session, setting up all inputs anew for each
// row so that the rows don't depend on their order.
TEST_F(FeatureTutorialRulesTest, EachScreensRulesPickTheFeatureTutorialTheProgressCallsFor) {
    using namespace Scripting;
    // The data's counts: the leaderboard after 2 games, the bonus board after 6 (its default),
    // the premium board from level 10 (its default).
    SetInt(u"Tutorial.NumberOfGamesForLeaderboardUnlock", 2);
    // Many rows differ from a neighbour in a single value, which pins the rule's limit. With
    // unlocks 1023 and 1104, six games start BonusFervoFlow and five start nothing; adding 1155
    // starts nothing even at nine games. A new rule is best covered by such a pair.
    const FeatureRuleRow rows[] = {
        {"the leaderboard after enough games", "CoverFlow", {1023}, true, 2, 0, 0, 0, 0, &typeid(SPLeaderboardFlow)},
        {"not before: no later menu tutorial either", "CoverFlow", {1023, 1123}, true, 1, 0, 0, 0, 0, nullptr},
        {"battles open, online", "CoverFlow", {1023, 1104, 1123}, true, 2, 0, 0, 0, 0, &typeid(BattlesCoverflowFlow)},
        {"battles announced", "CoverFlow", {1023, 1104, 1123, 1132}, true, 2, 0, 0, 0, 0, nullptr},
        {"battles open, offline", "CoverFlow", {1023, 1104, 1123}, false, 2, 0, 0, 0, 0, nullptr},
        {"tournaments open after the battles' announcement", "CoverFlow", {1023, 1104, 1123, 1132, 1110}, true, 2, 0, 0, 0, 0,
         &typeid(TournamentsCoverflowFlow)},
        {"tournaments announced", "CoverFlow", {1023, 1104, 1110, 1105}, true, 2, 0, 0, 0, 0, nullptr},
        {"the bonus board after six games", "CoverFlow", {1023, 1104}, true, 6, 0, 0, 0, 0, &typeid(BonusFervoFlow)},
        {"not after five", "CoverFlow", {1023, 1104}, true, 5, 0, 0, 0, 0, nullptr},
        {"nor offline", "CoverFlow", {1023, 1104}, false, 6, 0, 0, 0, 0, nullptr},
        {"nor once started", "CoverFlow", {1023, 1104, 1155}, true, 9, 0, 0, 0, 0, nullptr},
        {"the lobby before the first battle", "PaloSceneBattlesLobby", {}, true, 0, 0, 0, 0, 0, &typeid(BattlesBotBattleFlow)},
        {"the lobby after it", "PaloSceneBattlesLobby", {1126}, true, 0, 0, 0, 0, 0, &typeid(BattlesFindOpponentsFlow)},
        {"the opponents' search shown", "PaloSceneBattlesLobby", {1126, 1127}, true, 0, 0, 0, 0, 0, nullptr},
        {"a battle game before the first battle played", "PaloSceneGame", {1023}, true, 0, 0, 0, 0, 3, &typeid(BattlesMarkPlayedFirstBattleFlow)},
        {"a single-player game", "PaloSceneGame", {1023}, true, 0, 0, 0, 0, 0, nullptr},
        {"a battle game after it", "PaloSceneGame", {1023, 1126}, true, 0, 0, 0, 0, 3, nullptr},
        {"the tournaments screen the first time", "Palo_Scene_Tournaments", {}, true, 0, 0, 0, 0, 0, &typeid(TournamentsFlow)},
        {"once explained", "Palo_Scene_Tournaments", {1147}, true, 0, 0, 0, 0, 0, nullptr},
        {"the battles leaderboard with a trophy", "PaloSceneBattlesLeaderboard", {}, true, 0, 0, 0, 1, 0, &typeid(BattlesLeaderboardFlow)},
        {"without trophies", "PaloSceneBattlesLeaderboard", {}, true, 0, 0, 0, 0, 0, nullptr},
        {"explained", "PaloSceneBattlesLeaderboard", {1135}, true, 0, 0, 0, 5, 0, nullptr},
        {"the premium board within reach", "BonusFervoBoard", {1155}, true, 0, 1, 9, 0, 0, &typeid(PremiumFervoFlow)},
        {"a level too low", "BonusFervoBoard", {1155}, true, 0, 1, 8, 0, 0, nullptr},
        {"no spin", "BonusFervoBoard", {1155}, true, 0, 0, 9, 0, 0, nullptr},
        {"before the bonus board's tutorial", "BonusFervoBoard", {}, true, 0, 1, 9, 0, 0, nullptr},
        {"the premium tutorial seen", "BonusFervoBoard", {1155, 1159}, true, 0, 1, 9, 0, 0, nullptr},
        {"offline", "BonusFervoBoard", {1155}, false, 0, 1, 9, 0, 0, nullptr},
    };
    // Attached before the session is fetched, since the rows need a session to set the game mode
    // on.
    Zazi::RivoriApp::ProfileGameSession::Attach();
    Zazi::RivoriCore::GameSession* session = Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession();
    ASSERT_NE(session, nullptr);
    for (const FeatureRuleRow& row : rows) {
        // Clearing comes before adding. It also removes the leaderboard unlock that the first
        // row's flow records, which would otherwise make the second row look as if the leaderboard
        // were open.
        for (int32_t id : kFeatureUnlocks) Player()->RemoveUnlock(id);
        for (int32_t id : row.unlocks) Player()->AddUnlock(id);
        SetNetwork(row.online);
        // Zeros are written too, so a count from an earlier row can't carry over.
        Player()->SetPlayerDataInt(u"GameStats.Lifetime.NumGames", row.games);
        Player()->SetSpins(row.spins);
        Player()->SetLevelIndex(row.levelIndex);
        Player()->SetPlayerDataInt(u"Trophies", row.trophies);
        session->SetGameMode(row.gameMode);
        const std::type_info* chosen = Chosen(row.screen);
        // Compared by name, with "none" for null, so a failure prints which flow was chosen and
        // which was expected.
        EXPECT_EQ(std::string(chosen ? chosen->name() : "none"), std::string(row.flow ? row.flow->name() : "none")) << row.what;
        const bool leaderboardStarted = row.flow == &typeid(SPLeaderboardFlow);
        // Open is expected in two cases: the row starts the leaderboard's flow, or it lists 1104
        // itself. The first row has only 1023 but starts the flow, so true; the second has
        // neither, so false.
        EXPECT_EQ(mLeaderboardOpenAtChoice, leaderboardStarted || std::count(row.unlocks.begin(), row.unlocks.end(), 1104) > 0)
            << row.what << ": the leaderboard is recorded open as its tutorial starts, and only then";
    }
    // Leaves the session in mode 0, whichever row comes last.
    session->SetGameMode(0);
}

} // namespace
} // namespace BootScreens
