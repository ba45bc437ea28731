// The leaderboard coefficients the game ships, loaded through the data store from the package
// beside the sources: offline boards built from them in every band hold ten distinct characters
// ranked by score with the player placed by theirs, and every text id, helper and box the boards
// and their popups reach is there.
#include "LeaderboardFixture.h"

#include "data/io/AppFolders.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "StringAssets.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace LeaderboardTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

class ShippedLeaderboardData : public LeaderboardFixture {
protected:
    void SetUp() override {
        LeaderboardFixture::SetUp();
        ASSERT_TRUE(Zazi::IO::SetResourceFolderPath((TestSupport::SourceDir() + "/assets").c_str()));
        // The fixture's own coefficients go, so that only the shipped file can answer.
        ASSERT_TRUE(Store()->Load(u"Coefficients/SinglePlayerLeaderboardData.json"));
        ASSERT_TRUE(Store()->Load(u"Coefficients/helper.json"));
        FervoHelperManager::DestroyInstance();
        FervoHelperManager::GetInstance()->Load();
    }
    void TearDown() override {
        // The helpers point into the store's nodes.
        FervoHelperManager::DestroyInstance();
        Zazi::IO::SetResourceFolderPath(nullptr);
        LeaderboardFixture::TearDown();
    }
    static std::set<std::string> EnglishIds() {
        AssetGen::StringTable english;
        std::string messages;
        EXPECT_TRUE(AssetGen::ReadStringTable(AssetGen::StringSourceFolder() + "/StringDefines_ENG_US.txt", &english, &messages)) << messages;
        std::set<std::string> ids;
        for (const auto& line : english) ids.insert(line.first);
        return ids;
    }
};

struct ShippedBoardRow {
    int32_t mAverage;
    int32_t mBand;
    int32_t mScore;
    int64_t mSeed;
};

TEST_F(ShippedLeaderboardData, EveryBandGivesTenDistinctCharactersRankedByScoreWithThePlayerPlacedByTheirs) {
    const std::set<std::string> english = EnglishIds();
    const ShippedBoardRow rows[] = {
        // Yet to play: below every character.
        {0, 1, 0, 1},
        {10000, 1, 0, 2},
        // Among the characters, above them all, at each band's edges.
        {19999, 1, 12000, 3},
        {20000, 2, 30000, 4},
        {59999, 2, 2000000, 5},
        {60000, 3, 60000, 6},
        {149999, 3, 1, 7},
        {150000, 4, 250000, 8},
        {399999, 4, 90000, 9},
        {400000, 5, 500000, 10},
        {INT_MAX, 5, 5000000, 11},
    };
    // The highest character score seen in the band before and in the current one.
    int32_t bandBefore = 0, topBefore = 0, topOfBand = 0;
    for (const ShippedBoardRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.mAverage) + " scoring " + std::to_string(row.mScore));
        StoreAnswer(Week(row.mScore, row.mSeed, row.mAverage));
        SPLeaderboard board(kCurrentLeaderboard);
        board.Load(nullptr);
        EXPECT_EQ(board.GetCoefficients().mBand, row.mBand);
        EXPECT_EQ(board.GetTitle(), SPLeaderboard::kCurrentTitle);
        ASSERT_EQ(board.CountRankedEntries(), 11);

        std::vector<SPLeaderboard::EntryPtr> ranked;
        for (const auto& entry : board.GetEntries()) {
            if (entry->IsRankable()) ranked.push_back(entry);
        }
        // The player's row may be shown at last game's rank until it climbs, so the rows are
        // taken in rank order.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a->mRank < b->mRank; });
        std::set<int64_t> characters;
        int32_t above = 0;
        for (size_t i = 0; i < ranked.size(); ++i) {
            const auto& entry = ranked[i];
            EXPECT_EQ(entry->mRank, static_cast<int32_t>(i + 1));
            if (i > 0) EXPECT_LE(entry->mPrimaryValue, ranked[i - 1]->mPrimaryValue) << i;
            if (entry->mIsLocalPlayer) continue;
            EXPECT_EQ(entry->mEntryKind, kEntryOfflineCharacter);
            EXPECT_GT(entry->mPrimaryValue, 0);
            EXPECT_GT(entry->mCoinReward, 0) << "each of the ten pays for passing it";
            characters.insert(entry->mPlayerId);
            above += entry->mPrimaryValue > row.mScore ? 1 : 0;
            EXPECT_TRUE(english.count(entry->mTauntText.c_str())) << entry->mTauntText.c_str();
            EXPECT_FALSE(entry->mImageName.empty());
            for (uint32_t slot = 0; slot < SinglePlayerLeaderboardEntry::kPowerUpSlots; ++slot) {
                const auto* helper = FervoHelperManager::GetInstance()->FindByDefinition(entry->GetPowerUpId(slot));
                ASSERT_NE(helper, nullptr) << entry->GetPowerUpId(slot);
                EXPECT_TRUE(helper->IsPowerUp());
            }
            const auto* finisher = FervoHelperManager::GetInstance()->FindByDefinition(entry->mFinisherId);
            ASSERT_NE(finisher, nullptr) << entry->mFinisherId;
            EXPECT_TRUE(finisher->IsFinisher());
        }
        EXPECT_EQ(characters.size(), 10u);
        // Ties go to the player.
        EXPECT_EQ(board.GetPlayerRank(), above + 1);
        // A higher band sets higher scores to beat, whatever the seed does to them.
        const int32_t top = ranked.front()->mIsLocalPlayer ? ranked[1]->mPrimaryValue : ranked.front()->mPrimaryValue;
        if (row.mBand != bandBefore) {
            topBefore = topOfBand;
            topOfBand = 0;
            bandBefore = row.mBand;
        }
        EXPECT_GT(top, topBefore);
        topOfBand = std::max(topOfBand, top);
    }
}

TEST_F(ShippedLeaderboardData, TheCharactersNamesAndTauntsAreTextIdsWithEnglishTexts) {
    const std::set<std::string> english = EnglishIds();
    StoreAnswer(Week(0, 1, 0));
    SPLeaderboard board(kCurrentLeaderboard);
    board.Load(nullptr);
    const SinglePlayerLeaderboardJsonHelper& coefficients = board.GetCoefficients();
    ASSERT_GE(coefficients.GetOfflineCharacterCount(), 10);
    std::set<int32_t> ids;
    std::set<std::string> names;
    for (int32_t i = 0; i < coefficients.GetOfflineCharacterCount(); ++i) {
        const OfflineLeaderboardCharacter character = coefficients.GetOfflineCharacter(i);
        ids.insert(character.characterId);
        names.insert(character.name.c_str());
        EXPECT_TRUE(english.count(character.name.c_str())) << character.name.c_str();
        EXPECT_TRUE(english.count(character.unlockTaunt.c_str())) << character.unlockTaunt.c_str();
    }
    EXPECT_EQ(static_cast<int32_t>(ids.size()), coefficients.GetOfflineCharacterCount());
    EXPECT_EQ(static_cast<int32_t>(names.size()), coefficients.GetOfflineCharacterCount());
}

TEST_F(ShippedLeaderboardData, TheListsCoverTenRowsEveryAverageHasABandAndTheTopThreeHaveTheirBoxes) {
    EXPECT_FALSE(Store()->GetString(u"SinglePlayerLeaderboardData.version").empty());
    EXPECT_GT(Manager()->GetMaxWaitTimeMs(), 0);
    StoreAnswer(R"({"previousSPLBScore":{"Score":1,"Seed":8,"AvgPastScore":0}})");
    SPLeaderboard probe(kPreviousLeaderboard);
    probe.Load(nullptr);
    const SinglePlayerLeaderboardJsonHelper& coefficients = probe.GetCoefficients();
    EXPECT_EQ(coefficients.mBaseScoreChallenges.size(), 10u);
    EXPECT_EQ(coefficients.mBaseRankUpRewards.size(), 10u);
    EXPECT_EQ(coefficients.mBaseResetRewards.size(), 10u);
    EXPECT_GT(coefficients.mDefaultRankUpReward, 0);
    // One social multiplier per friend count 1 to 10, never below 1.
    ASSERT_EQ(coefficients.mFacebookMultipliers.size(), 10u);
    for (float multiplier : coefficients.mFacebookMultipliers) EXPECT_GE(multiplier, 1.0f);
    // The first of the previous board is paid most.
    ASSERT_FALSE(probe.GetResetRewards().empty());
    for (size_t i = 1; i < probe.GetResetRewards().size(); ++i) EXPECT_LE(probe.GetResetRewards()[i], probe.GetResetRewards()[i - 1]);

    // Bands that follow one another without gap from 0 to the largest score.
    Zazi::Json::JsonDomNode* bands = JsonUtil::GetArrayMember(SinglePlayerLeaderboardJsonHelper::FindSection("WEEKDAY"), "Bands");
    ASSERT_GT(JsonUtil::GetArraySize(bands), 0);
    std::vector<int32_t> averages;
    int64_t next = 0;
    for (int32_t i = 0; i < JsonUtil::GetArraySize(bands); ++i) {
        int32_t minScore = -1, maxScore = -1;
        ASSERT_TRUE(JsonUtil::GetIntTruncating(JsonUtil::GetMember(JsonUtil::GetArrayElement(bands, i), "MinScore"), minScore));
        ASSERT_TRUE(JsonUtil::GetIntTruncating(JsonUtil::GetMember(JsonUtil::GetArrayElement(bands, i), "MaxScore"), maxScore));
        EXPECT_EQ(minScore, next) << i;
        next = static_cast<int64_t>(maxScore) + 1;
        averages.push_back(minScore);
    }
    EXPECT_EQ(next, static_cast<int64_t>(INT_MAX) + 1);

    // Each band's boxes for ranks 1 to 3, as the claim popup asks for them: helpers that exist,
    // of the kind named, and no more than its three power-up and two finisher panels.
    for (int32_t average : averages) {
        SCOPED_TRACE(average);
        StoreAnswer(R"({"previousSPLBScore":{"Score":1,"Seed":8,"AvgPastScore":)" + std::to_string(average) + "}}");
        SPLeaderboard board(kPreviousLeaderboard);
        board.Load(nullptr);
        for (const char* box : {"Gold", "Silver", "Bronze"}) {
            SCOPED_TRACE(box);
            const kelvstl::vector<RewardItem> rewards = board.GetMysteryBoxRewards(box);
            EXPECT_FALSE(rewards.empty());
            int powerUps = 0, finishers = 0;
            for (const RewardItem& reward : rewards) {
                const auto* helper = FervoHelperManager::GetInstance()->FindByDefinition(reward.mUId);
                ASSERT_NE(helper, nullptr) << reward.mUId;
                EXPECT_GT(reward.mQuantity, 0);
                EXPECT_EQ(reward.mType, helper->IsPowerUp() ? "powerup" : "finisher");
                powerUps += helper->IsPowerUp() ? 1 : 0;
                finishers += helper->IsFinisher() ? 1 : 0;
            }
            EXPECT_LE(powerUps, 3);
            EXPECT_LE(finishers, 2);
        }
    }
}

} // namespace
} // namespace LeaderboardTesting
