// Games played with power-ups and a finisher, recorded as the record file holds them and watched
// again from that record with nobody at the controls: the watched game sets off every power-up
// at the score it went off at, and ends with the board and the score it was played with.
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"

#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessGame.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/stats/LoadedGameStarter.h"
#include "profile/store/JsonSettingsStore.h"
#include "support/GameDataScope.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Zazi::RivoriApp::HeadlessGameEvent;
using Zazi::RivoriApp::HeadlessGameResult;
using Zazi::RivoriApp::HeadlessGameRunner;
using Zazi::VududaDezor::FervoGameSession;
using Zazi::VududaDezor::FervoHelper;

constexpr int64_t kMostWatchedFrames = 20000;
// One frame's look-ahead per piece: these games are about the replay, not the play.
constexpr int32_t kWatchedGameSearch = 500;

struct PlayedGame {
    HeadlessGameResult mResult;
    std::string mRecord;
};

// Played by the computer at the one-touch control with the session's power-ups and finisher,
// and recorded as the command line's --record writes it.
PlayedGame PlayRecorded(FervoGameSession& session, uint32_t seed) {
    Zazi::RivoriApp::HeadlessOneTouchPlayer player(kWatchedGameSearch);
    HeadlessGameRunner runner(&session, &player);
    runner.SetKeepsRecord(true);
    PlayedGame game;
    game.mResult = runner.Run(seed, kMostWatchedFrames);
    game.mRecord = runner.GetRecordText();
    return game;
}

// The record watched as the window's watch mode starts it (the record's power-ups, finisher,
// seed and events), with nobody at the controls.
HeadlessGameResult Watch(const std::string& record) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->GetRoot(u"LoadedGameData")) store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LoadedGameData"));
    EXPECT_TRUE(store->SetString(u"LoadedGameData.gameData", record.c_str()));
    FervoGameSession session;
    EXPECT_TRUE(Zazi::RivoriApp::LoadedGameStarter::Start(session));
    HeadlessGameRunner runner(&session, nullptr);
    // The seed comes from the record, as the game-play state takes it from the session.
    return runner.Run(static_cast<uint32_t>(session.GetSeed()), kMostWatchedFrames);
}

// (power-up, score when it went off), in order.
std::vector<std::pair<int32_t, int32_t>> PowerUpsOf(const HeadlessGameResult& result) {
    std::vector<std::pair<int32_t, int32_t>> list;
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == HeadlessGameEvent::kPowerUpSetOff) list.emplace_back(event.mValue, event.mScore);
    }
    return list;
}

int32_t FinisherOf(const HeadlessGameResult& result) {
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == HeadlessGameEvent::kFinisherStarted) return event.mValue;
    }
    return -1;
}

void ExpectTheSameGame(const HeadlessGameResult& played, const HeadlessGameResult& watched) {
    EXPECT_TRUE(watched.mFinished);
    EXPECT_EQ(PowerUpsOf(played), PowerUpsOf(watched));
    EXPECT_EQ(FinisherOf(played), FinisherOf(watched));
    EXPECT_EQ(played.mBoardAtTimeUp, watched.mBoardAtTimeUp);
    EXPECT_EQ(played.mPieces, watched.mPieces);
    EXPECT_EQ(played.mLines, watched.mLines);
    EXPECT_EQ(played.mScore, watched.mScore);
    EXPECT_EQ(played.mFinalBoard, watched.mFinalBoard);
}

class WatchedPowerUpGameTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { ASSERT_TRUE(mData.IsLoaded()); }
    TestSupport::GameDataScope mData;
};

// The command line's game: three power-ups and a finisher, a whole two minutes.
TEST_P(WatchedPowerUpGameTest, TheWatchedGameEndsWithTheBoardAndScoreItWasPlayedWith) {
    FervoGameSession session;
    Zazi::RivoriApp::SetUpHeadlessSession(session);
    ASSERT_NE(session.GetSelectedFinisher(), nullptr);
    const PlayedGame played = PlayRecorded(session, GetParam());
    ASSERT_TRUE(played.mResult.mFinished);
    ASSERT_FALSE(played.mRecord.empty());
    ASSERT_FALSE(PowerUpsOf(played.mResult).empty()) << "the game sets off power-ups";
    ASSERT_NE(FinisherOf(played.mResult), -1) << "and plays its finisher";

    ExpectTheSameGame(played.mResult, Watch(played.mRecord));
}

INSTANTIATE_TEST_SUITE_P(Seeds, WatchedPowerUpGameTest, ::testing::Values(7u, 23u, 41u));

// Every power-up of the factory's table alone, on every piece, in short games played one after
// the other in one process (so that nothing one game leaves behind may change the next), each
// watched right after it was played.
TEST(WatchedPowerUpGamesTest, EachPowerUpReplaysAsItWasPlayed) {
    TestSupport::GameDataScope data;
    ASSERT_TRUE(data.IsLoaded());
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ASSERT_TRUE(store->SetIntExisting(u"CoreMechanicsCoefficients.PowerUpPace", 1));
    ASSERT_TRUE(store->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", 40000));
    using Zazi::VududaDezor::MatrixAnimatorDetails;
    using Zazi::VududaDezor::MatrixAnimatorFactory;
    int watched = 0;
    for (int32_t type = 0; type < MatrixAnimatorFactory::kPowerUpTypeCount; ++type) {
        if (!Zazi::VududaDezor::FindEffect(MatrixAnimatorDetails::kKindPowerUp, type).mCreate) continue;
        FervoHelper* helper = Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindPowerUp(type);
        if (!helper || !helper->IsPowerUp() || helper->GetBag() != 0) continue;
        SCOPED_TRACE("power-up " + std::to_string(type));
        FervoGameSession session;
        Zazi::RivoriApp::SetUpHeadlessSession(session);
        session.ClearChosenPowerUps();
        ASSERT_TRUE(session.SetChosenPowerUp(helper, 0));
        const PlayedGame played = PlayRecorded(session, 1000 + static_cast<uint32_t>(type));
        ASSERT_TRUE(played.mResult.mFinished);
        ExpectTheSameGame(played.mResult, Watch(played.mRecord));
        ++watched;
    }
    EXPECT_GT(watched, 30);
}

} // namespace
