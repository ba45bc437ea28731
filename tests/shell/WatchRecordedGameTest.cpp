// A game recorded by the headless runner with the command line's power-ups and finisher, watched
// through the game-play state the window runs: it ends with the board and the score it was
// played with, its finisher played by the end-of-game layer.
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/GameRecordFile.h"
#include "game/play/HeadlessGame.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "game/stats/LoadedGameStarter.h"
#include "game/stats/ProfileGameSession.h"
#include "gameplay/views/CoPlaybackControlsView.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/GameDataScope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::GameAppFSM;

// The board as the headless runner reports it: top row first, one letter per colour.
std::vector<std::string> BoardOf(Zazi::VududaDezor::FervoEngine& engine) {
    std::vector<std::string> rows;
    const Zazi::RivoriCore::GroupMatrix* matrix = engine.GetMatrix();
    for (int32_t row = matrix->GetHeight() - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            const Zazi::RivoriCore::Mino* mino = matrix->GetMino(column, row);
            line += mino ? static_cast<char>('a' + (mino->mColour % 26 + 26) % 26) : '.';
        }
        rows.push_back(line);
    }
    return rows;
}
using Zazi::RivoriApp::GstGamePlayState;

// What a watcher's playback buttons are told, and whether a next game is asked for.
class WatchMessages : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        if (id == Zazi::RivoriApp::CoPlaybackControlsView::kGameMsgControlsAvailable) mAvailable.push_back(data != nullptr);
        if (id == GameAppFSM::kMsgPlayAgain) ++mPlayAgain;
        return false;
    }
    std::vector<bool> mAvailable;
    int mPlayAgain = 0;
};

class WatchRecordedGameTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { ASSERT_TRUE(mData.IsLoaded()); }
    void TearDown() override {
        mMachine.Stop();
        mMachine.Clear();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        // The session holds the recorded game's power-ups, which go with the game data: it goes too,
        // so that a later application in this process starts from a session of its own.
        Zazi::RivoriApp::ProfileGameSession::Detach();
    }
    void Frame() {
        mNow += 33;
        if (auto* time = Zazi::GameFoundation::GameTimeSystem::GetInstance()) time->Update(mNow, 33);
        mMachine.Update(mNow, 33);
        // As the application does after each frame.
        Zazi::GameFoundation::GameMessaging::GetServer()->ProcessQueue();
    }

    TestSupport::GameDataScope mData;
    GameAppFSM mMachine;
    int32_t mNow = 0;
};

TEST_P(WatchRecordedGameTest, AWatchedGameEndsWithTheBoardAndScoreItWasPlayedWith) {
    // Played and recorded headless, through the record file the command line writes.
    Zazi::VududaDezor::FervoGameSession played;
    Zazi::RivoriApp::SetUpHeadlessSession(played);
    // With the command line's three power-ups and its finisher.
    ASSERT_NE(played.GetSelectedFinisher(), nullptr);
    Zazi::RivoriApp::HeadlessOneTouchPlayer player;
    int32_t score = 0;
    std::vector<std::string> board;
    std::string text;
    {
        Zazi::RivoriApp::HeadlessGameRunner runner(&played, &player);
        runner.SetKeepsRecord(true);
        const Zazi::RivoriApp::HeadlessGameResult result = runner.Run(GetParam(), 100000);
        ASSERT_TRUE(result.mFinished);
        score = result.mScore;
        board = result.mFinalBoard;
        ASSERT_FALSE(runner.GetRecordText().empty());
        const std::string path =
            (std::filesystem::temp_directory_path() / ("vududa-watch-" + std::to_string(::getpid()) + ".rec")).string();
        std::string error;
        ASSERT_TRUE(Zazi::RivoriApp::WriteGameRecordFile(runner.GetRecordText(), path, &error)) << error;
        ASSERT_TRUE(Zazi::RivoriApp::ReadGameRecordFile(path, text, &error)) << error;
        std::remove(path.c_str());
        EXPECT_EQ(text, runner.GetRecordText());
    }
    ASSERT_GT(score, 0);

    // Set up as the window's first game is for --watch.
    ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
    Zazi::GameFoundation::GameTimeSystem::CreateInstance();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->GetRoot(u"LoadedGameData"))
        store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LoadedGameData"));
    ASSERT_TRUE(store->SetString(u"LoadedGameData.gameData", text.c_str()));
    Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
    ASSERT_TRUE(Zazi::RivoriApp::LoadedGameStarter::Start(*session));
    EXPECT_EQ(session->GetGameMode(), GstGamePlayState::kGameModeWatch);
    mMachine.Reset();
    WatchMessages heard;
    Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
    game->AddHandler(&heard, Zazi::RivoriApp::CoPlaybackControlsView::kGameMsgControlsAvailable);
    game->AddHandler(&heard, GameAppFSM::kMsgPlayAgain);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(GameAppFSM::kMsgLoadedIntoGame);
    auto* play = static_cast<GstGamePlayState*>(mMachine.GetState(GameAppFSM::kStateGamePlay));
    for (int i = 0; i < 200 && !play->IsEngineRunning(); ++i) Frame();
    ASSERT_TRUE(play->IsEngineRunning());
    // The playback buttons wait, disabled, through the countdown and take taps once it is over.
    EXPECT_EQ(heard.mAvailable, (std::vector<bool>{false, true}));
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    int frames = 0;
    for (; frames < 20000 && play->IsEngineRunning(); ++frames) Frame();
    EXPECT_GT(frames, 3000) << "the whole two minutes";
    EXPECT_FALSE(play->IsEngineRunning()) << "the watched game ends";
    ASSERT_NE(engine->GetScore(), nullptr);
    EXPECT_EQ(engine->GetScore()->GetPoints(), score);
    EXPECT_EQ(BoardOf(*engine), board);
    // Well past the post-game delay, the watched game stays over: it is not played again.
    for (int i = 0; i < 150; ++i) Frame();
    EXPECT_EQ(heard.mPlayAgain, 0);
    EXPECT_FALSE(play->IsEngineRunning());
    game->RemoveHandler(&heard, Zazi::RivoriApp::CoPlaybackControlsView::kGameMsgControlsAvailable);
    game->RemoveHandler(&heard, GameAppFSM::kMsgPlayAgain);
}

// Seed 1000's last piece locks in the game's last moments.
INSTANTIATE_TEST_SUITE_P(Seeds, WatchRecordedGameTest, ::testing::Values(23u, 1000u));

} // namespace
