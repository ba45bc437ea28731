// The end of a single-player game in the product's window: a short game (its clock shortened
// through the game's own coefficient) ends on the results screen, which replays the game's
// numbers; its continue button, clicked where it is drawn, opens the level-up popup of the level
// the game reached; the popup's claim button leads to the main menu, where the next level's
// preview opens and closes. Screenshots are written for
// a person to look at (test-screenshots/ in the build folder).
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Button.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloView.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/results/PaloSceneNextLevelPopup.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"
#include "shell/GstGamePlayState.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloSceneLevelUp;
using Zazi::RivoriApp::PaloSceneNextLevelPopup;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneWrapSinglePlayer;
using Zazi::RivoriApp::Profile::LevelingManager;

// The results card's plum face, the level-up's green claim plate and the main menu console's rim.
constexpr ShellTest::Colour kResultsCard{46, 28, 84, 20, 20};
constexpr ShellTest::Colour kClaimPlate{72, 170, 80, 30, 30};
constexpr ShellTest::Colour kMenuConsoleRim{240, 178, 58, 30};
// The menus are open to the player (the tutorial's steps are done).
using ShellTest::kUnlockMenus;

class ResultsInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    template <typename T>
    T* ScreenOf(const char* view) {
        Zazi::RivoriApp::PaloView* record = PaloSceneManager::GetInstance()->FindView(view);
        return record ? dynamic_cast<T*>(record->GetNode()) : nullptr;
    }
    static bool At(const char* scene) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == scene && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
    }
    // A player past the tutorial, 20 experience short of level 2, whose games give 40 experience:
    // the next game reaches level 2, which gives coins, spins and an energy recharge; level 3
    // will give coins, spins and a gold-rush game.
    static void PlayerNearALevel() {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        const std::string levels =
            "{\"xpPerSinglePlayerGame\": 40, \"levels\": ["
            "{\"level\": 1, \"xpToNext\": 100, \"rewards\": []},"
            "{\"level\": 2, \"xpToNext\": 150, \"rewards\": [{\"type\": \"coins\", \"quantity\": 250}, {\"type\": \"spin\", \"quantity\": 2},"
            " {\"type\": \"energyRecharge\", \"quantity\": 1}]},"
            "{\"level\": 3, \"xpToNext\": 200, \"rewards\": [{\"type\": \"coins\", \"quantity\": 1500}, {\"type\": \"spin\", \"quantity\": 3},"
            " {\"type\": \"goldRushGame\", \"quantity\": 1}]}],"
            "\"userSkillAcquisition\": [{\"minLevel\": 1, \"maxLevel\": 10, \"stage\": \"STRID_CORE_LEVEL_CLASSIFICATION_TAG1\"}]}";
        const std::u16string wide(levels.begin(), levels.end());
        store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"LevelingAwards"));
        LevelingManager::GetInstance()->HandleMessage(JsonSettingsStore::kMessageContainerReplaced, const_cast<char*>("LevelingAwards"));
        Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        for (int32_t unlock : {kUnlockMenus, Zazi::RivoriApp::NetworkUserProfile::kUnlockStarterA,
                               Zazi::RivoriApp::NetworkUserProfile::kUnlockFirstGameHandled}) {
            player->AddUnlock(unlock);
        }
        player->SetLevelIndex(0);
        player->SetXpToNextLevel(100);
        player->SetCurrentXp(80);
    }
};

TEST_F(ResultsInWindowTest, AShortGameEndsOnItsResultsLevelsUpAndComesBackToTheMenu) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    PlayerNearALevel();
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, kSettleGameMs)) << "a game is played";

    // The game ends on its results, whose replay runs to its end without input.
    ASSERT_TRUE(FramesUntil([&] { return At(PaloSceneWrapSinglePlayer::kViewName); }, 60000)) << "the results come";
    auto* results = ScreenOf<PaloSceneWrapSinglePlayer>(PaloSceneWrapSinglePlayer::kViewName);
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !results->IsReplaying(); }, 20000)) << "the replay ends";
    EXPECT_EQ(results->GetResult().xp, 40) << "the game's experience is shown";
    EXPECT_TRUE(LevelingManager::GetInstance()->IsLevelUpDue()) << "the game reached level 2";
    Pump(70);
    EXPECT_GT(Shoot("results-1-single-player.png", 40, 180, 600, 940, kResultsCard), 100000) << "the results card is drawn";

    // Continue, clicked where it is drawn: the level-up popup comes before the menu.
    ClickNode(results->GetContinueButton());
    ASSERT_TRUE(FramesUntil([&] { return PaloSceneManager::GetInstance()->IsViewOpen(PaloSceneLevelUp::kViewName); }, 10000))
        << "the level-up popup opens";
    auto* levelUp = ScreenOf<PaloSceneLevelUp>(PaloSceneLevelUp::kViewName);
    ASSERT_NE(levelUp, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return levelUp->GetClaimButton() && levelUp->GetClaimButton()->isVisible(); }, 10000));
    Pump(30);
    palo2d::Node* claim = levelUp->GetClaimButton();
    const palo2d::Vec2 centre = claim->convertToWorldSpace(palo2d::Vec2(claim->getContentSize().width / 2, claim->getContentSize().height / 2));
    EXPECT_GT(Shoot("results-2-level-up.png", static_cast<int>(centre.x) - 110, static_cast<int>(centre.y) - 30,
                    static_cast<int>(centre.x) + 110, static_cast<int>(centre.y) + 30, kClaimPlate),
              5000)
        << "the claim button's plate is where the button is";
    EXPECT_EQ(PaloSceneManager::GetInstance()->GetCurrentSceneName(), PaloSceneWrapSinglePlayer::kViewName) << "the menu waits";

    // The claim plays the popup out, and the main menu follows.
    ClickNode(claim);
    ASSERT_TRUE(FramesUntil([&] { return At("CoverFlow"); }, 20000)) << "the main menu comes";
    EXPECT_FALSE(PaloSceneManager::GetInstance()->HasOpenPopups());
    EXPECT_FALSE(LevelingManager::GetInstance()->IsLevelUpDue());
    EXPECT_EQ(PaloSceneManager::GetInstance()->GetSceneHistory().size(), 1u);
    Pump(60);
    EXPECT_GT(Shoot("results-3-main-menu.png", 0, 0, 640, 1136, kMenuConsoleRim), 2000) << "the main menu is drawn";

    // The next level's preview over the menu, as the level display opens it, left by its close
    // button.
    PaloSceneManager::GetInstance()->ShowViewByName(PaloSceneNextLevelPopup::kViewName, nullptr);
    auto* next = ScreenOf<PaloSceneNextLevelPopup>(PaloSceneNextLevelPopup::kViewName);
    ASSERT_NE(next, nullptr);
    Pump(60);
    EXPECT_GT(Shoot("results-4-next-level.png", 40, 80, 600, 1040, kResultsCard), 100000) << "the preview's card is drawn";
    ClickNode(next->getChildByName("Button_Close"));
    ASSERT_TRUE(FramesUntil([&] { return !PaloSceneManager::GetInstance()->HasOpenPopups(); }, 5000)) << "the close button closes it";
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
