// The pause menu in the product's window, each of its buttons clicked by its place on screen:
// the sound switches, the how-to-play pages over the menu and back, the main menu behind its
// confirmation, and resume. Screenshots are written for a person to look at (test-screenshots/ in
// the build folder).
#include "PauseMenuPoints.h"
#include "ScreensWindowFixture.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "palo/scene/Node.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloPauseMenuPopUp.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneLoading.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"
#include "game/core/RivoriTimer.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/fervo/FervoGameSession.h"
#include "gameplay/views/CoClickableGhostView.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoGhostChoicesView.h"

#include <chrono>
#include <functional>

namespace {

using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
using Zazi::RivoriApp::PaloPauseMenuPopUp;
using Zazi::RivoriApp::PaloSceneManager;

using namespace ShellTest::PauseMenuPoints;
// The confirmation's panel, closely: a button showing through it by a few per cent strays further.
constexpr ShellTest::Colour kConfirmationPanel{46, 28, 84, 6, 6};

class PauseMenuInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    GstGamePlayState* Play() {
        return dynamic_cast<GstGamePlayState*>(mGame->GetStateMachine()->GetState(GameAppFSM::kStateGamePlay));
    }
    PaloPauseMenuPopUp* Menu() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloPauseMenuPopUp::kViewName);
        return view ? dynamic_cast<PaloPauseMenuPopUp*>(view->GetNode()) : nullptr;
    }
    bool PumpUntil(const std::function<bool()>& done) {
        return TestSupport::WaitUntil(
            [&] {
                Pump(1);
                return done();
            },
            std::chrono::seconds(60));
    }
    // The scene manager has no transition running: a navigation asked for now is not dropped.
    bool ScenesIdle() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
    }
    // The menu's panel has come in to its full size and opacity, so that a click lands where the
    // button is finally drawn.
    bool MenuSettled() {
        palo2d::Node* panel = Menu() ? Menu()->getChildByName("Panel_Menu") : nullptr;
        return panel && panel->isVisible() && panel->getScale() == 1.0f && panel->getOpacity() == 255;
    }
    // P opens the menu over the paused game.
    void OpenMenu() {
        ASSERT_TRUE(PumpUntil([&] { return ScenesIdle(); }));
        Key(SDLK_p);
        ASSERT_TRUE(PumpUntil([&] { return Play()->IsPaused() && MenuSettled(); }));
    }
    // A game runs, off the main menu, the scenes at rest (the first game is entered with no scene
    // named; a later one in the game scene).
    bool GameRunning() {
        return PaloSceneManager::GetInstance()->GetCurrentSceneName() != "CoverFlow" && ScenesIdle() && Play() &&
               Play()->IsEngineRunning() && !Play()->IsPaused();
    }
    // The menu's main menu, confirmed: the game is left for the main menu.
    void QuitToMainMenu() {
        OpenMenu();
        ASSERT_TRUE(ClickUntil(kMainMenu, [&] { return Menu()->IsConfirmShown(); }));
        Click(kYes.x, kYes.y);
        ASSERT_TRUE(SettleIn("CoverFlow"));
        ASSERT_FALSE(Play()->IsEngineRunning());
    }
    palo2d::Node* MenuChild(const char* name) {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        return view && view->GetNode() ? view->GetNode()->getChildByName(name) : nullptr;
    }
    // The main menu with nothing moving: a tap now is taken.
    bool MenuAtRest() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        auto* menu = view ? dynamic_cast<Zazi::RivoriApp::PaloSceneCoverFlow*>(view->GetNode()) : nullptr;
        return menu && ScenesIdle() && PaloSceneManager::GetInstance()->GetCurrentSceneName() == "CoverFlow" && !menu->IsAnimating();
    }
    // Where the window stands, for a wait that failed.
    std::string Describe() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        Zazi::RivoriApp::PaloView* loadingView = scenes->FindView("Loading");
        auto* loading = loadingView ? dynamic_cast<Zazi::RivoriApp::PaloSceneLoading*>(loadingView->GetNode()) : nullptr;
        return std::string(" on ") + scenes->GetCurrentSceneName().c_str() + ", switch phase " +
               std::to_string(scenes->GetStateSwitchPhase()) + ", loading state " + std::to_string(loading ? loading->GetState() : -1) +
               ", machine state " + std::to_string(mGame->GetStateMachine()->GetTopStateId());
    }
    // A click, and frames until what it brings about is there.
    bool ClickUntil(Point point, const std::function<bool()>& done) {
        Click(point.x, point.y);
        return PumpUntil(done);
    }
};

TEST_F(PauseMenuInWindowTest, EveryButtonOfThePauseMenuActsWhereItIsDrawn) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    // The first game is over for this player: the main menu is offered.
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(PaloPauseMenuPopUp::kUnlockFirstGameEnded);
    ASSERT_TRUE(PumpUntil([&] { return Play() && Play()->IsEngineRunning(); }));
    OpenMenu();
    Picture("pause-menu-0-open.png");

    // Resume: the game runs again and the menu is gone.
    EXPECT_TRUE(ClickUntil(kResume, [&] { return !Play()->IsPaused() && !scenes->IsViewOpen(PaloPauseMenuPopUp::kViewName); })) << "resume";

    // The switches flip and flip back.
    OpenMenu();
    const bool sfx = Menu()->IsSfxOn();
    const bool music = Menu()->IsMusicOn();
    EXPECT_TRUE(ClickUntil(kSoundEffects, [&] { return Menu()->IsSfxOn() != sfx; })) << "sound effects";
    EXPECT_TRUE(ClickUntil(kMusic, [&] { return Menu()->IsMusicOn() != music; })) << "music";
    Picture("pause-menu-1-switched.png");
    EXPECT_TRUE(ClickUntil(kSoundEffects, [&] { return Menu()->IsSfxOn() == sfx; }));
    EXPECT_TRUE(ClickUntil(kMusic, [&] { return Menu()->IsMusicOn() == music; }));

    // How to play: its pages open over the menu, and closing them shows the menu again.
    ASSERT_TRUE(ClickUntil(kHowToPlay, [&] { return scenes->IsViewVisible(PaloPauseMenuPopUp::kWhatsNewView); })) << "how to play";
    Pump(5);
    Picture("pause-menu-2-how-to-play.png");
    EXPECT_TRUE(ClickUntil(kPagesClose, [&] { return !scenes->IsViewOpen(PaloPauseMenuPopUp::kWhatsNewView); })) << "the pages' close button";
    EXPECT_TRUE(scenes->IsViewVisible(PaloPauseMenuPopUp::kViewName)) << "back to the menu";
    EXPECT_TRUE(Play()->IsPaused());

    // The main menu asks first; no keeps the game, and the confirmation hides the buttons
    // behind it.
    ASSERT_TRUE(ClickUntil(kMainMenu, [&] { return Menu()->IsConfirmShown(); })) << "main menu";
    // Where the resume button lies under it, nothing but the panel shows.
    const int panel = Shoot("pause-menu-3-confirmation.png", 130, 690, 510, 766, kConfirmationPanel);
    EXPECT_GT(panel, 380 * 76 * 95 / 100) << "the confirmation is opaque";
    EXPECT_TRUE(ClickUntil(kNo, [&] { return !Menu()->IsConfirmShown(); })) << "no";
    EXPECT_TRUE(Play()->IsPaused());
    ASSERT_TRUE(ClickUntil(kMainMenu, [&] { return Menu()->IsConfirmShown(); }));
    Click(kYes.x, kYes.y);
    ASSERT_TRUE(SettleIn("CoverFlow")) << "yes";
    EXPECT_FALSE(scenes->IsViewOpen(PaloPauseMenuPopUp::kViewName));
}

// A pause holds whatever opens and closes over the menu: the how-to-play pages (left by Escape,
// by P and by their close button) and the main menu's confirmation (left by Escape) each close
// alone, the menu stays, and the game's clock and piece stand still until the menu's own answer
// to the key resumes it.
TEST_F(PauseMenuInWindowTest, ThePauseHoldsUntilTheMenuItselfResumes) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(PaloPauseMenuPopUp::kUnlockFirstGameEnded);
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, kSettleGameMs));
    auto* timer = Play()->GetEngine()->GetTimer();
    ASSERT_NE(timer, nullptr);
    // The clock has started: a standing clock would prove nothing.
    const int32_t started = timer->GetRemaining();
    ASSERT_TRUE(FramesUntil([&] { return timer->GetRemaining() < started - 1000; }, kSettleGameMs));
    OpenMenu();
    const int32_t paused = timer->GetRemaining();
    auto stillPaused = [&](const char* after) {
        Pump(120);
        EXPECT_TRUE(Play()->IsPaused()) << after;
        EXPECT_EQ(timer->GetRemaining(), paused) << "the clock after " << after;
        EXPECT_TRUE(scenes->IsViewVisible(PaloPauseMenuPopUp::kViewName)) << "the menu after " << after;
    };
    struct PagesLeft {
        const char* how;
        std::function<void()> leave;
    };
    const PagesLeft ways[] = {{"Escape", [&] { Key(SDLK_ESCAPE); }},
                              {"P", [&] { Key(SDLK_p); }},
                              {"the close button", [&] { Click(kPagesClose.x, kPagesClose.y); }}};
    for (const PagesLeft& way : ways) {
        ASSERT_TRUE(ClickUntil(kHowToPlay, [&] { return scenes->IsViewVisible(PaloPauseMenuPopUp::kWhatsNewView); })) << way.how;
        Pump(20);
        if (way.how == ways[0].how) Picture("pause-holds-1-how-to-play.png");
        way.leave();
        EXPECT_TRUE(PumpUntil([&] { return !scenes->IsViewOpen(PaloPauseMenuPopUp::kWhatsNewView); })) << way.how;
        stillPaused(way.how);
        ASSERT_TRUE(PumpUntil([&] { return MenuSettled(); }));
    }
    Picture("pause-holds-2-after-how-to-play.png");
    ASSERT_TRUE(ClickUntil(kMainMenu, [&] { return Menu()->IsConfirmShown(); }));
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(Menu()->IsConfirmShown()) << "Escape answers no to the confirmation";
    stillPaused("the confirmation");
    // On the menu itself the key resumes, and the clock runs again.
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !Play()->IsPaused() && !scenes->IsViewOpen(PaloPauseMenuPopUp::kViewName); }));
    EXPECT_TRUE(FramesUntil([&] { return timer->GetRemaining() < paused; }, kSettleGameMs)) << "the clock runs after resume";
}

// Until the first game has ended the main menu is not offered, and it looks so: its red plate lets
// the panel show through. Once the first game is over it shows in full at the next opening.
TEST_F(PauseMenuInWindowTest, TheMainMenuButtonLooksDisabledUntilTheFirstGameHasEnded) {
    ASSERT_TRUE(PumpUntil([&] { return Play() && Play()->IsEngineRunning(); }));
    constexpr ShellTest::Colour kPlateRed{232, 86, 64, 20, 20};
    const int area = 300 * 50;
    auto plateRed = [&](const char* shot) {
        return Shoot(shot, kMainMenu.x - 150, kMainMenu.y - 25, kMainMenu.x + 150, kMainMenu.y + 25, kPlateRed);
    };
    OpenMenu();
    EXPECT_LT(plateRed("pause-menu-4-main-menu-locked.png"), area / 10) << "a disabled main menu shows dimmed";
    // A click on it asks nothing.
    Click(kMainMenu.x, kMainMenu.y);
    Pump(10);
    EXPECT_FALSE(Menu()->IsConfirmShown());
    ASSERT_TRUE(ClickUntil(kResume, [&] { return !Play()->IsPaused(); }));
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(PaloPauseMenuPopUp::kUnlockFirstGameEnded);
    OpenMenu();
    EXPECT_GT(plateRed("pause-menu-5-main-menu-offered.png"), area * 8 / 10) << "an offered main menu shows in full";
}

// The main menu is no dead end: Escape there leaves it where it is, and its play button starts
// the next game through the loading screen, and that game takes the board's keys again. The
// games are whole ones: none ends on its own during the test.
TEST_F(PauseMenuInWindowTest, ThePlayButtonOfTheMainMenuStartsTheNextGame) {
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(PaloPauseMenuPopUp::kUnlockFirstGameEnded);
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, kSettleGameMs));
    QuitToMainMenu();
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));
    Key(SDLK_ESCAPE);
    Pump(30);
    EXPECT_EQ(PaloSceneManager::GetInstance()->GetCurrentSceneName(), "CoverFlow") << "Escape on the first screen of the menus";
    EXPECT_FALSE(Play()->IsEngineRunning());
    ClickNode(MenuChild("Button_Play"));
    PlayFromThePowerUpSelection();
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, kSettleGameMs)) << "the play button on the main menu" << Describe();
    Pump(10);
    Picture("main-menu-play-1-next-game.png");
    // P pauses the new game: the board has its keys again.
    QuitToMainMenu();
}

// Keys act in one-touch play as in swipe play: P pauses under the menu and holds the clock,
// Escape on the menu resumes, and a digit picks the placement of its number.
class OneTouchKeysInWindowTest : public PauseMenuInWindowTest {
protected:
    void SetUp() override {
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp(
            [](Zazi::VududaDezor::FervoGameSession& session) { session.SetUsingOneInput(true); });
        PauseMenuInWindowTest::SetUp();
    }
    void TearDown() override {
        PauseMenuInWindowTest::TearDown();
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp(nullptr);
    }
};

TEST_F(OneTouchKeysInWindowTest, PPausesEscapeResumesAndADigitPicksAPlacement) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, kSettleGameMs));
    Zazi::VududaDezor::FervoEngine* engine = Play()->GetEngine();
    ASSERT_TRUE(engine->GetSession()->IsUsingOneInput());
    // The first placement on offer, drawn as its ghost: the key picks what the player sees.
    auto firstOffered = [&] {
        auto* ghosts = dynamic_cast<Zazi::RivoriApp::CoGhostChoicesView*>(Play()->GetViewById(Zazi::RivoriApp::kViewGhostChoices));
        return ghosts && ghosts->GetGhost(0) && ghosts->GetGhost(0)->IsChoiceShown();
    };
    ASSERT_TRUE(FramesUntil([&] { return engine->mPiecesGenerated >= 1 && firstOffered(); }, kSettleGameMs));
    const int32_t pieces = engine->mPiecesGenerated;
    Key(SDLK_1);
    auto* falling = dynamic_cast<Zazi::RivoriCore::OneInputControlFallingStateBase*>(engine->GetFallingState());
    ASSERT_NE(falling, nullptr);
    EXPECT_EQ(falling->GetSelectedChoice(), 0) << "1 picks the first placement";
    EXPECT_TRUE(FramesUntil([&] { return engine->mPiecesGenerated > pieces; }, kSettleGameMs)) << "the piece goes there and the next comes";

    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    Picture("one-touch-paused-by-key.png");
    auto* timer = engine->GetTimer();
    const int32_t paused = timer->GetRemaining();
    Pump(90);
    EXPECT_TRUE(Play()->IsPaused());
    EXPECT_EQ(timer->GetRemaining(), paused) << "the clock stands under the menu";
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !Play()->IsPaused() && !scenes->IsViewOpen(PaloPauseMenuPopUp::kViewName); })) << "Escape resumes";
    EXPECT_TRUE(FramesUntil([&] { return timer->GetRemaining() < paused; }, kSettleGameMs)) << "the clock runs after resume";
}

} // namespace
