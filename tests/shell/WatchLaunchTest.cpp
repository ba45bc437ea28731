// A recorded game given to the launch to watch (as `--watch` gives it): the application asks for
// the game's scene at once, through the loading screen, rather than entering game play without a
// switch as a game of its own does.
#include "ShellHostFixture.h"

#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/PaloSceneLoading.h"
#include "support/SourceTree.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

using Zazi::RivoriApp::GameApplication;
using Zazi::RivoriApp::GstGamePlayState;
using Zazi::RivoriApp::PaloSceneManager;

class WatchLaunch : public ShellTest::ShellHostFixture {
protected:
    void PrepareHome(const std::filesystem::path&) override {
        // The local world's short recorded game: a few pieces, no finishers.
        std::ifstream file(std::filesystem::path(TestSupport::SourceDir()) / "tests/peers/world/games/seed-7-short.json");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_FALSE(text.str().empty());
        GameApplication::SetWatchRecord(text.str());
    }
    void TearDown() override {
        ShellTest::ShellHostFixture::TearDown();
        GameApplication::SetWatchRecord("");
    }
};

TEST_F(WatchLaunch, TheLaunchAsksForTheGameSceneThroughTheLoadingScreen) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    EXPECT_EQ(std::string(scenes->GetSwitchTargetScene().c_str()), "PaloSceneGame") << "the game's scene asked for at launch";
    EXPECT_NE(std::string(scenes->GetCurrentStateId().c_str()), "GameplayState") << "game play is entered by the switch";
    bool loadingShown = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            loadingShown = loadingShown || scenes->IsViewVisible(Zazi::RivoriApp::PaloSceneLoading::kViewName);
            return Play() && Play()->IsEngineRunning();
        },
        kSettleGameMs));
    EXPECT_TRUE(loadingShown) << "the loading screen stands in the window while the board loads";
    EXPECT_EQ(GstGamePlayState::GetSession()->GetGameMode(), GstGamePlayState::kGameModeWatch);
    EXPECT_EQ(std::string(scenes->GetCurrentStateId().c_str()), "GameplayState");
}

} // namespace
