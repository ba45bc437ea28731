// The SuperNova slot machine's rewards and bolt targets, as the drawn and the headless finisher
// both take them: weighted draws, the score range chosen, the reel texts read as values, and where
// the bolts strike with which power-up.
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/SuperNovaRewards.h"
#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::RivoriCore::RivoriRand;
using Zazi::VududaDezor::SuperNovaRewards;
using Weights = SuperNovaRewards::Weights;

// Two ranges with different weights for one power-up, the texts of the three reels, and a range
// whose weights are of the wrong kinds.
constexpr const char16_t* kTables = uR"({
  "PowerUpSlots": {"PowerUpsSelected_1": ["1", "2", "3", "4", "5", "6"], "PowerUpsSelected_3": ["3", 7, "9", "3", "3", "3"]},
  "MultiplierSlots": {"PowerUpsSelected_1": ["x2", "x3", "x4", "x5", "x6", "x7"]},
  "CoinSlots": {"PowerUpsSelected_1": ["1K", "2K", "5K", "7K", "9K", "10K"]},
  "ScoreRange": [
    {"Score": 1000, "PowerUpsSelected_1": {"PowerUpWeights": [0, 0, 0, 0, 0, 5], "MultiplierWeights": [1], "CoinWeights": [0, 1]}},
    {"Score": 5000, "PowerUpsSelected_1": {"PowerUpWeights": [0, 5], "MultiplierWeights": [0, 0, 3], "CoinWeights": []}},
    {"Score": 9000, "PowerUpsSelected_1": {"PowerUpWeights": ["a", -4, 2], "MultiplierWeights": [1, 1, 1, 1, 1, 1, 1, 1, 9], "CoinWeights": [1]}}
  ]
})";

class SuperNovaRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::JsonSettingsStore::DestroyInstance();
        ::JsonSettingsStore::GetInstance()->AddContainer(new ::JsonSettingsStore::Container(kTables, u"SuperNova"));
    }
    void TearDown() override { ::JsonSettingsStore::DestroyInstance(); }

    static int32_t RangeScore(Zazi::Json::JsonDomNode* range) {
        return range ? ::JsonSettingsStore::GetInstance()->GetIntTruncating("Score", range) : -1;
    }
};

TEST_F(SuperNovaRewardsTest, AWeightedDrawLandsOnEachTextAsOftenAsItWeighs) {
    struct Case {
        Weights weights;
        uint32_t draw;
        int32_t index;
    };
    const Case cases[] = {
        {{1, 1}, 0, 0},       {{1, 1}, 1, 1},                              // equal weights: one draw each
        {{0, 5}, 0, 1},       {{0, 5}, 4, 1},                              // a zero first weight never wins
        {{3, 0, 2}, 2, 0},    {{3, 0, 2}, 3, 2},    {{3, 0, 2}, 4, 2},     // nor does a later one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SuperNovaRewards::PickIndex(c.weights, c.weights.size(), c.draw), c.index) << "draw " << c.draw;
    }
    // Weights past the reel's texts do not count: they could name a text the reel does not have.
    EXPECT_EQ(SuperNovaRewards::PickIndex({1, 1, 100}, 2, 1), 1);
    // Over many draws each text comes up in proportion to its weight.
    RivoriRand random(11);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 6000; ++i) ++counts[SuperNovaRewards::Draw({1, 0, 2}, 3, random)];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[0], 2000, 200);
    EXPECT_NEAR(counts[2], 4000, 200);
}

TEST_F(SuperNovaRewardsTest, ADrawTakesNextModuloTheTotalAndAListWeighingNothingDrawsNothing) {
    RivoriRand random(77);
    RivoriRand mirror(77);
    const Weights weights = {2, 3, 4};
    for (int i = 0; i < 50; ++i) {
        const uint32_t draw = mirror.Next() % 9;
        EXPECT_EQ(SuperNovaRewards::Draw(weights, 3, random), SuperNovaRewards::PickIndex(weights, 3, draw));
    }
    EXPECT_EQ(SuperNovaRewards::Draw({}, 3, random), 0);
    EXPECT_EQ(SuperNovaRewards::Draw({0, 0, 0}, 3, random), 0);
    EXPECT_EQ(random.GetSeed(), mirror.GetSeed()) << "an empty or weightless list takes no number from the source";
}

TEST_F(SuperNovaRewardsTest, TheFirstRangeAboveTheScoreIsChosenAndAnEqualScoreGoesOn) {
    struct Case {
        int32_t score;
        int32_t rangeScore;
    };
    const Case cases[] = {{-5, 1000}, {0, 1000}, {999, 1000}, {1000, 5000}, {4999, 5000}, {5000, 9000}, {8999, 9000},
                          // past every range: the last one still draws
                          {9000, 9000}, {2000000000, 9000}};
    for (const Case& c : cases) EXPECT_EQ(RangeScore(SuperNovaRewards::FindScoreRange(c.score)), c.rangeScore) << c.score;
}

TEST_F(SuperNovaRewardsTest, WeightsOfTheWrongKindAndNegativeWeightsWeighNothing) {
    Weights weights;
    SuperNovaRewards::LoadWeights(SuperNovaRewards::FindScoreRange(5000), SuperNovaRewards::kReelPowerUp, 1, weights);
    EXPECT_EQ(weights, (Weights{0, 0, 2}));
    SuperNovaRewards::LoadWeights(SuperNovaRewards::FindScoreRange(5000), SuperNovaRewards::kReelCoin, 1, weights);
    EXPECT_EQ(weights, (Weights{1}));
    SuperNovaRewards::LoadWeights(SuperNovaRewards::FindScoreRange(10), SuperNovaRewards::kReelMultiplier, 1, weights);
    EXPECT_EQ(weights, (Weights{1}));
}

TEST_F(SuperNovaRewardsTest, TheTablesAreKeyedByThePowerUpsBroughtAndAPlayerWithoutAnyDrawsX) {
    SuperNovaRewards::Texts texts;
    struct Case {
        int32_t selected;
        bool none;
        const char* first;
    };
    // 0 reads the tables of 1; 5 those of 3; a text of the wrong kind is an empty text.
    const Case cases[] = {{0, true, "X"}, {1, false, "1"}, {5, false, "3"}};
    for (const Case& c : cases) {
        SuperNovaRewards::LoadSymbols(SuperNovaRewards::kReelPowerUp, c.selected, c.none, texts);
        ASSERT_EQ(texts.size(), 6u) << c.selected;
        EXPECT_EQ(texts[0], c.first) << c.selected;
        if (c.none) {
            for (const auto& text : texts) EXPECT_EQ(text, "X");
        }
    }
    SuperNovaRewards::LoadSymbols(SuperNovaRewards::kReelPowerUp, 3, false, texts);
    EXPECT_EQ(texts[1], "");
    // The other reels keep their texts when no power-up was brought.
    SuperNovaRewards::LoadSymbols(SuperNovaRewards::kReelCoin, 0, true, texts);
    EXPECT_EQ(texts[0], "1K");
}

TEST_F(SuperNovaRewardsTest, TheDecisionDrawsPowerUpThenMultiplierThenCoinsFromOneSource) {
    // Score 10 is in the first range: the power-up reel weighs only its sixth text, the multiplier
    // reel only its first, the coin reel only its second, whatever the draws.
    for (uint32_t seed : {1u, 5u, 17u, 23u, 99u}) {
        RivoriRand random(seed);
        RivoriRand mirror(seed);
        SuperNovaRewards::Outcome outcome;
        SuperNovaRewards::Decide(10, 1, random, outcome);
        EXPECT_EQ(outcome.GetText(SuperNovaRewards::kReelPowerUp), "6") << seed;
        EXPECT_EQ(outcome.GetText(SuperNovaRewards::kReelMultiplier), "x2") << seed;
        EXPECT_EQ(outcome.GetText(SuperNovaRewards::kReelCoin), "2K") << seed;
        EXPECT_EQ(outcome.GetValue(SuperNovaRewards::kReelPowerUp), 6) << seed;
        EXPECT_EQ(outcome.GetValue(SuperNovaRewards::kReelMultiplier), 2) << seed;
        EXPECT_EQ(outcome.GetValue(SuperNovaRewards::kReelCoin), 2000) << seed;
        // Three numbers were taken, in the order of the reels' draws.
        for (int i = 0; i < 3; ++i) mirror.Next();
        EXPECT_EQ(random.GetSeed(), mirror.GetSeed()) << seed;
    }
    // The second range has no coin weights: the coin reel takes its first text without a draw.
    RivoriRand random(99);
    RivoriRand mirror(99);
    SuperNovaRewards::Outcome outcome;
    SuperNovaRewards::Decide(1000, 1, random, outcome);
    EXPECT_EQ(outcome.GetText(SuperNovaRewards::kReelPowerUp), "2");
    EXPECT_EQ(outcome.GetText(SuperNovaRewards::kReelMultiplier), "x4");
    EXPECT_EQ(outcome.GetText(SuperNovaRewards::kReelCoin), "1K");
    mirror.Next();
    mirror.Next();
    EXPECT_EQ(random.GetSeed(), mirror.GetSeed());
}

TEST_F(SuperNovaRewardsTest, RewardTextsAreReadAsTheirReelsWriteThem) {
    struct Case {
        int32_t reel;
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {SuperNovaRewards::kReelPowerUp, "X", 0},       {SuperNovaRewards::kReelPowerUp, "3", 3},
        {SuperNovaRewards::kReelPowerUp, " 4 bolts", 4}, {SuperNovaRewards::kReelMultiplier, "x3", 3},
        {SuperNovaRewards::kReelMultiplier, "x12", 12},  {SuperNovaRewards::kReelCoin, "5K", 5000},
        {SuperNovaRewards::kReelCoin, "10K", 10000},     {SuperNovaRewards::kReelCoin, "+7K", 7000},
        {SuperNovaRewards::kReelCoin, "99999K", 99999000},
        // Texts without a number pay nothing (and say so in the log).
        {SuperNovaRewards::kReelMultiplier, "xx", 0},    {SuperNovaRewards::kReelCoin, "K", 0},
        {SuperNovaRewards::kReelCoin, "", 0},            {SuperNovaRewards::kReelMultiplier, "", 0},
        // A replaced table's text never takes: a negative prize pays nothing, on every reel.
        {SuperNovaRewards::kReelCoin, "-2K", 0},         {SuperNovaRewards::kReelCoin, "-5K", 0},
        {SuperNovaRewards::kReelMultiplier, "x-3", 0},   {SuperNovaRewards::kReelPowerUp, "-4", 0},
        // Past its kind's ceiling, at any length of digits (or where only low bits would fit), a
        // prize pays nothing rather than a fortune.
        {SuperNovaRewards::kReelCoin, "100000K", 0},     {SuperNovaRewards::kReelCoin, "99999999999K", 0},
        {SuperNovaRewards::kReelCoin, "4294967297K", 0}, {SuperNovaRewards::kReelCoin, "99999999999999999999999999K", 0},
        {SuperNovaRewards::kReelMultiplier, "x1001", 0}, {SuperNovaRewards::kReelMultiplier, "x4294967298", 0},
        // Not a finite number either.
        {SuperNovaRewards::kReelCoin, "infK", 0},        {SuperNovaRewards::kReelMultiplier, "xnan", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SuperNovaRewards::ParseReward(c.reel, c.text), c.value) << c.text;
}

TEST_F(SuperNovaRewardsTest, BoltRowsSpreadEvenlyFromTheBottom) {
    struct Case {
        int32_t count;
        std::vector<int32_t> rows;
    };
    const Case cases[] = {{0, {}}, {1, {0}}, {3, {0, 7, 14}}, {5, {0, 4, 8, 12, 16}}};
    for (const Case& c : cases) {
        kelvstl::vector<int32_t> rows;
        SuperNovaRewards::BoltRows(c.count, rows);
        EXPECT_EQ(std::vector<int32_t>(rows.begin(), rows.end()), c.rows) << c.count;
    }
}

TEST_F(SuperNovaRewardsTest, BoltsStrikeOccupiedCellsAndTheSameBoardGivesTheSameCells) {
    Zazi::RivoriCore::GroupMatrix matrix(10, 40, 64);
    // Row 0 holds two minos, row 7 one; row 14 is empty and takes the nearest row below with one.
    for (auto [column, row] : {std::pair{2, 0}, {8, 0}, {5, 7}, {1, 12}}) matrix.CreateInGroup(Zazi::RivoriCore::Mino::kKindGarbage, column, row, -1);
    kelvstl::vector<SuperNovaRewards::Cell> cells, again;
    RivoriRand random(123), same(123);
    SuperNovaRewards::SelectBoltCells(matrix, 3, random, cells);
    SuperNovaRewards::SelectBoltCells(matrix, 3, same, again);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells, again);
    EXPECT_EQ(cells[0].second, 0);
    EXPECT_TRUE(cells[0].first == 2 || cells[0].first == 8);
    EXPECT_EQ(cells[1], (SuperNovaRewards::Cell{5, 7}));
    EXPECT_EQ(cells[2], (SuperNovaRewards::Cell{1, 12}));
    // An empty board has nothing to strike, and the draw ends.
    Zazi::RivoriCore::GroupMatrix empty(10, 40, 64);
    SuperNovaRewards::SelectBoltCells(empty, 4, random, cells);
    EXPECT_TRUE(cells.empty());
}

TEST_F(SuperNovaRewardsTest, BoltsCycleThroughThePowerUpsInSlotOrderAndLandInDelayOrder) {
    kelvstl::vector<int32_t> ids;
    // Power-ups in slots 0 and 2 only, five bolts.
    SuperNovaRewards::CycleBoltIds({4, 12}, 2, 5, ids);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{4, 12, 4, 12, 4}));
    // More power-ups counted than collected wrap at the collected ones.
    SuperNovaRewards::CycleBoltIds({7}, 3, 3, ids);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{7, 7, 7}));
    SuperNovaRewards::CycleBoltIds({}, 2, 3, ids);
    EXPECT_TRUE(ids.empty());

    kelvstl::vector<int32_t> order;
    SuperNovaRewards::LandingOrder({0.5f, 0.2f, 0.5f, 0.1f}, order);
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.end()), (std::vector<int32_t>{3, 1, 0, 2}));
    RivoriRand random(3);
    for (int i = 0; i < 40; ++i) {
        const float delay = SuperNovaRewards::DrawBoltDelay(random);
        EXPECT_GE(delay, 0.099f);
        EXPECT_LE(delay, 1.001f);
    }
}

} // namespace
