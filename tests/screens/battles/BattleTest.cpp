// The battle record's own rules: the result from the two scores with its statistics events, the
// telemetry key, the seed of the game and the names of the values.
#include "screens/battles/Battle.h"
#include "profile/player/StatsManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zazi::RivoriApp::Battle;
using Zazi::RivoriApp::BattleRecord;
using Zazi::RivoriApp::StatsManager;
namespace App = Zazi::RivoriApp;

// Tests Battle and BattleRecord with no fixture, by setting fields and reading back what the rules
// make of them. DecideResult also reports to the StatsManager singleton, which outlives a single
// battle, so those reports are taken out and cleared after each row, and the instance is destroyed
// at the end of that test. The telemetry key, the seed and the value names depend on nothing but
// the fields or arguments given.
struct StatEvent {
    int32_t mStat;
    int32_t mAmount;
    bool operator==(const StatEvent& other) const { return mStat == other.mStat && mAmount == other.mAmount; }
};

// Copies the events before clearing them, as the list belongs to the manager. Their order is kept,
// so a comparison with the expected events checks the order too.
std::vector<StatEvent> TakeStatEvents() {
    std::vector<StatEvent> events;
    for (const auto& event : StatsManager::GetInstance()->GetReceivedEvents()) events.push_back({event.mEvent, event.mAmount});
    StatsManager::GetInstance()->ClearReceivedEvents();
    return events;
}

TEST(BattleRecordTest, TheResultFollowsTheScoresAndOnlyRankedWinsAndDrawsReportTheirEvents) {
    struct Row {
        const char* mName;
        int32_t mMine;
        int32_t mTheirs;
        bool mFriend;
        bool mRematch;
        int32_t mMyResult;
        int32_t mTheirResult;
        std::vector<StatEvent> mEvents;
    };
    // The ranked win reports 44 and 47 once each and 50 with its 30 trophies. A rematch keeps only
    // 44, and a friend battle reports nothing for a win. The draw reports its 4 trophies under 50
    // even with both marks set, so those marks hold back win events only.
    const std::vector<Row> rows = {
        {"ranked win", 2000, 1500, false, false, App::kBattleResultWin, App::kBattleResultLoss, {{44, 1}, {47, 1}, {50, 30}}},
        {"rematch win", 2000, 1500, false, true, App::kBattleResultWin, App::kBattleResultLoss, {{44, 1}}},
        {"friendly win", 2000, 1500, true, false, App::kBattleResultWin, App::kBattleResultLoss, {}},
        {"loss", 1000, 1500, false, false, App::kBattleResultLoss, App::kBattleResultWin, {}},
        {"draw", 1500, 1500, true, true, App::kBattleResultDraw, App::kBattleResultDraw, {{50, 4}}},
    };
    // Events left by earlier code would otherwise be counted in the first row.
    StatsManager::GetInstance()->ClearReceivedEvents();
    for (const Row& row : rows) {
        Battle battle;
        battle.mMyBattleRecord.mScore = row.mMine;
        battle.mOppBattleRecord.mScore = row.mTheirs;
        battle.mFriend = row.mFriend;
        battle.mRematch = row.mRematch;
        // The first item of the type counts; another type before it is passed over.
        battle.mMyBattleRecord.mWinRewards = {{App::kBattleRewardCoins, 99}, {App::kBattleRewardTrophies, 30}, {App::kBattleRewardTrophies, 8}};
        battle.mMyBattleRecord.mDrawRewards = {{App::kBattleRewardTrophies, 4}};
        // The loss has a reward as well, so the empty event list of the loss row shows that losses
        // are not reported, not that there was nothing to report.
        battle.mMyBattleRecord.mLossRewards = {{App::kBattleRewardTrophies, 2}};
        battle.DecideResult();
        EXPECT_EQ(battle.mMyBattleRecord.mBattleResult, row.mMyResult) << row.mName;
        EXPECT_EQ(battle.mOppBattleRecord.mBattleResult, row.mTheirResult) << row.mName;
        EXPECT_EQ(TakeStatEvents(), row.mEvents) << row.mName;
    }
    StatsManager::DestroyInstance();
}

TEST(BattleRecordTest, TheTelemetryKeyOrdersThePlayersAndPadsEachPart) {
    Battle battle;
    battle.mMyBattleRecord.mRivoriId = "42";
    battle.mOppBattleRecord.mRivoriId = "7";
    battle.mMyBattleRecord.mTotalBattles = 3;
    // The ids are ordered as text before they are padded: "42" comes before "7" because '4' is
    // less than '7', while the padded forms would sort the other way. Each id is filled up to 15
    // characters, then come two digits that turn to 01 for a bot opponent, and the player's battle
    // count in at least four.
    EXPECT_EQ(battle.GetTelemetryKey(), "000000000000042-000000000000007-00-0003");
    // The same battle seen from the other side keeps the order of the ids.
    std::swap(battle.mMyBattleRecord.mRivoriId, battle.mOppBattleRecord.mRivoriId);
    battle.mOppBattleRecord.mBot = true;
    battle.mMyBattleRecord.mTotalBattles = 12345;
    EXPECT_EQ(battle.GetTelemetryKey(), "000000000000042-000000000000007-01-12345") << "padding never shortens";
    battle.mMyBattleRecord.mRivoriId = "ab";
    battle.mOppBattleRecord.mRivoriId = "a";
    // The first 31 characters are the two padded ids and the dash between them, 15 + 1 + 15.
    EXPECT_EQ(battle.GetTelemetryKey().substr(0, 31), "00000000000000a-0000000000000ab") << "a proper prefix comes first";
}

TEST(BattleRecordTest, TheGameSeedIsTheSeedOfTheGameDataOrMinusOne) {
    struct Row {
        const char* mGameData;
        int32_t mSeed;
    };
    // Zero is a real seed and must stay apart from -1, the answer for no seed. A missing member, a
    // root that is an array, text that does not parse and empty text all end in -1 and not in a
    // failure.
    const Row rows[] = {{R"({"watchVersion": 4, "seed": 4242})", 4242},
                        {R"({"seed": 0})", 0},
                        {R"({"watchVersion": 4})", -1},
                        {"[1, 2]", -1},
                        {"not json", -1},
                        {"", -1}};
    for (const Row& row : rows) {
        BattleRecord record;
        record.mGameData = row.mGameData;
        EXPECT_EQ(record.GetGameSeed(), row.mSeed) << row.mGameData;
    }
}

TEST(BattleRecordTest, ValuesHaveTheirNamesAndAnythingElseIsInvalid) {
    EXPECT_STREQ(App::BattleResultName(App::kBattleResultOpponentTimedOut), "OPP_TIMEDOUT");
    // Numbers without a name still give a printable text, never null. That includes -1, which a
    // record carries while it has no action.
    EXPECT_STREQ(App::BattleResultName(5), "INVALID");
    EXPECT_STREQ(App::BattleActionName(App::kBattleActionRematch), "REMATCH");
    EXPECT_STREQ(App::BattleActionName(-1), "INVALID");
    EXPECT_STREQ(App::BattleRewardTypeName(App::kBattleRewardEnergy), "ENERGY");
    EXPECT_STREQ(App::BattleRewardTypeName(4), "INVALID");
}

} // namespace
