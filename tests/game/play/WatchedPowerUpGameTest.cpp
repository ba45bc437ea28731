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
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "support/GameDataScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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

std::vector<int32_t> WildCardPicksOf(const FervoGameSession& session) {
    std::vector<int32_t> picks;
    for (int32_t i = 0; i < FervoGameSession::kPowerUpSlotCount; ++i) picks.push_back(session.GetWildcardPowerUpId(i));
    return picks;
}

// The record watched as the window's watch mode starts it (the record's power-ups, finisher,
// seed and events), with nobody at the controls.
HeadlessGameResult Watch(const std::string& record, std::vector<int32_t>* wildCardPicks = nullptr) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->GetRoot(u"LoadedGameData")) store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LoadedGameData"));
    EXPECT_TRUE(store->SetString(u"LoadedGameData.gameData", record.c_str()));
    FervoGameSession session;
    EXPECT_TRUE(Zazi::RivoriApp::LoadedGameStarter::Start(session));
    HeadlessGameRunner runner(&session, nullptr);
    // The seed comes from the record, as the game-play state takes it from the session.
    HeadlessGameResult result = runner.Run(static_cast<uint32_t>(session.GetSeed()), kMostWatchedFrames);
    if (wildCardPicks) *wildCardPicks = WildCardPicksOf(session);
    return result;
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
    ASSERT_TRUE(TestSupport::GameDataScope::SetShortPowerUpGames(40000));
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

// The wild card's three power-ups come from the game's seed in the game itself: the game without
// a window draws them, the same seed draws the same ones, and the watched game takes them from
// its record (whatever the watcher has unlocked) and ends as the game it replays.
TEST(WatchedPowerUpGamesTest, TheWildCardsPicksFollowTheSeedAndReplayFromTheRecord) {
    TestSupport::GameDataScope data;
    ASSERT_TRUE(data.IsLoaded());
    ASSERT_TRUE(TestSupport::GameDataScope::SetShortPowerUpGames(20000));
    Zazi::RivoriApp::UserProfile::GetInstance()->LoadSettings();
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_NE(player, nullptr);
    for (int32_t uId : {103, 104, 105}) player->AddUnlock(uId);
    FervoHelper* wildCard = Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindPowerUp(26);
    ASSERT_NE(wildCard, nullptr);
    auto play = [&](uint32_t seed, std::vector<int32_t>& picks) {
        FervoGameSession session;
        Zazi::RivoriApp::SetUpHeadlessSession(session);
        session.ClearChosenPowerUps();
        EXPECT_TRUE(session.SetChosenPowerUp(wildCard, 0));
        PlayedGame game = PlayRecorded(session, seed);
        picks = WildCardPicksOf(session);
        return game;
    };
    std::set<std::vector<int32_t>> drawn;
    for (uint32_t seed : {5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<int32_t> picks, again, watchedPicks;
        const PlayedGame played = play(seed, picks);
        ASSERT_TRUE(played.mResult.mFinished);
        EXPECT_EQ(std::count(picks.begin(), picks.end(), -1), 0) << "three power-ups drawn";
        play(seed, again);
        EXPECT_EQ(again, picks) << "the seed decides the picks";
        drawn.insert(picks);
        // The watcher has nothing unlocked: the picks are the record's, not a draw of its own.
        player->RemoveUnlock(103);
        ExpectTheSameGame(played.mResult, Watch(played.mRecord, &watchedPicks));
        player->AddUnlock(103);
        EXPECT_EQ(watchedPicks, picks);
    }
    EXPECT_GT(drawn.size(), 1u) << "another seed, other picks";
    Zazi::RivoriApp::UserProfile::DestroyInstance();
}

} // namespace
