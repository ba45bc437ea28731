// Tournaments read from canned "Tournaments" containers: every field with its default, the cost
// quirks, prizes by position, the end second, the player's record, the share texts, the events,
// which tournaments a new answer drops, and the standing written back to the player's record.
#include "TournamentsFixture.h"

#include "game/core/CustomRules.h"
#include "profile/player/OutsideText.h"

namespace TournamentTesting {
namespace {

// Adds one helper to the shared fixture: it reads the player's record straight from the stored
// JSON. A test can then tell what was written to the record from what the Tournament object holds
// in memory.
class TournamentDefinitionTest : public TournamentsFixture {
protected:
    // The member of the player record at that index of "Tournaments.playerTournaments"; -1 when
    // it has none.
    static int64_t PlayerMember(int32_t index, const char* name) {
        // The array is fetched anew on each call, so a result never comes from a container that a
        // later Publish replaced.
        Zazi::Json::JsonDomArray* players = Store()->GetArray(u"Tournaments.playerTournaments");
        if (!players || index >= static_cast<int32_t>(players->mElements.size())) return -1;
        // The result of GetInt64 is ignored, so this -1 is the answer for a missing member. The
        // standing test relies on it to tell a member that was not made from one that holds a
        // number.
        int64_t value = -1;
        Zazi::GameFoundation::JsonUtil::GetInt64(
            Zazi::GameFoundation::JsonUtil::GetMember(players->mElements[static_cast<size_t>(index)], name), value);
        return value;
    }
};

// A running tournament of every field, with a player record.
const char* kFull = R"([{"id": 5000000001, "end": )";
// The record is cut in two because its end depends on the test's clock: kFull stops right after
// the "end" key, EndIn supplies the value, and this half starts with a comma and closes both the
// object and the array. The entry and replay costs have different types and amounts, so a mix-up
// between the two would show.
const char* kFullRest = R"(, "name": "STRID_T_NAME", "tournamentIcon": "icon.png",
    "bgIcon": "bg.png", "bgColor": "#112233", "playEnergy": 4, "replayEnergy": 2, "bannerText": "STRID_T_BANNER",
    "inGameBg": "play.png", "inGameBgFrenzy": "frenzy.png", "tournamentMode": "HOLIDAY", "taskType": "linesCleared",
    "taskTitle": "STRID_T_TITLE", "taskDesc": "STRID_T_DESC", "entryCostType": 2, "entryCost": 1500,
    "replayCostType": 3, "replayCost": 7, "tieBreakTimeSecs": 30, "priority": 12, "minLevel": 9,
    "prizes": [{"position": 1, "coins": 5000}, {"minPosition": 2, "maxPosition": 3, "coins": 2000}]}])";

TEST_F(TournamentDefinitionTest, ATournamentRecordFillsEveryField) {
    // The id is chosen above 32 bits: 5000000001 less 4294967296 leaves 705032705, which is what
    // mId holds, while Find and the player record still match on the whole number.
    Publish(kFull + EndIn(600) + kFullRest,
            R"([{"tournamentId": 5000000001, "standing": 4, "value": 900, "change": -1, "emailSent": true, "totalPlayers": 80}])");
    const Tournament* t = Find(5000000001);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mId, static_cast<int32_t>(5000000001 & 0xffffffff)) << "the goal id is the id's low 32 bits";
    // The goal id accessor does not return mId: it stays -1 even on a record with every field
    // filled.
    EXPECT_EQ(t->GetGoalId(), -1);
    EXPECT_EQ(t->mName, "STRID_T_NAME");
    EXPECT_EQ(t->mIcon, "icon.png");
    EXPECT_EQ(t->mBgIcon, "bg.png");
    EXPECT_EQ(t->mBgColor, "#112233");
    EXPECT_EQ(t->mPlayEnergy, 4);
    EXPECT_EQ(t->mReplayEnergy, 2);
    EXPECT_EQ(t->mBannerText, "STRID_T_BANNER");
    EXPECT_EQ(t->mInGameBg, "play.png");
    EXPECT_EQ(t->mInGameBgFrenzy, "frenzy.png");
    EXPECT_EQ(t->mTournamentMode, Tournament::kModeHoliday);
    // The statistic's name is turned into an index on reading, and "linesCleared" is 2. The share
    // text checked further down belongs to the same statistic; a name that is not found gives -1
    // and an empty share text, as the next test shows.
    EXPECT_EQ(t->mTaskType, 2);
    EXPECT_EQ(t->mTaskTitle, "STRID_T_TITLE");
    EXPECT_EQ(t->mTaskDesc, "STRID_T_DESC");
    EXPECT_EQ(t->mEntryCostType, Tournament::kCostCoins);
    EXPECT_EQ(t->mEntryCost, 1500);
    EXPECT_EQ(t->mReplayCostType, Tournament::kCostTickets);
    EXPECT_EQ(t->mReplayCost, 7);
    EXPECT_EQ(t->mTieBreakTimeSecs, 30);
    EXPECT_EQ(t->mPriority, 12);
    // The answer gives the end in milliseconds and the field keeps seconds, so EndIn(600) comes
    // back as 600 seconds after kNow.
    EXPECT_EQ(t->mEndTime, kNow + 600);
    EXPECT_EQ(t->mStanding, 4);
    EXPECT_EQ(t->mValue, 900);
    EXPECT_EQ(t->mChange, -1);
    EXPECT_TRUE(t->mEmailSent);
    EXPECT_EQ(t->mTotalPlayers, 80);
    EXPECT_EQ(t->mMiniTargetScore, -1) << "only a standings answer gives it";
    // "minLevel" has no field of its own: it becomes one requirement whose value is the level,
    // here 9.
    ASSERT_EQ(t->mRequirements.GetCount(), 1);
    EXPECT_EQ(t->mRequirements.GetAt(0)->mValue, 9);
    ASSERT_EQ(t->mPrizes.size(), 2u);
    EXPECT_STREQ(t->GetShareTextId(), "STRID_CORE_FACEBOOK_SHARE_LC");
    // The state comes from two facts together: the player's record has a standing above 0, and the
    // end is still ahead of the clock.
    EXPECT_EQ(StatusOf(5000000001)->mState, TournamentStatus::kStateJoined);
    // One answer sends each of the two messages once, though it fills the tournament, its player
    // record and its status.
    EXPECT_EQ(MessageCount(GoalManager::kMessageTournamentsUpdated), 1);
    EXPECT_EQ(MessageCount(StatsManager::kMessageTournamentsBuilt), 1);
}

TEST_F(TournamentDefinitionTest, AbsentKeysGiveTheirDefaults) {
    // An id alone is enough to be listed. A missing end is accepted here, unlike an end that is
    // present but out of range, which keeps the tournament off the list.
    Publish(R"([{"id": 3}])");
    const Tournament* t = Find(3);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->mName.empty());
    EXPECT_EQ(t->mTaskType, -1) << "no statistic of that name";
    EXPECT_EQ(t->mEntryCostType, 0);
    EXPECT_EQ(t->mEntryCost, 0);
    EXPECT_STREQ(Tournament::GetCostTypeName(t->mEntryCostType), "");
    EXPECT_EQ(t->mPriority, 0) << "an absent priority is 0, not the unread 9999";
    EXPECT_EQ(t->mTournamentMode, Tournament::kModeNormal);
    // The two player fields have different empty values: no score is -1, while no standing is 0.
    // Code that asks whether the player has joined must test the standing against 0.
    EXPECT_EQ(t->mValue, -1);
    EXPECT_EQ(t->mStanding, 0);
    EXPECT_TRUE(t->mPrizes.empty());
    EXPECT_EQ(t->FindPrizeForPosition(1), nullptr);
    EXPECT_STREQ(t->GetShareTextId(), "");
    EXPECT_EQ(StatusOf(3)->mState, TournamentStatus::kStateNotJoined);
}

TEST_F(TournamentDefinitionTest, CostTypesModesAndNamesByTheTable) {
    struct Row {
        const char* mRecord;
        int32_t mEntryType;
        int32_t mEntryCost;
        int32_t mReplayType;
        int32_t mReplayCost;
        int32_t mMode;
    };
    // In the second row the type is 2, so the cost is the record's 250 and the play energy of 5
    // plays no part. Mode names are matched with their case, so "retro" falls back to 0, and a
    // bare number is not taken as a mode, although 2 is what "HOLIDAY" reads as.
    const Row rows[] = {
        // -1 is energy at the energy amount, and the record's own cost is ignored.
        {R"("entryCostType": -1, "playEnergy": 5, "entryCost": 99, "replayCostType": -1, "replayEnergy": 3, "replayCost": 98)", 1, 5, 1, 3, 0},
        {R"("entryCostType": 2, "playEnergy": 5, "entryCost": 250)", 2, 250, 0, 0, 0},
        {R"("replayCostType": 3, "replayCost": 12, "tournamentMode": "RETRO")", 0, 0, 3, 12, 1},
        {R"("tournamentMode": "retro")", 0, 0, 0, 0, 0},
        {R"("tournamentMode": "HOLIDAY")", 0, 0, 0, 0, 2},
        {R"("tournamentMode": 2)", 0, 0, 0, 0, 0},
    };
    // The rows share tournament 1, so nothing of one row may leak into the next: after "RETRO"
    // gave mode 1, the unknown "retro" has to give 0 again, and the entry cost of 250 has to be
    // gone in the row that names no entry cost.
    for (const Row& row : rows) {
        Publish(std::string(R"([{"id": 1, )") + row.mRecord + "}]");
        const Tournament* t = Find(1);
        ASSERT_NE(t, nullptr) << row.mRecord;
        EXPECT_EQ(t->mEntryCostType, row.mEntryType) << row.mRecord;
        EXPECT_EQ(t->mEntryCost, row.mEntryCost) << row.mRecord;
        EXPECT_EQ(t->mReplayCostType, row.mReplayType) << row.mRecord;
        EXPECT_EQ(t->mReplayCost, row.mReplayCost) << row.mRecord;
        EXPECT_EQ(t->mTournamentMode, row.mMode) << row.mRecord;
    }
    // The raw -1 of an answer has no name, because reading has already turned it into 1. Codes
    // outside 1 to 3 give an empty text rather than a null pointer.
    const std::pair<int32_t, const char*> names[] = {{1, "energy"}, {2, "coins"}, {3, "tickets"}, {0, ""}, {-1, ""}, {4, ""}};
    for (const auto& [code, name] : names) EXPECT_STREQ(Tournament::GetCostTypeName(code), name) << code;
}

TEST_F(TournamentDefinitionTest, PrizesPayByPositionAndTheEarlierOfOverlappingRangesWins) {
    // A lone "position" is a range of one place. An element with "minPosition" but no
    // "maxPosition" pays nobody, not even its own place, and an element with no position pays
    // nobody either. The null and the string stand in the list to show that elements which are not
    // objects do not spoil their neighbours.
    Publish(R"([{"id": 1, "prizes": [{"position": 3, "coins": 30}, {"minPosition": 4, "coins": 40},
        {"minPosition": 5, "maxPosition": 9, "coins": 50}, {"minPosition": 8, "maxPosition": 12, "coins": 80},
        {"coins": 1}, null, "x"]}])");
    const Tournament* t = Find(1);
    ASSERT_NE(t, nullptr);
    // Place 9 lies in both 5 to 9 and 8 to 12, and the range listed first pays its 50; place 10
    // lies in the second alone and gets 80. Place 4 gets 0 because its range has no upper end, and
    // 13 is past the last range.
    const std::pair<int32_t, int32_t> paid[] = {{3, 30}, {2, 0}, {4, 0}, {5, 50}, {9, 50}, {10, 80}, {12, 80}, {13, 0}};
    for (const auto& [position, coins] : paid) {
        const PrizeInstance* prize = t->FindPrizeForPosition(position);
        EXPECT_EQ(prize ? prize->mAmount : 0, coins) << "position " << position;
    }
    // "prizes" of another kind gives none.
    Publish(R"([{"id": 1, "prizes": {"position": 1}}])");
    // The prizes of the answer before must be gone as well: a value of the wrong kind empties the
    // list rather than leaving the old one in place.
    EXPECT_TRUE(Find(1)->mPrizes.empty());
}

TEST_F(TournamentDefinitionTest, TheEndSecondItselfIsNotYetTheEnd) {
    Publish(R"([{"id": 1, "end": )" + EndIn(10) + "}]");
    const Tournament* t = Find(1);
    ASSERT_NE(t, nullptr);
    // GetSecondsLeft takes the time as an argument and stops at 0, so one second past the end
    // gives 0 and not -1.
    const std::pair<int64_t, int64_t> left[] = {{kNow, 10}, {kNow + 9, 1}, {kNow + 10, 0}, {kNow + 11, 0}};
    for (const auto& [now, seconds] : left) EXPECT_EQ(t->GetSecondsLeft(now), seconds) << now;
    // At the end second itself there are 0 seconds left and yet the tournament has not ended:
    // HasEnded turns true one second later. Zero seconds left is therefore not a test for the end.
    // HasEnded reads the clock, which is why the clock is moved here.
    mClock.mUnixSeconds = kNow + 10;
    EXPECT_FALSE(t->HasEnded());
    mClock.mUnixSeconds = kNow + 11;
    EXPECT_TRUE(t->HasEnded());
}

// The issue's definition table: a gold-only tournament, one with every range, one that has
// expired and one not started by the player; each as its lobby entry shows it.
TEST_F(TournamentDefinitionTest, DefinitionTablesFromCannedAnswers) {
    // mRecord and mPlayer are pieces of JSON placed after the id in their objects. An empty
    // mPlayer means that the player has no record of the tournament.
    struct Row {
        const char* mName;
        std::string mRecord;
        std::string mPlayer;
        int32_t mTournamentState;
        int32_t mEntryState;
        std::string mGold;
        std::string mSilver;
        std::string mBronze;
        std::string mRank;
    };
    // The last paid place is 10, which is the edge the two expired rows use: standing 7 finishes
    // in the medals and standing 11 outside them.
    const std::string ranges = R"("prizes": [{"position": 1, "coins": 10000}, {"minPosition": 2, "maxPosition": 3, "coins": 4000},
        {"minPosition": 4, "maxPosition": 10, "coins": 1000}])";
    // The last column changes meaning with the state. A joined player sees an ordinal of the
    // standing, such as "13th"; a player who has not joined sees the required level, "1" or "60".
    // With only a gold prize the other two texts are empty, while a tournament without any prizes
    // shows kNoPrizeText in all three.
    const Row rows[] = {
        {"gold only", R"("end": )" + EndIn(3600) + R"(, "prizes": [{"position": 1, "coins": 2500}])",
         R"("standing": 2, "value": 10)", TournamentStatus::kStateJoined, TournamentEntry::kStateRunning, Grouped("2", "500"), "", "",
         "2nd"},
        {"all ranges", R"("end": )" + EndIn(3600) + ", " + ranges, R"("standing": 13, "value": 10)", TournamentStatus::kStateJoined,
         TournamentEntry::kStateRunning, Grouped("10", "000"), Grouped("4", "000"), Grouped("1", "000"), "13th"},
        {"expired in the medals", R"("end": )" + EndIn(-60) + ", " + ranges, R"("standing": 7, "value": 10)",
         TournamentStatus::kStateEnded, TournamentEntry::kStateFinishedInMedals, Grouped("10", "000"), Grouped("4", "000"),
         Grouped("1", "000"), "7th"},
        {"expired outside them", R"("end": )" + EndIn(-60) + ", " + ranges, R"("standing": 11, "value": 10)",
         TournamentStatus::kStateEnded, TournamentEntry::kStateFinished, Grouped("10", "000"), Grouped("4", "000"),
         Grouped("1", "000"), "11th"},
        {"not started", R"("end": )" + EndIn(3600) + R"(, "minLevel": 1, "prizes": [])", "", TournamentStatus::kStateNotJoined,
         TournamentEntry::kStateOpen, TournamentEntry::kNoPrizeText, TournamentEntry::kNoPrizeText, TournamentEntry::kNoPrizeText, "1"},
        {"locked", R"("end": )" + EndIn(3600) + R"(, "minLevel": 60)", "", TournamentStatus::kStateNotJoined, TournamentEntry::kStateLocked,
         TournamentEntry::kNoPrizeText, TournamentEntry::kNoPrizeText, TournamentEntry::kNoPrizeText, "60"},
    };
    for (const Row& row : rows) {
        // An empty mPlayer has to become an empty array: placed in the object it would leave a
        // comma with nothing after it, and the row is meant to have no player record at all.
        const std::string player = row.mPlayer.empty() ? "[]" : R"([{"tournamentId": 8, )" + row.mPlayer + "}]";
        Publish(R"([{"id": 8, )" + row.mRecord + "}]", player);
        ASSERT_NE(StatusOf(8), nullptr) << row.mName;
        EXPECT_EQ(StatusOf(8)->mState, row.mTournamentState) << row.mName;
        const TournamentEntry* entry = EntryOf(8);
        ASSERT_NE(entry, nullptr) << row.mName;
        EXPECT_EQ(entry->GetState(), row.mEntryState) << row.mName;
        EXPECT_EQ(entry->mGoldPrizeText, row.mGold.c_str()) << row.mName;
        EXPECT_EQ(entry->mSilverPrizeText, row.mSilver.c_str()) << row.mName;
        EXPECT_EQ(entry->mBronzePrizeText, row.mBronze.c_str()) << row.mName;
        EXPECT_EQ(entry->GetRankText(), row.mRank.c_str()) << row.mName;
    }
}

TEST_F(TournamentDefinitionTest, ARereadWithoutAPlayerRecordDropsTheStandingButKeepsTheValue) {
    // The second record replaces the first as a whole and is not merged with it, so the 9 players
    // of the first do not survive.
    Publish(R"([{"id": 1, "end": )" + EndIn(600) + "}]", R"([{"tournamentId": 1, "standing": 3, "value": 700, "totalPlayers": 9},
        {"tournamentId": 1, "standing": 2, "value": 800}])");
    Tournament* t = Find(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mStanding, 2) << "the last record of the tournament is the player's";
    EXPECT_EQ(t->mValue, 800);
    EXPECT_EQ(t->mTotalPlayers, 0) << "the last record has no player count";
    Publish(R"([{"id": 1, "end": )" + EndIn(600) + "}]");
    // The address matters, not just the content: statuses point at their tournament, so a running
    // tournament that is listed again has to stay the same object.
    EXPECT_EQ(Find(1), t) << "a known tournament is read again in place";
    EXPECT_EQ(t->mStanding, 0);
    EXPECT_EQ(t->mValue, 800);
    EXPECT_EQ(StatusOf(1)->GetBestScore(), 800) << "the round starts from the stored value";
}

// Three cases in one answer: 1 has ended and is listed again, 2 has ended but is selected for
// play, and 3 is still running but no longer listed.
TEST_F(TournamentDefinitionTest, ANewAnswerDropsEndedAndUnlistedTournamentsButNotTheOneBeingPlayed) {
    const std::string players = R"([{"tournamentId": 1, "standing": 4}, {"tournamentId": 2, "standing": 5}])";
    Publish(R"([{"id": 1, "end": )" + EndIn(100) + R"(}, {"id": 2, "end": )" + EndIn(100) + R"(}, {"id": 3, "end": )" + EndIn(5000) +
            "}]", players);
    const Tournament* ended = Find(1);
    const Tournament* played = Find(2);
    TournamentEntry current;
    // Selecting an entry is what marks its tournament as being played. This entry lives on the
    // stack, so the selection is cleared at the end of the test, before the pointer would dangle.
    current.mStatus = StatusOf(2);
    Stats()->SelectTournamentEntry(&current);
    // EndIn counts from kNow and not from the moved clock, so the same EndIn(100) in the second
    // answer is now 100 seconds in the past.
    mClock.mUnixSeconds = kNow + 200;
    StatusOf(1)->mState = TournamentStatus::kStateCollected;
    Publish(R"([{"id": 1, "end": )" + EndIn(100) + R"(}, {"id": 2, "end": )" + EndIn(100) + "}]", players);
    ASSERT_NE(Find(1), nullptr) << "still listed";
    EXPECT_NE(Find(1), ended) << "ended: dropped and made anew from the answer";
    EXPECT_EQ(StatusOf(1)->mState, TournamentStatus::kStateEnded) << "the collected state lives only in memory";
    EXPECT_EQ(Find(2), played) << "ended, but being played";
    EXPECT_EQ(Find(3), nullptr) << "no longer listed";
    EXPECT_EQ(StatusOf(3), nullptr) << "its status went first";
    EXPECT_EQ(Stats()->GetCurrentTournamentStatus(), StatusOf(2));
    // The placeholder tournament has a status of its own, made once.
    ASSERT_NE(Goals()->GetPlaceholderTournament(), nullptr);
    EXPECT_EQ(Goals()->GetPlaceholderTournament()->mId, Tournament::kPlaceholderGoalId);
    // The count shows that making tournament 1 anew replaced its status rather than adding a
    // second one: 1, 2 and the placeholder.
    EXPECT_EQ(Stats()->GetTournamentStatuses().size(), 3u) << "the listed ones (1 is read again) and the placeholder's";
    Stats()->SelectTournamentEntry(nullptr);
}

// Ids are the server's: an element without one is tournament 0, the placeholder's id too. A
// dropped tournament takes its own status with it, never another of the same id.
TEST_F(TournamentDefinitionTest, TournamentsSharingAnIdKeepTheirOwnStatuses) {
    Publish("[]");
    // The element has no "id" and so reads as 0, and the player record names 0 to match it. Its
    // standing of 1 makes it a joined tournament, which will have ended when the clock moves on.
    Publish(R"([{"end": )" + EndIn(100) + R"(, "name": "A"}])", R"([{"tournamentId": 0, "standing": 1}])");
    const Tournament* unnamed = Find(0);
    ASSERT_NE(unnamed, nullptr);
    // These statuses are looked up by the tournament object, since the number 0 fits both
    // tournaments and could not tell their statuses apart.
    ASSERT_NE(Stats()->FindStatusOfTournament(unnamed), nullptr);
    ASSERT_NE(Stats()->FindStatusOfTournament(Goals()->GetPlaceholderTournament()), nullptr);
    mClock.mUnixSeconds = kNow + 200;
    Publish("[]");
    // Find does not give the placeholder although its id is 0 too; the placeholder is reached
    // through its own getter.
    EXPECT_EQ(Find(0), nullptr);
    ASSERT_EQ(Stats()->GetTournamentStatuses().size(), 1u) << "the placeholder's alone";
    EXPECT_EQ(Stats()->GetTournamentStatuses()[0]->mTournament, Goals()->GetPlaceholderTournament());
    Stats()->BuildTournamentEntries();
    EXPECT_EQ(Stats()->GetTournamentEntries().size(), 1u);
}

TEST_F(TournamentDefinitionTest, ATournamentAnswerDuringItsGameKeepsTheGameScore) {
    TestSupport::FakeStatsGame game;
    Publish(R"([{"id": 1, "end": )" + EndIn(600) + "}]", R"([{"tournamentId": 1, "standing": 1, "value": 50}])");
    TournamentEntry current;
    current.mStatus = StatusOf(1);
    Stats()->SelectTournamentEntry(&current);
    game.mMode = StatsManager::kModeTournament;
    // The score is set below the stored value of 50, so a round restarted from the record and a
    // kept score cannot be confused.
    StatusOf(1)->SetScore(40);
    Publish(R"([{"id": 1, "end": )" + EndIn(600) + "}]", R"([{"tournamentId": 1, "standing": 1, "value": 50}])");
    EXPECT_EQ(StatusOf(1)->GetScore(), 40);
    // The entry stays selected and only the game's mode changes, so it is the mode that decides
    // whether an answer may reset the score.
    game.mMode = StatsManager::kModeNone;
    Publish(R"([{"id": 1, "end": )" + EndIn(600) + "}]", R"([{"tournamentId": 1, "standing": 1, "value": 50}])");
    EXPECT_EQ(StatusOf(1)->GetScore(), 0) << "outside the game the next round starts";
    Stats()->SelectTournamentEntry(nullptr);
}

TEST_F(TournamentDefinitionTest, EventsAreReadByIdAndNeverRemoved) {
    Publish("[]", "[]", R"([{"id": 4, "name": "STRID_E", "icon": "e.png", "bgImage": "eb.png", "stripText": "STRID_S", "end": 1999}])");
    ASSERT_EQ(Goals()->GetTournamentEvents().size(), 1u);
    // This pointer is held across the next two answers. That works because an event with a known
    // id is updated in place and an answer that leaves an event out does not remove it.
    const TournamentEvent* event = Goals()->GetTournamentEvents()[0];
    EXPECT_EQ(event->mEventId, 4);
    EXPECT_EQ(event->mName, "STRID_E");
    EXPECT_EQ(event->mIcon, "e.png");
    EXPECT_EQ(event->mBgImage, "eb.png");
    EXPECT_EQ(event->mStripText, "STRID_S");
    EXPECT_EQ(event->mEndTime, 1) << "1999 ms is second 1";
    Publish("[]", "[]", R"([{"id": 4, "name": "STRID_F"}, {"id": 5}])");
    ASSERT_EQ(Goals()->GetTournamentEvents().size(), 2u);
    EXPECT_EQ(event->mName, "STRID_F");
    EXPECT_EQ(event->mIcon, "e.png") << "an absent key keeps the field";
    Publish("[]");
    EXPECT_EQ(Goals()->GetTournamentEvents().size(), 2u);
    // Switched on, the lobby lists them as event entries.
    AddContainer(u"GameDesignerCoefficients", u"{\"TournamentEventsEnabled\": true}");
    // The events were already read while the switch was off. The switch takes effect when the
    // entries are built, so the build has to follow the new container.
    Stats()->BuildTournamentEntries();
    ASSERT_EQ(Stats()->GetEventEntries().size(), 2u);
    EXPECT_EQ(Stats()->GetEventEntries()[0]->GetState(), TournamentEntry::kStateEvent);
    EXPECT_EQ(Stats()->GetEventEntries()[0]->GetStripText(), "STRID_S");
}

TEST_F(TournamentDefinitionTest, TheStandingIsWrittenIntoTheExistingMembersOfThePlayerRecord) {
    // The null in front puts tournament 7 at index 1, so the save has to find its record by
    // "tournamentId" and step over an element that is not an object.
    Publish(R"([{"id": 7, "end": )" + EndIn(600) + "}]", R"([null, {"tournamentId": 7, "standing": 9, "value": 1}, {"tournamentId": 8, "standing": 1}])");
    Tournament* t = Find(7);
    ASSERT_NE(t, nullptr);
    // These three differ from the stored record, which has standing 9, value 1 and no player
    // count, so what the save writes can be told from what was there.
    t->mStanding = 2;
    t->mValue = 640;
    t->mTotalPlayers = 30;
    EXPECT_TRUE(t->SaveStandingToPlayerRecord());
    EXPECT_EQ(PlayerMember(1, "standing"), 2);
    EXPECT_EQ(PlayerMember(1, "value"), 640);
    EXPECT_EQ(PlayerMember(1, "totalPlayers"), -1) << "a missing member is not made";
    EXPECT_EQ(PlayerMember(2, "standing"), 1) << "another tournament's record";
    // Read again from the store, the next rebuild starts from the saved standing.
    Goals()->UpdateTournaments();
    // Had the save not reached the store, this reread would have brought back the 9.
    EXPECT_EQ(t->mStanding, 2);
    Publish(R"([{"id": 7}])", "[]");
    EXPECT_FALSE(t->SaveStandingToPlayerRecord()) << "no player records: nothing saved";
}

// An end is counted down in milliseconds on the lobby's rows and the events row: one the time
// rule refuses lists no tournament and leaves an event's end as it was, and no row's time left
// overflows, whatever the server sent.
// A tournament over before the player joined it offers nothing to join or claim: it is not
// listed, and the rest of the answer is (one the player joined that has ended, for its prize).
TEST_F(TournamentDefinitionTest, ATournamentOverBeforeItWasJoinedIsNotListed) {
    // Tournaments 1 and 2 ended a day ago and differ only in the player's standing, so the
    // standing alone decides. Number 4 ended one second ago, which already counts as over, and its
    // record with standing 0 is treated like having no record.
    Publish(R"([{"id": 1, "end": )" + EndIn(-86400) + R"(}, {"id": 2, "end": )" + EndIn(-86400) + R"(}, {"id": 3, "end": )" + EndIn(600) +
                R"(}, {"id": 4, "end": )" + EndIn(-1) + "}]",
            R"([{"tournamentId": 2, "standing": 3}, {"tournamentId": 4, "standing": 0}])");
    EXPECT_EQ(Find(1), nullptr) << "never joined";
    EXPECT_EQ(Find(4), nullptr) << "a standing of 0 is no joining";
    ASSERT_NE(Find(2), nullptr) << "joined, ended: its prize";
    EXPECT_EQ(StatusOf(2)->mState, TournamentStatus::kStateEnded);
    ASSERT_NE(Find(3), nullptr) << "running";
    Stats()->BuildTournamentEntries();
    for (TournamentEntry* entry : Stats()->GetTournamentEntries()) {
        const Tournament* tournament = entry->mStatus ? entry->mStatus->mTournament : nullptr;
        if (tournament && tournament->mTournamentId == 3) EXPECT_EQ(entry->GetState(), TournamentEntry::kStateOpen);
    }
}

// The texts a card shows, from an answer of any length, are cut to what a card draws; the
// cards of the other tournaments are read as they are.
TEST_F(TournamentDefinitionTest, TextsOfAnyLengthAreCutToWhatACardDraws) {
    // The filler is a one-byte letter, so characters and bytes agree up to the cut.
    const std::string hundredKb(102400, 'N');
    Publish(R"([{"id": 1, "end": )" + EndIn(600) + R"(, "name": ")" + hundredKb + R"(", "taskTitle": ")" + hundredKb +
            R"(", "taskDesc": ")" + hundredKb + R"(", "bannerText": ")" + hundredKb + R"("}, {"id": 2, "end": )" + EndIn(600) +
            R"(, "name": "Short Cup"}])");
    ASSERT_NE(Find(1), nullptr);
    ASSERT_NE(Find(2), nullptr) << "the other tournament is listed";
    using namespace Zazi::RivoriApp::OutsideText;
    // The limit counts characters and includes the ellipsis, which takes three bytes in UTF-8. A
    // limit of 10 would give nine letters and the ellipsis: 10 characters in 12 bytes.
    const auto cut = [](size_t characters) { return std::string(characters - 1, 'N') + "\xE2\x80\xA6"; };
    EXPECT_EQ(std::string(Find(1)->mName.c_str()), cut(kTitleCharacters)) << "a title's length keeps any string id whole";
    EXPECT_EQ(std::string(Find(1)->mTaskTitle.c_str()), cut(kTitleCharacters));
    EXPECT_EQ(std::string(Find(1)->mBannerText.c_str()), cut(kTitleCharacters));
    EXPECT_EQ(std::string(Find(1)->mTaskDesc.c_str()), cut(kBodyCharacters));
    EXPECT_EQ(std::string(Find(2)->mName.c_str()), "Short Cup");
    // The card draws the localised name cut to a card's name.
    Stats()->BuildTournamentEntries();
    // The checks sit inside a loop that skips other entries, so this flag makes sure the long
    // tournament's card was really met.
    bool carded = false;
    for (TournamentEntry* entry : Stats()->GetTournamentEntries()) {
        if (!entry->mStatus || entry->mStatus->mTournament != Find(1)) continue;
        // The stored name has already been cut once and ends in an ellipsis. The title is cut
        // again to the card's limit, and the result must still hold a single ellipsis.
        EXPECT_EQ(std::string(entry->GetTitle().c_str()), cut(kNameCharacters));
        carded = true;
    }
    EXPECT_TRUE(carded);
}

TEST_F(TournamentDefinitionTest, AnEndTheTimeRuleRefusesListsNoTournamentAndNoRowsTimeLeftOverflows) {
    // The values at the edges of the signed 64-bit range are those where a conversion or a
    // subtraction from the clock could overflow.
    const char* const refused[] = {"-9223372036854775807", "-9223372036854775808", "9223372036854775807", "-1", "253402300800000"};
    std::string tournaments = R"([{"id": 1, "end": )" + EndIn(600) + "}";
    std::string events = R"([{"id": 1, "end": )" + EndIn(900) + "}";
    for (int64_t id = 0; id < static_cast<int64_t>(std::size(refused)); ++id) {
        tournaments += R"(, {"id": )" + std::to_string(id + 2) + R"(, "end": )" + refused[id] + "}";
        // In the first answer these events have no end, so they are created with whatever an event
        // holds before an end is read. Their ids run from 2 to 6, alongside the refused
        // tournaments.
        events += R"(, {"id": )" + std::to_string(id + 2) + "}";
    }
    Publish(tournaments + "]", "[]", events + "]");
    ASSERT_NE(Find(1), nullptr);
    EXPECT_EQ(Find(1)->mEndTime, kNow + 600);
    for (int64_t id = 2; id < 2 + static_cast<int64_t>(std::size(refused)); ++id) EXPECT_EQ(Find(id), nullptr) << refused[id - 2];
    std::vector<int64_t> eventEnds;
    // The ends are noted before the second answer. Comparing whole lists also relies on the events
    // keeping their order, which holds since they are updated in place and not removed.
    for (const TournamentEvent* event : Goals()->GetTournamentEvents()) eventEnds.push_back(event->mEndTime);
    // The events' second answer names the refused ends.
    events = R"([{"id": 1, "end": )" + EndIn(900) + "}";
    for (int64_t id = 0; id < static_cast<int64_t>(std::size(refused)); ++id) {
        events += R"(, {"id": )" + std::to_string(id + 2) + R"(, "end": )" + refused[id] + "}";
    }
    Publish(tournaments + "]", "[]", events + "]");
    std::vector<int64_t> after;
    for (const TournamentEvent* event : Goals()->GetTournamentEvents()) after.push_back(event->mEndTime);
    EXPECT_EQ(after, eventEnds) << "a refused end keeps the event's own";
    AddContainer(u"GameDesignerCoefficients", u"{\"TournamentEventsEnabled\": true}");
    Stats()->BuildTournamentEntries();
    ASSERT_EQ(Stats()->GetEventEntries().size(), 1u + std::size(refused));
    int listed = 0;
    for (TournamentEntry* entry : Stats()->GetTournamentEntries()) {
        if (entry->mStatus && entry->mStatus->mTournament == Find(1)) {
            // The clock still stands at kNow, so 600 seconds are 600000 milliseconds.
            EXPECT_EQ(entry->GetMillisecondsLeft(), 600000);
            ++listed;
        }
        // The text is not compared: the call is there to run the countdown on each listed row,
        // whatever its end.
        entry->FormatTimeLeft();
    }
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(Stats()->GetEventEntries()[0]->GetMillisecondsLeft(), 900000);
    for (TournamentEntry* entry : Stats()->GetEventEntries()) entry->FormatTimeLeft();
}

} // namespace
} // namespace TournamentTesting
