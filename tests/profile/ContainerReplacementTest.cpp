// Recorded data-file hashes, containers replaced by server text, and a whole player profile
// from the backend.
#include "PlayerRecordFixture.h"

#include "data/json/JsonDomNode.h"
#include "profile/store/SavedIdSet.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::PlayerWalletCounters;
using Zazi::RivoriApp::UserProfile;

// MD5 of {"Version":"3","Speed":12}, the writer's text of the document without line feeds.
const std::string kTuningHash = "13cb0bf6a564c725c5a76b03cc7ba7f7";

class ContainerReplacementTest : public PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        AddContainer(u"LocalFileHash", u"{}");
        mServer->AddHandler(&mHandler, NetworkUserProfile::kMessageProfileReplaced);
        mServer->AddHandler(&mHandler, NetworkUserProfile::kMessageRecordKept);
    }
    void TearDown() override {
        mServer->RemoveHandler(&mHandler, NetworkUserProfile::kMessageProfileReplaced);
        mServer->RemoveHandler(&mHandler, NetworkUserProfile::kMessageRecordKept);
        PlayerRecordFixture::TearDown();
    }
    static std::string Text(const char16_t* key) { return Store()->GetString(key).c_str(); }
};

TEST_F(ContainerReplacementTest, HashIsTheDigestOfTheWrittenTextWithoutLineFeeds) {
    AddContainer(u"Tuning", uR"({"Version": "3", "Speed": 12})");
    const kelvstl::string written = Store()->NodeToText(Store()->GetRoot(u"Tuning"));
    std::string flat;
    for (char c : std::string(written.c_str())) if (c != '\n') flat += c;
    const kelvstl::string hash = Store()->UpdateLocalFileHash(u"Tuning");
    EXPECT_EQ(std::string(hash.c_str()), kTuningHash) << flat;
    EXPECT_EQ(Text(u"LocalFileHash.Tuning.Hash"), kTuningHash);
    EXPECT_EQ(Text(u"LocalFileHash.Tuning.Version"), "3");

    // Same version: the recorded hash is kept even though the content changed.
    Store()->SetInt(u"Tuning.Speed", 13);
    EXPECT_EQ(std::string(Store()->UpdateLocalFileHash(u"Tuning").c_str()), kTuningHash);
    // A new version text computes again, in place.
    Store()->SetString(u"Tuning.Version", "4");
    EXPECT_NE(std::string(Store()->UpdateLocalFileHash(u"Tuning").c_str()), kTuningHash);
    EXPECT_EQ(Text(u"LocalFileHash.Tuning.Version"), "4");
    EXPECT_EQ(Store()->GetRoot(u"LocalFileHash")->mMembers.size(), 1u);

    EXPECT_TRUE(Store()->UpdateLocalFileHash(u"NotLoaded").empty());
    EXPECT_FALSE(Store()->IsLocalFileHashCurrent(u"NotLoaded", ""));
}

TEST_F(ContainerReplacementTest, ReplacementTakesOnlyGoodTextForKnownContainers) {
    AddContainer(u"Tuning", uR"({"Speed": 12})");
    const struct {
        const char16_t* name;
        const char16_t* text;
        bool accepted;
    } cases[] = {
        {u"Tuning", uR"({"Speed": 20})", true},
        {u"tuning", uR"({"Speed": 21})", true},  // names match ignoring letter case
        {u"Tuning", uR"({"Speed": )", false},
        {u"Tuning", u"[1, 2]", false},
        {u"Tuning", u"", false},
        {u"Unknown", uR"({"Speed": 30})", false},
        {u"../Tuning", uR"({"Speed": 31})", false},
        {u"sub/Tuning", uR"({"Speed": 32})", false},
        {u".Tuning", uR"({"Speed": 33})", false},
    };
    int32_t expected = 12;
    for (const auto& c : cases) {
        EXPECT_EQ(Store()->ReplaceContainerFromText(c.name, c.text), c.accepted);
        if (c.accepted) expected = Store()->GetIntTruncating(u"Tuning.Speed");
        EXPECT_EQ(Store()->GetIntTruncating(u"Tuning.Speed"), expected);
    }
    EXPECT_EQ(expected, 21);
    EXPECT_FALSE(Store()->FindContainer(u"Unknown"));
    EXPECT_FALSE(Store()->FindContainer(u"../Tuning"));
}

TEST_F(ContainerReplacementTest, ProfileReplacementClampsEnergyAndAnnouncesOnce) {
    const struct {
        const char16_t* coefficients;
        int32_t energy;
    } cases[] = {{u"{}", 10}, {uR"({"ClampEnergyMax": false})", 12}};
    for (const auto& c : cases) {
        AddContainer(u"GameplayCoefficients", c.coefficients);
        mLog.clear();
        ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"Coins": 700, "Energy": 12, "EnergyMax": 10})"));
        EXPECT_EQ(Int(u"PlayerData.Energy"), c.energy);
        EXPECT_EQ(Int(u"PlayerData.Coins"), 700);
        EXPECT_EQ(PlayerWalletCounters::GetInstance()->GetCoins(), 700);
        EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageProfileReplaced), 1);
        ASSERT_FALSE(mLog.empty());
        EXPECT_EQ(mLog.back().mId, NetworkUserProfile::kMessageProfileReplaced);
    }
}

TEST_F(ContainerReplacementTest, BrokenProfileKeepsThePlayer) {
    SetPlayerData(uR"({"Coins": 555})");
    mLog.clear();
    EXPECT_FALSE(mProfile->ApplyProfileText(uR"({"Coins": 1})"  u"\"oops"));
    EXPECT_FALSE(mProfile->ApplyProfileNode(nullptr));
    EXPECT_EQ(Int(u"PlayerData.Coins"), 555);
    EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageProfileReplaced), 0);
}

// The record from the server states what it holds; what the player holds here that it does not
// mention stays (the games played, the spins, the board's claimed squares), nothing unlocked is
// locked again, and a helper or goal it lacks is kept.
TEST_F(ContainerReplacementTest, ARecordFromTheServerKeepsWhatItDoesNotMention) {
    SetPlayerData(uR"({"Coins": 555, "Spins": 4, "BonusSquares": 7, "AvatarName": "Ana",
        "GameStats": {"Lifetime": {"NumGames": 6, "Score": 900}},
        "Unlocks": [{"Id": 1022}, {"Id": 1146}],
        "HelperInventory": [{"Id": 401, "Quantity": 2}, {"Id": 402, "Quantity": 1}],
        "GoalData": [{"Id": 3, "State": 2}]})");
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"Coins": 700, "Spins": 0, "Unlocks": [{"Id": 1022}, {"Id": 1030}],
        "HelperInventory": [{"Id": 401, "Quantity": 5}], "GameStats": {"BestStat": {"Score": 9}}})"));
    EXPECT_EQ(Int(u"PlayerData.Coins"), 700) << "what the record states, it states";
    EXPECT_EQ(Int(u"PlayerData.Spins"), 0);
    EXPECT_EQ(Int(u"PlayerData.BonusSquares"), 7);
    EXPECT_EQ(Text(u"PlayerData.AvatarName"), "Ana");
    EXPECT_EQ(Int(u"PlayerData.GameStats.Lifetime.NumGames"), 6);
    EXPECT_EQ(Int(u"PlayerData.GameStats.Lifetime.Score"), 900);
    EXPECT_EQ(Int(u"PlayerData.GameStats.BestStat.Score"), 9);
    for (int32_t unlock : {1022, 1030, 1146}) {
        EXPECT_TRUE(mProfile->IsUnlocked(unlock)) << unlock;
        int listed = 0;
        for (Zazi::Json::JsonDomNode* entry : Store()->GetArray(u"PlayerData.Unlocks")->mElements) listed += Store()->GetIntTruncating(u"Id", entry) == unlock ? 1 : 0;
        EXPECT_EQ(listed, 1) << unlock << " is listed once";
    }
    Zazi::Json::JsonDomArray* helpers = Store()->GetArray(u"PlayerData.HelperInventory");
    ASSERT_NE(helpers, nullptr);
    EXPECT_EQ(Store()->GetIntTruncating(u"Quantity", Store()->FindArrayItemByInt(helpers, u"Id", 401)), 5);
    EXPECT_EQ(Store()->GetIntTruncating(u"Quantity", Store()->FindArrayItemByInt(helpers, u"Id", 402)), 1);
    EXPECT_NE(Store()->FindArrayItemByInt(Store()->GetArray(u"PlayerData.GoalData"), u"Id", 3), nullptr);
}

// A record that lists goals states those it lists; a goal the player holds that its list lacks
// keeps the record the player had, entry by entry as the other owned lists do.
TEST_F(ContainerReplacementTest, ARecordsGoalListKeepsTheGoalsItLacksAndStatesTheOnesItLists) {
    SetPlayerData(uR"({"Coins": 555, "GoalData": [{"Id": 3, "State": 2, "Progress": 7}, {"Id": 4, "State": 1}]})");
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"Coins": 555, "GoalData": [{"Id": 4, "State": 3}, {"Id": 5, "State": 1}]})"));
    Zazi::Json::JsonDomArray* goals = Store()->GetArray(u"PlayerData.GoalData");
    ASSERT_NE(goals, nullptr);
    const struct { int32_t id; int32_t state; int32_t progress; } expected[] = {
        {3, 2, 7},   // the player's, which the record lacks
        {4, 3, 0},   // listed by both: the record states it
        {5, 1, 0},   // the record's alone
    };
    for (const auto& goal : expected) {
        Zazi::Json::JsonDomNode* entry = Store()->FindArrayItemByInt(goals, u"Id", goal.id);
        ASSERT_NE(entry, nullptr) << "goal " << goal.id;
        EXPECT_EQ(Store()->GetIntTruncating(u"State", entry), goal.state) << "goal " << goal.id;
        EXPECT_EQ(Store()->GetIntTruncating(u"Progress", entry), goal.progress) << "goal " << goal.id;
    }
    EXPECT_EQ(goals->mElements.size(), 3u) << "each goal once";
}

// A record is no gain: each balance must lie within 0 and its kind's ceiling, read whole. One
// that does not is refused as a whole, and the player keeps the record held.
// The marks of prizes paid and rewards claimed here survive any record: one that lacks them,
// holds others, or holds something that is no list of ids adds what it names and takes nothing.
TEST_F(ContainerReplacementTest, PaidMarksSurviveAnyRecord) {
    const struct {
        const char16_t* mRecord;
        const char* mWhat;
        std::vector<int64_t> mPrizes;
        std::vector<int64_t> mRewards;
    } rows[] = {
        {uR"({"Coins": 1})", "lacks them", {11, 12}, {21}},
        {uR"({"TournamentPrizesPaid": "", "GlobalRewardsClaimed": ""})", "empty", {11, 12}, {21}},
        {uR"({"TournamentPrizesPaid": "13", "GlobalRewardsClaimed": "22,21"})", "others", {11, 12, 13}, {21, 22}},
        {uR"({"TournamentPrizesPaid": 5, "GlobalRewardsClaimed": ["x"]})", "no texts", {11, 12}, {21}},
        {uR"({"TournamentPrizesPaid": "x,12,,99999999999999999999"})", "damaged", {11, 12}, {21}},
    };
    const Zazi::RivoriApp::SavedIdSet prizes(u"PlayerData.TournamentPrizesPaid");
    const Zazi::RivoriApp::SavedIdSet rewards(u"PlayerData.GlobalRewardsClaimed");
    for (const auto& row : rows) {
        Store()->SetString(u"PlayerData.TournamentPrizesPaid", "11,12");
        Store()->SetString(u"PlayerData.GlobalRewardsClaimed", "21");
        ASSERT_TRUE(mProfile->ApplyProfileText(row.mRecord)) << row.mWhat;
        std::vector<int64_t> paid = prizes.Ids();
        std::vector<int64_t> claimed = rewards.Ids();
        std::sort(paid.begin(), paid.end());
        std::sort(claimed.begin(), claimed.end());
        EXPECT_EQ(paid, row.mPrizes) << row.mWhat;
        EXPECT_EQ(claimed, row.mRewards) << row.mWhat;
    }
    // A record of more marks than are kept: the latest kept are the player's own, then the
    // record's last ones.
    std::string many;
    for (int64_t id = 1000; id < 1000 + static_cast<int64_t>(Zazi::RivoriApp::SavedIdSet::kLatestKept); ++id)
        many += (many.empty() ? "" : ",") + std::to_string(id);
    Store()->SetString(u"PlayerData.TournamentPrizesPaid", "11,12");
    const std::string record = "{\"TournamentPrizesPaid\": \"" + many + "\"}";
    ASSERT_TRUE(mProfile->ApplyProfileText(std::u16string(record.begin(), record.end()).c_str()));
    const std::vector<int64_t> paid = prizes.Ids();
    EXPECT_EQ(paid.size(), Zazi::RivoriApp::SavedIdSet::kLatestKept);
    for (int64_t id : {11, 12, 1999}) EXPECT_NE(std::find(paid.begin(), paid.end(), id), paid.end()) << id;
    for (int64_t id : {1000, 1001}) EXPECT_EQ(std::find(paid.begin(), paid.end(), id), paid.end()) << id << " outlives the bound";
}

// A square claimed on the board the player holds stays claimed whatever a record of that board
// says; a record of a later board brings its squares as they stand.
TEST_F(ContainerReplacementTest, ClaimedBonusSquaresStayClaimedUntilTheBoardsReset) {
    const struct {
        const char16_t* mRecord;
        const char* mWhat;
        int64_t mSquares;
    } rows[] = {
        {uR"({"BonusSquares": 2147483647})", "a fresh board, no time", 0x7ffffff0},
        {uR"({"BonusSquares": 2147483647, "NextBoardResetTime": 1700086400000})", "a fresh board, the same time", 0x7ffffff0},
        {uR"({"BonusSquares": 2147483647, "NextBoardResetTime": 1600000000000})", "a fresh board, an earlier time", 0x7ffffff0},
        {uR"({"BonusSquares": 2147483519, "NextBoardResetTime": 1700086400000})", "claimed more elsewhere", 0x7fffff70},
        {uR"({"BonusSquares": 2147483647, "NextBoardResetTime": 1700172800000})", "a later board", 0x7fffffff},
        {uR"({"Coins": 3})", "no squares", 0x7ffffff0},
    };
    for (const auto& row : rows) {
        Store()->SetInt(u"PlayerData.BonusSquares", 0x7ffffff0);
        Store()->SetInt64(u"PlayerData.NextBoardResetTime", INT64_C(1700086400000));
        ASSERT_TRUE(mProfile->ApplyProfileText(row.mRecord)) << row.mWhat;
        EXPECT_EQ(Store()->GetInt64(u"PlayerData.BonusSquares"), row.mSquares) << row.mWhat;
    }
}

// Whichever record the player goes on with, the one taken or the one held after a refusal, every
// unlock of the levels it has reached is held (level 2 unlocks 1145, level 3 1200), and the
// screens are told which it was.
TEST_F(ContainerReplacementTest, TheRecordGoneOnWithHoldsTheUnlocksOfItsLevels) {
    struct Case {
        const char* mWhat;
        const char16_t* mRecord;
        bool mTaken;
    };
    for (const Case& row : {Case{"a record at level 3 without its unlocks", uR"({"Coins": 9, "LevelData": {"Level": 3}})", true},
                            Case{"a refused record", uR"({"Coins": -1, "LevelData": {"Level": 3}})", false},
                            Case{"a record that does not read", uR"({"Coins": 9)", false}}) {
        SCOPED_TRACE(row.mWhat);
        SetPlayerData(uR"({"Coins": 555, "LevelData": {"Level": 3, "CurrentXp": 0, "XpToNextLevel": 300}})");
        ASSERT_FALSE(mProfile->IsUnlocked(1145));
        mLog.clear();
        EXPECT_EQ(mProfile->ApplyProfileText(row.mRecord), row.mTaken);
        EXPECT_EQ(Int(u"PlayerData.Coins"), row.mTaken ? 9 : 555);
        EXPECT_EQ(mProfile->GetLevelIndex(), 2);
        EXPECT_TRUE(mProfile->IsUnlocked(1145));
        EXPECT_TRUE(mProfile->IsUnlocked(1200));
        EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageProfileReplaced), row.mTaken ? 1 : 0);
        EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageRecordKept), row.mTaken ? 0 : 1);
    }
}

TEST_F(ContainerReplacementTest, ARecordWithABalanceOutOfRangeIsRefusedWhole) {
    const char16_t* const refused[] = {
        uR"({"Coins": 4294967396})",  // 100 in its low 32 bits
        uR"({"Coins": -1})",
        uR"({"Coins": 100000000})",
        uR"({"PremiumCoins": -20})",
        uR"({"Spins": 4294967297})",
        uR"({"Energy": 10000})",
        uR"({"EnergyMax": -3})",
        uR"({"XP": 9223372036854775807})",
        uR"({"LevelData": {"CurrentXp": -1}})",
        uR"({"Trophies": 100000})",
        uR"({"GoldRushGames": -9223372036854775808})",
        uR"({"HelperInventory": [{"Id": 401, "Quantity": 4294967296}]})",
    };
    for (const char16_t* record : refused) {
        SetPlayerData(uR"({"Coins": 555, "Spins": 4, "HelperInventory": [{"Id": 401, "Quantity": 2}]})");
        mLog.clear();
        EXPECT_FALSE(mProfile->ApplyProfileText(record));
        EXPECT_EQ(Int(u"PlayerData.Coins"), 555);
        EXPECT_EQ(Int(u"PlayerData.Spins"), 4);
        EXPECT_EQ(Store()->GetIntTruncating(u"Quantity", Store()->FindArrayItemByInt(Store()->GetArray(u"PlayerData.HelperInventory"), u"Id", 401)), 2);
        EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageProfileReplaced), 0);
    }
    // Every balance at its ceiling is a record like any other.
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"Coins": 99999999, "Spins": 9999, "Energy": 9999, "EnergyMax": 9999,
        "XP": 99999999, "Trophies": 99999, "HelperInventory": [{"Id": 401, "Quantity": 9999}]})"));
    EXPECT_EQ(Int(u"PlayerData.Coins"), 99999999);
    EXPECT_EQ(Int(u"PlayerData.Trophies"), 99999);
}

TEST_F(ContainerReplacementTest, ProfileFromAResponseNode) {
    JsonSettingsStore::Container response(uR"({"playerProfile": {"Coins": 42, "DisplayName": "Zoë"}})", u"Response");
    ASSERT_NE(response.GetRoot(), nullptr);
    ASSERT_TRUE(mProfile->ApplyProfileNode(Store()->FindNode(u"playerProfile", response.GetRoot())));
    EXPECT_EQ(Int(u"PlayerData.Coins"), 42);
    EXPECT_EQ(Text(u"PlayerData.DisplayName"), "Zo\xc3\xab");
}

} // namespace
} // namespace PlayerRecordTesting
