// A recorded game watched in the window, as `--watch` starts it: the record is made by the program
// itself (headless, `--record`), and the window opens on it. Every frame from the launch to the
// board shows something (the loading screen, then the board), never the flat clear colour; the
// watched game is drawn with its playback buttons. Screenshots are written for a person to look
// at (test-screenshots/ in the build folder).
#include "ScreensWindowFixture.h"

#include "game/fervo/FervoGameSession.h"
#include "game/play/GameRecordFile.h"
#include "screens/menus/PaloSceneLoading.h"
#include "animations/BasePowerUpAnimationView.h"
#include "animations/CoPowerUpAnimationView.h"
#include "animations/views/PowerUpClearAnimationView.h"
#include "animations/views/TimeAddAnimationView.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "gameplay/GamePlayMessages.h"
#include "shell/GameApplication.h"
#include "palo/renderer/ImageDecodeAhead.h"

#include <cstdlib>
#include <optional>

namespace {

class WatchedGameInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    void PrepareHome(const std::filesystem::path& home) override {
        // The program plays and records a game of its own in a home of its own.
        const std::filesystem::path recordHome = home / "recording";
        std::filesystem::create_directories(recordHome);
        const std::filesystem::path record = home / "watched.rec";
        const std::string command = "VUDUDA_HOME='" + recordHome.string() + "' ASAN_OPTIONS=detect_leaks=0 '" +
                                    TestSupport::BuildDir() + "/shell/vududa' --headless --record '" + record.string() +
                                    "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::string text;
        std::string error;
        ASSERT_TRUE(Zazi::RivoriApp::ReadGameRecordFile(record.string(), text, &error)) << error;
        Zazi::RivoriApp::GameApplication::SetWatchRecord(text);
    }
    void TearDown() override {
        ShellTest::ScreensWindowFixture::TearDown();
        Zazi::RivoriApp::GameApplication::SetWatchRecord("");
    }
};

TEST_F(WatchedGameInWindowTest, TheWindowShowsTheLoadingScreenAndThenTheWatchedGameNeverAFlatFrame) {
    std::vector<int> flat;
    int frame = 0;
    bool loadingShown = false;
    bool sheetChecked = false;
    Zazi::RivoriApp::PaloSceneManager* scenes = Zazi::RivoriApp::PaloSceneManager::GetInstance();
    // Every frame until the game runs is looked at, and so drawn.
    std::optional<TestSupport::WindowDrawing> everyFrame(std::in_place);
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (frame > 0 && IsFlatClearColour()) flat.push_back(frame);
            // The loading screen's first frames, for a person to compare with an earlier build's.
            if (frame == 1 || frame == 4 || frame == 12) {
                Picture("watch-loading-" + std::to_string(frame) + ".png");
            }
            ++frame;
            // Its sheet was decoded ahead, from the launch's start: the screen's first draw took it.
            if (loadingShown && !sheetChecked) {
                EXPECT_EQ(palo2d::ImageDecodeAhead::countPending(), 0) << "a sheet decoded ahead that no screen took";
                sheetChecked = true;
            }
            if (scenes->IsViewVisible(Zazi::RivoriApp::PaloSceneLoading::kViewName)) loadingShown = true;
            return Play() && Play()->IsEngineRunning();
        },
        kSettleGameMs));
    everyFrame.reset();
    EXPECT_TRUE(loadingShown) << "the loading screen stands in the window while the board loads";
    EXPECT_TRUE(sheetChecked);
    EXPECT_EQ(Zazi::RivoriApp::GstGamePlayState::GetSession()->GetGameMode(), Zazi::RivoriApp::GstGamePlayState::kGameModeWatch);
    std::string frames;
    for (int f : flat) frames += " " + std::to_string(f);
    EXPECT_TRUE(flat.empty()) << "frames of nothing but the clear colour:" << frames;
    Pump(90);
    Picture("watch-playing.png");

    // The recorded game sets off a Time Add: the window as it plays.
    auto* matrix = static_cast<Zazi::RivoriApp::CoFervoAnimatedMatrixView*>(Play()->GetViewById(Zazi::RivoriApp::kViewMatrix));
    Zazi::RivoriApp::CoPowerUpAnimationView* animations = matrix->GetAnimations();
    auto* clears = dynamic_cast<Zazi::RivoriApp::PowerUpClearAnimationView*>(
        animations->FindView(Zazi::RivoriApp::PowerUpClearAnimationView::kCategory, 0));
    ASSERT_NE(clears, nullptr);
    auto timeAddClears = [&] {
        for (int32_t i = 0; i < Zazi::RivoriApp::PowerUpClearAnimationView::kSingleCount; ++i) {
            const Zazi::RivoriApp::SinglePowerUpClearAnimationView* single = clears->GetSingle(i);
            if (single && !single->IsIdle() && single->IsImmediate() &&
                single->GetType() == Zazi::RivoriApp::TimeAddAnimationView::kTypeId)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(FramesUntil(timeAddClears, 150000)) << "the recorded game clears a Time Add mino";
    for (int shot = 0; shot < 4; ++shot) {
        Pump(3);
        Picture("watch-time-add-clear-" + std::to_string(shot) + ".png");
    }
    auto timeAddPlays = [&] {
        Zazi::RivoriApp::BasePowerUpAnimationView* view = animations->FindView(0, Zazi::RivoriApp::TimeAddAnimationView::kTypeId);
        return view && view->IsStarted();
    };
    ASSERT_TRUE(FramesUntil(timeAddPlays, 150000)) << "the recorded game sets off its Time Add";
    for (int shot = 0; shot < 4; ++shot) {
        Pump(4);
        Picture("watch-time-add-" + std::to_string(shot) + ".png");
    }
}

} // namespace
