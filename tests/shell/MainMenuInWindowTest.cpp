// The main menu in the product's window: a finished game comes back to it without input, its
// play button (clicked where it is drawn) starts the next game through the power-up selection,
// and that game comes back to it in turn. Its pictures are saved at the window's own size
// and at a large phone's (test-screenshots/ in the build folder).
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/Node.h"
#include "palo/widgets/Button.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;

// The play button's green face.
constexpr ShellTest::Colour kMainMenuPlayFace{80, 180, 85, 40, 40};

class MainMenuInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    // Three-second games: the clock the rules read at every game's start.
    static void ShortenTheClock() {
        ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    }
    GstGamePlayState* Play() {
        return dynamic_cast<GstGamePlayState*>(mGame->GetStateMachine()->GetState(GameAppFSM::kStateGamePlay));
    }
    PaloSceneCoverFlow* Menu() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneCoverFlow::kViewName);
        return view ? dynamic_cast<PaloSceneCoverFlow*>(view->GetNode()) : nullptr;
    }
    // On the main menu with nothing moving: a tap now is taken.
    bool MenuAtRest() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && !scenes->IsTransitionBusy() &&
               scenes->GetStateSwitchPhase() == 0 && Menu() && !Menu()->IsAnimating();
    }
    bool GameRunning() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == "PaloSceneGame" && scenes->GetStateSwitchPhase() == 0 && Play() && Play()->IsEngineRunning();
    }
    // The window's width and height in its own pixels.
    std::pair<int, int> Drawable() {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        return {width, height};
    }
    // A finished game, then the main menu at rest (past the game's results, continued as a player
    // does, once the menus are open to the player); a picture of it.
    void EndTheGameOnTheMenu(const std::string& shot) {
        ASSERT_TRUE(FramesUntil([&] { return MenuAtRest() || ResultsShown(); }, 60000)) << "the game ends";
        ContinuePastTheResults();
        ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000))
            << "the game comes back to the main menu, not " << PaloSceneManager::GetInstance()->GetCurrentSceneName().c_str()
            << (PaloSceneManager::GetInstance()->HasOpenPopups() ? " with a popup" : "");
        EXPECT_FALSE(Play()->IsEngineRunning());
        const auto [width, height] = Drawable();
        EXPECT_GT(Shoot(shot, 0, 0, width, height, ShellTest::kMenuConsoleRim), 2000) << "the console's rim is drawn";
    }
};

TEST_F(MainMenuInWindowTest, AFinishedGameComesBackToTheMenuAndItsPlayButtonStartsTheNext) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    ShortenTheClock();
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, kSettleGameMs));
    EndTheGameOnTheMenu("main-menu-1-after-a-game.png");
    EXPECT_EQ(PaloSceneManager::GetInstance()->GetSceneHistory().size(), 1u);
    EXPECT_FALSE(PaloSceneManager::GetInstance()->HasOpenPopups());

    // The play button, clicked where it is drawn, goes through the power-up selection into
    // the next game.
    palo2d::Node* play = Menu()->getChildByName("Button_Play");
    ASSERT_NE(play, nullptr);
    const palo2d::Size size = play->getContentSize();
    const palo2d::Vec2 centre = play->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height / 2));
    EXPECT_GT(Shoot("main-menu-2-play.png", static_cast<int>(centre.x) - 100, static_cast<int>(centre.y) - 30,
                    static_cast<int>(centre.x) + 100, static_cast<int>(centre.y) + 30, kMainMenuPlayFace),
              2000)
        << "the play button's face is where the button is";
    ClickNode(play);
    PlayFromThePowerUpSelection();
    // No game ran behind the menu, so a running engine is the next game. Its seed is no way to
    // tell it from the first: a seed is drawn from the clock's whole second, and the test's
    // stepped games may both start within one second of the wall clock.
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, 60000)) << "a new game is played";
    Pump(10);
    Picture("main-menu-3-next-game.png");

    // That game ends on the main menu again.
    EndTheGameOnTheMenu("main-menu-4-back-again.png");
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// A tap while the menu comes in is dropped: the console is still expanding.
TEST_F(MainMenuInWindowTest, ATapWhileTheMenuComesInIsDropped) {
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(SettleIn(PaloSceneCoverFlow::kViewName));
    ASSERT_TRUE(Menu()->IsAnimating()) << "the console expands after the menu has come in";
    ClickNode(Menu()->getChildByName("Button_Play"));
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));
    Pump(30);
    EXPECT_EQ(PaloSceneManager::GetInstance()->GetCurrentSceneName(), PaloSceneCoverFlow::kViewName) << "the tap was not taken";
    // Once at rest, the same tap leaves the menu.
    ClickNode(Menu()->getChildByName("Button_Play"));
    PlayFromThePowerUpSelection();
    EXPECT_TRUE(FramesUntil([&] { return GameRunning(); }, 60000));
}

// The same menu in a 1080 x 1920 window, as a large phone shows it.
class MainMenuLargeWindowTest : public MainMenuInWindowTest {
protected:
    Zazi::Brasq::HostOptions Options() const override {
        Zazi::Brasq::HostOptions options;
        options.mWidth = 1080;
        options.mHeight = 1920;
        return options;
    }
};

TEST_F(MainMenuLargeWindowTest, TheMenuIsDrawnInALargeWindow) {
    const auto [width, height] = Drawable();
    ASSERT_EQ(width, 1080);
    ASSERT_EQ(height, 1920);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));
    Pump(5);
    // The menu's parts stand where they stand in the small window, grown with it: the play button's
    // centre is as far across and up the design area, which the window shows whole.
    palo2d::Node* play = Menu()->getChildByName("Button_Play");
    const palo2d::Size size = play->getContentSize();
    const palo2d::Vec2 centre = play->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height / 2));
    const palo2d::Size design = palo2d::DisplayLinkDirector::getInstance()->getOpenGLView()->getDesignResolutionSize();
    EXPECT_NEAR(centre.x / design.width, 320.0 / 640.0, 0.02);
    EXPECT_NEAR(centre.y / design.height, 625.0 / 1136.0, 0.05);
    EXPECT_GT(Shoot("main-menu-1080x1920.png", 0, 0, width, height, ShellTest::kMenuConsoleRim), 2000) << "the console's rim is drawn";
}

TEST_F(MainMenuInWindowTest, TheHeadersLevelRingStandsAroundItsBadge) {
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));
    Pump(5);
    palo2d::Node* badge = ViewChild("BG", "Panel_Badge");
    palo2d::Node* ring = ViewChild("BG", "ProjectNode_LevelProgress");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(ring, nullptr);
    palo2d::Node* track = ring->getChildByName("Image_BG");
    if (!track && !ring->getChildren().empty()) track = ring->getChildren().front()->getChildByName("Image_BG");
    ASSERT_NE(track, nullptr);
    const auto centre = [](palo2d::Node* node) {
        const palo2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height / 2));
    };
    const palo2d::Vec2 a = centre(badge), b = centre(track);
    EXPECT_NEAR(a.x, b.x, 1.5f) << "the ring's centre across";
    EXPECT_NEAR(a.y, b.y, 1.5f) << "the ring's centre up";
}

} // namespace
