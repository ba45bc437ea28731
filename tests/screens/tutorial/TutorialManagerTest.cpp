// The tutorial manager over the game's rule table and the real scene manager: which flow (or
// none) each screen's rules pick for a player's progress, and a flow's life: the overlay with its
// start, the steps handed to the screens it has steps for, its end when the final screen closes,
// and its early end by the back key or by a step that misses its screen's part.
#include "tests/screens/menus/BootScreensFixture.h"

#include "app/AssetMisses.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/goals/DailyChallengesFlow.h"
#include "screens/tutorial/PUInfoFlow.h"
#include "screens/tutorial/SPFinisherUnlockFlow.h"
#include "screens/tutorial/TutorialFlowRules.h"
#include "screens/tutorial/TwoMinMenuFlow.h"
#include "services/store/FinisherManager.h"
#include "tutorial/HandleThreePointOhFlow.h"

#include <typeinfo>

#include <gtest/gtest.h>

namespace BootScreens {
namespace {

namespace Scripting = Zazi::RivoriApp::Scripting;
using Scripting::FTUEManager;

// SetProgress removes every id listed here before it adds a case's own. An id that a new row
// unlocks belongs in this list, or it stays set for the rows after it.
constexpr int32_t kUnlocksUsed[] = {1023, 1104, 1112, 1145, 1146, 1149, 1152, 1155, 2001};

// The tutorial manager is reached through a static accessor and outlives each test, so the fixture
// registers the rule table on construction and takes it out again on destruction. Without that
// pairing one test's rules would still be there when the next test registers its own.
class TutorialManagerTest : public BootScreensTest {
protected:
    TutorialManagerTest() {
        Scripting::RegisterTutorialFlowRules(Manager());
        (void)Zazi::RivoriApp::FinisherManager::GetInstance();
    }
    ~TutorialManagerTest() override {
        Manager().ClearRules();
        // A flow left running would keep the next tests' popups blocked.
        Manager().EndFlow();
        Zazi::RivoriApp::FinisherManager::DestroyInstance();
    }
    static FTUEManager& Manager() { return FTUEManager::Get(); }
    // Puts the player at exactly the given progress. The removals come before the additions, so
    // the result does not depend on what an earlier call unlocked; games and level are overwritten
    // outright.
    static void SetProgress(const std::vector<int32_t>& unlocks, int32_t games, int32_t levelIndex) {
        for (int32_t id : kUnlocksUsed) Player()->RemoveUnlock(id);
        for (int32_t id : unlocks) Player()->AddUnlock(id);
        Player()->SetPlayerDataInt(u"GameStats.Lifetime.NumGames", games);
        Player()->SetLevelIndex(levelIndex);
    }
    // The flow the screen's rules start, dropped again; null for none.
    static const std::type_info* Chosen(const char* screen) {
        // A true answer means that a flow is running, not that this call started it. The result is
        // therefore the screen's own choice only if no flow was running before, which the EndFlow
        // below ensures for the next call.
        if (!Manager().CreateFlowForScreen(screen)) return nullptr;
        // Bound as a reference to the base class, so that typeid gives the type of the actual flow
        // object and not FTUEFlow.
        const Scripting::FTUEFlow& flow = *Manager().GetCurrentFlow();
        const std::type_info* chosen = &typeid(flow);
        // The pointer stays usable after the flow has ended, because type_info objects live until
        // the program exits.
        Manager().EndFlow();
        return chosen;
    }
};

// One case of the rule table: the player's progress and settings going in, and the flow expected
// out. A null flow means that the screen must start none.
struct RuleRow {
    const char* what;
    const char* screen;
    std::vector<int32_t> unlocks;
    int32_t games;
    int32_t levelIndex;
    // The tutorial kill-switch mask, the plain and switched power-up information counts.
    int32_t switches;
    int32_t infoGames;
    int32_t switchedInfoGames;
    const std::type_info* flow;
};

TEST_F(TutorialManagerTest, EachScreensRulesPickTheFlowTheProgressCallsFor) {
    using Scripting::DailyChallengesFlow;
    using Scripting::HandleThreePointOhFlow;
    using Scripting::PUInfoFlow;
    using Scripting::SPFinisherUnlockFlow;
    using Scripting::TwoMinMenuFlow;
    // Several rows sit on either side of a threshold: with a count of 2, two games start the
    // information flow and one does not; level index 4 starts the finisher flow and 3 does not.
    // Where two rules hold, the row fixes which one wins: with 1104 but not 1023 and enough games,
    // the power-up information is chosen over the menu tutorial.
    const RuleRow rows[] = {
        {"an older profile on the splash is brought up to date", "SplashView", {}, 0, 0, 0, 0, 0, &typeid(HandleThreePointOhFlow)},
        {"once only", "SplashView", {2001}, 0, 0, 0, 0, 0, nullptr},
        {"the menu before the basic tutorial is done", "CoverFlow", {}, 1, 0, 0, 0, 0, &typeid(TwoMinMenuFlow)},
        {"daily challenges unlocked, their tutorial not seen", "CoverFlow", {1023, 1145}, 3, 0, 0, 0, 0, &typeid(DailyChallengesFlow)},
        {"their tutorial seen (and the leaderboard open)", "CoverFlow", {1023, 1104, 1145, 1146}, 3, 0, 0, 0, 0, nullptr},
        {"the basic tutorial first, daily challenges or not", "CoverFlow", {1145}, 3, 0, 0, 0, 0, &typeid(TwoMinMenuFlow)},
        {"not once its pointer at play was followed", "CoverFlow", {TwoMinMenuFlow::kUnlockMenuPlayFollowed}, 1, 0, 0, 0, 0, nullptr},
        {"a name one letter longer", "CoverFlow ", {}, 1, 0, 0, 0, 0, nullptr},
        {"a name in other letter case", "coverflow", {}, 1, 0, 0, 0, 0, nullptr},
        {"the selection before the basic tutorial is done", "PUSelection", {}, 1, 0, 0, 0, 0, &typeid(TwoMinMenuFlow)},
        {"the finisher tutorial done keeps the menu tutorial's choice", "PUSelection", {1152}, 1, 9, 0, 0, 0, &typeid(TwoMinMenuFlow)},
        {"the selection's part after the menu's pointer was followed", "PUSelection", {TwoMinMenuFlow::kUnlockMenuPlayFollowed}, 1, 0, 0, 0, 0,
         &typeid(TwoMinMenuFlow)},
        {"nor once the tutorial was left by the back key", "PUSelection",
         {TwoMinMenuFlow::kUnlockMenuPlayFollowed, TwoMinMenuFlow::kUnlockLeftByTheBackKey}, 1, 0, 0, 0, 0, nullptr},
        {"a later rule replaces the menu tutorial", "PUSelection", {1104}, 2, 0, 0, 2, 0, &typeid(PUInfoFlow)},
        {"power-up information after enough games", "PUSelection", {1023, 1104}, 2, 0, 0, 2, 0, &typeid(PUInfoFlow)},
        {"not before", "PUSelection", {1023, 1104}, 1, 0, 0, 2, 0, nullptr},
        {"not without the leaderboard", "PUSelection", {1023}, 2, 0, 0, 2, 0, nullptr},
        {"not twice", "PUSelection", {1023, 1104, 1149}, 2, 0, 0, 2, 0, nullptr},
        {"the switched count while a switch is set", "PUSelection", {1023, 1104}, 2, 0, 1, 2, 5, nullptr},
        {"the switched count reached", "PUSelection", {1023, 1104}, 5, 0, 1, 9, 5, &typeid(PUInfoFlow)},
        {"finishers at the unlock level", "PUSelection", {1023, 1104, 1149}, 4, 4, 0, 0, 0, &typeid(SPFinisherUnlockFlow)},
        {"not below it", "PUSelection", {1023, 1104, 1149}, 4, 3, 0, 0, 0, nullptr},
        {"nor once the finisher tutorial is done", "PUSelection", {1023, 1104, 1149, 1152}, 4, 9, 0, 0, 0, nullptr},
        {"no flow of the game screen yet", "PaloSceneGame", {1023}, 4, 9, 0, 0, 0, nullptr},
        {"the overlay itself has none", "FTUE", {}, 0, 0, 0, 0, 0, nullptr},
    };
    for (const RuleRow& row : rows) {
        SetProgress(row.unlocks, row.games, row.levelIndex);
        const std::string device = "{\"ABTestingKillswitches\": {\"FTUE_3_5\": " + std::to_string(row.switches) + "}}";
        // The text is widened one char at a time, which is correct only while it is plain ASCII,
        // as these keys and numbers are.
        Store()->AddContainer(new JsonSettingsStore::Container(std::u16string(device.begin(), device.end()).c_str(), u"DeviceSettings"));
        // The same key appears twice: at the top level it holds the plain count, under FTUE_3_5
        // the switched one. With the switch at 1, a plain count of 2 and a switched count of 5,
        // two games start nothing; with counts 9 and 5, five games are enough.
        const std::string tutorial = "{\"NumberOfGamesForPUInfoUnlock\": " + std::to_string(row.infoGames) +
                                     ", \"FTUE_3_5\": {\"NumberOfGamesForPUInfoUnlock\": " + std::to_string(row.switchedInfoGames) + "}}";
        Store()->AddContainer(new JsonSettingsStore::Container(std::u16string(tutorial.begin(), tutorial.end()).c_str(), u"Tutorial"));
        const std::type_info* chosen = Chosen(row.screen);
        // Comparing names instead of pointers makes a failure print both flow types, with "none"
        // standing for null. A mismatch does not stop the loop, so the remaining rows are still
        // checked.
        EXPECT_EQ(std::string(chosen ? chosen->name() : "none"), std::string(row.flow ? row.flow->name() : "none")) << row.what;
    }
}

TEST_F(TutorialManagerTest, AFlowRunningKeepsTheChoiceUntilItEnds) {
    // No unlocks and one game is the progress for which the table above expects the menu tutorial
    // on CoverFlow.
    SetProgress({}, 1, 0);
    ASSERT_TRUE(Manager().CreateFlowForScreen("CoverFlow"));
    Scripting::FTUEFlow* running = Manager().GetCurrentFlow();
    // The splash's own rule would start the migration.
    EXPECT_TRUE(Manager().CreateFlowForScreen("SplashView"));
    EXPECT_EQ(Manager().GetCurrentFlow(), running) << "no second flow while one runs";
    EXPECT_TRUE(Manager().EndFlow());
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr);
    EXPECT_FALSE(Manager().EndFlow()) << "nothing left to end";
}

TEST_F(TutorialManagerTest, RulesAreTriedInTheirPlacesWhateverTheOrderTheyWereAddedIn) {
    // The game's rules go first, so only the rules added below can answer.
    Manager().ClearRules();
    // Each rule notes its place here when it is asked. The rules hold this local by reference and
    // stay in the manager until the fixture's destructor clears them, so no choice for screen S
    // may be made once the test body has returned.
    std::vector<int> tried;
    Manager().AddStopRule("S", 30, [&] { tried.push_back(30); return Scripting::FTUERuleAnswer::kPass; });
    Manager().AddStopRule("S", 10, [&] { tried.push_back(10); return Scripting::FTUERuleAnswer::kPass; });
    Manager().AddStopRule("T", 5, [&] { tried.push_back(5); return Scripting::FTUERuleAnswer::kPass; });
    Manager().AddStopRule("S", 20, [&] { tried.push_back(20); return Scripting::FTUERuleAnswer::kNone; });
    EXPECT_FALSE(Manager().CreateFlowForScreen("S"));
    // Added as 30, 10, 20, the rules of S are asked as 10, which passes, then 20, whose kNone ends
    // the choice before 30 is reached. Place 5 is lower than all of them but belongs to T, so it
    // is not asked.
    EXPECT_EQ(tried, (std::vector<int>{10, 20})) << "the screen's own rules, in place order, up to the one that ends the choice";
    // A rule without a flow that answers start starts nothing.
    Manager().AddStopRule("U", 1, [] { return Scripting::FTUERuleAnswer::kStart; });
    EXPECT_FALSE(Manager().CreateFlowForScreen("U"));
}

} // namespace
} // namespace BootScreens
