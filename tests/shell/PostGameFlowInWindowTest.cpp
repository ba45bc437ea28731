// The road after a game in the product's window: a finished game is followed by the next one
// without any input. The game's clock is shortened through the game's own coefficient, so that a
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

// The face of the board's Hold panel and the placeholder panel's purple.
constexpr ShellTest::Colour kHoldPanelFace{200, 240, 254, 24};
constexpr ShellTest::Colour kPlaceholderPanel{46, 28, 84, 30};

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

TEST_F(PostGameFlowInWindowTest, AFinishedGameIsFollowedByTheNextOneWithoutInput) {
    ShortenTheClock();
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

} // namespace
