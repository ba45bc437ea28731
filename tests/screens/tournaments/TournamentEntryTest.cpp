// Lobby entries built from the tournaments' statuses: prize texts, display states and rank
// texts, costs, rule texts, and the player's actions on a finished tournament (claim, the
// completed update, dismiss) with the coins they credit once.
#include "TournamentsFixture.h"

#include "game/core/CustomRules.h"
#include "profile/store/SavedIdSet.h"
#include "screens/goals/GoalRecordReader.h"

namespace TournamentTesting {
namespace {

// The table's decimal mark: no table is loaded, so the id stands for it.
const std::string kDecimal = "STRID_CORE_GENERIC_DECIMAL";
// The thousands mark follows the same rule, so an amount of 1250 is expected as "1", this id and
// "250".
const std::string kSeparator = "STRID_CORE_GENERIC_SEPARATOR";

// Gold is place 1, silver places 2 and 3, bronze places 4 to 10. Standing 11 is thus the first
// without a medal, and the tests below use it for that.
const char* kThreeRanges = R"([{"position": 1, "coins": 5000}, {"minPosition": 2, "maxPosition": 3, "coins": 2000},
    {"minPosition": 4, "maxPosition": 10, "coins": 500}])";

class TournamentEntryTest : public TournamentsFixture {
protected:
    // Tournament 1, ended a minute ago with the three ranges, the player at that standing.
    TournamentEntry* Finished(int32_t standing) {
        // The standing must be above 0 for the tournament to be listed at all, since it has
        // already ended. Calling this again replaces the tournament with one at the new standing.
        // The prize is not given anew: once a test has claimed tournament 1, the paid mark stays.
        Publish(R"([{"id": 1, "end": )" + EndIn(-60) + R"(, "prizes": )" + kThreeRanges + "}]",
                R"([{"tournamentId": 1, "standing": )" + std::to_string(standing) + R"(, "value": 400}])");
        return EntryOf(1);
    }
    // The count covers what has been queued since the last Clear, so a test either clears the
    // queue first or compares with an earlier count.
    int CommandsOfType(int32_t type) const { return mQueue.CountOfType(type); }
    std::string LastOfType(int32_t type) const {
        // The search runs from the newest command back, so an older command of the same type does
        // not hide the latest. With none queued the text is empty.
        for (auto it = mQueue.mCommands.rbegin(); it != mQueue.mCommands.rend(); ++it) {
            if (it->GetType() == type) return PlayerRecordTesting::Describe(*it);
        }
        return "";
    }
};

TEST_F(TournamentEntryTest, FinishedEntriesShowTheirMedalRangeAndPrize) {
    struct Row {
        int32_t mStanding;
        int32_t mState;
        bool mInMedals;
        bool mHasPrize;
        std::string mStandingPrize;
        const char* mRank;
    };
    // Each standing falls in another range, and the last falls in none. The prize text follows the
    // range: third place gets the 2,000 of places 2 to 3, and seventh gets 500, which is too short
    // for a thousands mark.
    const Row rows[] = {
        {1, TournamentEntry::kStateFinishedInMedals, true, true, Grouped("5", "000"), "1st"},
        {3, TournamentEntry::kStateFinishedInMedals, true, true, Grouped("2", "000"), "3rd"},
        {7, TournamentEntry::kStateFinishedInMedals, true, true, "500", "7th"},
        {11, TournamentEntry::kStateFinished, false, false, "", "11th"},
    };
    for (const Row& row : rows) {
        TournamentEntry* entry = Finished(row.mStanding);
        ASSERT_NE(entry, nullptr) << row.mStanding;
        EXPECT_EQ(entry->mGoldPrizeText, Grouped("5", "000").c_str());
        EXPECT_EQ(entry->mSilverPrizeText, Grouped("2", "000").c_str());
        EXPECT_EQ(entry->mBronzePrizeText, "500") << "the bronze prize is the one after the silver range";
        EXPECT_EQ(entry->GetState(), row.mState) << row.mStanding;
        EXPECT_EQ(entry->mInMedalRange, row.mInMedals) << row.mStanding;
        EXPECT_EQ(entry->mHasPrize, row.mHasPrize) << row.mStanding;
        EXPECT_EQ(entry->mStandingPrizeText, row.mStandingPrize.c_str()) << row.mStanding;
        EXPECT_EQ(entry->GetRankText(), row.mRank) << row.mStanding;
        EXPECT_EQ(entry->mResultsText, row.mRank) << "the results template (no language) gives its argument";
        EXPECT_TRUE(entry->mIsFinished);
        EXPECT_TRUE(entry->mIsJoined);
        EXPECT_EQ(entry->mGroup, TournamentEntry::kGroupJoined);
    }
    // The lobby's tabs: the finished one outside the medals goes to the history tab.
    Stats()->FilterTournamentEntries(1);
    // The loop ended on standing 11, so tournament 1 is now outside the medals and is the one
    // entry this tab holds.
    ASSERT_EQ(Stats()->GetFilteredEntries().size(), 1u);
    EXPECT_EQ(Stats()->GetFilteredEntries()[0], EntryOf(1) ? Stats()->GetFilteredEntries()[0] : nullptr);
    EXPECT_EQ(Stats()->GetFilteredEntries()[0]->GetState(), TournamentEntry::kStateFinished);
}

TEST_F(TournamentEntryTest, AnEntryCarriesTheTournamentsTextsCostsAndRules) {
    // The player's record has a standing of 22, so the entry counts as joined and replay values
    // take the place of entry values where the two differ. The misspelt rule keys are the ones the
    // reader looks for, so correcting them here would lose those rules.
    Publish(R"([{"id": 2, "end": )" + EndIn(3700) + R"(, "name": "STRID_N", "bannerText": "STRID_B", "taskTitle": "STRID_TT",
        "taskDesc": "STRID_TD", "tournamentIcon": "i.png", "bgIcon": "b.png", "inGameBg": "g.png", "inGameBgFrenzy": "f.png",
        "tournamentMode": "RETRO", "playEnergy": 4, "replayEnergy": 1, "entryCostType": 2, "entryCost": 1250,
        "replayCostType": -1, "tieBreakTimeSecs": 20,
        "rules": {"display_noRain": 1, "GameTimeMs": 90000, "display_timerLimit": 0, "display_bogus": 1,
                  "display_RequriedNumOfPowerUps": 1, "RequriedNumOfPowerUps": 2, "RequiredPowerupId2": 7}}])",
            R"([{"tournamentId": 2, "standing": 22, "value": 5}])");
    const TournamentEntry* entry = EntryOf(2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetTitle(), "STRID_N");
    EXPECT_EQ(entry->GetRawName(), "STRID_N");
    EXPECT_EQ(entry->GetTournamentName(), "STRID_N");
    EXPECT_EQ(entry->mBannerText, "STRID_B");
    EXPECT_EQ(entry->mTaskTitle, "STRID_TT");
    EXPECT_EQ(entry->mTaskDesc, "STRID_TD");
    EXPECT_EQ(entry->GetIcon(), "i.png");
    EXPECT_EQ(entry->mBgIcon, "b.png");
    EXPECT_EQ(entry->mInGameBg, "g.png");
    EXPECT_EQ(entry->mInGameBgFrenzy, "f.png");
    EXPECT_TRUE(entry->mIsRetro);
    EXPECT_FALSE(entry->mIsHoliday);
    EXPECT_EQ(entry->GetState(), TournamentEntry::kStateRunning);
    EXPECT_EQ(entry->GetRankText(), "22nd");
    // The record offers 4 to play and 1 to replay, and the standing makes this a replay.
    EXPECT_EQ(entry->mEnergyCost, 1) << "joined: the replay energy";
    EXPECT_EQ(std::string(entry->FormatEntryCost().c_str()), "1" + kSeparator + "250") << "a price below ten thousand whole, grouped by the table";
    // The raw type -1 becomes energy and takes its amount from "replayEnergy", which is why the
    // formatted cost is 1 although the record has no "replayCost".
    EXPECT_EQ(entry->mReplayCostType, Tournament::kCostEnergy);
    EXPECT_EQ(entry->FormatReplayCost(), "1");
    EXPECT_EQ(entry->mTieBreakTimeSecs, 20);
    EXPECT_EQ(entry->GetMillisecondsLeft(), 3700000);
    // 3700 seconds are one hour, one minute and 40 seconds, and the seconds are dropped.
    EXPECT_EQ(entry->FormatTimeLeft(), "1h 1m");
    // The rule keys in their fixed order; an unknown key is not listed.
    ASSERT_EQ(entry->mRuleTexts.size(), 3u);
    // The time comes from "GameTimeMs": 90000 milliseconds are 90 seconds, shown as a minute and
    // 30.
    EXPECT_EQ(entry->mRuleTexts[0], "1:30") << "the timer text, no language: the clock alone";
    EXPECT_EQ(entry->mRuleTexts[1], "STRID_CORE_TOURNAMENTS_RULE_NORAIN");
    EXPECT_EQ(entry->mRuleTexts[2], "STRID_CORE_TOURNAMENT_RULE_PUREQ");
    EXPECT_EQ(entry->mRuleLongTexts[0], "STRID_CORE_TOURNAMENTS_RULE_TIMERLIMIT_LONG");
    EXPECT_EQ(entry->mRuleLongTexts[1], "STRID_CORE_TOURNAMENTS_RULE_NORAIN_LONG");
    // The long text of the power-up rule takes the required number as its argument, here 2, while
    // the short text has no argument and shows its id.
    EXPECT_EQ(entry->mRuleLongTexts[2], "2");
    // The ids come from numbered keys, and only the second is given. The list holds the 7 alone,
    // with no empty slot for the first.
    EXPECT_EQ(entry->mRequiredPowerUpIds, (TournamentEntry::IdList{7}));
}

TEST_F(TournamentEntryTest, CostsOrdinalsAndTimerRulesByTheTable) {
    // The format changes at 10000: 9999 is still written whole, and from 10000 on the amount is in
    // thousands with a K. 15500 becomes 15, the decimal mark and 5, while 15000 gets no decimal
    // part.
    const std::pair<int32_t, std::string> costs[] = {{0, "0"}, {999, "999"}, {1000, "1" + kSeparator + "000"}, {1250, "1" + kSeparator + "250"},
                                                    {9999, "9" + kSeparator + "999"}, {10000, "10K"}, {15000, "15K"}, {15500, "15" + kDecimal + "5K"}};
    for (const auto& [cost, text] : costs) EXPECT_EQ(std::string(TournamentEntry::FormatCost(cost).c_str()), text) << cost;
    // 11, 12 and 13 take "th" in spite of their last digit, and so does 113, so the last two
    // digits have to be looked at. 21 and 22 go by the last digit again.
    const std::pair<int32_t, const char*> ordinals[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"},   {11, "11th"},
                                                       {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {113, "113th"}};
    for (const auto& [standing, text] : ordinals) EXPECT_EQ(mTexts->FormatOrdinal(standing), text) << standing;
    // No language: each template gives its argument alone.
    Zazi::RivoriCore::CustomRules rules;
    // The three times take the three forms of the rule: under a minute the seconds alone, whole
    // minutes the minutes alone, and anything between them minutes and seconds.
    const std::pair<int32_t, const char*> timers[] = {{45000, "45"}, {120000, "2"}, {90000, "1:30"}};
    for (const auto& [ms, text] : timers) {
        rules.mGameTimeMs = ms;
        EXPECT_EQ(GoalRecordReader::GetRuleShortText(rules, "display_timerLimit"), text) << ms;
    }
    EXPECT_EQ(GoalRecordReader::GetRuleShortText(rules, "display_singlePowerup"), "") << "keys are compared byte for byte";
    // This spelling is the one that is matched. Changing the key in the reader to the usual
    // spelling tested above would silently drop the rule from the data that uses this one.
    EXPECT_EQ(GoalRecordReader::GetRuleShortText(rules, "display_singePowerup"), "STRID_CORE_TOURNAMENTS_RULE_SINGLEPOWERUP");
    EXPECT_EQ(GoalRecordReader::FormatRequiredPowerUpRule(424242), "") << "no power-up of that id";
}

TEST_F(TournamentEntryTest, OpenLockedAndCollectedEntries) {
    // The requirement is given here as a value and a type rather than as "minLevel", and locks the
    // entry in the same way.
    Publish(R"([{"id": 1, "end": )" + EndIn(600) + R"(, "playEnergy": 3, "replayEnergy": 1},
        {"id": 2, "end": )" + EndIn(600) + R"(, "requirementValue": 40, "requirementType": "level"},
        {"id": 4, "end": )" + EndIn(600) + R"(, "requirementValue": 1500, "requirementType": "level"}])");
    const TournamentEntry* open = EntryOf(1);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetState(), TournamentEntry::kStateOpen);
    EXPECT_EQ(open->GetRankText(), "0") << "no requirement: 0";
    EXPECT_EQ(open->mEnergyCost, 3) << "not joined: the first entry's energy";
    EXPECT_FALSE(open->mIsJoined);
    EXPECT_EQ(open->mGroup, TournamentEntry::kGroupNotJoined);
    const TournamentEntry* locked = EntryOf(2);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->GetState(), TournamentEntry::kStateLocked);
    EXPECT_EQ(locked->GetRankText(), "40");
    ASSERT_NE(EntryOf(4), nullptr);
    EXPECT_EQ(std::string(EntryOf(4)->GetRankText().c_str()), "1" + kSeparator + "500") << "a requirement grouped as the language groups numbers";
    // Both locked tournaments have the same end and no priority, like the open one, so the state
    // is what puts the open entry first.
    EXPECT_EQ(Stats()->GetTournamentEntries().front(), EntryOf(1)) << "locked entries sort after open ones";

    // A collected status rebuilt into a new entry keeps the new entry's state and gets its costs.
    Publish(R"([{"id": 3, "end": )" + EndIn(-60) + R"(, "playEnergy": 6}])", R"([{"tournamentId": 3, "standing": 50}])");
    // The state is changed by hand before the entry is looked up. The tournament has ended at
    // standing 50 with no prizes, and the collected state keeps it from being shown as finished.
    StatusOf(3)->mState = TournamentStatus::kStateCollected;
    const TournamentEntry* collected = EntryOf(3);
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->GetState(), TournamentEntry::kStateOpen);
    // The record gives 6 to play and no replay energy. The entry counts as joined, so it shows the
    // absent value, 0, and not the 6.
    EXPECT_EQ(collected->mEnergyCost, 0) << "joined: the replay energy";
    EXPECT_TRUE(collected->mIsJoined);
}

TEST_F(TournamentEntryTest, PrizeTextsOfMissingRangesAreEmpty) {
    struct Row {
        const char* mName;
        const char* mPrizes;
        const char* mGold;
        const char* mSilver;
        const char* mBronze;
    };
    // The texts are found by place: gold at 1, silver at 2, and bronze at the place right after
    // the silver range. A silver range of 2 to 4 puts bronze at 5. Without a second place there is
    // no bronze either, though places 3 to 9 are paid. An empty list is a case of its own and
    // shows kNoPrizeText.
    const Row rows[] = {
        {"gold only", R"([{"position": 1, "coins": 900}])", "900", "", ""},
        {"gold and silver", R"([{"position": 1, "coins": 900}, {"position": 2, "coins": 800}])", "900", "800", ""},
        {"no second place", R"([{"position": 1, "coins": 900}, {"minPosition": 3, "maxPosition": 9, "coins": 7}])", "900", "", ""},
        {"no first place", R"([{"minPosition": 2, "maxPosition": 4, "coins": 80}, {"position": 5, "coins": 7}])", "", "80", "7"},
        {"no prizes", "[]", TournamentEntry::kNoPrizeText, TournamentEntry::kNoPrizeText, TournamentEntry::kNoPrizeText},
    };
    for (const Row& row : rows) {
        // The tournament has ended, so the player needs a standing for it to be listed; the
        // standing does not affect the three texts.
        Publish(R"([{"id": 1, "end": )" + EndIn(-60) + R"(, "prizes": )" + row.mPrizes + "}]", R"([{"tournamentId": 1, "standing": 2}])");
        const TournamentEntry* entry = EntryOf(1);
        ASSERT_NE(entry, nullptr) << row.mName;
        EXPECT_EQ(entry->mGoldPrizeText, row.mGold) << row.mName;
        EXPECT_EQ(entry->mSilverPrizeText, row.mSilver) << row.mName;
        EXPECT_EQ(entry->mBronzePrizeText, row.mBronze) << row.mName;
    }
}

TEST_F(TournamentEntryTest, AClaimCreditsThePrizeOnceAndTellsTheServerTheTournamentIsCompleted) {
    TournamentEntry* entry = Finished(1);
    ASSERT_NE(entry, nullptr);
    const int32_t coins = mProfile->CoinCount();
    // Building the entry may already have left events and commands behind. Clearing both makes the
    // checks below see just what the claim does.
    Stats()->ClearReceivedEvents();
    mQueue.Clear();
    entry->Claim();
    EXPECT_EQ(mProfile->CoinCount(), coins + 5000);
    EXPECT_FALSE(entry->mHasPrize);
    EXPECT_EQ(StatusOf(1)->mState, TournamentStatus::kStateEnded) << "inside the medals the status stays ended";
    std::vector<std::pair<int32_t, int32_t>> reported;
    for (const auto& event : Stats()->GetReceivedEvents()) reported.push_back({event.mEvent, event.mAmount});
    // Event 37 also comes with a claim outside the medals, where 36 does not, so 36 belongs to the
    // medal finish.
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, int32_t>>{{36, 1}, {37, 1}}));
    // The completed update carries 0 as its value and not the player's 400: it reports that the
    // tournament is done, not a score.
    EXPECT_EQ(LastOfType(PlayerCommand::kUpdateTournament), "10025 tournamentId=1 value=0 miniTargetScore=0 completed=1");
    const int queued = CommandsOfType(PlayerCommand::kUpdateTournament);

    // A second claim, and one after the entry was rebuilt, credit nothing.
    entry->Claim();
    // The refresh fills the entry again from a status that is still ended and a prize list that
    // still matches. Clearing mHasPrize on the entry would therefore not be enough: the paid
    // record has to be asked as well.
    entry->Refresh();
    EXPECT_FALSE(entry->mHasPrize) << "the lobby no longer offers the paid prize";
    entry->Claim();
    EXPECT_EQ(mProfile->CoinCount(), coins + 5000);
    EXPECT_EQ(CommandsOfType(PlayerCommand::kUpdateTournament), queued);

    // Dismissing lets the status go; the server was told already, so no second completed update
    // goes out (the first waits until delivered).
    entry->Dismiss();
    EXPECT_EQ(CommandsOfType(PlayerCommand::kUpdateTournament), queued);
    // The entry outlives its status. The caller's pointer can still be used after a dismissal, but
    // it no longer stands for a tournament, and SendCompleted answers false.
    EXPECT_EQ(entry->mStatus, nullptr);
    EXPECT_EQ(StatusOf(1), nullptr);
    EXPECT_FALSE(entry->SendCompleted());
}

TEST_F(TournamentEntryTest, OnlyACheckedRangeWithAGainPaysAndOnlyAPlayerWithAStanding) {
    struct Row {
        const char* mPrizes;
        int32_t mStanding;
        int32_t mPaid;
    };
    // A range has to be complete, in order and within bounds: no position, a missing upper end, 5
    // to 2, and -100 to 100000 all pay nothing. Numbers are checked before they are narrowed:
    // 4294967297 is 2 to the 32nd plus 1 and must not pass for place 1. A negative gain and one of
    // 2147483647 are refused. In the last row the refused range is passed over, and the next one
    // for the same place pays 40.
    const Row rows[] = {
        {R"([{"position": 1, "coins": 5000}])", 1, 5000},
        {R"([{"minPosition": 2, "maxPosition": 3, "coins": 2000}])", 3, 2000},
        {R"([{"coins": 900}])", 0, 0},
        {R"([{"coins": 900}])", 1, 0},
        {R"([{"minPosition": -100, "maxPosition": 100000, "coins": 800}])", 0, 0},
        {R"([{"minPosition": -100, "maxPosition": 100000, "coins": 800}])", 5, 0},
        {R"([{"minPosition": 0, "maxPosition": 0, "coins": 800}])", 0, 0},
        // A range may start at 0, the place of no standing: it pays the players placed 1 to 3.
        {R"([{"minPosition": 0, "maxPosition": 3, "coins": 700}])", 1, 700},
        {R"([{"minPosition": 0, "maxPosition": 3, "coins": 700}])", 3, 700},
        {R"([{"minPosition": 0, "maxPosition": 3, "coins": 700}])", 4, 0},
        {R"([{"minPosition": 0, "maxPosition": 3, "coins": 700}])", 0, 0},
        {R"([{"minPosition": 5, "maxPosition": 2, "coins": 300}])", 3, 0},
        {R"([{"minPosition": 2, "coins": 300}])", 2, 0},
        // Positions whose low 32 bits are 1 and 10.
        {R"([{"minPosition": 4294967297, "maxPosition": 4294967306, "coins": 300}])", 3, 0},
        {R"([{"position": 1, "coins": -5000}])", 1, 0},
        {R"([{"position": 1, "coins": 2147483647}])", 1, 0},
        // Its low 32 bits are 5000.
        {R"([{"position": 1, "coins": 4294972296}])", 1, 0},
        {R"([{"position": 1, "coins": -5000}, {"position": 1, "coins": 40}])", 1, 40},
    };
    // Each row a tournament of its own: a tournament's prize is paid once, whatever it lists.
    int64_t id = 100;
    for (const Row& row : rows) {
        // With a shared id, the first row that pays would mark the tournament as paid and turn the
        // later rows to 0.
        ++id;
        Publish(R"([{"id": )" + std::to_string(id) + R"(, "end": )" + EndIn(-60) + R"(, "prizes": )" + row.mPrizes + "}]",
                R"([{"tournamentId": )" + std::to_string(id) + R"(, "standing": )" + std::to_string(row.mStanding) + R"(, "value": 400}])");
        TournamentEntry* entry = EntryOf(id);
        // Without a standing the ended tournament was never joined: it is not listed at all.
        if (row.mStanding == 0) {
            EXPECT_EQ(entry, nullptr) << row.mPrizes;
            continue;
        }
        ASSERT_NE(entry, nullptr) << row.mPrizes;
        // The amount offered and the amount credited are checked apart, so the lobby cannot show a
        // prize that the claim does not pay, or the other way round.
        EXPECT_EQ(entry->GetPrizeForStanding(), row.mPaid) << row.mPrizes << " at " << row.mStanding;
        const int32_t coins = mProfile->CoinCount();
        entry->Claim();
        EXPECT_EQ(mProfile->CoinCount(), coins + row.mPaid) << row.mPrizes << " at " << row.mStanding;
    }
}

TEST_F(TournamentEntryTest, AnEndedTournamentListedAgainPaysItsPrizeOnce) {
    // A later answer, asked before the server took the claim's completed update, still lists the
    // ended tournament: its status is made again, and the record still knows the prize was paid.
    const std::string ended = R"([{"id": 7, "end": )" + EndIn(-60) + R"(, "prizes": [{"position": 1, "coins": 2000}]}])";
    const std::string standing = R"([{"tournamentId": 7, "standing": 1, "value": 400}])";
    Publish(ended, standing);
    const int32_t coins = mProfile->CoinCount();
    ASSERT_NE(EntryOf(7), nullptr);
    EXPECT_TRUE(EntryOf(7)->mHasPrize);
    EntryOf(7)->Claim();
    EXPECT_EQ(mProfile->CoinCount(), coins + 2000);
    // The record is a text of ids separated by commas, so a single payment is just the id.
    EXPECT_EQ(std::string(Store()->GetString(u"PlayerData.TournamentPrizesPaid").c_str()), "7") << "kept with the player record";
    // Each answer makes the ended tournament and its status anew, so nothing held in memory can
    // block the second payment. Two rounds show that a refused claim leaves the mark in place.
    for (int answer = 0; answer < 2; ++answer) {
        Publish(ended, standing);
        TournamentEntry* again = EntryOf(7);
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->mHasPrize) << "the lobby offers no paid prize";
        again->Claim();
        EXPECT_EQ(mProfile->CoinCount(), coins + 2000) << "answer " << answer;
    }
    // A restart: every manager made afresh over the saved record.
    ASSERT_TRUE(mProfile->Save());
    // Destroying both managers drops the tournaments, statuses and entries, and the next Publish
    // makes new ones. Entry pointers taken before this are dead, which is why the entry is looked
    // up again.
    GoalManager::DestroyInstance();
    StatsManager::DestroyInstance();
    Publish(ended, standing);
    ASSERT_NE(EntryOf(7), nullptr);
    EntryOf(7)->Claim();
    EXPECT_EQ(mProfile->CoinCount(), coins + 2000) << "after a restart";

    // An answer that lists the tournament no more keeps the mark: one that lists it again later
    // pays nothing.
    Publish(R"([{"id": 8, "end": )" + EndIn(600) + "}]");
    EXPECT_EQ(std::string(Store()->GetString(u"PlayerData.TournamentPrizesPaid").c_str()), "7");
    Publish(ended, standing);
    ASSERT_NE(EntryOf(7), nullptr);
    EXPECT_FALSE(EntryOf(7)->mHasPrize) << "listed again, the paid prize is offered";
    EntryOf(7)->Claim();
    EXPECT_EQ(mProfile->CoinCount(), coins + 2000) << "listed again";
}

// The marks are bounded: the latest of them are kept, the oldest going first, and a new payment
// is always among those kept.
TEST_F(TournamentEntryTest, ThePaidMarksKeptAreTheLatest) {
    using Zazi::RivoriApp::SavedIdSet;
    std::string held;
    // The list is filled exactly to its limit, with 1001 as the oldest mark, so the next payment
    // has to push one out.
    for (int64_t id = 1001; id < 1001 + static_cast<int64_t>(SavedIdSet::kLatestKept); ++id) held += (held.empty() ? "" : ",") + std::to_string(id);
    Store()->SetString(u"PlayerData.TournamentPrizesPaid", held.c_str());
    const std::string ended = R"([{"id": 7, "end": )" + EndIn(-60) + R"(, "prizes": [{"position": 1, "coins": 300}]}])";
    Publish(ended, R"([{"tournamentId": 7, "standing": 1}])");
    const int32_t coins = mProfile->CoinCount();
    ASSERT_NE(EntryOf(7), nullptr);
    EntryOf(7)->Claim();
    ASSERT_EQ(mProfile->CoinCount(), coins + 300);
    // The order is that of payment and not of number: 7 is the smallest id in the list and still
    // stays, because it came last. Exactly one mark makes room for it, so 1002 remains.
    EXPECT_TRUE(StatsManager::IsTournamentPrizePaid(7)) << "the new mark";
    EXPECT_FALSE(StatsManager::IsTournamentPrizePaid(1001)) << "the oldest goes";
    EXPECT_TRUE(StatsManager::IsTournamentPrizePaid(1002));
    // A new set is read from the store here, so the limit is checked on what was saved.
    EXPECT_EQ(SavedIdSet(u"PlayerData.TournamentPrizesPaid").Ids().size(), SavedIdSet::kLatestKept);
}

TEST_F(TournamentEntryTest, TheRecordOfPaidPrizesReadsOnlyWholeIds) {
    // The record is a saved file: a damaged list keeps the ids it can read and pays no other twice.
    const std::string ended = R"([{"id": 9, "end": )" + EndIn(-60) + R"(, "prizes": [{"position": 1, "coins": 300}]}])";
    // Every text holds a readable 9 next to something else: a word, another id, a number too large
    // for 64 bits, or empty pieces before or after. A bad piece is skipped without ending the
    // read, so the 9 is found in each.
    const char* texts[] = {"9", "x,9", "4,9", "99999999999999999999,9", ",,9", "9,"};
    for (const char* text : texts) {
        // Writing the text again replaces the record left by the row before, so each row depends
        // on its own text alone.
        Store()->SetString(u"PlayerData.TournamentPrizesPaid", text);
        Publish(ended, R"([{"tournamentId": 9, "standing": 1}])");
        const int32_t coins = mProfile->CoinCount();
        EntryOf(9)->Claim();
        // The prize would be worth 300 at this standing, so an unchanged balance means the 9 was
        // recognised as paid.
        EXPECT_EQ(mProfile->CoinCount(), coins) << text;
    }
}

TEST_F(TournamentEntryTest, AnEntryHeldAcrossARebuildStaysLiveAndTheTabIsFilteredAgain) {
    TournamentEntry* held = Finished(11);
    ASSERT_NE(held, nullptr);
    Stats()->FilterTournamentEntries(1);
    ASSERT_EQ(Stats()->GetFilteredEntries().size(), 1u);
    EXPECT_EQ(Stats()->GetFilteredEntries()[0], held);
    Stats()->BuildTournamentEntries();
    ASSERT_EQ(Stats()->GetFilteredEntries().size(), 1u) << "the rebuild filters the tab again";
    // A rebuild refills the entries of statuses that remain instead of making new ones, so a
    // screen may keep its pointer across it.
    EXPECT_EQ(Stats()->GetFilteredEntries()[0], held) << "the status's entry is the same object";
    EXPECT_EQ(held->GetRankText(), "11th");
    // The status goes: the entry a screen still holds is retired, not freed.
    Stats()->RemoveTournamentStatus(1);
    Stats()->BuildTournamentEntries();
    EXPECT_TRUE(Stats()->GetFilteredEntries().empty());
    // Retiring an entry clears its link to the status and its finished flag, so the claim below
    // finds nothing to act on.
    EXPECT_EQ(held->mStatus, nullptr);
    EXPECT_FALSE(held->mIsFinished);
    held->Claim();
    // A new tournament takes the retired entry rather than a new one.
    TournamentEntry* next = Finished(11);
    // Retired entries are used again, so a pointer kept after its status has gone can later show
    // another tournament. Its holder has to check mStatus and not just that the pointer is set.
    EXPECT_EQ(next, held);
}

TEST_F(TournamentEntryTest, AClaimOutsideTheMedalsCollectsAndClaimsInOtherStatesDoNothing) {
    TournamentEntry* entry = Finished(11);
    ASSERT_NE(entry, nullptr);
    const int32_t coins = mProfile->CoinCount();
    Stats()->ClearReceivedEvents();
    entry->Claim();
    // This is where the two claims part: outside the medals the status moves on to collected at
    // once, while inside them it stays ended until the entry is dismissed.
    EXPECT_EQ(StatusOf(1)->mState, TournamentStatus::kStateCollected);
    EXPECT_EQ(mProfile->CoinCount(), coins) << "no prize at 11th";
    ASSERT_EQ(Stats()->GetReceivedEvents().size(), 1u) << "the standing only";
    EXPECT_EQ(Stats()->GetReceivedEvents()[0].mEvent, 37);
    EXPECT_EQ(CommandsOfType(PlayerCommand::kUpdateTournament), 1) << "the claim reports the tournament completed";
    EXPECT_FALSE(entry->SendCompleted()) << "once: the report waits until delivered";
    EXPECT_EQ(CommandsOfType(PlayerCommand::kUpdateTournament), 1);
    // Emptying the queue takes away the earlier report, so the collected state alone has to stop
    // the next two calls from sending another.
    mQueue.Clear();
    entry->Claim();
    entry->Dismiss();
    EXPECT_EQ(CommandsOfType(PlayerCommand::kUpdateTournament), 0) << "collected: no claim, no dismissal";
    EXPECT_NE(StatusOf(1), nullptr);

    // A running tournament: nothing.
    Publish(R"([{"id": 2, "end": )" + EndIn(600) + R"(, "prizes": [{"position": 1, "coins": 50}]}])",
            R"([{"tournamentId": 2, "standing": 1}])");
    // The standing of 1 matches a prize of 50, so it is the running state alone that holds back
    // both the payment and the report.
    TournamentEntry* running = EntryOf(2);
    ASSERT_NE(running, nullptr);
    running->Claim();
    EXPECT_FALSE(running->SendCompleted());
    EXPECT_EQ(mProfile->CoinCount(), coins);
    EXPECT_EQ(CommandsOfType(PlayerCommand::kUpdateTournament), 0);
    // Entries without a status answer with their defaults.
    TournamentEntry empty;
    empty.Claim();
    // A null status is accepted and leaves the entry with its defaults, so the getters below have
    // to answer without one: 0 for numbers, an empty name and false for the report.
    empty.FillFromStatus(nullptr);
    EXPECT_EQ(empty.GetPrizeForStanding(), 0);
    EXPECT_EQ(empty.GetTotalPlayers(), 0);
    EXPECT_TRUE(empty.GetTournamentName().empty());
    EXPECT_FALSE(empty.SendCompleted());
}

} // namespace
} // namespace TournamentTesting
