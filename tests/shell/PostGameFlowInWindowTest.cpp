// The road after a game in the product's window: a finished game of a player still in the
// tutorial (the menus not yet open to them) comes back to the main menu without any input, with
// no game left running; ResultsInWindowTest follows a player past it to the results. The game's clock is shortened through the game's own coefficient, so that a
// game lasts seconds.
// Screenshots are written for a person to look at (test-screenshots/ in the build folder).
#include "ScreensWindowFixture.h"

#include "profile/store/JsonSettingsStore.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"

#include <chrono>
#include <functional>

namespace {

using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
using Zazi::RivoriApp::PaloSceneManager;

// The face of the board's Hold panel and the main menu console's gold rim.
constexpr ShellTest::Colour kHoldPanelFace{200, 240, 254, 24};

class PostGameFlowInWindowTest : public ShellTest::ScreensWindowFixture {
public:
    // Public, for the table of roads back.
    // Three-second games from the next one on: the clock the rules read at every game's start.
    static void ShortenTheClock() {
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
    // Pixels of the board's Hold panel, at the window's left (window pixels, y up), in its light
    // face colour: only a board drawn at full strength shows it, no menu and no bare backdrop.
    int HoldPanelPixels(const std::string& name) { return Shoot(name, 5, 751, 80, 796, kHoldPanelFace); }

    static constexpr int32_t kGameTimeMs = 3000;
};

TEST_F(PostGameFlowInWindowTest, AFinishedGameComesBackToTheMainMenuWithoutInput) {
    ShortenTheClock();
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    ASSERT_TRUE(PumpUntil([&] { return PlayingOtherThan(0); }));
    Pump(10);
    const int firstBoard = HoldPanelPixels("post-game-0-first-game.png");
    ASSERT_GT(firstBoard, 1000) << "the first game's board is drawn";

    ASSERT_TRUE(PumpUntil([&] {
        return scenes->GetCurrentSceneName() == "CoverFlow" && scenes->GetStateSwitchPhase() == 0 && !scenes->IsTransitionBusy();
    })) << "the main menu comes on its own";
    EXPECT_EQ(scenes->GetCurrentStateId(), "MenuState");
    EXPECT_FALSE(scenes->HasOpenPopups());
    EXPECT_FALSE(Play()->IsEngineRunning()) << "no game runs behind the menu";
    // No next game starts by itself (whatever its seed: two games started within one second of
    // the wall clock draw the same).
    Pump(90);
    EXPECT_FALSE(Play()->IsEngineRunning());
    EXPECT_EQ(scenes->GetCurrentSceneName(), "CoverFlow");
    // The menu covers the board: its Hold panel no longer shows, and the console's gold rim does.
    EXPECT_LT(HoldPanelPixels("post-game-1-main-menu.png"), firstBoard / 10) << "the board is gone";
    EXPECT_GT(Shoot("post-game-1-main-menu.png", 0, 0, 640, 1136, ShellTest::kMenuConsoleRim), 2000) << "the main menu is drawn";
}

} // namespace
