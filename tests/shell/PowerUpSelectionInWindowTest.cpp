// The power-up selection in the product's window: the main menu's play button opens it, two
// power-ups of its list clicked with the mouse fill the play console's first two slots, and the
// console's play button starts a game equipped with them, their uses counted and saved before the
// game begins. Its pictures are saved in the build folder (test-screenshots/).
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/scene/Node.h"
#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "shell/GstGamePlayState.h"
#include "data/json/JsonDomNode.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloScenePowerUpSelection;


class PowerUpSelectionInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    template <typename T>
    T* ViewNode(const char* view) {
        Zazi::RivoriApp::PaloView* record = PaloSceneManager::GetInstance()->FindView(view);
        return record ? dynamic_cast<T*>(record->GetNode()) : nullptr;
    }
    PaloScenePowerUpSelection* Selection() { return ViewNode<PaloScenePowerUpSelection>(PaloScenePowerUpSelection::kViewName); }
    bool MenuAtRest() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        PaloSceneCoverFlow* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return scenes->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && !scenes->IsTransitionBusy() &&
               scenes->GetStateSwitchPhase() == 0 && menu && !menu->IsAnimating();
    }
    bool GameRunning() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == "PaloSceneGame" && scenes->GetStateSwitchPhase() == 0 && Play() && Play()->IsEngineRunning();
    }
};

TEST_F(PowerUpSelectionInWindowTest, TwoPowerUpsClickedIntoTheConsoleGoIntoTheGame) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000)) << "the first game ends on the main menu";
    ClickNode(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the menu's play opens the power-up selection";
    PaloScenePowerUpSelection* selection = Selection();
    ASSERT_NE(selection, nullptr);
    PaloPowerUpSelectionPlayConsole* console = selection->GetPlayConsole();
    ASSERT_NE(console, nullptr);
    Pump(10);
    // A new player has no finisher selection yet: power-ups only, the arrow at the first slot.
    EXPECT_EQ(console->GetMode(), PaloPowerUpSelectionPlayConsole::kModeFinisherLocked);
    EXPECT_EQ(console->GetSlotState(0), PaloPowerUpSelectionPlayConsole::kSlotSelection);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
    EXPECT_GT(Shoot("powerup-selection-1-empty.png", 0, 0, width, height / 3, ShellTest::kMenuConsoleRim), 2000) << "the console's rim is drawn";

    ClickNode(selection->GetPowerUpButton(0));
    ClickNode(selection->GetPowerUpButton(2));
    Pump(20);
    Zazi::VududaDezor::FervoGameSession* session = Zazi::RivoriApp::ProfileGameSession::Attach();
    ASSERT_NE(session->GetPowerUpInSlot(0), nullptr);
    ASSERT_NE(session->GetPowerUpInSlot(1), nullptr);
    EXPECT_EQ(session->GetPowerUpInSlot(0), selection->GetListedPowerUp(0));
    EXPECT_EQ(session->GetPowerUpInSlot(1), selection->GetListedPowerUp(2));
    EXPECT_EQ(session->GetPowerUpInSlot(2), nullptr);
    EXPECT_EQ(console->GetSlotState(0), PaloPowerUpSelectionPlayConsole::kSlotSelected);
    EXPECT_EQ(console->GetSlotState(1), PaloPowerUpSelectionPlayConsole::kSlotSelected);
    EXPECT_EQ(console->GetSlotState(2), PaloPowerUpSelectionPlayConsole::kSlotSelection) << "the arrow moved on to the third slot";
    EXPECT_EQ(console->GetSelectedSlot(), 2);
    Shoot("powerup-selection-2-two-chosen.png", 0, 0, 0, 0, ShellTest::kMenuConsoleRim);

    const int32_t first = session->GetPowerUpInSlot(0)->GetUId();
    const int32_t second = session->GetPowerUpInSlot(1)->GetUId();
    ClickNode(console->GetPlayButton());
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, 60000)) << "the console's play starts a game";
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t uId : {first, second}) {
        // The shipped power-ups are free: each start counts one lifetime use, saved before the game.
        Zazi::Json::JsonDomObject* uses = JsonSettingsStore::GetInstance()->FindArrayItemByInt(
            player->PlayerArray(u"GameStats.Lifetime.Helpers"), u"Id", uId);
        ASSERT_NE(uses, nullptr) << uId;
        EXPECT_EQ(JsonSettingsStore::GetInstance()->GetInt(u"NumUses", uses), 1) << uId;
    }
    EXPECT_EQ(session->GetPowerUpInSlot(0)->GetUId(), first);
    EXPECT_EQ(session->GetPowerUpInSlot(1)->GetUId(), second);
    Pump(45);
    Shoot("powerup-selection-3-game.png", 0, 0, 0, 0, ShellTest::kMenuConsoleRim);
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();

    // The uses were saved before the game began: a program started again over the same home
    // reads them.
    Relaunch();
    player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t uId : {first, second}) {
        Zazi::Json::JsonDomObject* uses = JsonSettingsStore::GetInstance()->FindArrayItemByInt(
            player->PlayerArray(u"GameStats.Lifetime.Helpers"), u"Id", uId);
        ASSERT_NE(uses, nullptr) << uId << " after a restart";
        EXPECT_EQ(JsonSettingsStore::GetInstance()->GetInt(u"NumUses", uses), 1) << uId << " after a restart";
    }
}

// The no-power-ups prompt: play with nothing chosen asks first, and its "add power-ups" only closes
// it; its play starts the game.
TEST_F(PowerUpSelectionInWindowTest, PlayWithNothingChosenAsksFirst) {
    PostView(PaloSceneManager::kMsgChangeScene, PaloScenePowerUpSelection::kViewName);
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName));
    Zazi::RivoriApp::ProfileGameSession::Attach()->ClearChosenPowerUps();
    Pump(10);
    PaloPowerUpSelectionPlayConsole* console = Selection()->GetPlayConsole();
    ClickNode(console->GetPlayButton());
    ASSERT_TRUE(FramesUntil([&] { return PaloSceneManager::GetInstance()->HasOpenPopups(); }, kSettleGameMs)) << "the prompt opens";
    Pump(20);
    Shoot("powerup-selection-4-no-power-ups.png", 0, 0, 0, 0, ShellTest::kMenuConsoleRim);
    palo2d::Node* popup = PaloSceneManager::GetInstance()->FindView("Popup_NoPowerUps")->GetNode();
    ClickNode(popup->getChildByName("Button_Play"));
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, 60000)) << "play anyway starts the game";
}

} // namespace
