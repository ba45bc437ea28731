// The pause menu in the product's window, each of its buttons clicked by its place on screen:
// the sound switches, the how-to-play pages over the menu and back, the main menu behind its
// confirmation, and resume. Screenshots are written for a person to look at (test-screenshots/ in
// the build folder).
#include "ScreensWindowFixture.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloPauseMenuPopUp.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"

#include <chrono>
#include <functional>

namespace {

using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
using Zazi::RivoriApp::PaloPauseMenuPopUp;
using Zazi::RivoriApp::PaloSceneManager;

// Where the menu's buttons are drawn (window points, y up): the menu panel of 520 x 680 is
// centred on the 640 x 1136 window, and the confirmation covers its lower part.
struct Point {
    int x, y;
};
constexpr Point kResume{320, 728};
constexpr Point kMainMenu{320, 618};
constexpr Point kSoundEffects{290, 518};
constexpr Point kMusic{290, 433};
constexpr Point kHowToPlay{320, 338};
constexpr Point kYes{190, 318};
constexpr Point kNo{430, 318};
// The paged popup's close button, at the right of its header.
constexpr Point kPagesClose{556, 843};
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
    void ClickAt(Point point) {
        Click(point.x, point.y);
        Pump(20);
    }
    // P opens the menu over the paused game; its animation is played out.
    void OpenMenu() {
        Key(SDLK_p);
        ASSERT_TRUE(PumpUntil([&] { return Play()->IsPaused() && PaloSceneManager::GetInstance()->IsViewVisible(PaloPauseMenuPopUp::kViewName); }));
        Pump(20);
    }
};

TEST_F(PauseMenuInWindowTest, EveryButtonOfThePauseMenuActsWhereItIsDrawn) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    // The first game is over for this player: the main menu is offered.
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(PaloPauseMenuPopUp::kUnlockFirstGameEnded);
    ASSERT_TRUE(PumpUntil([&] { return Play() && Play()->IsEngineRunning(); }));
    OpenMenu();
    Shoot("pause-menu-0-open.png", 0, 0, 0, 0, kConfirmationPanel);
    ASSERT_NE(Menu(), nullptr);

    // Resume: the game runs again and the menu is gone.
    ClickAt(kResume);
    EXPECT_FALSE(Play()->IsPaused()) << "resume";
    EXPECT_FALSE(scenes->IsViewOpen(PaloPauseMenuPopUp::kViewName));

    // The switches flip and flip back.
    OpenMenu();
    const bool sfx = Menu()->IsSfxOn();
    const bool music = Menu()->IsMusicOn();
    ClickAt(kSoundEffects);
    EXPECT_NE(Menu()->IsSfxOn(), sfx) << "sound effects";
    ClickAt(kMusic);
    EXPECT_NE(Menu()->IsMusicOn(), music) << "music";
    Shoot("pause-menu-1-switched.png", 0, 0, 0, 0, kConfirmationPanel);
    ClickAt(kSoundEffects);
    ClickAt(kMusic);
    EXPECT_EQ(Menu()->IsSfxOn(), sfx);
    EXPECT_EQ(Menu()->IsMusicOn(), music);

    // How to play: its pages open over the menu, and closing them shows the menu again.
    ClickAt(kHowToPlay);
    ASSERT_TRUE(scenes->IsViewVisible(PaloPauseMenuPopUp::kWhatsNewView)) << "how to play";
    Shoot("pause-menu-2-how-to-play.png", 0, 0, 0, 0, kConfirmationPanel);
    ClickAt(kPagesClose);
    EXPECT_FALSE(scenes->IsViewOpen(PaloPauseMenuPopUp::kWhatsNewView)) << "the pages' close button";
    EXPECT_TRUE(scenes->IsViewVisible(PaloPauseMenuPopUp::kViewName)) << "back to the menu";
    EXPECT_TRUE(Play()->IsPaused());

    // The main menu asks first; no keeps the game, and the confirmation hides the buttons
    // behind it.
    ClickAt(kMainMenu);
    ASSERT_TRUE(Menu()->IsConfirmShown()) << "main menu";
    // Where the resume button lies under it, nothing but the panel shows.
    const int panel = Shoot("pause-menu-3-confirmation.png", 130, 690, 510, 766, kConfirmationPanel);
    EXPECT_GT(panel, 380 * 76 * 95 / 100) << "the confirmation is opaque";
    ClickAt(kNo);
    EXPECT_FALSE(Menu()->IsConfirmShown()) << "no";
    EXPECT_TRUE(Play()->IsPaused());
    ClickAt(kMainMenu);
    ClickAt(kYes);
    ASSERT_TRUE(SettleIn("CoverFlow")) << "yes";
    EXPECT_FALSE(scenes->IsViewOpen(PaloPauseMenuPopUp::kViewName));
}

} // namespace
