// The player's statistics records: bests keep the larger value of every statistic, lifetime
// totals follow the engine record's merge rules; and a finished engine reaches the player record.
#include "game/stats/FinishedGameReader.h"
#include "game/stats/MarathonStats.h"

#include "game/core/FervoScore.h"
#include "game/core/RivoriScore.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "support/BuiltEngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::RivoriApp::FinishedGame;
using Zazi::RivoriApp::FinishedGameReader;
using Zazi::RivoriApp::MarathonBestIndividualStats;
using Zazi::RivoriApp::MarathonNetworkGameStatistics;
using Zazi::RivoriApp::MarathonNetworkStats;
using Zazi::RivoriApp::MarathonStats;

// The tests fill this by position, so the order of the fields is part of every table below. Moving
// a field silently changes what the numbers mean.
struct Values {
    int32_t lines, cascades, rivoris, points, level, maxCombo, pieces;
};

// Overwrites these seven statistics and leaves the others in the record alone, so a record can be
// filled again for the next game.
void Fill(MarathonGameStatistics& record, const Values& v) {
    record.SetStatistic(kStatClearedLines, v.lines);
    record.SetStatistic(kStatCascadeLines, v.cascades);
    record.SetStatistic(kStatRivoriCount, v.rivoris);
    record.SetStatistic(kStatPoints, v.points);
    record.SetStatistic(kStatLevelReached, v.level);
    record.SetStatistic(kStatMaxComboStreak, v.maxCombo);
    record.SetStatistic(kStatPiecesPlaced, v.pieces);
}

// Uses EXPECT rather than ASSERT so that one wrong statistic does not hide the others. The label
// tells apart two records checked in the same step.
void ExpectValues(const MarathonGameStatistics& record, const Values& v, const char* what) {
    EXPECT_EQ(v.lines, record.GetStatistic(kStatClearedLines)) << what;
    EXPECT_EQ(v.cascades, record.GetStatistic(kStatCascadeLines)) << what;
    EXPECT_EQ(v.rivoris, record.GetStatistic(kStatRivoriCount)) << what;
    EXPECT_EQ(v.points, record.GetStatistic(kStatPoints)) << what;
    EXPECT_EQ(v.level, record.GetStatistic(kStatLevelReached)) << what;
    EXPECT_EQ(v.maxCombo, record.GetStatistic(kStatMaxComboStreak)) << what;
    EXPECT_EQ(v.pieces, record.GetStatistic(kStatPiecesPlaced)) << what;
}

// Cleared lines of 10, 6 and 1 leave a best of 10 throughout, while the lifetime total runs 10,
// 16, 17. Points of 5000, 7000 and 200 leave a best of 7000, but the lifetime value ends at 200.
TEST(MarathonStatsTest, BestsKeepEachStatisticsLargestValueAndLifetimeAddsUp) {
    // Each game beats the other in some statistics; the third beats nothing.
    const Values games[] = {
        {10, 1, 2, 5000, 4, 3, 50},
        {6, 3, 1, 7000, 3, 5, 30},
        {1, 0, 0, 200, 2, 1, 5},
    };
    // Entry i is the expected state after games 0 to i, not the effect of game i alone.
    const struct {
        Values best;
        Values lifetime;
    } after[] = {
        {{10, 1, 2, 5000, 4, 3, 50}, {10, 1, 2, 5000, 4, 3, 50}},
        {{10, 3, 2, 7000, 4, 5, 50}, {16, 4, 3, 7000, 4, 5, 80}},
        // The lifetime points are the last game's own; the level and the longest combo stay maxima.
        {{10, 3, 2, 7000, 4, 5, 50}, {17, 4, 3, 200, 4, 5, 85}},
    };
    // One object lives through the whole loop, since the rules only show when a game meets the
    // results of earlier ones. The first game also covers merging into empty records.
    MarathonStats stats;
    for (size_t i = 0; i < std::size(games); ++i) {
        SCOPED_TRACE(i);
        MarathonGameStatistics game;
        Fill(game, games[i]);
        stats.RecordGame(game);
        ExpectValues(stats.GetBest(), after[i].best, "best");
        ExpectValues(stats.GetLifetime(), after[i].lifetime, "lifetime");
    }
}

// The same starting values go into both kinds of record and the same game is merged into each, so
// every difference in the results comes from the merge rules.
TEST(MarathonStatsTest, OnlyTheBestRecordKeepsMaximaForEveryStatistic) {
    MarathonGameStatistics game;
    Fill(game, {4, 2, 1, 300, 2, 1, 9});
    MarathonBestIndividualStats best;
    Fill(best, {5, 1, 1, 900, 1, 2, 3});
    MarathonNetworkGameStatistics totals;
    Fill(totals, {5, 1, 1, 900, 1, 2, 3});

    // Runs over every statistic id, including those that Values has no field for, so a newly added
    // statistic must count as a maximum in the best record too.
    for (int32_t id = 0; id < kStatCount; ++id) EXPECT_TRUE(best.IsMaxStatistic(id)) << id;
    EXPECT_TRUE(totals.IsMaxStatistic(kStatLevelReached));
    EXPECT_TRUE(totals.IsMaxStatistic(kStatMaxComboStreak));
    EXPECT_FALSE(totals.IsMaxStatistic(kStatClearedLines));

    // The record the method is called on is the one that changes; the argument supplies the new
    // game. For lines, 5 and 4 give max 5 in best and sum 9 in totals. For points, 900 and 300
    // give 900 in best, while totals takes the game's 300.
    best.MergeInto(game);
    totals.MergeInto(game);
    ExpectValues(best, {5, 2, 1, 900, 2, 2, 9}, "best");
    ExpectValues(totals, {9, 3, 2, 300, 2, 2, 12}, "totals");
}

TEST(MarathonStatsTest, MergeAndCopyWorkOnBothRecords) {
    MarathonStats first;
    MarathonStats second;
    MarathonGameStatistics game;
    Fill(game, {3, 0, 1, 400, 2, 1, 10});
    first.RecordGame(game);
    // The same game object is refilled after it was recorded. The first stats must have kept their
    // own values, or the single rivori from the first fill would be missing from the merged
    // result.
    Fill(game, {5, 1, 0, 100, 3, 2, 20});
    second.RecordGame(game);

    // Merging whole stats follows the same rules as recording a game: lifetime lines become 3 + 5
    // = 8 and pieces 10 + 20 = 30, while lifetime points become 100, the value of the record
    // merged in.
    first.Merge(second);
    ExpectValues(first.GetBest(), {5, 1, 1, 400, 3, 2, 20}, "best merged");
    ExpectValues(first.GetLifetime(), {8, 1, 1, 100, 3, 2, 30}, "lifetime merged");

    MarathonNetworkStats copy;
    // Copying replaces instead of merging, and works from a MarathonStats into a
    // MarathonNetworkStats. Both parts equal the source because only one game was recorded there.
    copy.CopyFrom(second);
    ExpectValues(copy.GetBest(), {5, 1, 0, 100, 3, 2, 20}, "best copied");
    ExpectValues(copy.GetLifetime(), {5, 1, 0, 100, 3, 2, 20}, "lifetime copied");
}

// ---- A finished engine -------------------------------------------------------------------------

class FinishedGameReaderTest : public TestSupport::BuiltEngineFixture {
protected:
    // These singletons outlive a single test, so they are destroyed here to keep one test's player
    // data out of the next. That happens before the base fixture takes down what it built.
    void TearDown() override {
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::Profile::LevelingManager::DestroyInstance();
        Zazi::RivoriApp::ProfilePicManager::DestroyInstance();
        Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        Zazi::RivoriApp::TimeManager::DestroyInstance();
        BuiltEngineFixture::TearDown();
    }

    // No game is played: the results are written straight into the score of a built engine, where
    // the reader looks for them. The ASSERTs leave only this function, so a calling test would
    // carry on after one fails.
    static void Play(Zazi::VududaDezor::FervoEngine& engine, const Values& values, int32_t multiplier,
                     int32_t tSpins, int32_t finisherPoints) {
        MarathonGameStatistics* statistics = engine.GetScore()->GetStatistics();
        ASSERT_NE(nullptr, statistics);
        Fill(*statistics, values);
        statistics->SetStatistic(kStatAllTSpins, tSpins);
        // Two amounts with opposite flags: 700 must reach the finisher score and 999 must not.
        // Neither goes into the points statistic, which is why the reader is still expected to
        // return the 4500 set by Fill.
        statistics->AddPointsByPhase(finisherPoints, true, false);
        statistics->AddPointsByPhase(999, false, true);
        // The multiplier is set through FervoScore, while the engine hands out a more general
        // score. The cast also checks that the engine was built with the right kind.
        auto* score = dynamic_cast<FervoScore*>(engine.GetScore());
        ASSERT_NE(nullptr, score);
        score->SetMultiplier(multiplier, true);
    }
};

TEST_F(FinishedGameReaderTest, ReadsTheStatisticsTheMultiplierAndWhatWasEquipped) {
    auto* helpers = Zazi::RivoriApp::FervoHelperManager::GetInstance();
    Zazi::VududaDezor::FervoHelper* powerUp = helpers->FindPowerUp(4);
    Zazi::VududaDezor::FervoHelper* finisher = helpers->FindFinisher(6);
    ASSERT_NE(nullptr, powerUp);
    ASSERT_NE(nullptr, finisher);
    mSession.SetGameMode(FinishedGame::kModeTournament);
    // Slot 1 is used on purpose: the empty slots 0 and 2 must read as 0, and the power-up must
    // keep its slot instead of moving up to the front.
    ASSERT_TRUE(mSession.SetChosenPowerUp(powerUp, 1));
    mSession.SetSelectedFinisher(finisher);
    // Mode, power-up and finisher are all set before Build, because the reader reports what the
    // engine was built with.
    Zazi::VududaDezor::FervoEngine& engine = Build();
    Play(engine, {12, 2, 3, 4500, 5, 4, 60}, 6, 1, 700);

    const FinishedGame game = FinishedGameReader::Read(engine);
    EXPECT_EQ(FinishedGame::kModeTournament, game.mMode);
    EXPECT_EQ(4500, game.mPoints);
    EXPECT_EQ(12, game.mLinesCleared);
    EXPECT_EQ(6, game.mMultiplier);
    EXPECT_EQ(3, game.mFourLineClears);
    EXPECT_EQ(1, game.mTSpins);
    EXPECT_EQ(2, game.mCascadeLineClears);
    EXPECT_EQ(60, game.mDroppedQuadrels);
    EXPECT_EQ(700, game.mFinisherScore) << "only points scored once the finisher had started";
    EXPECT_EQ(0, game.mPowerUps[0]);
    // The record holds the helper's GetUId value. The 4 and 6 used above are only the ids by which
    // the manager finds the helpers.
    EXPECT_EQ(powerUp->GetUId(), game.mPowerUps[1]);
    EXPECT_EQ(0, game.mPowerUps[2]);
    EXPECT_EQ(finisher->GetUId(), game.mFinisher) << "the finisher the game was built with";
    EXPECT_TRUE(game.mHadFinisher);
    EXPECT_FALSE(game.mGoldenMinos);
}

TEST_F(FinishedGameReaderTest, GoldenMinosAndNoFinisher) {
    // The unlock is in the player data and the mode is set before the engine is built and read,
    // and together they give a game with golden minos. The test above has neither and expects
    // false.
    JsonSettingsStore::GetInstance()->AddContainer(
        new JsonSettingsStore::Container(u"{\"Unlocks\": [1022]}", u"PlayerData"));
    mSession.SetGameMode(FinishedGame::kModeGoldRush);
    const FinishedGame game = FinishedGameReader::Read(Build());
    EXPECT_EQ(FinishedGame::kModeGoldRush, game.mMode);
    EXPECT_TRUE(game.mGoldenMinos);
    EXPECT_FALSE(game.mHadFinisher);
    // With no finisher the id is 0, the same value that stands for an empty power-up slot.
    EXPECT_EQ(0, game.mFinisher);
}

TEST_F(FinishedGameReaderTest, HandOverFeedsTheRecordsAndThePlayerRecord) {
    mSession.SetGameMode(FinishedGame::kModeSinglePlayer);
    Zazi::VududaDezor::FervoEngine& engine = Build();
    Play(engine, {9, 0, 2, 3200, 3, 2, 41}, 4, 0, 0);

    Zazi::RivoriApp::NetworkUserProfile* profile = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    // The player data is made sure of before the hand-over, which writes the finished game into
    // this profile.
    profile->EnsurePlayerData();
    MarathonStats stats;
    FinishedGameReader::HandOver(engine, stats, *profile);

    // The stats were empty, so after one game best and lifetime hold the same numbers. Points are
    // read from one and pieces from the other to show that both were fed.
    EXPECT_EQ(3200, stats.GetBest().GetPoints());
    EXPECT_EQ(41, stats.GetLifetime().GetPiecesPlaced());
    EXPECT_EQ(3200, profile->GetLastGame().mScore);
    EXPECT_EQ(9, profile->GetLastGame().mLinesCleared);
    EXPECT_EQ(4, profile->GetLastGame().mMultiplier);
    EXPECT_EQ(2, profile->GetLastGame().mFourLineClears);
}

} // namespace
