// Level-up awards through the game messages and the end of a game: experience, levels, coins,
// bests, lifetime totals and the single-player counters.
#include "PlayerRecordFixture.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"

#include "profile/player/FervoHelperInventory.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/PlayerWalletCounters.h"

#include "data/json/JsonDomNode.h"

#include <climits>
#include <tuple>

namespace {

using namespace PlayerRecordTesting;
using Zazi::RivoriApp::FinishedGame;
using Zazi::RivoriApp::Profile::LevelingManager;

// The payload of a message is a bare pointer, so the level index travels in the pointer's own bits
// and is never dereferenced. Taking intptr_t keeps the full pointer width, which
// TheLevelWordIsReadWhole depends on.
void* LevelWord(intptr_t index) { return reinterpret_cast<void*>(index); }

// The tests send messages through mServer and then read the effects in three places: the profile's
// balances, the recorded telemetry and the queued commands. The index in a message counts from
// zero, so LevelWord(2) awards the table entry for level 3.
class LevelAwardTest : public PlayerRecordFixture {
protected:
    // The base set-up goes first because the lines after it already use the helper list, the
    // player data and the manager.
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        mHelpers.Add(5, 100, true);
        // Energy starts 7 below its capacity so that a full recharge shows as exactly Energy+=7,
        // and coins start at 0 so that the balance read later equals what was granted.
        SetPlayerData(uR"({"Energy": 3, "EnergyMax": 10, "Coins": 0,
            "LevelData": {"Level": 3, "CurrentXp": 0, "XpToNextLevel": 300}})");
        mManager = LevelingManager::GetInstance();
    }

    // Joins the types in list order with a space after each, so one string comparison checks
    // order, repeats and count together. An empty list gives an empty string.
    std::string RecentTypes() const {
        std::string types;
        for (const auto* reward : mManager->mRecentAwards) types += std::string(reward->mType.c_str()) + " ";
        return types;
    }

    // Borrowed from the singleton in SetUp; the fixture does not own or delete it.
    LevelingManager* mManager = nullptr;
};

TEST_F(LevelAwardTest, ALevelGrantsItsRewardsAndCatchesUpMissedUnlocks) {
    mServer->MessageSend(LevelingManager::kMessageLevelReached, LevelWord(2));
    // Level 3's rewards in order, then level 2's missed unlock; level 2's spins and level 1's
    // coins are not granted again.
    EXPECT_EQ(RecentTypes(), "powerup Coins unlock unlock ");
    EXPECT_EQ(mProfile->CoinCount(), 20);
    EXPECT_EQ(mProfile->GetSpins(), 0);
    EXPECT_TRUE(mProfile->IsUnlocked(1200));
    EXPECT_TRUE(mProfile->IsUnlocked(1145));
    // Asserted, not merely expected, because the next line dereferences the result. With false as
    // second argument the lookup is treated as one that may find nothing; the calls that pass true
    // are dereferenced directly.
    ASSERT_NE(mProfile->GetHelperInventory(5, false), nullptr);
    EXPECT_EQ(mProfile->GetHelperInventory(5, false)->GetQuantity(), 3);
    EXPECT_TRUE(mManager->mLevelUpPending);
    EXPECT_TRUE(mManager->IsLevelUpDue());
    // Coins of any letter case are granted but only the exact helper type is reported.
    ASSERT_EQ(mTelemetry.mCurrencyItems.size(), 1u);
    EXPECT_EQ(mTelemetry.mCurrencyItems[0].mKind, 0);
    EXPECT_EQ(mTelemetry.mCurrencyItems[0].mId, 5);
    EXPECT_EQ(mTelemetry.mCurrencyItems[0].mQuantity, 3);
    EXPECT_EQ(mTelemetry.mCurrencyReason, 29);
    // The whole queue is searched, since the award queues for several rewards and the place of the
    // coin command among them is not part of the rule being tested.
    bool coinsQueued = false;
    for (const auto& command : mQueue.mCommands)
        coinsQueued = coinsQueued || Describe(command) == "10007 Coins+=20 Info='AddCoins'/10";
    EXPECT_TRUE(coinsQueued);

    mServer->MessageSend(LevelingManager::kMessageLevelUpShown, nullptr);
    EXPECT_FALSE(mManager->mLevelUpPending);
}

TEST_F(LevelAwardTest, AnUnlockAlreadyHeldIsNeitherGrantedNorListed) {
    // These are the two unlocks that index 2 yields in the test above, one from the level itself
    // and one missed earlier. Holding both beforehand must shorten the list from four entries to
    // the two that are not unlocks.
    mProfile->AddUnlock(1200);
    mProfile->AddUnlock(1145);
    mServer->MessageSend(LevelingManager::kMessageLevelReached, LevelWord(2));
    EXPECT_EQ(RecentTypes(), "powerup Coins ");
}

TEST_F(LevelAwardTest, TheLevelWordIsReadWhole) {
    // A word whose low half alone would read as level 2 is no level index.
    const intptr_t wide = sizeof(intptr_t) > 4 ? (static_cast<intptr_t>(1) << 40) + 2 : -1;
    // With 64-bit pointers the word is 2^40 + 2, whose low 32 bits are 2. A handler that narrowed
    // it before its range check would pay out level index 2; the empty list and zero coins show
    // that it does not. With 32-bit pointers no such word exists, so -1 is sent.
    mServer->MessageSend(LevelingManager::kMessageLevelReached, LevelWord(wide));
    EXPECT_TRUE(mManager->mRecentAwards.empty());
    EXPECT_EQ(mProfile->CoinCount(), 0);
    mServer->MessageSend(LevelingManager::kMessageLevelReached, LevelWord(-1));
    EXPECT_TRUE(mManager->mRecentAwards.empty());
}

TEST_F(LevelAwardTest, ARechargeFillsTheEnergy) {
    // The level at index 3 carries both a recharge and a gold rush game. Energy goes from 3 to its
    // capacity of 10, and the command sends the difference of 7 together with the time, not the
    // new total.
    mServer->MessageSend(LevelingManager::kMessageLevelReached, LevelWord(3));
    EXPECT_EQ(mProfile->GetPlayerDataEnergy(), 10);
    EXPECT_EQ(mProfile->GetGoldRushGames(), 1);
    bool recharge = false;
    for (const auto& command : mQueue.mCommands) {
        recharge = recharge || Describe(command) == "10007 Energy+=7 EnergyDate=1700000000 Info='AddEnergy'/37";
    }
    EXPECT_TRUE(recharge);
}

// The list of recent awards holds pointers to rewards inside the loaded table. Once the table is
// replaced those pointers would dangle, so the manager has to empty the list when it hears that
// its container was replaced.
TEST_F(LevelAwardTest, AReloadedTableLeavesNoAwardPointingIntoIt) {
    mServer->MessageSend(LevelingManager::kMessageLevelReached, LevelWord(2));
    ASSERT_FALSE(mManager->mRecentAwards.empty());
    // A name that differs in letter case, or that merely begins with the right name, belongs to
    // another container. Both messages must leave the list alone, which requires an exact
    // comparison of the whole name.
    char otherCase[] = "levelingawards";
    mServer->MessageSend(JsonSettingsStore::kMessageContainerReplaced, otherCase);
    char longer[] = "LevelingAwardsX";
    mServer->MessageSend(JsonSettingsStore::kMessageContainerReplaced, longer);
    EXPECT_EQ(RecentTypes(), "powerup Coins unlock unlock ");

    // The player's record stands at level 3, so the new unlock 1300 under level 2 belongs to a
    // level already reached. Nothing sends a level message after this; the reload alone has to
    // grant it.
    AddContainer(u"LevelingAwards", uR"({"levels": [{"level": 1, "xpToNext": 10, "rewards": []},
        {"level": 2, "xpToNext": 20, "rewards": [{"type": "unlock", "uId": 1300}]},
        {"level": 3, "xpToNext": 30, "rewards": []}]})");
    char name[] = "LevelingAwards";
    mServer->MessageSend(JsonSettingsStore::kMessageContainerReplaced, name);
    EXPECT_TRUE(mManager->mRecentAwards.empty());
    // Index 1 is the second entry, so 20 proves both that the new table is in use and that
    // GetLevel counts from zero.
    EXPECT_EQ(mManager->GetLevel(1)->mXpToNext, 20);
    // The reload catches up the unlocks of the levels reached.
    EXPECT_TRUE(mProfile->IsUnlocked(1300));
}

TEST_F(LevelAwardTest, AQuantityTheAmountRuleRefusesGrantsNothingOfItsKind) {
    // The table can come in a download: each hostile quantity, of each type, leaves the balance
    // of its kind as it was (never a loss, never the low bits), and a fair one is paid in full.
    struct Row {
        const char* mType;
        // Held in 64 bits so that a row can carry a quantity wider than the 32-bit balances.
        int64_t mQuantity;
        // The change expected in the one balance that belongs to the type; 0 marks a quantity that
        // must be refused.
        int64_t mGranted;
    };
    // Several values are chosen by their low 32 bits: 4294967796 is 2^32 + 500, 4294967298 is 2^32
    // + 2 and 4294967297 is 2^32 + 1, so a narrowing read would pay 500, 2 or 1. The coin row
    // 99999499 is the largest that fits: with the 500 already held it makes 99999999, while
    // 100000000 is beyond that by itself.
    const Row rows[] = {
        {"coins", -5000, 0}, {"coins", 2147483647, 0}, {"coins", 99999999999, 0}, {"coins", INT64_MIN, 0},
        {"coins", 100000000, 0}, {"coins", 4294967796, 0}, {"coins", 99999499, 99999499}, {"Coins", 700, 700},
        {"spin", -5000, 0}, {"spin", 10000, 0}, {"spin", 4294967298, 0}, {"spin", 4, 4},
        {"energy", -5000, 0}, {"energy", 99999999999, 0}, {"energy", 2, 2},
        {"energyMax", -5000, 0}, {"energyMax", INT64_MIN, 0}, {"energyMax", 5, 5},
        {"energyRecharge", -5000, 0}, {"energyRecharge", 2147483647, 0},
        {"powerup", -5000, 0}, {"powerup", 10000, 0}, {"finisher", 4294967297, 0}, {"powerup", 3, 3},
        {"goldRushGame", -5000, 0}, {"goldRushGame", 2147483647, 0}, {"goldRushGame", 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mType) + " " + std::to_string(row.mQuantity));
        // Each row starts from the same record with balances above zero, so that a loss would show
        // as well as a gain. Level 1 is the one entry of the table built below, which is why the
        // award is sent with index 0.
        SetPlayerData(uR"({"Energy": 3, "EnergyMax": 10, "Coins": 500, "Spins": 6, "GoldRushGames": 1,
            "LevelData": {"Level": 1, "CurrentXp": 0, "XpToNextLevel": 100}})");
        // The quantity is spliced in without quotes so that the table holds it as a JSON number,
        // just as a downloaded table would.
        const std::string table = std::string(R"({"levels": [{"level": 1, "xpToNext": 100, "rewards": [{"type": ")") + row.mType +
                                  R"(", "uId": 5, "quantity": )" + std::to_string(row.mQuantity) + "}]}]}";
        AddContainer(u"LevelingAwards", std::u16string(table.begin(), table.end()).c_str());
        char name[] = "LevelingAwards";
        mServer->MessageSend(JsonSettingsStore::kMessageContainerReplaced, name);
        const int64_t helperBefore = mProfile->GetHelperInventory(5, true)->GetQuantity();
        // The order here must match the kind index below: coins, spins, energy, energy capacity,
        // helper uses, gold rush games. Comparing with a reading taken just before the award also
        // means that helper uses left from an earlier row do not matter.
        const int64_t before[] = {mProfile->CoinCount(), mProfile->GetSpins(), mProfile->GetPlayerDataEnergy(), mProfile->GetEnergyMax(),
                                  helperBefore, mProfile->GetGoldRushGames()};
        // Cleared so that the report checked further down contains this row's items alone.
        mTelemetry.mCurrencyItems.clear();
        mServer->MessageSend(LevelingManager::kMessageLevelReached, LevelWord(0));
        const int64_t after[] = {mProfile->CoinCount(), mProfile->GetSpins(), mProfile->GetPlayerDataEnergy(), mProfile->GetEnergyMax(),
                                 mProfile->GetHelperInventory(5, true)->GetQuantity(), mProfile->GetGoldRushGames()};
        const std::string type = row.mType;
        // Maps the type to its place in the two arrays. Both spellings of coins share place 0, and
        // powerup and finisher fall through to 4, the helper uses.
        const size_t kind = type == "coins" || type == "Coins" ? 0
                            : type == "spin"                     ? 1
                            : type == "energy"                   ? 2
                            : type == "energyMax"                ? 3
                            : type == "goldRushGame"             ? 5
                            : type == "energyRecharge"           ? 2
                                                                 : 4;
        for (size_t i = 0; i < 6; ++i) {
            // Both recharge rows carry a refused quantity, so no balance may move, not even the
            // energy that a valid recharge would fill.
            if (type == "energyRecharge") {
                // A refused recharge fills nothing at all.
                EXPECT_EQ(after[i], before[i]) << i;
                continue;
            }
            // For spin with 4, place 1 goes from 6 to 10 and the other five differences must be 0.
            // For energyMax with 5 the capacity goes from 10 to 15 while the energy itself stays
            // at 3.
            EXPECT_EQ(after[i] - before[i], i == kind ? row.mGranted : 0) << i;
        }
        // The report says what was granted.
        for (const auto& item : mTelemetry.mCurrencyItems) EXPECT_EQ(item.mQuantity, row.mGranted);
        // A refused reward still appears in the list of recent awards; what changes is that
        // Quantity returns false for it, so a caller must look at the result before using the
        // number it passed in.
        ASSERT_EQ(mManager->mRecentAwards.size(), 1u);
        int32_t shown = -1;
        EXPECT_EQ(mManager->mRecentAwards[0]->Quantity(shown), row.mGranted > 0);
    }
}

TEST_F(LevelAwardTest, ARechargeNeverTakesEnergyHeldAboveTheCapacity) {
    // With 15 held and a capacity of 10, filling up by plain subtraction would add 10 - 15 = -5.
    // The energy must stay at 15 while the level's other reward, the gold rush game, still
    // arrives.
    SetPlayerData(uR"({"Energy": 15, "EnergyMax": 10, "Coins": 0, "LevelData": {"Level": 4, "CurrentXp": 0, "XpToNextLevel": 400}})");
    mServer->MessageSend(LevelingManager::kMessageLevelReached, LevelWord(3));
    EXPECT_EQ(mProfile->GetPlayerDataEnergy(), 15);
    EXPECT_EQ(mProfile->GetGoldRushGames(), 1);
}

TEST_F(LevelAwardTest, MigratingLevelUnlocksHappensOnce) {
    mManager->MigrateLevelUnlocksOnce();
    EXPECT_TRUE(mProfile->IsUnlocked(1145));
    EXPECT_TRUE(mProfile->IsUnlocked(1200));
    EXPECT_TRUE(mProfile->IsUnlocked(1998));
    mQueue.Clear();
    // Taking one unlock away makes a second migration visible: if it ran again, 1145 would come
    // back.
    mProfile->RemoveUnlock(1145);
    // Drops whatever the removal queued, so that the empty queue at the end speaks for the second
    // migration alone.
    mQueue.Clear();
    mManager->MigrateLevelUnlocksOnce();
    EXPECT_FALSE(mProfile->IsUnlocked(1145));
    EXPECT_TRUE(mQueue.mCommands.empty());
}

TEST_F(LevelAwardTest, StarterRewardsGrantLevelZeroAndTheFirstHelper) {
    // Helper 2 costs nothing, unlike helper 5 from SetUp, and it is the one that receives a single
    // starting use. The record has no level data, and the award for index 0 must not mark a
    // level-up as pending.
    mHelpers.Add(2, 0, true);
    SetPlayerData(uR"({"Coins": 0})");
    mProfile->GrantStarterRewards();
    EXPECT_TRUE(mProfile->IsUnlocked(1022));
    EXPECT_TRUE(mProfile->IsUnlocked(1014));
    EXPECT_EQ(mProfile->CoinCount(), 50);
    EXPECT_FALSE(mManager->mLevelUpPending);
    ASSERT_NE(mProfile->GetHelperInventory(2, false), nullptr);
    EXPECT_EQ(mProfile->GetHelperInventory(2, false)->GetQuantity(), 1);
}

class GameEndTest : public PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        // Steps add up: 2000 points pass the first two, so 5 + 10 = 15 coins, the payout that
        // recurs in the tests below.
        AddContainer(u"GameDesignerCoefficients", uR"({"gameScorePayout": [
            {"score": 100, "coins": 5}, {"score": 1000, "coins": 10}, {"score": 5000, "coins": 20}]})");
        // Only members already present here are written at the end of a game. FinisherScore is
        // left out on purpose for the check that it does not appear.
        AddContainer(u"LastGameStats", uR"({"Score": 0, "LinesCleared": 0, "Multiplier": 0, "XP": 0, "Coins": 0})");
        // 300 experience is enough to carry one game across two levels, which
        // TwoLevelsInOneGameAreAnnouncedInOrder uses.
        mHelpers.Add(5, 100, true).mXp = 300;
        // Holding unlock 2000 keeps the special handling of a first game out of the other tests;
        // AFirstGameAwardsTheGrandfatheredLevelInstead replaces the record to bring it back.
        SetPlayerData(uR"({"Unlocks": [{"Id": 2000}]})");
    }

    // Builds a game in which only the mode and the points vary. The other values reappear in the
    // expected lifetime commands, for example 12 as LinesCleared+=12 and 40 as
    // NumDroppedQuadrels+=40.
    static FinishedGame Game(int32_t mode, int32_t points) {
        FinishedGame game;
        game.mMode = mode;
        game.mPoints = points;
        game.mLinesCleared = 12;
        game.mMultiplier = 3;
        game.mFourLineClears = 2;
        game.mTSpins = 0;
        game.mCascadeLineClears = 1;
        game.mDroppedQuadrels = 40;
        game.mFinisherScore = 500;
        return game;
    }

    // Returns the first command of the type, or null. The pointer leads into the queue itself, so
    // it must be used before mQueue.Clear().
    const PlayerCommand* FindCommand(int32_t type) const {
        for (const auto& command : mQueue.mCommands) {
            if (command.GetType() == type) return &command;
        }
        return nullptr;
    }
};

// A score equal to a step does not earn it: 1000 pays 5, 1001 pays 5 + 10 = 15, and 9999 passes
// all three for 35. Scores below zero pay nothing.
TEST_F(GameEndTest, PayoutStepsAreEarnedOnlyWhenPassed) {
    const struct {
        int32_t score;
        int32_t coins;
    } cases[] = {{0, 0}, {100, 0}, {101, 5}, {1000, 5}, {1001, 15}, {9999, 35}, {INT_MIN, 0}};
    for (const auto& c : cases) EXPECT_EQ(mProfile->GetGameScorePayout(c.score), c.coins) << c.score;
}

// The payout table is a replaceable file: a step below zero would take coins at every game's end,
// and one beyond 32 bits would pay its low bits.
TEST_F(GameEndTest, PayoutStepsOutsideTheirKindPayNothing) {
    // 4294967306 is 2^32 + 10 and 4294967396 is 2^32 + 100, so narrowed reads would add 10 and 3
    // coins. Of the four steps just the last is valid, which leaves 7 for a score of 1000, and a
    // bad step does not stop the ones after it.
    AddContainer(u"GameDesignerCoefficients", uR"({"gameScorePayout": [
        {"score": 100, "coins": -5000}, {"score": 200, "coins": 4294967306}, {"score": 4294967396, "coins": 3},
        {"score": 300, "coins": 7}]})");
    EXPECT_EQ(mProfile->GetGameScorePayout(1000), 7);
    const int32_t coins = mProfile->CoinCount();
    mProfile->OnGameFinished(Game(FinishedGame::kModeSinglePlayer, 1000));
    EXPECT_EQ(mProfile->CoinCount(), coins + 7);
}

TEST_F(GameEndTest, ALifetimeTotalTheRuleRefusesOrASumPast64BitsLeavesTheSavedTotalAsItIs) {
    // The save is outside data: a total edited to the top of 64 bits would wrap to a loss, one
    // below zero is no total.
    struct Row {
        const char* mStored;
        int64_t mAfter;
    };
    // The first row adds up normally, 5 + 2000 = 2005. The third has room for just 807 more before
    // the top of 64 bits, so adding 2000 is refused as a whole and not cut to fit.
    const Row rows[] = {{"5", 2005}, {"9223372036854775807", INT64_MAX}, {"9223372036854775000", INT64_C(9223372036854775000)}, {"-7", -7}};
    for (const Row& row : rows) {
        const std::string text = std::string(R"({"Unlocks": [{"Id": 2000}], "GameStats": {"Lifetime": {"Score": )") + row.mStored +
                                 R"(, "NumGames": 3}}})";
        SetPlayerData(std::u16string(text.begin(), text.end()).c_str());
        mProfile->OnGameFinished(Game(FinishedGame::kModeSinglePlayer, 2000));
        EXPECT_EQ(Int(u"PlayerData.GameStats.Lifetime.Score"), row.mAfter) << row.mStored;
        // The number of games goes from 3 to 4 in every row: one refused total does not hold back
        // its neighbours.
        EXPECT_EQ(Int(u"PlayerData.GameStats.Lifetime.NumGames"), 4) << row.mStored;
    }
}

TEST_F(GameEndTest, EachModeRecordsItsShare) {
    struct Case {
        int32_t mode;
        bool goldenMinos;
        int32_t coins;
        int32_t xp;
        int64_t lifetimeGames;
        int64_t spGames;
        int64_t bestScore;
        const char* lifetimeCommand;  // empty: none queued
    };
    const Case cases[] = {
        {FinishedGame::kModeSinglePlayer, false, 15, 10, 1, 0, 2000,
         "10011 Score+=2000 LinesCleared+=12 Multiplier+=3 XP+=10 Coins+=15 Rivori+=2 CascadeLineClears+=1 "
         "NumDroppedQuadrels+=40 NumGames+=1"},
        {FinishedGame::kModeBattle, false, 15, 30, 1, 0, 2000,
         "10011 Score+=2000 LinesCleared+=12 Multiplier+=3 XP+=30 Coins+=15 Rivori+=2 CascadeLineClears+=1 "
         "NumDroppedQuadrels+=40 NumGames+=1"},
        // Daily challenges pay no coins at the end; the game's payout still stands in its record.
        {FinishedGame::kModeDailyChallenge, false, 0, 40, 1, 0, 2000,
         "10011 Score+=2000 LinesCleared+=12 Multiplier+=3 XP+=40 Coins+=15 Rivori+=2 CascadeLineClears+=1 "
         "NumDroppedQuadrels+=40 NumGames+=1"},
        // Gold rush: coins, but no experience and no lifetime totals.
        {FinishedGame::kModeGoldRush, false, 15, 0, 0, 0, 0, ""},
        // Golden minos pay only their own coins and count a single-player game.
        {FinishedGame::kModeSinglePlayer, true, 30, 10, 1, 1, 2000,
         "10011 Score+=2000 LinesCleared+=12 Multiplier+=3 XP+=10 Coins+=30 Rivori+=2 CascadeLineClears+=1 "
         "NumDroppedQuadrels+=40 NumGames+=1"},
    };
    for (const Case& c : cases) {
        SetPlayerData(uR"({"Unlocks": [{"Id": 2000}]})");
        // Set again for each row because the end of a game returns it to 0, as checked below. In
        // the golden row the 2000 points would earn 15, but the balance must read 30 and not 45.
        mProfile->GetMarathonStats().mGoldenMinoCoins = c.goldenMinos ? 30 : 0;
        FinishedGame game = Game(c.mode, 2000);
        game.mGoldenMinos = c.goldenMinos;
        mProfile->OnGameFinished(game);
        const std::string row = "mode " + std::to_string(c.mode) + (c.goldenMinos ? " golden" : "");
        EXPECT_EQ(mProfile->CoinCount(), c.coins) << row;
        EXPECT_EQ(mProfile->GetCurrentXp(), c.xp) << row;
        EXPECT_EQ(Int(u"PlayerData.GameStats.Lifetime.NumGames"), c.lifetimeGames) << row;
        EXPECT_EQ(Int(u"PlayerData.SinglePlayerGame.GamesPlayed"), c.spGames) << row;
        EXPECT_EQ(Int(u"PlayerData.GameStats.BestStat.Score"), c.bestScore) << row;
        const PlayerCommand* lifetime = FindCommand(PlayerCommand::kUpdateLifetime);
        // A missing command becomes an empty string, so the gold rush row can be compared in the
        // same way as the others.
        EXPECT_EQ(lifetime ? Describe(*lifetime) : std::string(), c.lifetimeCommand) << row;
        EXPECT_EQ(mProfile->GetMarathonStats().mGoldenMinoCoins, 0) << row;
        // LastGameStats is not rebuilt between rows, so after a gold rush game it could still show
        // the row before; it is therefore checked for the other modes alone.
        if (c.mode != FinishedGame::kModeGoldRush) {
            EXPECT_EQ(Int(u"LastGameStats.Score"), 2000) << row;
            EXPECT_EQ(Int(u"LastGameStats.Coins"), c.mode == FinishedGame::kModeDailyChallenge ? 15 : c.coins) << row;
            EXPECT_FALSE(Has(u"LastGameStats.FinisherScore")) << row;  // written only where it exists
        }
        // Calling back() on an empty list is undefined, hence the assertion first. The placement
        // is reported for every mode in the table, gold rush included.
        ASSERT_FALSE(mNotices.mPlacements.empty());
        EXPECT_EQ(mNotices.mPlacements.back(), c.mode) << row;
    }
}

// The screens after a game hand its awards over as they show them: from the game's end the shown
// wallet holds what it showed, while the record already holds the awards.
TEST_F(GameEndTest, TheShownWalletHoldsFromTheGamesEndUntilTheScreensHandTheAwardsOver) {
    Zazi::RivoriApp::PlayerWalletCounters* counters = Zazi::RivoriApp::PlayerWalletCounters::GetInstance();
    // Brings the shown wallet level with the record first, so that the value read next is a true
    // starting point.
    counters->Refresh();
    const int32_t shown = counters->GetCoins();
    mProfile->OnGameFinished(Game(FinishedGame::kModeSinglePlayer, 2000));
    EXPECT_EQ(mProfile->CoinCount(), shown + 15);
    EXPECT_FALSE(counters->IsLive());
    // A refresh normally copies the record; while the counters are not live it must change
    // nothing, or the coins would show before the results screen presents them.
    counters->Refresh();
    EXPECT_EQ(counters->GetCoins(), shown) << "nothing shows before a screen hands it over";
    counters->AddCoins(15, 0.0f, 0.0f);
    EXPECT_EQ(counters->GetCoins(), shown + 15) << "the results' coins";
    // Returns the counters to live and destroys the singleton, so that the held state does not
    // leak into a later test.
    counters->SetLive(true);
    Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
}

TEST_F(GameEndTest, TwoLevelsInOneGameAreAnnouncedInOrder) {
    FinishedGame game = Game(FinishedGame::kModeSinglePlayer, 0);
    // The total of 310 uses up 100 for the first level and 200 for the second, leaving the 10
    // checked below. The announced indices are 1 and then 2, while the last-game record keeps the
    // state from before the game: index 0 with 100 to go.
    game.mPowerUps[0] = 5;  // 10 + 300 experience
    mProfile->OnGameFinished(game);
    std::vector<intptr_t> levels;
    for (const auto& call : mLog) {
        // Reads the index back out of the pointer's bits, the reverse of LevelWord.
        if (call.mId == LevelingManager::kMessageLevelReached) levels.push_back(reinterpret_cast<intptr_t>(call.mData));
    }
    EXPECT_EQ(levels, (std::vector<intptr_t>{1, 2}));
    EXPECT_EQ(mTelemetry.mLevelsReached, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(mProfile->GetCurrentXp(), 10);
    EXPECT_EQ(mProfile->GetLastGame().mLevelIndexBeforeGame, 0);
    EXPECT_EQ(mProfile->GetLastGame().mXpToNextLevelBeforeGame, 100);
    EXPECT_EQ(mProfile->GetLastGame().mPowerUpCount, 1);
    EXPECT_TRUE(Has(u"DeviceSettings.LastRankUpTimeInSeconds"));
}

TEST_F(GameEndTest, AFirstGameAwardsTheGrandfatheredLevelInstead) {
    // Without unlock 2000 the record counts as one from before any finished game. The game then
    // brings exactly the first level, index 1 with a total of 100, and its usual 10 experience
    // must not be added on top.
    SetPlayerData(uR"({"XP": 0})");
    mProfile->OnGameFinished(Game(FinishedGame::kModeSinglePlayer, 0));
    EXPECT_TRUE(mProfile->IsUnlocked(2000));
    EXPECT_EQ(mProfile->GetLevelIndex(), 1);
    EXPECT_EQ(Int(u"PlayerData.XP"), 100);
    for (const auto& command : mQueue.mCommands)
        EXPECT_NE(command.GetInfoName(), "AddXp: ") << "no experience of its own";
}

TEST_F(GameEndTest, BestsKeepTheLargerAndAddTheMissingFourLineClears) {
    // The saved bests lack a score. Against 12 lines the 50 stands, against 1 the multiplier 3
    // wins, and a missing score is not created; the four-line clears are the exception and are
    // added although they were missing.
    SetPlayerData(uR"({"Unlocks": [{"Id": 2000}], "GameStats": {"BestStat": {"LinesCleared": 50, "Multiplier": 1}}})");
    mProfile->OnGameFinished(Game(FinishedGame::kModeBattle, 2000));
    EXPECT_FALSE(Has(u"PlayerData.GameStats.BestStat.Score"));
    EXPECT_EQ(Int(u"PlayerData.GameStats.BestStat.LinesCleared"), 50);
    EXPECT_EQ(Int(u"PlayerData.GameStats.BestStat.Multiplier"), 3);
    EXPECT_EQ(Int(u"PlayerData.GameStats.BestStat.Rivori"), 2);
}

TEST_F(GameEndTest, ATournamentTieWithAHigherMiniTargetIsANewBest) {
    Zazi::RivoriApp::TournamentInfo info;
    info.mTournamentId = 77;
    Zazi::RivoriApp::Tournament tournament;
    tournament.mTournamentId = 77;
    tournament.mValue = 900;
    tournament.mMiniTargetScore = 2;
    // The status and the manager keep plain pointers to these locals, so the manager's pointers
    // have to be set back to null before the test returns.
    Zazi::RivoriApp::TournamentStatus status(&tournament);
    status.SetScore(900);
    // The comparison uses the status, not the game's 2000 points: 900 ties the saved value, and
    // the mini target score of 3 against 2 decides it.
    status.mCurrentMiniTargetScore = 3;
    auto* stats = Zazi::RivoriApp::StatsManager::GetInstance();
    stats->SetCurrentTournamentInfo(&info);
    stats->SetCurrentTournamentStatus(&status);
    mProfile->OnGameFinished(Game(FinishedGame::kModeTournament, 2000));
    EXPECT_TRUE(mProfile->GetMarathonStats().mNewHighScore);
    EXPECT_EQ(mProfile->GetMarathonStats().mPreviousBestScore, 900);
    EXPECT_TRUE(status.mImprovedBest);
    EXPECT_EQ(tournament.mMiniTargetScore, 3);
    EXPECT_EQ(tournament.mValue, 900);
    const PlayerCommand* command = FindCommand(PlayerCommand::kUpdateTournament);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Describe(*command), "10025 tournamentId=77 value=900 miniTargetScore=3");

    mQueue.Clear();
    // The flag is lowered by hand so that a second, wrongly counted best would raise it again.
    // This time both numbers tie, 900 with 900 and 3 with 3, which is no improvement.
    status.mImprovedBest = false;
    mProfile->OnGameFinished(Game(FinishedGame::kModeTournament, 2000));
    EXPECT_FALSE(mProfile->GetMarathonStats().mNewHighScore);
    EXPECT_FALSE(status.mImprovedBest);
    EXPECT_EQ(FindCommand(PlayerCommand::kUpdateTournament), nullptr);
    // A lower score with a higher mini target score is no better.
    status.SetScore(899);
    status.mCurrentMiniTargetScore = 50;
    mProfile->OnGameFinished(Game(FinishedGame::kModeTournament, 2000));
    EXPECT_EQ(FindCommand(PlayerCommand::kUpdateTournament), nullptr);
    EXPECT_EQ(tournament.mValue, 900);
    stats->SetCurrentTournamentInfo(nullptr);
    stats->SetCurrentTournamentStatus(nullptr);
}

TEST_F(GameEndTest, ASinglePlayerScoreGoesToTheLeaderboardOnceUnlocked) {
    // Adds unlock 1104 to the usual record, which opens the leaderboard. The 2000 points then beat
    // the saved 1500, and the new score must reach the user profile as well as the command queue.
    SetPlayerData(uR"({"Unlocks": [{"Id": 2000}, {"Id": 1104}]})");
    Zazi::RivoriApp::UserProfile::GetInstance()->SetSPLeaderboardScore(1500);
    mProfile->OnGameFinished(Game(FinishedGame::kModeSinglePlayer, 2000));
    EXPECT_TRUE(mProfile->GetMarathonStats().mNewHighScore);
    EXPECT_EQ(Zazi::RivoriApp::UserProfile::GetInstance()->GetSPLeaderboardScore(), 2000);
    const PlayerCommand* command = FindCommand(PlayerCommand::kUpdateSinglePlayerLeaderboard);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Describe(*command), "10001 Score=2000");
    EXPECT_EQ(mQueue.mSweepAlls, 1);
}

TEST_F(GameEndTest, ACompletedDailyChallengeIsHandedOn) {
    Zazi::RivoriApp::DailyChallengeStatus status;
    // The state is complete before the game ends, so the test covers the handing on and not the
    // judging of objectives. The saved counter of 4 must fall back to 0 on the way.
    status.mState = Zazi::RivoriApp::DailyChallengeStatus::kStateComplete;
    status.mChallengeNumber = 3;
    auto* stats = Zazi::RivoriApp::StatsManager::GetInstance();
    stats->SetDailyChallengeStatus(&status);
    Store()->SetInt(u"DeviceSettings.NumTimesWatchAnAdSurfacedForDCRetry", 4);
    mProfile->OnGameFinished(Game(FinishedGame::kModeDailyChallenge, 2000));
    EXPECT_EQ(mGoals.mCompletedHandOvers, 1);
    EXPECT_EQ(Int(u"DeviceSettings.NumTimesWatchAnAdSurfacedForDCRetry"), 0);
    EXPECT_EQ(stats->GetDailyChallengesFinished(), 1);
    // Challenge 3 complete: the next first-time set starts and the counter stands at 6.
    EXPECT_EQ(mGoals.mSetsStarted, 1);
    EXPECT_EQ(Int(u"PlayerData.DailyChallengeData.ChallengesCompleted"), 6);
    stats->SetDailyChallengeStatus(nullptr);
}

TEST_F(GameEndTest, ADailyChallengesRewardsPassTheAmountRule) {
    using Zazi::RivoriApp::DailyChallengeReward;
    mHelpers.Add(5, 100, true);
    Zazi::RivoriApp::DailyChallenge challenge;
    // Rewards are judged one at a time: four are refused, and the 9 coins after them are still
    // paid.
    challenge.mRewards = {DailyChallengeReward{DailyChallengeReward::kTypeCoins, -200, 0},
                          DailyChallengeReward{DailyChallengeReward::kTypeCoins, 2147483647, 0},
                          DailyChallengeReward{DailyChallengeReward::kTypeSpins, -2, 0},
                          DailyChallengeReward{DailyChallengeReward::kTypePowerUps, -3, 5},
                          DailyChallengeReward{DailyChallengeReward::kTypeCoins, 9, 0}};
    // Ten uses are put in first, so that a wrongly applied -3 would show as 7.
    mProfile->GetHelperInventory(5, true)->AddQuantity(10);
    const int32_t coins = mProfile->CoinCount();
    const int32_t spins = mProfile->GetSpins();
    challenge.GrantRewards();
    EXPECT_EQ(mProfile->CoinCount(), coins + 9);
    EXPECT_EQ(mProfile->GetSpins(), spins);
    EXPECT_EQ(mProfile->GetHelperInventory(5, false)->GetQuantity(), 10);
}

TEST_F(GameEndTest, ADailyChallengeIsPassedByItsObjectivesAndGrantsItsRewards) {
    using Zazi::RivoriApp::DailyChallengeReward;
    mHelpers.Add(6, 100, false);
    Zazi::RivoriApp::DailyChallenge challenge;
    Zazi::RivoriApp::DailyChallengeGoal lines;
    lines.mStatId = 2;
    // Reaching the target exactly is enough: 10 passes and 9 does not. The objective's own value
    // decides, since the finished game reports 12 cleared lines in both runs.
    lines.mTarget = 10;
    challenge.mObjectives.push_back(lines);
    // Coins, spins, a power-up's uses, a finisher's uses given as a power-up (nothing), and a
    // finisher's uses.
    for (const auto& [type, amount, id] : {std::tuple{DailyChallengeReward::kTypeCoins, 200, 0},
                                           std::tuple{DailyChallengeReward::kTypeSpins, 2, 0},
                                           std::tuple{DailyChallengeReward::kTypePowerUps, 3, 5},
                                           std::tuple{DailyChallengeReward::kTypePowerUps, 4, 6},
                                           std::tuple{DailyChallengeReward::kTypeFinishers, 1, 6}}) {
        challenge.mRewards.push_back(DailyChallengeReward{type, amount, id});
    }
    Zazi::RivoriApp::DailyChallengeStatus status;
    status.mState = Zazi::RivoriApp::DailyChallengeStatus::kStateUnderWay;
    status.mChallengeNumber = 1;
    status.mChallenge = &challenge;
    auto* stats = Zazi::RivoriApp::StatsManager::GetInstance();
    stats->SetDailyChallengeStatus(&status);

    challenge.mObjectives[0].mValue = 9;
    const int32_t coins = mProfile->CoinCount();
    mProfile->OnGameFinished(Game(FinishedGame::kModeDailyChallenge, 2000));
    EXPECT_EQ(status.mState, Zazi::RivoriApp::DailyChallengeStatus::kStateUnderWay) << "one line short";
    EXPECT_EQ(mGoals.mCompletedHandOvers, 0);
    // The failed run measures what the game itself pays in this mode. Taking that off the second
    // run leaves the reward's 200 coins, whatever the mode pays.
    const int32_t coinsAfterFailure = mProfile->CoinCount();

    challenge.mObjectives[0].mValue = 10;
    mProfile->OnGameFinished(Game(FinishedGame::kModeDailyChallenge, 2000));
    EXPECT_EQ(status.mState, Zazi::RivoriApp::DailyChallengeStatus::kStateComplete);
    EXPECT_EQ(mGoals.mCompletedHandOvers, 1);
    EXPECT_EQ(mProfile->CoinCount() - coinsAfterFailure, coinsAfterFailure - coins + 200) << "the game's coins and the reward";
    ASSERT_NE(mProfile->GetHelperInventory(5, false), nullptr);
    EXPECT_EQ(mProfile->GetHelperInventory(5, false)->GetQuantity(), 3);
    ASSERT_NE(mProfile->GetHelperInventory(6, false), nullptr);
    EXPECT_EQ(mProfile->GetHelperInventory(6, false)->GetQuantity(), 1) << "a finisher given as a power-up gives nothing";
    // Four of the five rewards pay something, yet three items are reported. The count is asserted
    // first because a check below indexes the list.
    ASSERT_EQ(mTelemetry.mCurrencyItems.size(), 3u);
    EXPECT_EQ(mTelemetry.mCurrencyReason, 19);
    EXPECT_EQ(mTelemetry.mCurrencyItems[0].mKind, 1);
    EXPECT_EQ(Int(u"PlayerData.DailyChallengeData.ChallengesCompleted"), 2);
    stats->SetDailyChallengeStatus(nullptr);
}

TEST_F(GameEndTest, HelperUsesAreCounted) {
    mProfile->IncrementHelperUses(5);
    mProfile->IncrementHelperUses(5);
    // The test adds no helper 6 to the list, yet its use is counted. Each id gets one element, so
    // three uses of two helpers leave two elements, and a null helper reads as 0 uses.
    mProfile->IncrementHelperUses(6);
    EXPECT_EQ(mProfile->GetHelperLifetimeUses(mHelpers.FindById(5)), 2);
    EXPECT_EQ(mProfile->GetHelperLifetimeUses(nullptr), 0);
    EXPECT_EQ(Store()->GetArray(u"PlayerData.GameStats.Lifetime.Helpers")->mElements.size(), 2u);
}

TEST_F(GameEndTest, TheSinglePlayerPeriodResetsAfterItsInterval) {
    struct Case {
        const char16_t* device;
        bool reset;
    };
    // The clock stands at 1700000000 and the interval is 86400 seconds: a period exactly that old
    // continues, one second more resets it. The last value, 253402300800, is the first second of
    // the year 10000. Subtracting the extreme values unchecked could overflow.
    const Case cases[] = {
        {u"{}", true},                                                   // never reset
        {uR"({"SinglePlayerLastResetDate": 1699913600})", false},        // exactly one interval
        {uR"({"SinglePlayerLastResetDate": 1699913599})", true},
        // Saved moments the time rule refuses: as if never reset.
        {uR"({"SinglePlayerLastResetDate": -9223372036854775808})", true},
        {uR"({"SinglePlayerLastResetDate": 9223372036854775807})", true},
        {uR"({"SinglePlayerLastResetDate": 253402300800})", true},
    };
    for (const Case& c : cases) {
        AddContainer(u"DeviceSettings", c.device);
        SetPlayerData(uR"({"SinglePlayerGame": {"GamesPlayed": 4, "CoinsEarned": 90}})");
        mProfile->CheckSinglePlayerReset();
        EXPECT_EQ(Int(u"PlayerData.SinglePlayerGame.GamesPlayed"), c.reset ? 0 : 4);
        // A reset queues one command and an unexpired period none. The count is per row, so the
        // queue has to be empty when each row begins.
        EXPECT_EQ(mQueue.mCommands.size(), c.reset ? 1u : 0u);
        if (c.reset) {
            EXPECT_EQ(Int(u"DeviceSettings.SinglePlayerLastResetDate"), 1700000000);
        }
    }
}

} // namespace
