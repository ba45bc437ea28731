// Standings answers read into the current tournament's status: rows with their defaults, medal
// tiers against the prizes, the own row, the tie scan and its rival, and the status's states and
// scores.
#include "TournamentsFixture.h"

#include "data/json/JsonDomDocument.h"

#include <vector>

namespace TournamentTesting {
namespace {

// Checks what a tournament's status makes of a standings answer, from the parsed JSON to rows, own
// row, medal tiers, ties and states. Fill publishes tournament 1 and hands over to Refill, which
// parses the text, clears the status's rows and fills them again. Use Fill where a case needs its
// own prizes or a freshly published tournament, and Refill where it matters what an earlier answer
// left in the tournament. The player's id is me-1, and a row with that id passes its score and a
// valid rank on to the tournament.
class TournamentStandingsTest : public TournamentsFixture {
protected:
    // The status of tournament 1 (with the prizes given) after the standings array given.
    TournamentStatus* Fill(const std::string& standings, const std::string& prizes = "[]") {
        Publish(R"([{"id": 1, "end": )" + EndIn(600) + R"(, "prizes": )" + prizes + "}]");
        return Refill(standings);
    }
    // The same status with a new answer, the tournament as the last answer left it.
    TournamentStatus* Refill(const std::string& standings) {
        TournamentStatus* status = StatusOf(1);
        // The document is a member, so it is still there when a test reads the status after the
        // return; the next Refill replaces it.
        mDocument = std::make_unique<Zazi::GameFoundation::JsonUtil::JsonDocument>();
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(mDocument.get(), standings.data(), standings.size(), true);
        status->ClearStandings();
        // Text that parses to no element is passed on as null, since front() on an empty container
        // is undefined.
        status->FillStandings(mDocument->mElements.empty() ? nullptr : mDocument->mElements.front());
        return status;
    }
    // A row of that id, position and score.
    static std::string Row(const char* id, int32_t standing, int32_t value) {
        // The id goes in without escaping and the numbers stay bare: Row("me-1", 2, 800) gives
        // {"rivoriId": "me-1", "standing": 2, "value": 800}. Tests that need further keys write
        // the row out.
        return R"({"rivoriId": ")" + std::string(id) + R"(", "standing": )" + std::to_string(standing) + R"(, "value": )" +
               std::to_string(value) + "}";
    }
    std::unique_ptr<Zazi::GameFoundation::JsonUtil::JsonDocument> mDocument;
};

TEST_F(TournamentStandingsTest, ARowReadsEveryKeyAndKeepsItsDefaultsForAbsentOnes) {
    TournamentStatus* status = Fill(R"([{"rivoriId": "p2", "standing": 3, "value": 12345, "avatarIconId": 4, "avatarName": "Ann",
        "facebookId": "fb9", "userName": "Ann B", "change": -2, "miniTargetScore": 77}, {}])");
    ASSERT_EQ(status->mStandings.size(), 2u);
    const TournamentStanding& row = *status->mStandings[0];
    EXPECT_EQ(row.mRivoriId, "p2");
    EXPECT_EQ(row.mStanding, 3);
    EXPECT_EQ(row.mValue, 12345);
    EXPECT_EQ(row.mValueText, Grouped("12", "345").c_str());
    EXPECT_EQ(row.mAvatarIconId, 4);
    EXPECT_EQ(row.mAvatarName, "Ann");
    EXPECT_EQ(row.mFacebookId, u"fb9");
    EXPECT_EQ(row.mUserName, "Ann B");
    EXPECT_EQ(row.mChange, -2);
    EXPECT_EQ(row.mMiniTargetScore, 77);
    // The index counts places in the answer from 0 and has nothing to do with the rank: this row
    // stands 3rd and has index 0.
    EXPECT_EQ(row.mIndex, 0);
    EXPECT_FALSE(row.mIsMe);
    EXPECT_EQ(row.mDisplayKind, TournamentStanding::kDisplayOther);
    EXPECT_EQ(row.GetDisplayName(), "Ann B");
    const TournamentStanding& bare = *status->mStandings[1];
    EXPECT_EQ(bare.mStanding, 6) << "a row without a standing keeps 6";
    EXPECT_EQ(bare.mValue, 0);
    EXPECT_EQ(bare.mAvatarIconId, TournamentStanding::kDefaultAvatarIconId);
    EXPECT_EQ(bare.mChange, 1);
    EXPECT_EQ(bare.mMiniTargetScore, -1);
    EXPECT_EQ(bare.mIndex, 1);
    EXPECT_EQ(bare.GetPictureName(true), TournamentStanding::kBlankPicture) << "no avatar picture of id 38";
}

TEST_F(TournamentStandingsTest, MedalTiersFollowThePrizeRangesAndAMissingRangeGivesNone) {
    struct TierRow {
        const char* mPrizes;
        int32_t mStanding;
        int32_t mTier;
    };
    const char* three = R"([{"position": 1, "coins": 9}, {"minPosition": 2, "maxPosition": 5, "coins": 5},
        {"minPosition": 6, "maxPosition": 20, "coins": 1}])";
    const char* goldOnly = R"([{"position": 1, "coins": 9}])";
    const char* noBronze = R"([{"position": 1, "coins": 9}, {"minPosition": 2, "maxPosition": 5, "coins": 5}])";
    // With the ranges 1, 2 to 5 and 6 to 20, standing 5 gives tier 2, 6 and 20 give tier 3, and 21
    // is past the last range and gives 0. A range left out gives its standings 0 too. First place
    // keeps tier 1 even with no prizes listed.
    const TierRow rows[] = {
        {three, 1, 1}, {three, 4, 2}, {three, 5, 2}, {three, 6, 3}, {three, 20, 3}, {three, 21, 0},
        {goldOnly, 1, 1}, {goldOnly, 2, 0}, {goldOnly, 3, 0}, {goldOnly, 0, 0},
        {noBronze, 5, 2}, {noBronze, 6, 0},
        {"[]", 1, 1}, {"[]", 2, 0},
    };
    for (const TierRow& row : rows) {
        TournamentStatus* status = Fill("[" + Row("x", row.mStanding, 1) + "]", row.mPrizes);
        ASSERT_EQ(status->mStandings.size(), 1u);
        EXPECT_EQ(status->mStandings[0]->mMedalTier, row.mTier) << row.mPrizes << " standing " << row.mStanding;
    }
}

// The own row names the player: the social name while signed in to the social network, the
// in-game name otherwise, and the in-game name too where the row holds no social name.
TEST_F(TournamentStandingsTest, TheOwnRowIsNeverNamelessWhateverTheSessionAndNamesItHolds) {
    struct Case {
        bool mSocial;
        const char* mNames;  // the row's name members
        const char* mShown;
    };
    // Signed in, userName is shown; if it is absent or empty, avatarName follows, and with
    // neither, the player's in-game name, Player. Signed out, userName is passed over, so the
    // first case shows Ann and not Ann B.
    for (const Case& row : {Case{false, R"("avatarName": "Ann", "userName": "Ann B")", "Ann"},
                            Case{true, R"("avatarName": "Ann", "userName": "Ann B")", "Ann B"},
                            Case{true, R"("avatarName": "Ann")", "Ann"},
                            Case{true, R"("avatarName": "Ann", "userName": "")", "Ann"},
                            Case{true, "", "Player"}}) {
        SCOPED_TRACE(row.mNames);
        mPlatform.mLoggedIn = row.mSocial;
        // The comma comes with the names; without them it must go too, or the row would end in a
        // stray comma and not be valid JSON.
        const std::string names = *row.mNames ? std::string(", ") + row.mNames : std::string();
        TournamentStatus* status = Fill(R"([{"rivoriId": "me-1", "standing": 2, "value": 800)" + names + "}]");
        ASSERT_NE(status->mOwnRow, nullptr);
        EXPECT_EQ(status->mOwnRow->GetDisplayName(), row.mShown);
    }
    mPlatform.mLoggedIn = false;
}

TEST_F(TournamentStandingsTest, TheOwnRowGivesTheTournamentItsStandingAndIsMatchedExactly) {
    // The near miss comes first with the better rank and score, so a match that ignored letter
    // case would give the tournament standing 1 and value 900.
    TournamentStatus* status = Fill("[" + Row("ME-1", 1, 900) + "," +
                                    R"({"rivoriId": "me-1", "standing": 2, "value": 800, "miniTargetScore": 31, "userName": "U"})" + "]");
    ASSERT_NE(status->mOwnRow, nullptr);
    EXPECT_EQ(status->mOwnRow, status->mStandings[1]) << "an id differing only in letter case is someone else";
    EXPECT_EQ(status->FindOwnRow(), status->mStandings[1]);
    EXPECT_TRUE(status->HasOwnRowWithScore());
    EXPECT_EQ(status->mOwnRow->mDisplayKind, TournamentStanding::kDisplayOwn);
    EXPECT_EQ(status->mOwnRow->GetDisplayName(), "Player") << "not signed in to the social network: the in-game name";
    const Tournament* t = Find(1);
    EXPECT_EQ(t->mStanding, 2);
    EXPECT_EQ(t->mValue, 800);
    EXPECT_EQ(t->mMiniTargetScore, 31);
    // The display kind is worked out from the row's flags and stored, so a changed flag needs
    // UpdateDisplayKind before it counts. The gap flag wins over the row being the player's own.
    status->mOwnRow->mIsGapRow = true;
    status->mOwnRow->UpdateDisplayKind();
    EXPECT_EQ(status->mOwnRow->mDisplayKind, TournamentStanding::kDisplayGap);

    // Without the own row the tournament keeps what it had.
    status = Refill("[" + Row("p9", 1, 5) + "]");
    EXPECT_EQ(status->mOwnRow, nullptr);
    EXPECT_FALSE(status->HasOwnRowWithScore());
    EXPECT_EQ(Find(1)->mStanding, 2);
    // Not an array: no rows.
    status = Fill(R"({"standing": 1})");
    EXPECT_TRUE(status->mStandings.empty());
}

// A rank is 1 to the largest any tournament has: another (0, below 0, past every player) is
// none. Such a row stays listed without a rank, and the own row's leaves the tournament's rank as
// the player's record gave it.
TEST_F(TournamentStandingsTest, RanksTheRuleRefusesAreNoneAndTheOwnRowKeepsTheRecordsRank) {
    // The standings are text so that they can go past 32 bits. 100000000 is the last rank
    // accepted. 4294967297 is 2^32 + 1, which cut to 32 bits would pass as rank 1, so the range
    // has to be checked on the wide value.
    const struct {
        const char* standing;
        int32_t rank;
    } cases[] = {{"1", 1}, {"100000000", 100000000}, {"0", 0}, {"-3", 0}, {"100000001", 0}, {"2147483647", 0}, {"4294967297", 0}, {"-9223372036854775808", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standing);
        // Publishing again sets the rank back to 4, so a rank accepted in the case before cannot
        // hide a refused one here.
        Publish(R"([{"id": 1, "end": )" + EndIn(600) + "}]", R"([{"tournamentId": 1, "standing": 4}])");
        ASSERT_EQ(Find(1)->mStanding, 4);
        TournamentStatus* status = Refill(std::string(R"([{"rivoriId": "p2", "standing": )") + c.standing + R"(, "value": 9},
            {"rivoriId": "me-1", "standing": )" + c.standing + R"(, "value": 7}])");
        ASSERT_EQ(status->mStandings.size(), 2u) << "every row is listed";
        EXPECT_EQ(status->mStandings[0]->mStanding, c.rank);
        ASSERT_NE(status->mOwnRow, nullptr);
        EXPECT_EQ(status->mOwnRow->mStanding, c.rank);
        // A refused rank leaves the record's 4 in place while the score is still taken over: "0"
        // ends with rank 4 and value 7, "1" with rank 1 and value 7.
        EXPECT_EQ(Find(1)->mStanding, c.rank > 0 ? c.rank : 4) << "the tournament's rank";
        EXPECT_EQ(Find(1)->mValue, 7);
        // The player record's rank passes the same rule.
        Publish(R"([{"id": 1, "end": )" + EndIn(600) + "}]", std::string(R"([{"tournamentId": 1, "standing": )") + c.standing + "}]");
        // Here the record itself carries the rank and there is nothing to fall back on, so a
        // refused one reads as 0, which HasStanding takes for no rank.
        EXPECT_EQ(Find(1)->mStanding, c.rank);
        EXPECT_EQ(Find(1)->HasStanding(), c.rank > 0);
    }
}

// A standings answer of a hundred thousand rows keeps the first rows a list shows and the
// player's own row, wherever it stands, with its rank.
TEST_F(TournamentStandingsTest, AHundredThousandRowsKeepTheFirstOnesAndTheOwnRow) {
    for (const int32_t own : {100000, 1, 1000, 1001}) {
        SCOPED_TRACE(own);
        std::string rows = "[";
        for (int32_t standing = 1; standing <= 100000; ++standing) {
            if (standing > 1) rows += ",";
            // The own row scores 5 and the others 9, so the score read back shows that the right
            // row was picked.
            rows += standing == own ? Row("me-1", standing, 5) : Row(("p" + std::to_string(standing)).c_str(), standing, 9);
        }
        TournamentStatus* status = Fill(rows + "]");
        // An own row within the first kMaxRows is among the rows kept; further down it comes on
        // top of them and makes one more.
        const size_t kept = own <= static_cast<int32_t>(TournamentStatus::kMaxRows) ? TournamentStatus::kMaxRows : TournamentStatus::kMaxRows + 1;
        ASSERT_EQ(status->mStandings.size(), kept);
        EXPECT_EQ(status->mStandings.front()->mStanding, 1);
        ASSERT_NE(status->mOwnRow, nullptr);
        EXPECT_EQ(status->mOwnRow->mStanding, own);
        EXPECT_EQ(status->mOwnRow->mValue, 5);
        EXPECT_EQ(Find(1)->mStanding, own);
        if (own > static_cast<int32_t>(TournamentStatus::kMaxRows)) EXPECT_EQ(status->mStandings.back(), status->mOwnRow) << "last, after the first rows";
    }
}

TEST_F(TournamentStandingsTest, TheTieScanPicksTheLastTiedRowAboveElseTheFirstBelow) {
    struct Case {
        const char* mName;
        std::string mRows;
        int32_t mRivalStanding;  // 0: none
        int32_t mTied;
        std::vector<bool> mFlags;
    };
    // Tied rows are those with the own row's score; the count leaves the own row out, though its
    // flag is set once another row ties. In the first case 2 and 4 share the 500 of standing 3,
    // and 2, the one above, is the rival. With 1 and 2 both above, the nearer 2 wins. A tied row
    // at the player's own position is counted but lies neither above nor below, so there is no
    // rival.
    const Case cases[] = {
        {"ties on both sides", "[" + Row("a", 2, 500) + "," + Row("me-1", 3, 500) + "," + Row("b", 4, 500) + "]", 2, 2,
         {true, true, true}},
        {"the player on top", "[" + Row("me-1", 1, 700) + "," + Row("a", 2, 700) + "," + Row("b", 3, 10) + "]", 2, 1,
         {true, true, false}},
        {"two above", "[" + Row("a", 1, 500) + "," + Row("b", 2, 500) + "," + Row("me-1", 3, 500) + "]", 2, 2, {true, true, true}},
        {"the same position", "[" + Row("a", 3, 500) + "," + Row("me-1", 3, 500) + "]", 0, 1, {true, true}},
        {"no tie", "[" + Row("a", 1, 900) + "," + Row("me-1", 2, 500) + "]", 0, 0, {false, false}},
        {"no own row", "[" + Row("a", 1, 0) + "," + Row("b", 2, 0) + "]", 0, 2, {true, true}},
    };
    for (const Case& c : cases) {
        TournamentStatus* status = Fill(c.mRows);
        // The flag is tried both ways because HasTieBreakRival needs an improved best and a rival
        // row together.
        status->mImprovedBest = false;
        EXPECT_EQ(status->mTiedCount, c.mTied) << c.mName;
        // 0 stands for a null rival, which is unambiguous as no row in the table has standing 0.
        EXPECT_EQ(status->mRivalRow ? status->mRivalRow->mStanding : 0, c.mRivalStanding) << c.mName;
        std::vector<bool> flags;
        for (const TournamentStanding* row : status->mStandings) flags.push_back(row->mIsTied);
        EXPECT_EQ(flags, c.mFlags) << c.mName;
        EXPECT_FALSE(status->HasTieBreakRival()) << c.mName << ": only after an improved best";
        status->mImprovedBest = true;
        EXPECT_EQ(status->HasTieBreakRival(), c.mRivalStanding != 0) << c.mName;
    }
}

TEST_F(TournamentStandingsTest, ScoresRaiseTheBestAndJoinTheTournament) {
    Publish(R"([{"id": 1, "end": )" + EndIn(600) + "}]");
    TournamentStatus* status = StatusOf(1);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->mState, TournamentStatus::kStateNotJoined);
    EXPECT_EQ(status->GetBestScore(), 0) << "the round's score of 0 beats the unknown value -1";
    // A score of 0 does not count as taking part; the first point, added next, turns the state to
    // joined.
    status->SetScore(0);
    EXPECT_EQ(status->mState, TournamentStatus::kStateNotJoined);
    status->AddScore(1);
    EXPECT_EQ(status->mState, TournamentStatus::kStateJoined);
    status->SetScore(300);
    status->SetScore(120);
    EXPECT_EQ(status->GetScore(), 120);
    EXPECT_EQ(status->GetBestScore(), 300) << "a lower score leaves the best";
    // 120 plus INT32_MAX does not fit in 32 bits, so the sum has to be held at the limit before it
    // can overflow.
    status->AddScore(INT32_MAX);
    EXPECT_EQ(status->GetScore(), INT32_MAX) << "a sum stays at the largest score";
    // A new round replaces the best with the value given, even a lower one: the 300 reached before
    // gives way to 250.
    status->ResetForRound(250);
    EXPECT_EQ(status->GetBestScore(), 250);
    EXPECT_EQ(status->GetScore(), 0);
    EXPECT_EQ(status->mCurrentMiniTargetScore, 0);
}

TEST_F(TournamentStandingsTest, ACollectedStatusStaysCollectedUntilItIsMadeAnew) {
    Publish(R"([{"id": 1, "end": )" + EndIn(-5) + "}]", R"([{"tournamentId": 1, "standing": 3}])");
    TournamentStatus* status = StatusOf(1);
    EXPECT_EQ(status->mState, TournamentStatus::kStateEnded);
    status->mState = TournamentStatus::kStateCollected;
    // Refresh works the state out again. The tournament is past its end and has a rank, so without
    // an exception for collected it would fall back to ended.
    status->Refresh();
    EXPECT_EQ(status->mState, TournamentStatus::kStateCollected);
    EXPECT_EQ(status->mShownState, TournamentStatus::kStateCollected);
    // Standing 0 means no rank, and that outweighs both the passed end and the collected state.
    Find(1)->mStanding = 0;
    status->Refresh();
    EXPECT_EQ(status->mState, TournamentStatus::kStateNotJoined) << "without a standing";
}

} // namespace
} // namespace TournamentTesting
