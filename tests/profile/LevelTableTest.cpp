// The level table, the skill stages and the per-mode settings of the leveling manager, read from
// containers of the process-wide data store built from text.
#include "profile/leveling/LevelingManager.h"

#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Zazi::RivoriApp::Profile::LevelingManager;
using Zazi::RivoriApp::Profile::LevelRecord;
using Zazi::RivoriApp::Profile::LevelReward;

// Puts JSON text into the shared data store, builds a LevelingManager on top of it and compares
// what the manager answers with the text. Order matters: containers go in first, because the
// manager fills its level and stage tables while it is constructed. A table change after that
// reaches the manager only through ClearTables and the two load calls. The text below mixes
// complete records with null, a bare number and records lacking keys, so one table serves the
// loading, lookup and stage tests.
constexpr const char16_t* kLevelingAwards = uR"({
"xpPerSinglePlayerGame": 10, "xpPerTournamentGame": 20, "xpPerBattleGame": 30, "xpPerDailyChallenge": 40,
"levels": [
  {"level": 1, "xpToNext": 100, "rewards": [
     {"type": "coins", "quantity": 5000000000},
     {"type": "UNLOCK", "uId": 1022, "visible": false}]},
  null,
  7,
  {"level": 2, "xpToNext": 250, "rewards": [null, {"type": "powerup", "uId": 104, "quantity": 2}]},
  {"level": 5, "rewards": [
     {"type": "finisher", "uId": 104, "unlock": true},
     {"type": "Unlock", "uId": 1145}]},
  {"level": 6, "rewards": [{"type": "coins", "uId": 1145, "unlock": true}]}
],
"userSkillAcquisition": [
  {"minLevel": 1, "maxLevel": 10, "stage": "STAGE_A"},
  {"minLevel": 11, "maxLevel": 20, "stage": "STAGE_B"},
  null,
  {"minLevel": 21}
]
})";

class LevelTableTest : public ::testing::Test {
protected:
    // The store outlives a single test, so it is dropped on both sides: a container left by
    // another test in the same process would otherwise answer for a name this test means to leave
    // absent.
    void SetUp() override { JsonSettingsStore::DestroyInstance(); }
    void TearDown() override { JsonSettingsStore::DestroyInstance(); }

    static void AddContainer(const char16_t* text, const char16_t* name) {
        // Adding a second container under a name already in use makes the later text the one that
        // is read; the reload test depends on this.
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text, name));
    }
};

TEST_F(LevelTableTest, LoadsLevelsSkippingElementsThatAreNoObjects) {
    AddContainer(kLevelingAwards, u"LevelingAwards");
    LevelingManager manager;

    // The null and the number are left out, so the later records move down.
    ASSERT_EQ(manager.GetLevelCount(), 4);
    EXPECT_EQ(manager.GetMaxLevelIndex(), 3);
    const int32_t levels[] = {1, 2, 5, 6};
    // The records for levels 5 and 6 carry no xpToNext, and a missing need reads as 0.
    const int32_t xpToNext[] = {100, 250, 0, 0};
    for (int32_t i = 0; i < 4; ++i) {
        // An ASSERT rather than an EXPECT, since the next lines dereference the pointer.
        ASSERT_NE(manager.GetLevel(i), nullptr) << i;
        EXPECT_EQ(manager.GetLevel(i)->mLevel, levels[i]) << i;
        EXPECT_EQ(manager.GetLevel(i)->mXpToNext, xpToNext[i]) << i;
    }

    const LevelRecord* first = manager.GetLevel(0);
    ASSERT_EQ(first->mRewards.size(), 2u);
    const LevelReward* coins = first->mRewards[0];
    EXPECT_EQ(std::string(coins->mType.c_str()), "coins");
    EXPECT_EQ(coins->mUId, 0);
    // The amount is wider than 32 bits; a 32-bit field would keep 5000000000 - 4294967296 =
    // 705032704 instead.
    EXPECT_EQ(coins->mQuantity, 5000000000LL);
    // The coins entry has neither "visible" nor "unlock": absence means visible and not unlocking.
    EXPECT_TRUE(coins->mVisible);
    EXPECT_FALSE(coins->mUnlock);
    // An "unlock" reward unlocks whatever its letter case, without an "unlock" member.
    const LevelReward* unlock = first->mRewards[1];
    EXPECT_EQ(unlock->mUId, 1022);
    EXPECT_FALSE(unlock->mVisible);
    EXPECT_TRUE(unlock->mUnlock);
    // The reward list of level 2 has two elements, but its null is dropped just as in the level
    // list, leaving the power-up.
    EXPECT_EQ(manager.GetLevel(1)->mRewards.size(), 1u);
}

TEST_F(LevelTableTest, QueriesOutsideTheTablesAnswerEmpty) {
    AddContainer(kLevelingAwards, u"LevelingAwards");
    LevelingManager manager;
    // Valid level indexes run from 0 to 3, so -1 and 4 are the nearest misses. The stage table
    // holds three entries, which puts 4 past its end as well.
    for (int32_t index : {-1, 4, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(manager.GetLevel(index), nullptr);
        EXPECT_TRUE(manager.GetSkillStageName(index).empty());
        EXPECT_EQ(manager.GetSkillStageMinLevel(index), 0);
    }

    // The first manager is still in scope here but is not used again once the store is gone.
    JsonSettingsStore::DestroyInstance();
    LevelingManager empty;  // no LevelingAwards container at all
    EXPECT_EQ(empty.GetLevelCount(), 0);
    // The highest index is the count minus one, so an empty table gives -1, and a loop from 0 up
    // to it runs zero times.
    EXPECT_EQ(empty.GetMaxLevelIndex(), -1);
    EXPECT_EQ(empty.GetLevel(0), nullptr);
    EXPECT_EQ(empty.GetSkillStageCount(), 0);
    EXPECT_TRUE(empty.GetSkillStageForLevel(5).empty());
    EXPECT_EQ(empty.FindLevelForUnlock(1022), -1);
}

TEST_F(LevelTableTest, FindLevelForUnlockTakesTheFirstUnlockingReward) {
    AddContainer(kLevelingAwards, u"LevelingAwards");
    LevelingManager manager;
    struct Case {
        int32_t id;
        int32_t level;
    };
    // Id 104 shows the search at work: the record at index 1 has a reward with that id but neither
    // an unlock type nor the flag, so the search goes on to index 2 and returns its level value 5.
    // For id 0, the coins of level 1 read uId 0 from the missing key, so comparing ids without the
    // unlock flag would wrongly return 1.
    const Case cases[] = {
        {1022, 1},  // type "UNLOCK"
        {104, 5},   // the level-2 reward of id 104 does not unlock; the level value, not the index
        {1145, 5},  // type "Unlock" at level 5 comes before the flagged coins of level 6
        {0, -1},    // the coins without uId do not unlock
        {999, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(manager.FindLevelForUnlock(c.id), c.level) << c.id;
}

TEST_F(LevelTableTest, SkillStageForLevelWalksStagesByMinLevel) {
    AddContainer(kLevelingAwards, u"LevelingAwards");
    LevelingManager manager;
    ASSERT_EQ(manager.GetSkillStageCount(), 3);
    // A stage without keys reads 0 for the levels but keeps the stage text it starts with.
    EXPECT_EQ(manager.GetSkillStageMinLevel(2), 21);
    EXPECT_EQ(manager.mSkillStages[2]->mMaxLevel, 0);
    EXPECT_EQ(std::string(manager.GetSkillStageName(2).c_str()), "STRID_CORE_LEVEL_CLASSIFICATION_TAG1");

    struct Case {
        int32_t level;
        const char* stage;
    };
    // The minimum levels are 1, 11 and 21, and the last stage whose minimum is not above the level
    // wins: 20 is still below 21 and gives STAGE_B. The maximum takes no part, or INT_MAX would
    // find no stage, as the last one has a maximum of 0. Below the first minimum the answer is
    // empty.
    const Case cases[] = {
        {INT_MIN, ""}, {0, ""}, {1, "STAGE_A"}, {10, "STAGE_A"}, {11, "STAGE_B"}, {20, "STAGE_B"},
        {21, "STRID_CORE_LEVEL_CLASSIFICATION_TAG1"}, {INT_MAX, "STRID_CORE_LEVEL_CLASSIFICATION_TAG1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(manager.GetSkillStageForLevel(c.level).c_str()), c.stage) << c.level;
    }
}

TEST_F(LevelTableTest, PerModeSettingsFallBackToTheirDefaults) {
    // The settings container exists but has no keys, and there is no LevelingAwards container,
    // hence the 0 for experience per game in each row.
    AddContainer(u"{\n}", u"GameDesignerCoefficients");
    LevelingManager manager;
    struct Case {
        int32_t mode;
        int32_t xpPerGame;
        int32_t maxXp;
        int32_t maxLineClear;
        int32_t maxMultiplier;
    };
    const Case cases[] = {
        {0, 0, 30, 150, 30}, {1, 0, 55, 500, 30}, {2, 0, 30, 150, 25}, {3, 0, 50, 200, 50},
        {4, 0, 40, 150, 25}, {5, 0, 30, 150, 25}, {-1, 0, 30, 150, 25},
    };
    // Modes 5 and -1 get the same row as mode 2, so an unknown mode falls back to common values
    // instead of failing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(manager.GetXpPerGame(c.mode), c.xpPerGame);
        EXPECT_EQ(manager.GetMaxXpForMode(c.mode), c.maxXp);
        EXPECT_EQ(manager.GetMaxLineClearForMode(c.mode), c.maxLineClear);
        EXPECT_EQ(manager.GetMaxMultiplierForMode(c.mode), c.maxMultiplier);
    }
}

TEST_F(LevelTableTest, PerModeSettingsReadTheirKeys) {
    AddContainer(kLevelingAwards, u"LevelingAwards");
    // Twelve different numbers, so a getter that reads a neighbouring key shows up at once.
    AddContainer(uR"({"MaxSPXP": 1, "MaxSPLineClear": 2, "MaxSPMultiplier": 3,
"MaxTournamentsXP": 4, "MaxTournamentsLineClear": 5, "MaxTournamentsMultiplier": 6,
"MaxBattlesXP": 7, "MaxBattlesLineClear": 8, "MaxBattlesMultiplier": 9, "MaxDCXP": 10,
"MaxDCLineClear": 11, "MaxDCMultiplier": 12})",
                 u"GameDesignerCoefficients");
    LevelingManager manager;
    struct Case {
        int32_t mode;
        int32_t xpPerGame;
        int32_t maxXp;
        int32_t maxLineClear;
        int32_t maxMultiplier;
    };
    // The daily challenge and the other modes have fixed line-clear and multiplier caps.
    const Case cases[] = {
        {0, 10, 1, 2, 3}, {1, 20, 4, 5, 6}, {3, 30, 7, 8, 9}, {4, 40, 10, 150, 25}, {2, 10, 1, 150, 25},
    };
    // Mode 2 borrows the single-player experience (10) and its cap (1) but not the single-player
    // line-clear and multiplier caps. Mode 4 ignores the 11 and 12 supplied above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(manager.GetXpPerGame(c.mode), c.xpPerGame);
        EXPECT_EQ(manager.GetMaxXpForMode(c.mode), c.maxXp);
        EXPECT_EQ(manager.GetMaxLineClearForMode(c.mode), c.maxLineClear);
        EXPECT_EQ(manager.GetMaxMultiplierForMode(c.mode), c.maxMultiplier);
    }
}

// The experience each game pays comes from a table a download may replace: a negative amount
// would take experience every game, and one beyond 32 bits must not pass as its low bits.
TEST_F(LevelTableTest, PerGameExperienceOutsideItsKindPaysNothing) {
    // Low 32 bits of 4294967396 are 100 and those of 4294967496 are 200, both believable amounts.
    // 100000000 is one above the largest accepted value, 99999999, which the daily challenge uses.
    AddContainer(uR"({"xpPerSinglePlayerGame": -500, "xpPerTournamentGame": 4294967396, "xpPerBattleGame": 100000000,
"xpPerDailyChallenge": 99999999, "levels": [{"level": 1, "xpToNext": -100}, {"level": 2, "xpToNext": 4294967496}]})",
                 u"LevelingAwards");
    AddContainer(uR"({"MaxSPXP": -1, "MaxTournamentsLineClear": 4294967297, "MaxBattlesMultiplier": 1001})", u"GameDesignerCoefficients");
    LevelingManager manager;
    EXPECT_EQ(manager.GetXpPerGame(0), 0);
    EXPECT_EQ(manager.GetXpPerGame(1), 0);
    EXPECT_EQ(manager.GetXpPerGame(3), 0);
    EXPECT_EQ(manager.GetXpPerGame(4), 99999999);
    // A refused setting keeps its default.
    EXPECT_EQ(manager.GetMaxXpForMode(0), 30);
    EXPECT_EQ(manager.GetMaxLineClearForMode(1), 500);
    EXPECT_EQ(manager.GetMaxMultiplierForMode(3), 50);
    // A level's need below zero or beyond 32 bits is not read as such.
    ASSERT_NE(manager.GetLevel(1), nullptr);
    EXPECT_GE(manager.GetLevel(0)->mXpToNext, 0);
    // Rules out just the truncated value 200; which value is stored instead is left open.
    EXPECT_NE(manager.GetLevel(1)->mXpToNext, 200);
}

TEST_F(LevelTableTest, ReloadAfterClearTablesDropsAwardsOfTheOldTable) {
    AddContainer(kLevelingAwards, u"LevelingAwards");
    LevelingManager manager;
    // This stores the pointer to a reward of the level table, not a copy, so the list has to be
    // emptied together with the table it points into.
    manager.mRecentAwards.push_back(manager.GetLevel(0)->mRewards[0]);

    AddContainer(uR"({"levels": [{"level": 9, "xpToNext": 900}]})", u"LevelingAwards");
    manager.ClearTables();
    EXPECT_TRUE(manager.mRecentAwards.empty());
    EXPECT_EQ(manager.GetLevelCount(), 0);
    EXPECT_EQ(manager.GetSkillStageCount(), 0);

    // The tables load separately, and both calls are needed after a clear. The new text has no
    // userSkillAcquisition, so the stage count must stay 0 and not return to the old three.
    manager.LoadLevels();
    manager.LoadSkillStages();
    ASSERT_EQ(manager.GetLevelCount(), 1);
    EXPECT_EQ(manager.GetLevel(0)->mXpToNext, 900);
    EXPECT_EQ(manager.GetSkillStageCount(), 0);
}

TEST_F(LevelTableTest, CreateMakesOneInstance) {
    AddContainer(kLevelingAwards, u"LevelingAwards");
    LevelingManager* manager = LevelingManager::Create();
    EXPECT_EQ(LevelingManager::Create(), manager);
    EXPECT_EQ(manager->GetLevelCount(), 4);
    // The fixture resets the data store but not this instance, so the test removes it itself; the
    // pointer held above must not be used afterwards.
    LevelingManager::DestroyInstance();
    EXPECT_FALSE(LevelingManager::HasInstance());
}

} // namespace
