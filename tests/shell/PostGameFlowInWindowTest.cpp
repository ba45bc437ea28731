// The road after a game in the product's window: a finished game is followed by the next one
// without any input, and the main menu a game was left for (a placeholder until the menu screens
// exist) leads back into a game by its back button and by Escape. The game's clock is shortened
// through the game's own coefficient, so that a game lasts seconds. Screenshots are written for a
// person to look at (test-screenshots/ in the build folder).
#include "ScreensWindowFixture.h"

#include "profile/store/JsonSettingsStore.h"
#include "screens/hud/PaloPauseMenuPopUp.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"

#include <chrono>
#include <functional>

namespace {

using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
using Zazi::RivoriApp::PaloSceneManager;

// The face of the board's Hold panel and the placeholder panel's purple.
constexpr ShellTest::Colour kHoldPanelFace{200, 240, 254, 24};
constexpr ShellTest::Colour kPlaceholderPanel{46, 28, 84, 30};

class PostGameFlowInWindowTest : public ShellTest::ScreensWindowFixture {
public:
    // Public, for the table of roads back.
    void SetUp() override {
        ScreensWindowFixture::SetUp();
        // A three-second game: the clock the rules read at every game's start.
        ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", kGameTimeMs));
    }
    GstGamePlayState* Play() {
        return dynamic_cast<GstGamePlayState*>(mGame->GetStateMachine()->GetState(GameAppFSM::kStateGamePlay));
    }
    // Frames until the condition holds, for at most the bound.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(120)) {
        return TestSupport::WaitUntil(
            [&] {
                Pump(1);
                return done();
            },
            bound);
    }
    // A game whose engine runs, other than the one with the given seed.
    bool PlayingOtherThan(uint32_t seed) {
        GstGamePlayState* play = Play();
        return play && play->IsEngineRunning() && play->GetSeed() != seed;
    }
    void PressEscape() { Key(SDLK_ESCAPE); }
    // The placeholder's back button, centred 90 points above the window's bottom.
    void ClickBackButton() { Click(320, 90); }
    // A game left for the main menu, as the pause menu's "Main menu" leaves it: the game-play
    // state quits the game (404) and leaves for the menus (918).
    void LeaveForTheMainMenu() {
        // Asked for while the manager is idle: a navigation that arrives during a transition is
        // dropped.
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        ASSERT_TRUE(PumpUntil([&] { return !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0; }));
        Zazi::GameFoundation::GameMessaging::GetServer()->MessagePost(Zazi::RivoriApp::PaloPauseMenuPopUp::kGameMsgQuit);
        ASSERT_TRUE(SettleIn("CoverFlow"));
        EXPECT_EQ(PaloSceneManager::GetInstance()->GetCurrentStateId(), "MenuState");
    }
    // Pixels of the board's Hold panel, at the window's left (window pixels, y up), in its light
    // face colour: only a board drawn at full strength shows it, no menu and no bare backdrop.
    int HoldPanelPixels(const std::string& name) { return Shoot(name, 5, 751, 80, 796, kHoldPanelFace); }

    static constexpr int32_t kGameTimeMs = 3000;
};

TEST_F(PostGameFlowInWindowTest, AFinishedGameIsFollowedByTheNextOneWithoutInput) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    ASSERT_TRUE(PumpUntil([&] { return PlayingOtherThan(0); }));
    const uint32_t first = Play()->GetSeed();
    Pump(10);
    const int firstBoard = HoldPanelPixels("post-game-0-first-game.png");
    ASSERT_GT(firstBoard, 1000) << "the first game's board is drawn";
    const kelvstl::string gameScene = scenes->GetCurrentSceneName();

    ASSERT_TRUE(PumpUntil([&] { return PlayingOtherThan(first); })) << "a second game starts on its own";
    EXPECT_EQ(scenes->GetCurrentSceneName(), gameScene) << "no menu or loading placeholder came between the games";
    EXPECT_NE(scenes->GetCurrentStateId(), "MenuState");
    EXPECT_FALSE(scenes->HasOpenPopups());
    Pump(10);
    EXPECT_GT(HoldPanelPixels("post-game-1-second-game.png"), firstBoard / 2) << "the second game's board is drawn";
    // The panel fills most of this rectangle (176,000 pixels); the board's pulsing tint comes near
    // its purple in a few thousand.
    EXPECT_LT(Shoot("post-game-1-second-game.png", 100, 300, 540, 700, kPlaceholderPanel), 20000) << "no placeholder panel over it";
}

TEST_F(PostGameFlowInWindowTest, TheMainMenuAGameWasLeftForLeadsBackIntoTheNextGame) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    struct Road {
        const char* mName;
        void (PostGameFlowInWindowTest::*mBack)();
    };
    const Road roads[] = {{"back button", &PostGameFlowInWindowTest::ClickBackButton}, {"Escape", &PostGameFlowInWindowTest::PressEscape}};
    for (const Road& road : roads) {
        ASSERT_TRUE(PumpUntil([&] { return PlayingOtherThan(0); })) << road.mName;
        const uint32_t left = Play()->GetSeed();
        LeaveForTheMainMenu();
        Pump(5);
        EXPECT_GT(Shoot(std::string("post-game-menu-") + road.mName + ".png", 100, 300, 540, 700, kPlaceholderPanel), 100000) << road.mName;
        EXPECT_LT(HoldPanelPixels("post-game-menu.png"), 100) << road.mName << ": the menu covers the board";
        (this->*road.mBack)();
        ASSERT_TRUE(PumpUntil([&] { return PlayingOtherThan(left) && scenes->GetStateSwitchPhase() == 0; })) << road.mName;
        EXPECT_EQ(scenes->GetCurrentStateId(), "GameplayState") << road.mName;
        EXPECT_EQ(scenes->GetCurrentSceneName(), "PaloSceneGame") << road.mName;
        Pump(10);
        EXPECT_GT(HoldPanelPixels(std::string("post-game-back-") + road.mName + ".png"), 1000) << road.mName << ": the next game's board";
    }
}

} // namespace
