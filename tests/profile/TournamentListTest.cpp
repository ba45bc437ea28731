// Tournament statuses, the selected tournament, the ordered and filtered rows of the tournament
// screens and the rank goals.
#include "StatsFixture.h"

#include <string>
#include <vector>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::TournamentEntry;

// Drives the statistics manager over a catalogue filled by hand and checks the rows, the selection
// and the rank goals that come out. Most tests add tournaments, build the statuses and then the
// entries, because each tournament row points at a status, and a status at its tournament.
// Filtering and selecting work on those built rows. The rank goal test skips both builds and
// updates the goals straight from the catalogue. End times are offsets in seconds from this
// constant, so a negative offset means already ended.
constexpr int64_t kTournamentNow = 1700000000;

class TournamentListTest : public StatsFixture {
protected:
    // An entered tournament gets standing 4 and any other gets 0, which counts as not joined.
    // Tests that need another rank overwrite it through the returned reference.
    Tournament& Add(int64_t id, bool entered, int64_t endsIn) {
        Tournament& tournament = mCatalogue.AddTournament(id);
        tournament.mStanding = entered ? 4 : 0;
        // As read from data without a priority.
        tournament.mPriority = 0;
        tournament.mEndTime = kTournamentNow + endsIn;
        return tournament;
    }
    // A row without a status, or whose status has no tournament, yields -1 rather than being
    // skipped, so the positions in the result match those in the list.
    static std::vector<int64_t> Ids(const StatsManager::EntryList& entries) {
        std::vector<int64_t> ids;
        for (const TournamentEntry* entry : entries) {
            const Tournament* tournament = entry->mStatus ? entry->mStatus->mTournament : nullptr;
            ids.push_back(tournament ? tournament->mTournamentId : -1);
        }
        return ids;
    }
    // In these tests level 50 is beyond the player's reach and level 1 is within it.
    static void RequireLevel(Tournament& tournament, int32_t level) {
        tournament.mRequirements.mRequirements.push_back(Zazi::RivoriApp::Requirement(2, level, 0));
    }
    // Pays 100 coins for a position in the range. With 1 to 3, standing 1 wins and standing 20
    // does not.
    static void PrizeFor(Tournament& tournament, int32_t from, int32_t to) {
        PrizeInstance prize = Prize(PrizeInstance::kKindCoins, 100);
        prize.mMinPosition = from;
        prize.mMaxPosition = to;
        tournament.mPrizes.push_back(prize);
    }
};

TEST_F(TournamentListTest, EntriesSortByGroupStateRequirementAndTimeLeft) {
    Add(1, true, 3600);                       // joined, an hour left
    Add(2, true, 600);                        // joined, ten minutes left: ties with 1 and ends sooner
    RequireLevel(Add(3, false, 100), 50);     // not joined and out of reach
    RequireLevel(Add(4, false, 100000), 1);   // not joined, within reach
    Tournament& won = Add(5, true, -10);      // ended with a prize
    won.mStanding = 1;
    won.mPriority = 3;
    PrizeFor(won, 1, 3);
    Tournament& lost = Add(6, true, -10);     // ended without one
    lost.mStanding = 20;
    PrizeFor(lost, 1, 3);
    mStats->BuildTournamentStatuses();
    mStats->BuildTournamentEntries();
    // Ended tournaments come first, then joined ones by time left (600 seconds before 3600), then
    // those not joined, with the unreachable one last although it ends soonest.
    EXPECT_EQ(Ids(mStats->GetTournamentEntries()), (std::vector<int64_t>{6, 5, 2, 1, 4, 3}));
    EXPECT_TRUE(mStats->GetEventEntries().empty()) << "events are off unless switched on";

    // Filter 1 keeps just the tournament that ended without a prize. Filter 0 gives the other five
    // in their sorted order, so index 5 is one past the last row and reads as null.
    mStats->FilterTournamentEntries(1);
    EXPECT_EQ(Ids(mStats->GetFilteredEntries()), (std::vector<int64_t>{6}));
    mStats->FilterTournamentEntries(0);
    EXPECT_EQ(Ids(mStats->GetFilteredEntries()), (std::vector<int64_t>{5, 2, 1, 4, 3}));
    EXPECT_EQ(mStats->GetFilteredEntry(0)->mStatus->mTournament->mTournamentId, 5);
    EXPECT_EQ(mStats->GetFilteredEntry(5), nullptr);
    EXPECT_EQ(mStats->GetFilteredEntry(-1), nullptr);
    mStats->FilterTournamentEntries(2);
    EXPECT_TRUE(mStats->GetFilteredEntries().empty());
}

TEST_F(TournamentListTest, AnUnreachableTournamentSortsFiveThousandLater) {
    RequireLevel(Add(1, false, 600), 50);
    RequireLevel(Add(2, false, 600), 1);
    Tournament& priority = Add(3, false, 600);
    // One below the 5000 added for an unreachable tournament. Without that addition tournament 1
    // would have key 25050 and sort before this one at 30000.
    priority.mPriority = 4999;
    RequireLevel(priority, 1);
    mStats->BuildTournamentStatuses();
    mStats->BuildTournamentEntries();
    // Keys: 25001, 25001 + 4999 = 30000 and 25050 + 5000 = 30050.
    EXPECT_EQ(Ids(mStats->GetTournamentEntries()), (std::vector<int64_t>{2, 3, 1}));
}

TEST_F(TournamentListTest, EventsAreListedWhenSwitchedOn) {
    Add(1, true, 600);
    mCatalogue.AddEvent(90).mEndTime = kTournamentNow + 600;
    // The switch has to be in place before the entries are built, since that is when the event
    // rows are made.
    AddContainer(u"GameDesignerCoefficients", u"{\"TournamentEventsEnabled\": true}");
    mStats->BuildTournamentStatuses();
    mStats->BuildTournamentEntries();
    ASSERT_EQ(mStats->GetEventEntries().size(), 1u);
    // An event row carries no tournament status, so code that walks these rows must check for
    // null.
    EXPECT_EQ(mStats->GetEventEntries()[0]->mStatus, nullptr);
    EXPECT_EQ(Ids(mStats->GetTournamentEntries()), (std::vector<int64_t>{1}));
}

TEST_F(TournamentListTest, SelectionFollowsTheEntryAndItsStatus) {
    Tournament& tournament = Add(7, true, 600);
    tournament.mTaskType = 1;
    // Serves as a recognisable address: the test compares the pointer and reads nothing through
    // it.
    auto* rules = reinterpret_cast<Zazi::RivoriCore::CustomRules*>(&tournament);
    tournament.mCustomRules = rules;
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler watcher('w', &log);
    mServer->AddHandler(&watcher, 896);
    mStats->BuildTournamentStatuses();
    EXPECT_EQ(log.size(), 1u);
    // The watcher is a local object, so it leaves the server before it goes out of scope.
    mServer->RemoveHandler(&watcher, 896);
    mStats->BuildTournamentEntries();
    // Building the rows selects nothing: both getters answer -1 until an entry is chosen.
    EXPECT_EQ(mStats->GetCurrentTournamentId(), -1);
    EXPECT_EQ(mStats->GetCurrentTournamentTaskType(), -1);
    EXPECT_EQ(mStats->FindEntryForStatus(), nullptr);

    TournamentEntry* entry = mStats->GetTournamentEntries()[0];
    // Selecting a row also hands the tournament's custom rules to the game.
    mStats->SelectTournamentEntry(entry);
    EXPECT_EQ(mGame.mRules, rules);
    EXPECT_EQ(mStats->GetCurrentTournamentId(), 7);
    EXPECT_EQ(mStats->GetCurrentTournamentTaskType(), 1);
    EXPECT_FALSE(mStats->HasCurrentTournamentEnded());
    EXPECT_EQ(mStats->FindEntryForStatus(), entry);
    // One second past the end time. No rebuild follows, so the answer comes from the clock at the
    // time of the call and not from the state stored in the status.
    mClock.mUnixSeconds = kTournamentNow + 601;
    EXPECT_TRUE(mStats->HasCurrentTournamentEnded());

    mStats->RemoveTournamentStatus(7);
    EXPECT_EQ(mStats->GetCurrentTournamentStatus(), nullptr);
    // The row that showed it no longer points at the freed status.
    EXPECT_EQ(entry->mStatus, nullptr);
    // Filtering runs here over a row whose status is gone, and must cope with the null.
    mStats->FilterTournamentEntries(0);
    EXPECT_EQ(mStats->FindEntryForStatus(), nullptr);
    EXPECT_EQ(mStats->FindTournamentStatus(7), nullptr);
    EXPECT_EQ(mStats->GetCurrentTournamentId(), -1);
    // Selecting null is the way to deselect, and it clears the rules held by the game.
    mStats->SelectTournamentEntry(nullptr);
    EXPECT_EQ(mGame.mRules, nullptr);
    EXPECT_GE(mGame.mRuleClears, 1);
}

TEST_F(TournamentListTest, RebuildingKeepsOneStatusPerTournamentAndResetsItFromTheStoredResult) {
    Tournament& tournament = Add(7, false, 600);
    tournament.mValue = 400;
    mStats->BuildTournamentStatuses();
    TournamentStatus* status = mStats->FindTournamentStatus(7);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->mState, TournamentStatus::kStateNotJoined);
    EXPECT_EQ(status->GetBestScore(), 400) << "the round starts from the stored result";
    EXPECT_EQ(status->GetScore(), 0);
    // Setting a score joins the tournament, and 500 replaces the best score because it beats the
    // stored 400.
    status->SetScore(500);
    EXPECT_EQ(status->mState, TournamentStatus::kStateJoined);
    EXPECT_EQ(status->GetBestScore(), 500);
    tournament.mStanding = 3;
    tournament.mValue = 500;
    tournament.mEndTime = kTournamentNow - 1;
    // The rebuild updates the existing status in place, so the pointer taken earlier stays valid.
    // The running score drops to 0 while the best score is read from the stored value.
    mStats->BuildTournamentStatuses();
    EXPECT_EQ(mStats->GetTournamentStatuses().size(), 1u);
    EXPECT_EQ(status->mState, TournamentStatus::kStateEnded);
    EXPECT_EQ(status->GetScore(), 0);
    EXPECT_EQ(status->GetBestScore(), 500);
    EXPECT_EQ(status->mCurrentMiniTargetScore, 0);
}

// A standing that a later answer takes away (0, or below) is no position, also where a prize
// range starts at 0 or below: the claim of a card filled while the player still had a rank pays
// nothing, and the card says there is no prize.
TEST_F(TournamentListTest, AnEndedTournamentWithNoStandingPaysNothingEvenFromARangeStartingAtZero) {
    struct Case { int32_t standing; int32_t rangeFrom; };
    const Case cases[] = {{0, 0}, {0, -5}, {-1, -5}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "standing " << c.standing << ", range from " << c.rangeFrom);
        // The formula gives each case its own id, 40, 35, 36 and 41, so no case finds the status
        // of an earlier one.
        Tournament& tournament = Add(40 + c.rangeFrom - c.standing, true, -10);
        // Standing 2 lies inside all four ranges, so the card starts out with a prize to lose.
        tournament.mStanding = 2;
        PrizeFor(tournament, c.rangeFrom, 3);
        mStats->BuildTournamentStatuses();
        TournamentStatus* status = mStats->FindTournamentStatus(tournament.mTournamentId);
        ASSERT_NE(status, nullptr);
        TournamentEntry entry;
        entry.FillFromStatus(status);
        ASSERT_EQ(status->mState, TournamentStatus::kStateEnded);
        ASSERT_EQ(entry.GetPrizeForStanding(), 100) << "the rank held when the card was filled wins";

        // The standing changes after the card was filled and nothing is rebuilt, so the prize must
        // be looked up from the present standing. Position 0 lies inside a range of 0 to 3 by
        // arithmetic, yet finds no prize.
        tournament.mStanding = c.standing;
        EXPECT_EQ(tournament.FindPrizeForPosition(c.standing), nullptr);
        EXPECT_EQ(entry.GetPrizeForStanding(), 0);
        const int32_t coins = mProfile->CoinCount();
        entry.Claim();
        EXPECT_EQ(mProfile->CoinCount(), coins) << "nothing is paid for no standing";
    }
}

TEST_F(TournamentListTest, RankGoalsCountEachEndedTournamentWithinTheRankOnce) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeSkill, 48, 10);
    goal.mSection = 3;
    // The release date is in milliseconds, while tournament end times are in seconds.
    const int64_t release = (kTournamentNow - 5000) * 1000;
    goal.mAdditionalInfo.push_back({"releaseDate", std::to_string(release).c_str()});
    goal.mAdditionalInfo.push_back({"rankToCount", "10"});
    // The goal is complete before this call, whereas the tournaments are added after it and are
    // still counted.
    mStats->Init();
    // Rank 10 equals the limit and counts; rank 11 in the next line is just outside it.
    Add(1, true, -100).mStanding = 10;
    Add(2, true, -100).mStanding = 11;
    Add(3, true, -6000).mStanding = 1;   // ended before the goal existed
    Add(4, true, 100).mStanding = 1;     // still running
    Add(5, true, -200).mStanding = 0;    // no rank
    mStats->UpdateTournamentRankGoals(3);
    EXPECT_EQ(Status(1).GetProgress(), 1);
    mStats->UpdateTournamentRankGoals(3);
    EXPECT_EQ(Status(1).GetProgress(), 1) << "the same tournament never counts twice";
    Add(6, true, -50).mStanding = 2;
    mStats->UpdateTournamentRankGoals(4);
    EXPECT_EQ(Status(1).GetProgress(), 1) << "another section";
    // Tournament 6 raises the progress from 1 to 2. The call for section 4 did not use it up, and
    // tournament 1 is not counted again.
    mStats->UpdateTournamentRankGoals(3);
    EXPECT_EQ(Status(1).GetProgress(), 2);
}

} // namespace
} // namespace PlayerRecordTesting
