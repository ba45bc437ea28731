// The player record's wallet, experience, energy and unlocks: each operation's change to
// PlayerData and the command it queues, with its exact fields.
#include "PlayerRecordFixture.h"

#include "profile/player/FervoHelperInventory.h"

#include "data/json/JsonDomNode.h"

#include <climits>
#include <functional>

namespace {

using namespace PlayerRecordTesting;

class PlayerRecordTest : public PlayerRecordFixture {};

TEST_F(PlayerRecordTest, AFreshPlayerHasEveryObjectAndArrayFromTheDefaults) {
    // Dropping the store removes any PlayerData from the setup, so the keys below can only come
    // from EnsurePlayerData. The level table has to go back in before that call, because the need
    // of 100 checked at the end is that of its first level.
    JsonSettingsStore::DestroyInstance();
    AddContainer(u"LevelingAwards", kLevelingAwards);
    mProfile->EnsurePlayerData();
    const char16_t* const keys[] = {
        u"PlayerData.LevelData.Level",           u"PlayerData.Unlocks",
        u"PlayerData.HelperInventory",           u"PlayerData.GoalData",
        u"PlayerData.GameStats.BestStat.Rivori", u"PlayerData.GameStats.Lifetime.NumGames",
        u"PlayerData.GameStats.Lifetime.Helpers", u"PlayerData.SinglePlayerGame.GamesPlayed",
        u"PlayerData.DailyChallengeData.ChallengesCompleted", u"PlayerData.SpenderData.LastPurchaseDate",
        u"PlayerData.WeeklyData.POWUserIds",     u"PlayerData.Energy",
    };
    for (const char16_t* key : keys) {
        // The keys are plain ASCII, so narrowing them one code unit at a time loses nothing in the
        // failure message.
        const std::u16string text(key);
        EXPECT_TRUE(Has(key)) << std::string(text.begin(), text.end());
    }
    // The first level of the table, ready to gain experience.
    EXPECT_EQ(mProfile->GetLevelIndex(), 0);
    EXPECT_EQ(mProfile->GetXpToNextLevel(), 100);
    EXPECT_EQ(mProfile->GetPowerUpPace(), 7);
}

TEST_F(PlayerRecordTest, AProfileWithoutArraysGetsThemAndKeepsItsValues) {
    SetPlayerData(uR"({"Coins": 77, "LevelData": {"Level": 3, "CurrentXp": 5, "XpToNextLevel": 300}})");
    EXPECT_EQ(mProfile->CoinCount(), 77);
    // The stored Level counts from 1 and the index from 0, so a stored 3 reads as 2.
    EXPECT_EQ(mProfile->GetLevelIndex(), 2);
    EXPECT_TRUE(Has(u"PlayerData.Unlocks"));
    EXPECT_TRUE(Has(u"PlayerData.HelperInventory"));
    EXPECT_TRUE(Has(u"PlayerData.GoalData"));
    // The arrays are made in place: an unlock and a goal record land in PlayerData.
    mProfile->AddUnlock(1006);
    mProfile->AddGoalValue(12, 4);
    EXPECT_TRUE(mProfile->IsUnlocked(1006));
    EXPECT_EQ(Store()->GetArray(u"PlayerData.GoalData")->mElements.size(), 1u);
}

TEST_F(PlayerRecordTest, ArraysAreMadeWhenAnOperationFindsThemAbsent) {
    // Without the defaults run over it, as a profile from the backend that lacks the arrays.
    SetPlayerData(u"{}", false);
    // Helper 5 has to be in the catalogue first, since its uses are read back through FindById
    // further down.
    mHelpers.Add(5, 100, true);
    mProfile->AddUnlock(1006);
    EXPECT_TRUE(mProfile->IsUnlocked(1006));
    mProfile->SetGoalValue(12, 3);
    ASSERT_NE(Store()->GetArray(u"PlayerData.GoalData"), nullptr);
    EXPECT_EQ(Store()->GetArray(u"PlayerData.GoalData")->mElements.size(), 1u);
    mProfile->IncrementHelperUses(5);
    EXPECT_EQ(mProfile->GetHelperLifetimeUses(mHelpers.FindById(5)), 1);
    // Starts over with an empty profile, so SaveHelperInventory itself has to make the array it
    // writes to.
    SetPlayerData(u"{}", false);
    mProfile->GetHelperInventory(5, true)->AddQuantity(2);
    mProfile->SaveHelperInventory();
    ASSERT_NE(Store()->GetArray(u"PlayerData.HelperInventory"), nullptr);
    EXPECT_EQ(Store()->GetArray(u"PlayerData.HelperInventory")->mElements.size(), 1u);
}

TEST_F(PlayerRecordTest, OperationsChangePlayerDataAndQueueTheirCommand) {
    // One row per operation. After run, the value under key must equal stored and the first queued
    // command must read as command. The two are checked apart because they can differ:
    // RecordPurchase(499) stores 500 and sends 499.
    struct Case {
        const char* name;
        std::function<void(NetworkUserProfile&)> run;
        const char16_t* key;
        // 64 bits wide because rows store values such as 5000000000, which no 32-bit integer
        // holds.
        int64_t stored;
        const char* command;
    };
    // AddCoins passes its second argument on as the number after the slash. With 6 the amount also
    // goes to PremiumCoins, with 0 it does not, and a zero amount leaves the PremiumCoins field
    // out of the command altogether. A debit is not held at zero: -50 on an empty wallet stores
    // -50. The last two rows look at Coins to show that the wallet stays untouched.
    const Case cases[] = {
        {"AddSpins", [](NetworkUserProfile& p) { p.AddSpins(3); }, u"PlayerData.Spins", 3,
         "10007 Spins+=3 Info='AddSpins'/37"},
        {"AddSpins(0)", [](NetworkUserProfile& p) { p.AddSpins(0); }, u"PlayerData.Spins", 0,
         "10007 Spins+=0 Info='AddSpins'/37"},
        {"AddGoldRushGames", [](NetworkUserProfile& p) { p.AddGoldRushGames(2); }, u"PlayerData.GoldRushGames", 2,
         "10007 GoldRushGames+=2 Info='AddGoldRushGames'/37"},
        {"SetBonusSquares", [](NetworkUserProfile& p) { p.SetBonusSquares(5); }, u"PlayerData.BonusSquares", 5,
         "10007 BonusSquares=5 Info='SetBonusSquares'/37"},
        {"SetUpgradedBonusSquares", [](NetworkUserProfile& p) { p.SetUpgradedBonusSquares(6); },
         u"PlayerData.UpgradedBonusSquares", 6, "10007 UpgradedBonusSquares=6 Info='SetUpgradedBonusSquares'/37"},
        {"SetSpinsInStreak", [](NetworkUserProfile& p) { p.SetSpinsInStreak(4); }, u"PlayerData.SpinsInStreak", 4,
         "10007 SpinsInStreak=4 Info='SetSpinsInStreak'/37"},
        {"AddCoins real money", [](NetworkUserProfile& p) { p.AddCoins(100, 6, kelvstl::string()); },
         u"PlayerData.PremiumCoins", 100, "10007 Coins+=100 PremiumCoins+=100 Info='AddCoins'/6"},
        {"AddCoins debit", [](NetworkUserProfile& p) { p.AddCoins(-50, 0, kelvstl::string()); }, u"PlayerData.Coins",
         -50, "10007 Coins+=-50 Info='AddCoins'/0"},
        {"AddCoins(0, 6)", [](NetworkUserProfile& p) { p.AddCoins(0, 6, kelvstl::string()); },
         u"PlayerData.PremiumCoins", 0, "10007 Coins+=0 Info='AddCoins'/6"},
        {"AddEnergyMax", [](NetworkUserProfile& p) { p.AddEnergyMax(2); }, u"PlayerData.EnergyMax", 12,
         "10007 EnergyMax+=2 Info='AddEnergyMax'/37"},
        {"SetDailyChallengeServerID", [](NetworkUserProfile& p) { p.SetDailyChallengeServerID(5000000000LL); },
         u"PlayerData.DailyChallengeData.DailyChallengeId", 5000000000LL,
         "10007 DailyChallengeId=5000000000 Info='SetDailyChallengeServerID'/37"},
        {"ResetDailyChallengeData", [](NetworkUserProfile& p) { p.ResetDailyChallengeData(); },
         u"PlayerData.DailyChallengeData.PowerUpPace", 7,
         "10007 ChallengesCompleted=0 PowerUpPace=7 Info='ResetDailyChallengeData'/37"},
        {"ResetSinglePlayerData", [](NetworkUserProfile& p) { p.ResetSinglePlayerData(); },
         u"PlayerData.SinglePlayerGame.GamesPlayed", 0,
         "10007 GamesPlayed=0 CoinsEarned=0 Info='ResetSinglePlayerData'/37"},
        {"UpdateSinglePlayerData", [](NetworkUserProfile& p) { p.UpdateSinglePlayerData(40); },
         u"PlayerData.SinglePlayerGame.CoinsEarned", 40,
         "10007 GamesPlayed+=1 CoinsEarned+=40 Info='UpdateSinglePlayerData(Games, Coins)'/37"},
        {"RecordPurchase", [](NetworkUserProfile& p) { p.RecordPurchase(499, kelvstl::string("pack1")); },
         u"PlayerData.SpenderData.AmtSpent", 500,
         "10018 AmtSpent=499 NumPurchases=1 LastPurchaseDate=1700000000000 SellId='pack1'"},
        {"ResetDailyBonusBoard", [](NetworkUserProfile& p) { p.ResetDailyBonusBoard(1234567890123LL); },
         u"PlayerData.Coins", 0, "10016 PremiumBoardTime=1234567890123"},
        {"AddUnlock", [](NetworkUserProfile& p) { p.AddUnlock(1006); }, u"PlayerData.Coins", 0, "10010 id1006"},
    };
    for (const Case& c : cases) {
        // Each row starts from the same profile, which is where AddEnergyMax gets its 12 from: 10
        // + 2. The queue must be empty again here too, since the check below reads its front and
        // would otherwise see the previous row's command.
        SetPlayerData(uR"({"Energy": 4, "EnergyMax": 10})");
        c.run(*mProfile);
        // An ASSERT because front() on an empty container is undefined. It ends the whole test, so
        // the rows after a failing one are not run.
        ASSERT_FALSE(mQueue.mCommands.empty()) << c.name;
        EXPECT_EQ(Describe(mQueue.mCommands.front()), c.command) << c.name;
        EXPECT_EQ(Int(c.key), c.stored) << c.name;
    }
}

TEST_F(PlayerRecordTest, AccessorsMakeTheirPathAndReadDefaults) {
    // With the defaults left out, neither Deep nor Inner exists, and the setter has to make every
    // object on the way to Count.
    SetPlayerData(u"{}", false);
    mProfile->SetPlayerDataInt(u"Deep.Inner.Count", 3);
    EXPECT_EQ(mProfile->GetPlayerDataInt(u"Deep.Inner.Count"), 3);
    // The value is above the 32-bit range, so a setter or getter that narrowed it would return
    // something else.
    mProfile->SetPlayerDataInt64(u"SpenderData.LastPurchaseDate", 5000000000LL);
    EXPECT_EQ(mProfile->GetPlayerDataInt64Or(u"SpenderData.LastPurchaseDate", -1), 5000000000LL);
    EXPECT_EQ(mProfile->GetPlayerDataIntOr(u"Missing", -7), -7);
    EXPECT_EQ(mProfile->GetPlayerDataInt64Or(u"Missing", -8), -8);
    mProfile->SetPlayerDataWideString(u"Names.Display", u"\u00e9t\u00e9");
    // Text set as UTF-16 comes back from the narrow getter as UTF-8: each accented letter takes
    // two bytes, so three code units become five bytes.
    EXPECT_EQ(std::string(mProfile->GetPlayerDataString(u"Names.Display").c_str()), "\xc3\xa9t\xc3\xa9");
    kelvstl::string16 wide;
    EXPECT_TRUE(mProfile->TryGetPlayerDataWideString(u"Names.Display", wide));
    EXPECT_EQ(std::u16string(wide.c_str()), u"\u00e9t\u00e9");
    // Names exists by now and only its last step is missing; the caller learns of that from the
    // return value.
    EXPECT_FALSE(mProfile->TryGetPlayerDataWideString(u"Names.Other", wide));
    mProfile->SetPlayerDataBool(u"Flags.Seen", true);
    EXPECT_TRUE(Store()->GetBool(u"PlayerData.Flags.Seen"));
}

TEST_F(PlayerRecordTest, SpinsAnnounceAndAskForAnEarlySend) {
    // Adding zero is not skipped: the message goes out, the queue is swept and the badge is set
    // even though the count stays at 0. The badge follows the resulting count, so it is false here
    // and true after the two spins below.
    mProfile->AddSpins(0);
    EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageSpinsChanged), 1);
    EXPECT_EQ(mQueue.mSweeps, 1);
    ASSERT_FALSE(mNotices.mBadge.empty());
    EXPECT_FALSE(mNotices.mBadge.back());
    mProfile->AddSpins(2);
    EXPECT_TRUE(mNotices.mBadge.back());
}

TEST_F(PlayerRecordTest, ABonusBoardResetWithANegativeTimeDoesNothing) {
    // Only times below zero are refused. Zero is a valid time and goes through, as the second call
    // shows.
    mProfile->ResetDailyBonusBoard(-1);
    EXPECT_TRUE(mQueue.mCommands.empty());
    EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageBonusBoardReset), 0);
    mProfile->ResetDailyBonusBoard(0);
    EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageBonusBoardReset), 1);
    ASSERT_EQ(mLog.size(), 1u);
    // The message carries its value in the pointer itself, so it is compared as an integer and
    // must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<intptr_t>(mLog[0].mData), 1);
}

TEST_F(PlayerRecordTest, ExperienceCrossesLevelsFromTheTable) {
    // levelData is the stored form, with Level counted from 1, while the fields after xp are what
    // the getters return afterwards.
    struct Case {
        const char16_t* levelData;
        int32_t xp;
        int32_t level;  // 0-based afterwards
        int32_t currentXp;
        int32_t toNext;
        const char* command;
    };
    // Reaching the need exactly counts as crossing it: 100 gained against a need of 100 gives
    // index 1 with 0 left over. Level and XpToNextLevel are in the command only when the level
    // changes, so the row that gains 50 and the one on the last level name neither. Level is sent
    // as a difference: a stored 7 brought back to 4 is sent as -3.
    const Case cases[] = {
        {uR"({"Level": 1, "CurrentXp": 0, "XpToNextLevel": 100})", 50, 0, 50, 100,
         "10007 XP+=50 CurrentXp=50 Info='AddXp: '/1"},
        {uR"({"Level": 1, "CurrentXp": 0, "XpToNextLevel": 100})", 100, 1, 0, 200,
         "10007 XP+=100 CurrentXp=0 Level+=1 XpToNextLevel=200 Info='AddXp: '/1"},
        // 100 for level 1, 200 for level 2, 50 left in level 3.
        {uR"({"Level": 1, "CurrentXp": 0, "XpToNextLevel": 100})", 350, 2, 50, 300,
         "10007 XP+=350 CurrentXp=50 Level+=2 XpToNextLevel=300 Info='AddXp: '/1"},
        // The last level keeps its level; what reaches its need is dropped.
        {uR"({"Level": 4, "CurrentXp": 390, "XpToNextLevel": 400})", 10, 3, 0, 400,
         "10007 XP+=10 CurrentXp=0 Info='AddXp: '/1"},
        // A stored level past the table is brought back to its last level.
        {uR"({"Level": 7, "CurrentXp": 0, "XpToNextLevel": 900})", 10, 3, 10, 900,
         "10007 XP+=10 CurrentXp=10 Level+=-3 XpToNextLevel=900 Info='AddXp: '/1"},
    };
    for (const Case& c : cases) {
        // The total starts at 1000, apart from the level data, so it has to grow by the full
        // amount even where the last level drops what it reached: that row ends at 1010.
        std::u16string text = u"{\"XP\": 1000, \"LevelData\": ";
        text += c.levelData;
        text += u"}";
        SetPlayerData(text.c_str());
        mProfile->AddXp(c.xp, 1);
        const std::string name = std::string(c.command);
        EXPECT_EQ(mProfile->GetLevelIndex(), c.level) << name;
        EXPECT_EQ(mProfile->GetCurrentXp(), c.currentXp) << name;
        EXPECT_EQ(mProfile->GetXpToNextLevel(), c.toNext) << name;
        EXPECT_EQ(Int(u"PlayerData.XP"), 1000 + c.xp) << name;
        ASSERT_EQ(mQueue.mCommands.size(), 1u) << name;
        EXPECT_EQ(Describe(mQueue.Last()), c.command);
    }
    // The events pile up over the rows, so the last one belongs to the last row, which gained 10.
    ASSERT_FALSE(mTelemetry.mEvents70008.empty());
    EXPECT_EQ(mTelemetry.mEvents70008.back().mAmount, 10);
}

// Experience is only gained: an amount below zero changes nothing and tells the server nothing.
TEST_F(PlayerRecordTest, ExperienceBelowZeroIsRefused) {
    // CurrentXp is 150, so taking off 500 would reach below the start of this level. A loss that
    // was let through would show in the level, the current experience or the total.
    SetPlayerData(uR"({"XP": 1000, "LevelData": {"Level": 2, "CurrentXp": 150, "XpToNextLevel": 200}})");
    mQueue.mCommands.clear();
    EXPECT_EQ(mProfile->AddXp(-500, 1), 0);
    // The lowest 32-bit value has no positive counterpart, so a check that worked by negating the
    // amount would overflow on it.
    EXPECT_EQ(mProfile->AddXp(INT32_MIN, 1), 0);
    EXPECT_EQ(mProfile->GetLevelIndex(), 1);
    EXPECT_EQ(mProfile->GetCurrentXp(), 150);
    EXPECT_EQ(Int(u"PlayerData.XP"), 1000);
    EXPECT_TRUE(mQueue.mCommands.empty());
}

TEST_F(PlayerRecordTest, LevelSettersMakeLevelDataWhenItIsMissing) {
    // LevelData is absent here, and the getters must still read it as the first level with no
    // experience.
    SetPlayerData(u"{\"XP\": 0}", false);
    EXPECT_EQ(mProfile->GetLevelIndex(), 0);
    EXPECT_EQ(mProfile->GetCurrentXp(), 0);
    // The backend is told of a new level; the stored profile must not miss it.
    mProfile->SetXpToNextLevel(100);
    // The 150 pay the need of 100 and leave 50. The absent Level counts as 1, so 2 is stored, and
    // the next need of 200 comes from the table.
    mProfile->AddXp(150, 1);
    EXPECT_EQ(Int(u"PlayerData.LevelData.Level"), 2);
    EXPECT_EQ(Int(u"PlayerData.LevelData.CurrentXp"), 50);
    EXPECT_EQ(Int(u"PlayerData.LevelData.XpToNextLevel"), 200);
    EXPECT_EQ(Describe(mQueue.Last()), "10007 XP+=150 CurrentXp=50 Level+=1 XpToNextLevel=200 Info='AddXp: '/1");
}

TEST_F(PlayerRecordTest, TheGrandfatheredAwardRaisesOneLevelAndSetsTheTotal) {
    // The total of 30 is far below what the levels need, so the award has to set it rather than
    // add to it.
    SetPlayerData(uR"({"XP": 30, "LevelData": {"Level": 2, "CurrentXp": 30, "XpToNextLevel": 200}})");
    mProfile->AwardLevelUpForGrandfatheredLevel0Base();
    // Levels 0 and 1 need 100 + 200.
    EXPECT_EQ(Int(u"PlayerData.XP"), 300);
    EXPECT_EQ(mProfile->GetLevelIndex(), 2);
    EXPECT_EQ(mProfile->GetCurrentXp(), 0);
    EXPECT_EQ(mProfile->GetXpToNextLevel(), 300);
    // XP is sent as the difference between the totals, 300 - 30 = 270, and the 30 already gained
    // within the level are not carried over.
    EXPECT_EQ(Describe(mQueue.Last()),
              "10007 XP+=270 CurrentXp=0 Level+=1 XpToNextLevel=300 Info='AwardLevelUpForGrandfatheredLevel0Base'/37");
    ASSERT_FALSE(mTelemetry.mEvents70008.empty());
    EXPECT_EQ(mTelemetry.mEvents70008.back().mFlag, 1);
    EXPECT_EQ(mTelemetry.mEvents70008.back().mValue, 30);
}

TEST_F(PlayerRecordTest, EnergyChangesClampAndRestartTheTimer) {
    struct Case {
        int32_t energy;
        int32_t delta;
        const char16_t* coefficients;
        int32_t stored;
        const char* command;
    };
    // The command holds the change that was really made, not the one asked for: 8 + 5 stops at 10
    // and sends 2, and 4 - 9 stops at 0 and sends -4. With ClampEnergyMax off the same 5 goes
    // through whole and ends at 13, above the maximum. EnergyDate is sent only when the energy
    // moved.
    const Case cases[] = {
        {4, 3, u"{}", 7, "10007 Energy+=3 EnergyDate=1700000000 Info='AddEnergy'/37"},
        {8, 5, u"{}", 10, "10007 Energy+=2 EnergyDate=1700000000 Info='AddEnergy'/37"},
        {8, 5, uR"({"ClampEnergyMax": false})", 13, "10007 Energy+=5 EnergyDate=1700000000 Info='AddEnergy'/37"},
        {4, -9, u"{}", 0, "10007 Energy+=-4 EnergyDate=1700000000 Info='AddEnergy'/37"},
        // Nothing moved: the refill timer keeps running.
        {4, 0, u"{}", 4, "10007 Energy+=0 Info='AddEnergy'/37"},
        {10, 1, u"{}", 10, "10007 Energy+=0 Info='AddEnergy'/37"},
    };
    for (const Case& c : cases) {
        // Set again for every row, or the ClampEnergyMax of the third would still hold in the last
        // one, which expects 10 + 1 to stay at 10.
        AddContainer(u"GameplayCoefficients", c.coefficients);
        // This builds a single digit, so 10 gets its own text on the next line. Rows have to keep
        // energy between 0 and 10, as anything higher would be stored as 10.
        std::u16string text = u"{\"EnergyMax\": 10, \"EnergyDate\": 5, \"Energy\": " + std::u16string(1, u'0' + c.energy % 10);
        if (c.energy >= 10) text = u"{\"EnergyMax\": 10, \"EnergyDate\": 5, \"Energy\": 10";
        text += u"}";
        SetPlayerData(text.c_str());
        mProfile->AddEnergy(c.delta);
        EXPECT_EQ(Int(u"PlayerData.Energy"), c.stored) << c.command;
        // The date starts at 5, a value the clock never gives here, so a restarted timer can be
        // told from an untouched one.
        EXPECT_EQ(Int(u"PlayerData.EnergyDate"), c.stored != c.energy ? 1700000000 : 5) << c.command;
        ASSERT_EQ(mQueue.mCommands.size(), 1u);
        EXPECT_EQ(Describe(mQueue.Last()), c.command);
    }
}

TEST_F(PlayerRecordTest, LowEnergySchedulesTheFullNoteTowardsTheDefaultCapacity) {
    // EnergyMax is 20 on purpose, to differ from the default capacity of 10: counting towards 20
    // would give 17 points and 1020 seconds instead of 420.
    SetPlayerData(uR"({"Energy": 5, "EnergyMax": 20})");
    mProfile->AddEnergy(-2);
    ASSERT_EQ(mNotices.mNotes.size(), 1u);
    // (10 - 3) points of 60 seconds.
    EXPECT_EQ(mNotices.mNotes[0].first, 420);
    EXPECT_EQ(mNotices.mNotes[0].second, -1);
    mProfile->AddEnergy(3);  // 6 is above the threshold of 5
    EXPECT_EQ(mNotices.mNotes.size(), 1u);
}

TEST_F(PlayerRecordTest, EnergyRefillsOverTime) {
    struct Case {
        int32_t energy;
        int64_t elapsed;
        bool refilled;
        int32_t stored;
        // Seconds from the stored EnergyDate to the clock after the call, which is the progress
        // towards the next point. At 60 seconds a point, 150 elapsed seconds pay for two and leave
        // 30.
        int64_t dateBehindNow;
    };
    const Case cases[] = {
        {4, 150, true, 6, 30},   // two points, half a point carried over
        {4, 59, false, 4, 59},   // not a whole point yet
        {9, 150, true, 10, 0},   // only the missing point; the timer starts again from now
        {10, 600, false, 10, 600},  // full: nothing counts
    };
    for (const Case& c : cases) {
        // The date is set back from the test clock, which stands still during the row, so the
        // elapsed time is exact.
        const int64_t date = mClock.mUnixSeconds - c.elapsed;
        std::string json = "{\"EnergyMax\": 10, \"Energy\": " + std::to_string(c.energy) +
                           ", \"EnergyDate\": " + std::to_string(date) + "}";
        SetPlayerData(std::u16string(json.begin(), json.end()).c_str());
        EXPECT_EQ(mProfile->UpdateEnergyRefill(), c.refilled) << c.energy << "/" << c.elapsed;
        EXPECT_EQ(Int(u"PlayerData.Energy"), c.stored) << c.energy << "/" << c.elapsed;
        EXPECT_EQ(mClock.mUnixSeconds - Int(u"PlayerData.EnergyDate"), c.dateBehindNow) << c.energy << "/" << c.elapsed;
    }
    // The count runs over all rows, and only the two that refilled send the message.
    EXPECT_EQ(MessageCount(875), 2);
}

TEST_F(PlayerRecordTest, RefillSecondsLeftFollowTheClock) {
    SetPlayerData(uR"({"EnergyMax": 10, "Energy": 10, "EnergyDate": 1700000000})");
    // A full player has no refill to wait for, which is reported as -1.
    EXPECT_EQ(mProfile->GetEnergyRefillSecondsLeft(), -1);
    SetPlayerData(uR"({"EnergyMax": 10, "Energy": 3, "EnergyDate": 1700000000})");
    mClock.mUnixSeconds += 45;
    EXPECT_EQ(mProfile->GetEnergyRefillSecondsLeft(), 15);
    mClock.mUnixSeconds += 30;
    // The result is not held at zero: 75 seconds into a 60-second point reads -15. Asking also
    // leaves the energy and its date alone; the refill itself is UpdateEnergyRefill's work.
    EXPECT_EQ(mProfile->GetEnergyRefillSecondsLeft(), -15);
}

TEST_F(PlayerRecordTest, AZeroRefillTimeFromDataIsNoRefill) {
    AddContainer(u"GameplayCoefficients", uR"({"EnergyRefilTimeSec": 0})");
    // The date lies so far back that the usual 60 seconds a point would fill the energy to 10.
    // Only the zero refill time keeps it at 3.
    SetPlayerData(uR"({"EnergyMax": 10, "Energy": 3, "EnergyDate": 1})");
    EXPECT_FALSE(mProfile->UpdateEnergyRefill());
    EXPECT_EQ(Int(u"PlayerData.Energy"), 3);
}

TEST_F(PlayerRecordTest, TheEnergyCapacityStaysInRange) {
    struct Case {
        int64_t max;
        int32_t delta;
        int64_t stored;
        int64_t sent;
    };
    // As with the energy, sent is the change that was made: 10 - 100 stops at 0 and sends -10, and
    // 9000 + 5000 stops at 9999 and sends 999. In the last row the sum would pass the 32-bit limit
    // of 2147483647; the capacity stays as it is and 0 is sent.
    const Case cases[] = {
        {10, 5, 15, 5},
        {10, -100, 0, -10},
        // The energy kind's ceiling holds for the capacity too, without taking down a larger one.
        {9000, 5000, 9999, 999},
        {2147483000, 1000, 2147483000, 0},
    };
    for (const Case& c : cases) {
        std::string json = "{\"EnergyMax\": " + std::to_string(c.max) + "}";
        SetPlayerData(std::u16string(json.begin(), json.end()).c_str());
        mProfile->AddEnergyMax(c.delta);
        EXPECT_EQ(Int(u"PlayerData.EnergyMax"), c.stored) << c.max << " " << c.delta;
        // The field has to be there even for a change of 0, and the next line dereferences it.
        ASSERT_NE(mQueue.Last().FindField("EnergyMax"), nullptr);
        EXPECT_EQ(mQueue.Last().FindField("EnergyMax")->mValue, c.sent) << c.max << " " << c.delta;
    }
}

TEST_F(PlayerRecordTest, UnlocksAreAddedOnceAndRemovedByTheirFirstEntry) {
    // Id 7 is stored twice. Adding it again queues nothing, and removing it takes only the entry
    // at index 0, so 1002 moves up to 0 and the second 7 to 1. The player therefore still holds 7
    // after one removal.
    SetPlayerData(uR"({"Unlocks": [{"Id": 7}, {"Id": 1002}, {"Id": 7}]})");
    mProfile->AddUnlock(7);
    EXPECT_TRUE(mQueue.mCommands.empty());
    EXPECT_EQ(mProfile->GetUnlockCount(), 3);
    mProfile->RemoveUnlock(7);
    // Adding and removing share one command, and a removal is sent as the negated id.
    EXPECT_EQ(Describe(mQueue.Last()), "10010 id-7");
    EXPECT_EQ(mProfile->GetUnlockCount(), 2);
    EXPECT_EQ(mProfile->FindUnlockIndex(1002), 0);
    EXPECT_EQ(mProfile->FindUnlockIndex(7), 1);
    mQueue.Clear();
    mProfile->RemoveUnlock(55);
    EXPECT_TRUE(mQueue.mCommands.empty());
}

TEST_F(PlayerRecordTest, UnlockingReportsTheSpecialAndPowerUpEvents) {
    // The last argument tells the two kinds of helper apart: 3 is a power-up and 4 a finisher.
    mHelpers.Add(3, 100, true);
    mHelpers.Add(4, 100, false);
    auto* stats = Zazi::RivoriApp::StatsManager::GetInstance();
    // The manager is a shared instance, so events recorded earlier would otherwise end up in the
    // text below.
    stats->ClearReceivedEvents();
    mProfile->AddUnlock(1003);
    mProfile->AddUnlock(3);
    mProfile->AddUnlock(4);
    std::string events;
    for (const auto& event : stats->GetReceivedEvents()) {
        if (event.mEvent == 29 || event.mEvent == 30) events += std::to_string(event.mEvent) + ":" + std::to_string(event.mAmount) + " ";
    }
    // The first save reports the held power-ups (none); unlocking a power-up reports the
    // unlocked ones; a finisher reports nothing.
    EXPECT_EQ(events, "30:0 29:1 30:1 ");
    // Every unlock asks for an early send, including the finisher that reported no event.
    EXPECT_EQ(mQueue.mSweeps, 3);
}

TEST_F(PlayerRecordTest, FeatureUnlocksAreMigratedOnce) {
    SetPlayerData(uR"({"LevelData": {"Level": 1, "CurrentXp": 0, "XpToNextLevel": 100},
        "Unlocks": [{"Id": 1022}], "DailyChallengeData": {"DCFTUESetsCompleted": 2},
        "GameStats": {"Lifetime": {"NumGames": 6}}})");
    mProfile->MigrateFeatureUnlocks();
    std::string ids;
    // The ids are joined in the order they were queued, so the comparison below fixes the order of
    // the migration as well as its content.
    for (const auto& command : mQueue.mCommands) ids += std::to_string(command.GetIds()[0]) + " ";
    // Level index 0 is below level 2's unlock of 1145.
    EXPECT_EQ(ids, "1153 1154 1156 1157 1155 ");
    // With the queue emptied, anything the second run sends would show. The profile itself is
    // kept, as it is what the second run has to recognise as migrated.
    mQueue.Clear();
    mProfile->MigrateFeatureUnlocks();
    EXPECT_TRUE(mQueue.mCommands.empty());
}

TEST_F(PlayerRecordTest, TheInventoryIsWrittenBackAndReadAgain) {
    mHelpers.Add(5, 100, true);
    mHelpers.Add(6, 100, true);
    // Passing true makes the missing entry, and making it already queues a command with a change
    // of 0.
    auto* five = mProfile->GetHelperInventory(5, true);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(Describe(mQueue.Last()), "10009 5.Quantity+=0");
    five->AddQuantity(4);
    EXPECT_EQ(Describe(mQueue.Last()), "10009 5.Quantity+=4");
    // Helper 99 is not in the catalogue, so no entry is made for it even with true.
    EXPECT_EQ(mProfile->GetHelperInventory(99, true), nullptr);
    mProfile->SaveHelperInventory();
    auto* stored = Store()->GetArray(u"PlayerData.HelperInventory");
    // Helper 6 is known to the catalogue but has no entry, so the save writes only helper 5.
    ASSERT_EQ(stored->mElements.size(), 1u);
    EXPECT_EQ(Store()->GetIntTruncating(u"Id", stored->mElements[0]), 5);
    EXPECT_EQ(Store()->GetIntTruncating(u"Quantity", stored->mElements[0]), 4);
    EXPECT_TRUE(Store()->HasKey(u"Progression", stored->mElements[0]));
    // Loading replaces the entries in memory with the stored ones. If it added to them, the list
    // would hold two.
    mProfile->LoadHelperInventory();
    ASSERT_EQ(mProfile->GetHelperInventoryList().size(), 1u);
    EXPECT_EQ(mProfile->GetHelperInventoryList()[0]->GetQuantity(), 4);
}

TEST_F(PlayerRecordTest, TheSummaryListsTheCountersInOrder) {
    SetPlayerData(uR"({"Coins": 12, "Spins": 3, "XP": 450, "Energy": 7, "EnergyMax": 10, "Trophies": 9,
        "PrevTier": "Gold-2", "Unlocks": [{"Id": 1}, {"Id": 2}], "GameStats": {"Lifetime": {"NumGames": 8}},
        "HelperInventory": [{"Id": 5, "Quantity": 4}, {"Id": 6, "Quantity": 2}],
        "WeeklyData": {"POWUserIds": [{"socialNetworkType": 1}]}})");
    // SetPlayerData changes the stored array; this call brings its rows into the list in memory.
    mProfile->LoadHelperInventory();
    // The score is held by the UserProfile instance rather than in the PlayerData text above, so
    // it is set separately.
    Zazi::RivoriApp::UserProfile::GetInstance()->SetSPLeaderboardScore(777);
    // The fields have no names, so their position alone gives them meaning, and a counter added in
    // the middle would shift all that follow. The 6 is the sum of the helper quantities, 4 + 2,
    // not the number of entries.
    EXPECT_EQ(std::string(mProfile->BuildProfileSummary().c_str()), "12.3.450.2.6.777.8.7.10.1.2.9.Gold-2");
}

} // namespace
