// The single-player leaderboard model: the coefficients' band and box lookups, the boards built
// from offline characters alone (none, fewer than ten, more than ten), the order of equal scores,
// and the manager's requests as the game server answers them through the fake transport.
#include "LeaderboardFixture.h"

#include "server/GetPlayerProfileCommand.h"
#include "StringAssets.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/StatsDoubles.h"
#include "support/TelemetrySink.h"

#include "server/BackendSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace LeaderboardTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using TestSupport::FakeCommandHandler;
using namespace Zazi::RivoriApp::NARC;

// Adds nothing to the fixture; it gives the tests that load the coefficients helper directly a
// suite name of their own.
class LeaderboardCoefficients : public LeaderboardFixture {};

// One average past score and the state the helper must hold after loading it. The boxes are
// compared as a list, so their order counts too.
struct BandRow {
    int32_t mAverage;
    int32_t mBand;
    float mScoreMultiplier;
    float mRankUpMultiplier;
    float mResetMultiplier;
    std::vector<std::string> mBoxes;
};

// The average alone changes from row to row; score and seed stay at 0 and 1. Rows 999, 1000 and
// 5000 sit on the edges: 999 is still band 1, 1000 opens band 2, and 5000 belongs to both
// neighbours.
TEST_F(LeaderboardCoefficients, TheBandIsTheFirstWhoseInclusiveRangeHoldsTheAverageAndBringsOnlyItsOwnBoxes) {
    const BandRow rows[] = {
        {0, 1, 1.0f, 2.0f, 0.5f, {"MysteryBox_1"}},
        {999, 1, 1.0f, 2.0f, 0.5f, {"MysteryBox_1"}},
        // Band 2 names no multiplier: each is 1.0, not what band 1 left behind.
        {1000, 2, 1.0f, 1.0f, 1.0f, {"MysteryBox_2"}},
        // 5000 ends band 2 and starts band 3: the first in the list wins.
        {5000, 2, 1.0f, 1.0f, 1.0f, {"MysteryBox_2"}},
        // Band 3 has no boxes: none of an earlier band's are left to grant.
        {7000, 3, 3.0f, 3.0f, 3.0f, {}},
    };
    // Declared outside the loop so that each Load runs over what the row before left behind. With
    // a fresh helper per row, band 2 could keep band 1's rank-up multiplier of 2.0, or band 3
    // could keep MysteryBox_2, and the test would not notice.
    SinglePlayerLeaderboardJsonHelper helper;
    for (const BandRow& row : rows) {
        StoreAnswer(Week(0, 1, row.mAverage));
        helper.Load("WEEKDAY", true);
        EXPECT_EQ(helper.mBand, row.mBand) << row.mAverage;
        EXPECT_FLOAT_EQ(helper.mScoreChallengeMultiplier, row.mScoreMultiplier) << row.mAverage;
        EXPECT_FLOAT_EQ(helper.mRankUpRewardMultiplier, row.mRankUpMultiplier) << row.mAverage;
        EXPECT_FLOAT_EQ(helper.mResetRewardMultiplier, row.mResetMultiplier) << row.mAverage;
        std::vector<std::string> boxes;
        // Copies the names into std::string so that they can be compared with the expected list,
        // and so that a mismatch prints readably.
        for (const auto& box : helper.mMysteryBoxRewards) boxes.emplace_back(box.first.c_str());
        EXPECT_EQ(boxes, row.mBoxes) << row.mAverage;
    }
}

TEST_F(LeaderboardCoefficients, NoMatchingBandOnAFirstLoadKeepsTheDefaultsAndAnUnknownTypeReadsTheWeekdaySection) {
    // 9500 lies in none of the section's bands, so the load has to finish without a match. The
    // type passed below is unknown as well, which makes this one load cover both fallbacks.
    StoreAnswer(Week(0, 1, 9500));
    SinglePlayerLeaderboardJsonHelper helper;
    helper.Load("HOLIDAY", true);
    // -1 is the value for no band. The multipliers stay at 1.0, so whatever they scale is left as
    // it is, not wiped to zero.
    EXPECT_EQ(helper.mBand, -1);
    EXPECT_FLOAT_EQ(helper.mScoreChallengeMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(helper.mRankUpRewardMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(helper.mResetRewardMultiplier, 1.0f);
    EXPECT_TRUE(helper.mMysteryBoxRewards.empty());
    // The section was found all the same: its lists and default are read.
    EXPECT_EQ(helper.mBaseRankUpRewards, (kelvstl::vector<int32_t>{10, 20, 30, 40, 50}));
    EXPECT_EQ(helper.mDefaultRankUpReward, 7);
    EXPECT_EQ(helper.GetOfflineCharacterCount(), 12);
}

TEST_F(LeaderboardCoefficients, ABoxKeepsTheFirstListOfItsNameWithoutItsNullRewards) {
    StoreAnswer(Week(0, 1, 10));
    SinglePlayerLeaderboardJsonHelper helper;
    helper.Load("WEEKDAY", true);
    const kelvstl::vector<RewardItem> rewards = helper.GetMysteryBoxRewards("MysteryBox_1");
    // A size of one proves two rules at once: the null among the rewards is dropped, and a later
    // list under the same name is neither appended nor put in the first one's place. The ASSERT
    // also guards the index below.
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].mType, "coins");
    EXPECT_EQ(rewards[0].mQuantity, 100);
    // Names are exact.
    EXPECT_TRUE(helper.GetMysteryBoxRewards("mysterybox_1").empty());
    EXPECT_TRUE(helper.GetMysteryBoxRewards("MysteryBox_3").empty());
}

TEST_F(LeaderboardCoefficients, TheSocialMultiplierIsOneWithoutFriendsAndForEveryElementTheListLacks) {
    StoreAnswer(Week(0, 1, 10));
    SinglePlayerLeaderboardJsonHelper helper;
    helper.Load("WEEKDAY", true);
    // The list is [1.5, 2, "x", 4]: a non-number reads 1.0, and counts past its end 1.0 too.
    const std::pair<int32_t, float> rows[] = {{-3, 1.0f}, {0, 1.0f}, {1, 1.5f}, {2, 2.0f}, {3, 1.0f}, {4, 4.0f}, {5, 1.0f}, {10, 1.0f}, {25, 1.0f}};
    // The count is one-based: 1 friend reads the first element, 1.5, and 4 friends read the
    // fourth, 4.0. Zero and negative counts never reach the list.
    for (const auto& row : rows) EXPECT_FLOAT_EQ(helper.GetFacebookMultiplier(row.first), row.second) << row.first;
    // A full list of ten shows the cap. 10 friends read the tenth element, 10.5, and 25 friends
    // read that same element. With the four-element list above, 25 gave 1.0, because the capped
    // position was not there.
    helper.mFacebookMultipliers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10.5f};
    EXPECT_FLOAT_EQ(helper.GetFacebookMultiplier(10), 10.5f);
    EXPECT_FLOAT_EQ(helper.GetFacebookMultiplier(25), 10.5f);
}

TEST_F(LeaderboardCoefficients, AnOfflineCharacterTakesTheFirstThreePowerUpsAndOutOfRangeIndicesGiveTheDefault) {
    // The defaults differ by cause. A slot with no element behind it stays -1, while an element
    // that is no number reads 1, as "a" does in the second row. A missing or non-numeric
    // characterId and a missing finisherId both read 0.
    const struct {
        const char* mJson;
        int32_t mPowerUps[3];
        int32_t mFinisher;
        int32_t mId;
    } rows[] = {
        {R"({"characterId":4,"combos":{"powerupIds":[5,6,7,8,9],"finisherId":3}})", {5, 6, 7}, 3, 4},
        {R"({"combos":{"powerupIds":["a",7]}})", {1, 7, -1}, 0, 0},
        {R"({"characterId":"x"})", {-1, -1, -1}, 0, 0},
    };
    for (const auto& row : rows) {
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, row.mJson, std::strlen(row.mJson), true);
        OfflineLeaderboardCharacter character;
        // Reads into a character made anew for each row, so the -1 slots are the type's own
        // starting values and not leftovers from another row.
        character.ReadFromJson(JsonUtil::GetRootObject(&document));
        EXPECT_EQ(character.characterId, row.mId) << row.mJson;
        EXPECT_EQ(character.finisherId, row.mFinisher) << row.mJson;
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(character.powerupIds[slot], row.mPowerUps[slot]) << row.mJson << " slot " << slot;
    }
    StoreAnswer(Week(0, 1, 10));
    SinglePlayerLeaderboardJsonHelper helper;
    helper.Load("WEEKDAY", true);
    // Valid indices run from 0 to 11 for the twelve configured characters. Outside them a default
    // character with id -1 comes back, which differs from the 0 read for a missing id. Index 11
    // gives 111 because the fixture's ids start at 100.
    EXPECT_EQ(helper.GetOfflineCharacter(-1).characterId, -1);
    EXPECT_EQ(helper.GetOfflineCharacter(12).characterId, -1);
    EXPECT_EQ(helper.GetOfflineCharacter(11).characterId, 111);

    SinglePlayerLeaderboardEntry entry;
    // An entry has three power-up slots, 0 to 2. A write to slot 3 is dropped and a read of it
    // gives -1, so nothing past the array is touched.
    entry.SetPowerUpId(4, 3);
    EXPECT_EQ(entry.GetPowerUpId(3), -1);
    entry.SetPowerUpId(4, 2);
    EXPECT_EQ(entry.GetPowerUpId(2), 4);
}

// Suite for boards built without a request: a test stores an answer and then constructs and loads
// a board itself.
class OfflineBoards : public LeaderboardFixture {
protected:
    // The section with another base score list.
    static std::string SectionWithScores(const std::string& list) {
        // This text must match the list in the fixture's section to the character. If the two
        // drift apart, find returns npos and replace throws std::out_of_range, which ends the test
        // that called it.
        const std::string scores = "[1000,900,800,700,600,500,400,300,200,100,50,25]";
        std::string section = LeaderboardSection();
        section.replace(section.find(scores), scores.size(), list);
        return section;
    }
};

// How many characters are configured and how many rows the board should show for them. The two
// part ways at the ends: -1 gives none, and 12 is cut to 10.
struct OfflineRow {
    int mConfigured;
    int32_t mOfflineRows;
};

TEST_F(OfflineBoards, TheBoardHoldsThePlayerAndAtMostTenDistinctConfiguredCharacters) {
    const OfflineRow rows[] = {{-1, 0}, {0, 0}, {3, 3}, {12, 10}};
    // Puts the host back when the test leaves its scope, even through a failed ASSERT or an
    // exception. The setting is static, so later tests would otherwise run with the last host set
    // here.
    struct HostReset {
        ~HostReset() { NARC::BackendSettings::SetGameServerHost(""); }
    } hostReset;
    // Runs the four counts twice, once for each host setting. The ranked rows must come out the
    // same both times; the rows under the next player to beat are what may differ.
    for (const bool serverSet : {false, true})
    for (const OfflineRow& row : rows) {
        SCOPED_TRACE(row.mConfigured);
        SCOPED_TRACE(serverSet ? "a game server set" : "no game server set");
        // Host, coefficients and answer are all set before the board is loaded, because Load
        // builds the rows from them.
        NARC::BackendSettings::SetGameServerHost(serverSet ? "127.0.0.1:9/" : "");
        SetCoefficients(row.mConfigured);
        StoreAnswer(Week(0, 77, 10));
        SPLeaderboard board(kCurrentLeaderboard);
        board.Load(nullptr);
        // The player is a ranked entry too, hence the extra one: 12 configured characters give 10
        // rows and a count of 11, while 0 configured give a count of 1.
        EXPECT_EQ(board.CountRankedEntries(), 1 + row.mOfflineRows);
        std::set<int64_t> ids;
        for (const auto& entry : board.GetEntries()) {
            if (entry->mEntryKind != kEntryOfflineCharacter || entry->mIsLocalPlayer) continue;
            EXPECT_GE(entry->mPlayerId, 100);
            // The ids run from 100 up to 100 plus the configured count, exclusive. With 3
            // configured, only 100, 101 and 102 may appear.
            EXPECT_LT(entry->mPlayerId, 100 + row.mConfigured);
            // The set swallows repeats, so its size equals the number of rows below only if no
            // character was drawn twice.
            ids.insert(entry->mPlayerId);
        }
        EXPECT_EQ(static_cast<int32_t>(ids.size()), row.mOfflineRows);
        // Without a score the player stands below every scoring row.
        const int32_t playerRank = board.GetPlayerRank();
        EXPECT_EQ(playerRank, row.mOfflineRows + 1);
        for (const auto& entry : board.GetEntries()) {
            if (entry->IsRankable() && !entry->mIsLocalPlayer) EXPECT_GT(entry->mPrimaryValue, 0);
        }
        // Alone the player is first: nobody to beat. Behind a character of the board the player
        // has one to beat; its taunt and combos rows stand under it only where a game server is
        // set, which alone sends those.
        int nextToBeatRows = 0;
        // Counted apart from the taunt and combos rows, since the mark sits on the character's own
        // entry and does not depend on a game server.
        int toBeat = 0;
        for (const auto& entry : board.GetEntries()) {
            nextToBeatRows += entry->mRowType == NextPlayerToBeatTaunt || entry->mRowType == NextPlayerToBeatCombos ? 1 : 0;
            toBeat += entry->mIsNextPlayerToBeat ? 1 : 0;
        }
        EXPECT_EQ(nextToBeatRows, serverSet && row.mOfflineRows > 0 ? 2 : 0);
        EXPECT_EQ(toBeat, row.mOfflineRows > 0 ? 1 : 0);
    }
}

TEST_F(OfflineBoards, TheSameSeedGivesTheSameCharactersInTheSameOrderWithTheSameScores) {
    StoreAnswer(Week(0, 4242, 10));
    // Builds a new board on each call and takes down id and score of every entry in board order,
    // so a change in selection, order or score shows as a difference.
    auto snapshot = [] {
        SPLeaderboard board(kCurrentLeaderboard);
        board.Load(nullptr);
        std::vector<std::pair<int64_t, int32_t>> rows;
        for (const auto& entry : board.GetEntries()) rows.emplace_back(entry->mPlayerId, entry->mPrimaryValue);
        return rows;
    };
    const auto first = snapshot();
    EXPECT_EQ(snapshot(), first);
    // Only the seed moves, from 4242 to 4243. A board that ignored the seed would pass the
    // comparison above and fail this one.
    StoreAnswer(Week(0, 4243, 10));
    EXPECT_NE(snapshot(), first);
}

TEST_F(OfflineBoards, AShortScoreListLeavesTheLaterCharactersAtZeroBelowThePlayerWhoLeadsTheNonScorers) {
    // One base score for three characters: the first gets a challenge and the other two have no
    // score to draw on.
    SetCoefficients(3, SectionWithScores("[1000]"));
    StoreAnswer(Week(0, 5, 10));
    SPLeaderboard board(kCurrentLeaderboard);
    board.Load(nullptr);
    ASSERT_EQ(board.GetScoreChallenges().size(), 1u);
    std::vector<int32_t> scores;
    for (const auto& entry : board.GetEntries()) {
        if (entry->IsRankable()) scores.push_back(entry->mPrimaryValue);
    }
    // The first value is read from the board because a challenge is spread around its base and
    // need not be exactly 1000. Of the three zeros the player's comes first, which the rank of 2
    // below confirms.
    EXPECT_EQ(scores, (std::vector<int32_t>{board.GetScoreChallenges()[0], 0, 0, 0}));
    EXPECT_EQ(board.GetPlayerRank(), 2);
}

// The score challenges are a downloaded multiplier times a base score: a multiplier the rule
// refuses, or a product no score can hold, is no challenge (0), never an out-of-range conversion.
TEST_F(OfflineBoards, AScoreChallengeFromAFactorTheRuleRefusesIsNoChallenge) {
    // Multiplier and base are kept as JSON text, so a row can hold a number such as 1e400 that no
    // double can represent.
    struct Row {
        const char* mMultiplier;
        const char* mBase;
        int32_t mLow;
        int32_t mHigh;
    };
    // The accepted ranges are five percent either side of the product: 2.5 x 1000 = 2500 gives
    // 2375 to 2625. A multiplier of 1000 still passes and 1000.5 does not. 1000 x 2000000 =
    // 2000000000 would fit an int32_t and is refused all the same, so the limit on a score is
    // tighter than the type's.
    const Row rows[] = {
        {"1", "1000", 950, 1050},          {"2.5", "1000", 2375, 2625},   {"1000", "1000", 950000, 1050000},
        {"-3", "1000", 0, 0},              {"1e20", "1000", 0, 0},        {"1000.5", "1000", 0, 0},
        {"1000", "2000000", 0, 0},         {"1e400", "1000", 0, 0},
    };
    for (const Row& row : rows) {
        std::string section = SectionWithScores(std::string("[") + row.mBase + "]");
        const std::string from = R"("ScoreChallengeMultiplier":1,)";
        // Replaces the first match, and the average of 10 stored below picks band 1, so the edited
        // multiplier is the one the board uses. The matched text includes the comma, which is why
        // one is added back.
        section.replace(section.find(from), from.size(), std::string(R"("ScoreChallengeMultiplier":)") + row.mMultiplier + ",");
        SetCoefficients(3, section);
        StoreAnswer(Week(0, 5, 10));
        SPLeaderboard board(kCurrentLeaderboard);
        board.Load(nullptr);
        // A refused challenge keeps its place in the list as 0 and is not removed, so positions
        // still line up with the base scores.
        ASSERT_EQ(board.GetScoreChallenges().size(), 1u) << row.mMultiplier;
        EXPECT_GE(board.GetScoreChallenges()[0], row.mLow) << row.mMultiplier << " x " << row.mBase;
        EXPECT_LE(board.GetScoreChallenges()[0], row.mHigh) << row.mMultiplier << " x " << row.mBase;
    }
}

TEST_F(OfflineBoards, EqualScoresSortTheSameWayEveryTimeWithThePlayerFirst) {
    SetCoefficients(12, SectionWithScores("[500,500,500,500,500,500,500,500,500,500]"));
    StoreAnswer(Week(0, 9, 10));
    // What a character scores is known only once a board has been built from the seed. This first
    // board supplies that number for the tie.
    SPLeaderboard probe(kCurrentLeaderboard);
    probe.Load(nullptr);
    const int32_t tie = probe.GetScoreChallenges()[0];
    // Keeps seed 9, so the second board computes the same challenges as the probe, and the
    // player's score now equals the first of them.
    StoreAnswer(Week(tie, 9, 10));
    SPLeaderboard board(kCurrentLeaderboard);
    board.Load(nullptr);
    EXPECT_EQ(board.GetPlayerRank(), 1);
    // The characters keep their seeded order among themselves.
    std::vector<int64_t> order;
    for (const auto& entry : board.GetEntries()) {
        if (entry->IsRankable() && !entry->mIsLocalPlayer) order.push_back(entry->mPlayerId);
    }
    std::vector<int64_t> seeded;
    // The order list holds indices into the configured characters, and the fixture numbers their
    // ids from 100, so index 4 stands for id 104.
    for (uint8_t index : board.GetOfflineCharacterOrder()) seeded.push_back(100 + index);
    // Holds only if ties leave the characters where the seed put them. A sort without a fixed rule
    // for equal scores could shuffle them from one run to the next.
    EXPECT_EQ(order, seeded);
}

TEST_F(OfflineBoards, TheFirstFiveOtherScorersGetTheRankUpRewardsAndTheNextFiveNone) {
    StoreAnswer(Week(0, 3, 10));
    SPLeaderboard board(kCurrentLeaderboard);
    board.Load(nullptr);
    std::vector<int32_t> coins;
    for (const auto& entry : board.GetEntries()) {
        // The player's row is left out, so the rewards are those of the ten others from top to
        // bottom. The base list 10 to 50 has five elements; the sixth character and those after it
        // get 0, not the section's default of 7.
        if (entry->IsRankable() && !entry->mIsLocalPlayer) coins.push_back(entry->mCoinReward);
    }
    // Band 1 doubles the base rank-up rewards.
    EXPECT_EQ(coins, (std::vector<int32_t>{20, 40, 60, 80, 100, 0, 0, 0, 0, 0}));
    // One step outside either end gives null, so callers can probe an index without checking the
    // count first.
    EXPECT_EQ(board.GetEntry(-1), nullptr);
    EXPECT_EQ(board.GetEntry(board.GetEntryCount()), nullptr);
    // Not logged in and no social-login coins yet: the login row leads the board.
    EXPECT_EQ(board.GetEntry(0)->mRowType, FacebookLoginReward);
}

TEST_F(OfflineBoards, ThePreviousBoardKeepsTheTopTenAndThePlayerWithTheirResetRewards) {
    // Last week's board takes score, seed and average from its own object in the answer. A score
    // of 1 puts the player below the ten characters.
    StoreAnswer(R"({"previousSPLBScore":{"Score":1,"Seed":8,"AvgPastScore":10}})");
    SPLeaderboard board(kPreviousLeaderboard);
    board.Load(nullptr);
    // Ten characters and the player, with no login row among them, unlike the current board.
    EXPECT_EQ(board.GetEntryCount(), 11);
    EXPECT_EQ(board.GetTitle(), SPLeaderboard::kPreviousTitle);
    for (const auto& entry : board.GetEntries()) {
        if (entry->mIsLocalPlayer) {
            EXPECT_EQ(entry->mRowType, CurrentUserCoinReward);
            EXPECT_EQ(entry->mRank, 11);
            // Rank 11 lies just past the ten ranks that are paid.
            EXPECT_EQ(entry->mCoinReward, 0);
        } else {
            // The expected amount follows from the rank: rank 1 gives (110 - 10) x 0.5 = 50 and
            // rank 10 gives (110 - 100) x 0.5 = 5.
            EXPECT_EQ(entry->mRowType, PlayerCoinReward);
            // Band 1 halves the base reset rewards.
            EXPECT_EQ(entry->mCoinReward, static_cast<int32_t>((110 - 10 * entry->mRank) * 0.5f)) << entry->mRank;
        }
    }
}

// The ids are collected from built boards (both titles, a poke row), so a new one cannot slip by.
TEST_F(OfflineBoards, EveryTextIdTheBoardsShowHasAShippedText) {
    AssetGen::StringTable english;
    std::string messages;
    // Stops here if the table cannot be read, and prints the reader's messages; going on would
    // report each id as missing and hide the real cause.
    ASSERT_TRUE(AssetGen::ReadStringTable(AssetGen::StringSourceFolder() + "/StringDefines_ENG_US.txt", &english, &messages)) << messages;
    std::set<std::string> known;
    for (const auto& line : english) known.insert(line.first);
    StoreAnswer(Week(0, 3, 10));
    std::set<std::string> ids;
    for (int32_t kind : {kCurrentLeaderboard, kPreviousLeaderboard}) {
        SPLeaderboard board(kind);
        board.Load(nullptr);
        ids.insert(board.GetTitle().c_str());
    }
    ids.insert(SPLeaderboard::kPokeText);
    for (const std::string& id : ids) EXPECT_TRUE(known.count(id)) << id;
}

TEST_F(OfflineBoards, ServerRowsLeaveOutThePlayerAndTheLastWeekScoresTheSecondValue) {
    // Each element tries one rule: the player's own row, a row without an id (read as 0), a string
    // in place of a row (skipped), and a primary value given as text (read as -1).
    StoreAnswer(Week(0, 3, 10, R"(,"entries":[{"playerId":41,"primaryValue":5},{"primaryValue":7,"secondaryValue":70,"displayName":"Ana"},)"
                               R"("not a row",{"playerId":9,"primaryValue":"8","secondaryValue":90}])"));
    // The profile keeps its id as text while the answer has the number 41. The two must be matched
    // for the player's row to be left out.
    mProfile->SetRivoriId("41", 0);
    const std::pair<int32_t, std::vector<std::pair<int64_t, int32_t>>> rows[] = {
        {kCurrentLeaderboard, {{0, 7}, {9, -1}}},
        {kPreviousLeaderboard, {{0, 70}, {9, 90}}},
    };
    for (const auto& row : rows) {
        SPLeaderboard board(row.first);
        // Called without Load, so the board holds the server's rows alone and in the answer's
        // order. Characters and the player's own row would otherwise mix in.
        board.AddServerEntries(UserProfile::GetInstance()->GetSPLeaderboardResponse());
        std::vector<std::pair<int64_t, int32_t>> read;
        for (const auto& entry : board.GetEntries()) {
            read.emplace_back(entry->mPlayerId, entry->mPrimaryValue);
            EXPECT_EQ(entry->mEntryKind, kEntryPlayer);
            EXPECT_TRUE(entry->mIsCompetitor);
        }
        EXPECT_EQ(read, row.second) << row.first;
    }
}

// Suite for the manager's requests over the fake transport. A test queues an answer, lets the
// manager ask, and calls Step to carry both across.
class LeaderboardRequests : public LeaderboardFixture {
protected:
    void SetUp() override {
        LeaderboardFixture::SetUp();
        GiveToken();
        // The identity check goes first and alone.
        mGame.mAnswers.push_back(Ok(R"({"result":"SUCCESS","commands":[]})"));
        // Uses up the identity check here, so that the first Step of a test carries the
        // leaderboard request. The posts are cleared afterwards to keep the check out of what a
        // test counts.
        Sweeper()->SweepNow();
        Step();
        mGame.mPosts.clear();
    }
    // Wraps one command's result in a batch that itself succeeds. The result passed in is the
    // command's own, so a FAILURE here is a failed command inside a good batch.
    static std::string Answer(const char* result, const std::string& obj) {
        return R"({"result":"SUCCESS","commands":[{"cmd":"getSinglePlayerLeaderboard","obj":)" + obj + R"(,"result":")" + result + R"("}]})";
    }
    // Counts commands rather than posts, because one post can carry several of them.
    int LeaderboardPosts() const {
        int count = 0;
        for (const auto& post : mGame.mPosts) {
            for (const std::string& name : CommandsOf(post.mBody)) count += name == "getSinglePlayerLeaderboard" ? 1 : 0;
        }
        return count;
    }
};

// One way a request can end, with the two effects checked after it. They are separate because a
// request can end without anything being stored.
struct AnswerRow {
    const char* mName;
    FakeCommandHandler::Answer mAnswer;
    // The answer was stored and the boards rebuilt from it.
    bool mStored;
    // The request ended: the next one goes out at once.
    bool mEnded;
};

TEST_F(LeaderboardRequests, EveryEndOfARequestLetsTheNextOneGoAndOnlyAnAnswerIsStored) {
    const std::string week = Week(300, 11, 10, R"(,"entries":[{"playerId":5,"primaryValue":900}])");
    const AnswerRow rows[] = {
        {"ok", Ok(Answer("SUCCESS", week)), true, true},
        {"warning", Ok(Answer("WARNING", week)), true, true},
        // An "obj" that is no object is an answer without rows.
        {"obj not an object", Ok(Answer("SUCCESS", "[1,2]")), false, true},
        {"failure", Ok(Answer("FAILURE", "{}")), false, true},
        {"fatal", Ok(Answer("FATAL", "{}")), false, true},
        {"time-out", Ok(Answer("TIMEOUT", "{}")), false, true},
        // An answer that is no JSON fails the batch; one that never comes is ended by the time
        // limit only.
        {"malformed", Ok("{\"result\":"), false, true},
        {"never", FakeCommandHandler::Answer{200, "", 0, -1}, false, false},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.mName);
        // Wipes the score of 300 that an earlier row may have stored; without this a failed row
        // would find it and seem to have stored its answer.
        StoreAnswer("{}");
        // The next Manager() call makes a new instance, so no request in flight or loading state
        // carries over between rows.
        SinglePlayerLeaderboardManager::DestroyInstance();
        mBoardLog.clear();
        Manager()->RequestUpdate(true);
        EXPECT_TRUE(Manager()->IsRequestInFlight());
        EXPECT_TRUE(Manager()->IsLoading());
        // Messages wait in the server's queue until it is processed, so counting them before this
        // call would miss the refresh message.
        mServer->ProcessQueue();
        EXPECT_EQ(BoardMessages(SinglePlayerLeaderboardManager::kMessageLeaderboardRefreshing), 1);
        mGame.mAnswers.push_back(row.mAnswer);
        mGame.mPosts.clear();
        Step();
        mServer->ProcessQueue();
        // Makes sure the request really went out. Otherwise a row that expects no stored answer
        // could pass without having asked.
        ASSERT_EQ(LeaderboardPosts(), 1);
        EXPECT_EQ(Manager()->IsRequestInFlight(), !row.mEnded);
        // -1 survives if the path is absent. That tells an answer that was never stored from one
        // stored with a score of 0.
        int32_t stored = -1;
        Store()->TryGetIntTruncating(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore.Score", stored);
        EXPECT_EQ(stored, row.mStored ? 300 : -1);
        // An ended request rebuilds the boards, from the answer or from what was stored.
        EXPECT_EQ(BoardMessages(SinglePlayerLeaderboardManager::kMessageLeaderboardsRebuilt), row.mEnded ? 1 : 0);
        if (row.mEnded) {
            EXPECT_FALSE(Manager()->IsLoading());
            // With only the empty answer stored, the player still has a row, and its score is 0.
            EXPECT_EQ(Current()->GetPlayerEntry()->mPrimaryValue, row.mStored ? 300 : 0);
        }
        // The next forced request: at once after an end, only past the time limit otherwise.
        mGame.mAnswers.clear();
        // The follow-up gets an answer that never comes, so it cannot finish while it is being
        // checked.
        mGame.mAnswers.push_back(FakeCommandHandler::Answer{200, "", 0, -1});
        Manager()->RequestUpdate(true);
        EXPECT_TRUE(Manager()->IsRequestInFlight());
        const int queued = QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId);
        if (!row.mEnded) {
            // The unanswered command has already left the queue and still counts as in flight, so
            // even a forced request adds nothing: the queue holds 0.
            EXPECT_EQ(queued, row.mAnswer.mDelayPolls < 0 ? 0 : 1);
            // Moves the clock by exactly the limit and no more, so the request must count as
            // expired at the limit itself.
            mClock.mUnixSeconds += SinglePlayerLeaderboardManager::kRequestTimeLimitSeconds;
            Manager()->RequestUpdate(true);
        }
        EXPECT_GE(QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId), 1);
        // Whatever is left in flight is not this row's business.
        Sweeper()->SweepNow();
        mGame.mAnswers.clear();
        // Drains with a FAILURE, because a successful answer would store a score and rebuild the
        // boards for the next row.
        mGame.mAnswers.push_back(Ok(Answer("FAILURE", "{}")));
        Step(400);
        mServer->ProcessQueue();
    }
}

TEST_F(LeaderboardRequests, ARequestInFlightHoldsBackTheNextAndTheThrottleHoldsBackUnforcedOnes) {
    // Neither 2 nor -1 names a board, and the lookup answers null for both.
    EXPECT_EQ(Manager()->GetLeaderboard(2), nullptr);
    EXPECT_EQ(Manager()->GetLeaderboard(-1), nullptr);
    Manager()->RequestUpdate(true);
    // Forcing skips the throttle but not the request in flight, so the second call leaves a single
    // command queued.
    Manager()->RequestUpdate(true);
    EXPECT_EQ(QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId), 1);
    // The reset moment is set far ahead so that the week counts as still running. A week that was
    // over would be a reason to ask again, and the throttle could not be seen.
    mGame.mAnswers.push_back(Ok(Answer("SUCCESS", Week(10, 2, 10, R"(,"nextLeaderboardReset":99999999999999)"))));
    Step();
    EXPECT_FALSE(Manager()->IsRequestInFlight());
    // The week runs and the last answer is fresh: an unforced request waits.
    Manager()->RequestUpdate(false);
    EXPECT_EQ(QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId), 0);
    EXPECT_FALSE(Manager()->IsRequestInFlight());
    Manager()->RequestUpdate(true);
    EXPECT_EQ(QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId), 1);
}

// The last update is a moment the settings keep: one the time rule refuses is an update long
// ago, so an unforced request goes at once, and the time since it is never reckoned past 64 bits.
TEST_F(LeaderboardRequests, ASavedUpdateMomentTheTimeRuleRefusesIsAnUpdateLongAgo) {
    // Pins the server's clock, in milliseconds, so that how old the last update is does not depend
    // on when the test runs.
    TimeManager::GetInstance()->SetServerTime(INT64_C(1700000000000));
    // Ends the request in flight with a fresh answer. The ASSERT inside leaves only this lambda,
    // not the test around it.
    const auto answer = [&] {
        mGame.mAnswers.push_back(Ok(Answer("SUCCESS", Week(10, 2, 10, R"(,"nextLeaderboardReset":99999999999999)"))));
        Step();
        ASSERT_FALSE(Manager()->IsRequestInFlight());
    };
    Manager()->RequestUpdate(true);
    answer();
    Manager()->RequestUpdate(false);
    // The control case: with a normal saved moment the unforced request is held back. Without it
    // the loop below would pass even if the throttle never worked.
    ASSERT_EQ(QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId), 0) << "a fresh answer holds the next back";
    // The extremes are the hard cases for a plain subtraction: now minus INT64_MIN does not fit in
    // 64 bits, and INT64_MAX lies ahead of now, so the difference is negative and would look like
    // a very recent update.
    for (const int64_t saved : {INT64_MIN, INT64_MAX, INT64_C(-1), INT64_C(253402300799001)}) {
        Store()->SetInt64(u"DeviceSettings.lastLeaderboardUpdateTimestamp", saved);
        Manager()->RequestUpdate(false);
        EXPECT_EQ(QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId), 1) << saved;
        // Completes the request just queued. Left in flight, it would hold back the next value's
        // request and hide what the throttle decides.
        answer();
    }
    // The time manager is shared, so the pinned time would otherwise carry on into later tests.
    TimeManager::GetInstance()->ClearServerTime();
}

TEST_F(LeaderboardRequests, OfflineTheBoardsAreRebuiltFromTheStoredAnswerAndNothingIsQueued) {
    StoreAnswer(Week(450, 6, 10));
    TestSupport::gScriptedNetworkOnline = false;
    Manager()->RequestUpdate(true);
    EXPECT_EQ(QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId), 0);
    EXPECT_FALSE(Manager()->IsRequestInFlight());
    EXPECT_FALSE(Manager()->IsLoading());
    // Checked before it is dereferenced on the next line; a missing row should fail the test, not
    // crash it.
    ASSERT_NE(Current()->GetPlayerEntry(), nullptr);
    EXPECT_EQ(Current()->GetPlayerEntry()->mPrimaryValue, 450);
    // Without the unlock nothing happens at all.
    TestSupport::gScriptedNetworkOnline = true;
    // The network is back on at this point, so the missing unlock is the one thing left that can
    // stop the forced request.
    mProfile->RemoveUnlock(NetworkUserProfile::kUnlockSinglePlayerLeaderboard);
    Manager()->RequestUpdate(true);
    EXPECT_EQ(QueuedOfType(GetSinglePlayerLeaderboardCommand::kTypeId), 0);
}

TEST_F(LeaderboardRequests, AnotherPlayerOnTheDeviceTakesThePreviousScoreAndRankFromTheirRowAndAPendingGameEndWritesNothing) {
    StoreAnswer(Week(250, 6, 10));
    // The profile says 77 while the settings still say 12. That mismatch marks the saved score of
    // 999 and rank of 1 as someone else's.
    mProfile->SetRivoriId("77", 0);
    Store()->SetString(u"DeviceSettings.UserId", "12");
    Store()->SetInt(u"DeviceSettings.SPLBUserPreviousScore", 999);
    Store()->SetInt(u"DeviceSettings.SPLBUserPreviousRank", 1);
    // The board is loaded first because the replacement values come from the player's row on it.
    Current()->Load(UserProfile::GetInstance()->GetSPLeaderboardResponse());
    const int32_t rank = Current()->GetPlayerRank();
    ASSERT_GT(rank, 0);
    // Reading is not free of effects here: it notices the other id, takes 250 from the row, and
    // writes the score and the new owner back, as the two checks below show.
    EXPECT_EQ(Manager()->GetPreviousScore(), 250);
    EXPECT_EQ(Store()->GetString(u"DeviceSettings.UserId"), "77");
    EXPECT_EQ(Store()->GetIntTruncating(u"DeviceSettings.SPLBUserPreviousScore"), 250);
    // Now the stored values are this player's.
    Store()->SetInt(u"DeviceSettings.SPLBUserPreviousRank", 4);
    // With the ids now equal the saved 4 is returned as it stands, whatever rank the board shows.
    EXPECT_EQ(Manager()->GetPreviousRank(), 4);

    Manager()->SetEndGameEventPending(true);
    // While a game end is pending, the values from before the game must survive, since the climb
    // is measured from them. The second argument set to true, as in the next call, writes
    // regardless.
    Manager()->StorePreviousRankAndScore(10, false);
    EXPECT_EQ(Store()->GetIntTruncating(u"DeviceSettings.SPLBUserPreviousScore"), 250);
    Manager()->StorePreviousRankAndScore(10, true);
    EXPECT_EQ(Store()->GetIntTruncating(u"DeviceSettings.SPLBUserPreviousScore"), 10);
}

TEST_F(LeaderboardRequests, TheManagerLeavesTheStoredTimestampAtZero) {
    Manager()->SetLastUpdateTimestamp(123);
    EXPECT_EQ(Manager()->GetLastUpdateTimestamp(), 123);
    // The live manager answers 123, but once it has been destroyed the setting reads 0.
    SinglePlayerLeaderboardManager::DestroyInstance();
    EXPECT_EQ(Store()->GetInt64(u"DeviceSettings.lastLeaderboardUpdateTimestamp"), 0);
}

TEST_F(LeaderboardFixture, ARewardFromATableTheAmountRuleRefusesIsNoReward) {
    // Both multipliers are JSON text put into band 1, and the expected values are the first
    // element of each list, whose bases are 100 for reset and 10 for rank-up.
    struct Row {
        const char* mResetMultiplier;
        const char* mRankUpMultiplier;
        int32_t mFirstReset;
        int32_t mFirstRankUp;
    };
    // Each multiplier is judged by itself: in the second row -1 zeroes the reset reward while
    // rank-up stays 10 x 2 = 20. 1000 is still accepted, giving 100 x 1000 = 100000, and 1001 is
    // refused and gives 0.
    const Row rows[] = {
        {"0.5", "2", 50, 20},
        {"-1", "2", 0, 20},
        {"1e30", "1e30", 0, 0},
        {"2", "-0.5", 200, 0},
        {"1000", "1000", 100000, 10000},
        {"1001", "1", 0, 10},
    };
    for (const Row& row : rows) {
        std::string section = LeaderboardSection();
        const std::string from = R"("RankUpRewardMultiplier":2,"ResetRewardMultiplier":0.5)";
        section.replace(section.find(from), from.size(),
                        std::string(R"("RankUpRewardMultiplier":)") + row.mRankUpMultiplier + R"(,"ResetRewardMultiplier":)" + row.mResetMultiplier);
        SetCoefficients(12, section);
        StoreAnswer(R"({"previousSPLBScore":{"Score":1,"Seed":8,"AvgPastScore":0}})");
        SPLeaderboard board(kPreviousLeaderboard);
        board.Load(nullptr);
        // A refused multiplier zeroes the rewards but keeps the list's elements, so there is a
        // first one to read. Both checks must come before the indexing below.
        ASSERT_FALSE(board.GetResetRewards().empty()) << row.mResetMultiplier;
        ASSERT_FALSE(board.GetRankUpRewards().empty()) << row.mRankUpMultiplier;
        EXPECT_EQ(board.GetResetRewards()[0], row.mFirstReset) << row.mResetMultiplier;
        EXPECT_EQ(board.GetRankUpRewards()[0], row.mFirstRankUp) << row.mRankUpMultiplier;
        for (int32_t reward : board.GetResetRewards()) EXPECT_GE(reward, 0) << row.mResetMultiplier;
    }
}

TEST_F(LeaderboardCoefficients, TheDefaultRankUpRewardPassesTheAmountRuleAtItsFullWidth) {
    struct Row {
        const char* mValue;
        int32_t mReward;
    };
    // 99999999 passes while 2147483647, which an int32_t can hold, reads 0, so the rule is
    // narrower than the type. The last two do not fit 32 bits at all and have to be judged before
    // any narrowing.
    const Row rows[] = {
        {"7", 7}, {"99999999", 99999999}, {"-500", 0}, {"2147483647", 0}, {"99999999999", 0}, {"-9223372036854775808", 0},
    };
    for (const Row& row : rows) {
        std::string section = LeaderboardSection();
        const std::string from = R"("DefaultRankUpReward":7)";
        section.replace(section.find(from), from.size(), std::string(R"("DefaultRankUpReward":)") + row.mValue);
        SetCoefficients(12, section);
        StoreAnswer(Week(0, 1, 0));
        SinglePlayerLeaderboardJsonHelper helper;
        helper.Load("WEEKDAY", true);
        EXPECT_EQ(helper.mDefaultRankUpReward, row.mReward) << row.mValue;
    }
}

} // namespace
} // namespace LeaderboardTesting

namespace LeaderboardTesting {
namespace {

// The boards' telemetry, each event once at its moment and nothing while the player does not
// share usage data: the board as a plain game starts (3653), the climb once the boards are
// rebuilt after a game (3654), last week's board as its popup shows (3655).
TEST_F(OfflineBoards, EachMomentOfTheBoardsSendsItsEventOnce) {
    using Zazi::RivoriApp::RivoriTelemetryCoordinator;
    // Keeps the events in memory. It lives on this stack frame, so the coordinator must let go of
    // its pointer before the test returns.
    RecordingTelemetrySink sink;
    RivoriTelemetryCoordinator::GetInstance();
    RivoriTelemetryCoordinator::SetEventSink(&sink);
    TestSupport::FakeStatsGame game;
    StoreAnswer(Week(250, 6, 10));
    Manager()->ReloadFromStoredResponse();
    // This count is the "2" expected first in the game-start event.
    Manager()->SetClaimableRewardCount(2);
    const std::string rank = std::to_string(Current()->GetPlayerRank());
    // The rank from before the game, which the climb event reports first as "11".
    Store()->SetInt(u"DeviceSettings.SPLBUserPreviousRank", 11);
    Store()->SetInt(u"DeviceSettings.SPLBUserPreviousScore", 40);
    // A moment, the event it should send and the start of that event's content. The rows run in
    // order and share one manager, so a row may depend on the state the one before left.
    struct Row {
        const char* mWhat;
        std::function<void()> mAct;
        int32_t mId;
        // The leading pairs' texts; no event at all when empty.
        std::vector<std::string> mPairs;
    };
    const std::vector<Row> rows = {
        {"a single-player game starts",
         [&] {
             game.mMode = 0;
             mServer->MessageSend(Zazi::RivoriApp::NARC::CommandManager::kMessageGameStarting, nullptr);
         },
         3653, {"2", rank}},
        {"a gold-rush game starts",
         [&] {
             // The same message as above with another mode: the event belongs to the plain game,
             // so this row expects none.
             game.mMode = 2;
             mServer->MessageSend(Zazi::RivoriApp::NARC::CommandManager::kMessageGameStarting, nullptr);
         },
         3653, {}},
        {"the boards rebuilt after a game",
         [&] {
             // The pending flag is what makes a rebuild send the climb, and the rebuild uses it
             // up. The next row rebuilds without setting it and so expects nothing.
             Manager()->SetEndGameEventPending(true);
             Manager()->ReloadFromStoredResponse();
         },
         3654, {"11", rank}},
        {"the boards rebuilt again", [&] { Manager()->ReloadFromStoredResponse(); }, 3654, {}},
        {"last week's board shown", [&] { Manager()->SendResetTelemetry(); }, 3655, {"0", "0"}},
    };
    for (const Row& row : rows) {
        // Each act runs twice, first without sharing and then with it. The silent pass comes first
        // and must not hold its event back for the second.
        for (const bool sharing : {false, true}) {
            UserProfile::GetInstance()->SetShareUsageData(sharing);
            sink.mEvents.clear();
            row.mAct();
            std::vector<SentTelemetryEvent> sent;
            for (const SentTelemetryEvent& event : sink.mEvents) {
                // An act may set off other events as well, so only those with the row's id are
                // counted.
                if (event.mId == row.mId) sent.push_back(event);
            }
            ASSERT_EQ(sent.size(), sharing && !row.mPairs.empty() ? 1u : 0u) << row.mWhat << (sharing ? "" : " without usage sharing");
            for (size_t i = 0; i < sent.size() && i < row.mPairs.size(); ++i) {
                EXPECT_EQ(std::string(sent[0].mPairs[i].mText.c_str()), row.mPairs[i]) << row.mWhat << " pair " << i;
            }
            // A rebuild after a game moves the saved rank on, even in the pass without sharing. It
            // is set back to 11 so the next pass starts from the same climb.
            if (row.mId == 3654) Store()->SetInt(u"DeviceSettings.SPLBUserPreviousRank", 11);
        }
    }
    EXPECT_FALSE(Manager()->IsEndGameEventPending());
    // Detached before the sink goes out of scope, and before the coordinator is destroyed, so
    // neither can reach a dead object.
    RivoriTelemetryCoordinator::SetEventSink(nullptr);
    RivoriTelemetryCoordinator::DestroyInstance();
}

} // namespace
} // namespace LeaderboardTesting
