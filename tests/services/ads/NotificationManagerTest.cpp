// The game's local notes through the platform's module on a session bus of the test's own: which
// name takes which id, when each note fires, what replaces and what cancels what, the tournament
// notes' days and cutoffs, the reward notes' counter and the spins badge.
#include "support/NotesFixture.h"
#include "support/StatsDoubles.h"

#include "profile/player/Tournament.h"

namespace NotesTesting {
namespace {

using TestSupport::DesktopNote;

// Lookup is by exact, case-sensitive name: "TutorialPushNote1" with a capital T finds nothing.
// Tutorial note n takes id n + 1, so tutorialPushNote5 is 6, and the series stops at note 8 with
// id 9. The battle note's id 1112 stands well apart from the low ids.
TEST_F(NotesFixture, NoteNamesTakeTheirIdsAndUnknownNamesNone) {
    struct Row {
        const char* mName;
        int32_t mId;
    };
    const Row rows[] = {{"eDailySpin", 0},        {"premiumFervoPushNote", 1}, {"tutorialPushNote1", 2},
                        {"tutorialPushNote5", 6}, {"tutorialPushNote8", 9},    {"energyPushNote", 10},
                        {"tounamentPushNote1Start", 11}, {"battlePushNote", 1112}, {"TutorialPushNote1", -1},
                        {"tutorialPushNote9", -1}, {"", -1}};
    for (const Row& row : rows) EXPECT_EQ(NotificationManager::GetNoteIdByName(row.mName), row.mId) << row.mName;
    // A null name gets the same -1 as an unknown one, so a caller has one failure value to test
    // for.
    EXPECT_EQ(NotificationManager::GetNoteIdByName(nullptr), -1);
}

// The flag given to ScheduleViralPopupNotes picks the list: false reads PreViralPopup, true
// PostViralPopup. Planning first drops the pending tutorial notes 1 to 5, then adds the entries
// whose names have an id. Times in the list are minutes, while After and TextAfter count seconds.
TEST_F(NotesFixture, AViralListReplacesTutorialNotesOneToFiveSkipsUnknownNamesAndFiresOnTime) {
    SetContainer(u"LocalPushNotes", R"({
        "PreViralPopup": {"pushNotes": [
            {"notificationID": "tutorialPushNote1", "body": "come back", "alert": "Play", "iconBadgeNumber": 3, "time": 10},
            {"notificationID": "mysteryNote", "body": "never", "alert": "Play", "time": 1},
            {"notificationID": "otherMystery", "body": "never either", "alert": "Play", "time": 1},
            {"notificationID": "energyPushNote", "body": "charged", "alert": "Go", "time": 90}]},
        "PostViralPopup": {"pushNotes": [{"notificationID": "tutorialPushNote2", "body": "later", "alert": "Play", "time": 5}]}})");
    // Tutorial notes 1 to 8 pending from an earlier run.
    for (uint32_t id = 2; id <= 9; ++id) ASSERT_TRUE(Notes().Module().ScheduleLocalNotification({"old", "", "", 0}, After(99999), id));
    Manager()->ScheduleViralPopupNotes(false);
    const auto pending = Notes().Pending();
    std::vector<uint32_t> ids;
    for (const auto& entry : pending) ids.push_back(entry.first);
    // Ids 2 to 6, tutorial notes 1 to 5, were cleared and 2 was planned afresh from the list. Ids
    // 7 to 9 are tutorial notes 6 to 8 and survive untouched, and 10 is the new energy note. The
    // two unknown names leave no trace.
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 7, 8, 9, 10}));
    EXPECT_EQ(pending.at(2).mAlertBody, "come back");
    EXPECT_EQ(pending.at(2).mBadgeNumber, 3);
    EXPECT_EQ(pending.at(7).mAlertBody, "old");
    EXPECT_EQ(Notes().FireTime(2), TextAfter(10 * 60));
    EXPECT_EQ(Notes().FireTime(10), TextAfter(90 * 60));
    // Due one after the other: the desktop hears each once, at its time.
    EXPECT_EQ(Notes().Module().FireDueNotifications(After(10 * 60 - 1)), 0);
    // A note is due at its exact second, not one later. Firing also takes it off the pending list:
    // the next call, at 90 minutes, counts 1 and not 2.
    EXPECT_EQ(Notes().Module().FireDueNotifications(After(10 * 60)), 1);
    EXPECT_EQ(Notes().Module().FireDueNotifications(After(90 * 60)), 1);
    const std::vector<DesktopNote> calls = mBus.WaitForCalls(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mBody, "come back");
    // The list's "alert" text ends up as the label of the desktop note's default action.
    EXPECT_EQ(calls[0].mActions, "default|Play");
    EXPECT_EQ(calls[1].mBody, "charged");
    // Past the threshold the later list is planned.
    Manager()->ScheduleViralPopupNotes(true);
    // Id 3 is tutorialPushNote2, the one entry of the PostViralPopup list.
    EXPECT_EQ(Notes().Pending().at(3).mAlertBody, "later");
    // Note 2 fired above, and planning the later list must not bring the earlier list's entry
    // back.
    EXPECT_FALSE(Notes().IsPending(2));
}

// The notes file is replaceable: a delay is read at its full width through the time rule, so that
// 4294967306 minutes is no 10-minute note and a negative delay none at all.
TEST_F(NotesFixture, ANoteDelayOutsideTheTimeRuleSchedulesNothing) {
    // 4294967306 is 2^32 + 10, which cut to 32 bits would pass as ten minutes. 9223372036854775807
    // is the largest 64-bit value, so turning it into seconds by a plain multiplication by 60
    // would overflow. The first three entries would take ids 2, 3 and 4 if they were let through.
    SetContainer(u"LocalPushNotes", R"({
        "PreViralPopup": {"pushNotes": [
            {"notificationID": "tutorialPushNote1", "body": "wrapped", "alert": "Play", "iconBadgeNumber": 4294967299, "time": 4294967306},
            {"notificationID": "tutorialPushNote2", "body": "negative", "alert": "Play", "time": -10},
            {"notificationID": "tutorialPushNote3", "body": "beyond", "alert": "Play", "time": 9223372036854775807},
            {"notificationID": "energyPushNote", "body": "fair", "alert": "Go", "iconBadgeNumber": -2, "time": 90}]},
        "PostViralPopup": {"pushNotes": []}})");
    Manager()->ScheduleViralPopupNotes(false);
    const auto pending = Notes().Pending();
    std::vector<uint32_t> ids;
    for (const auto& entry : pending) ids.push_back(entry.first);
    // One bad delay costs its own entry and not the list: the energy note, last in line behind
    // three refused ones, is still planned.
    EXPECT_EQ(ids, (std::vector<uint32_t>{10}));
    EXPECT_EQ(Notes().FireTime(10), TextAfter(90 * 60));
    // A negative badge number does not refuse the note; it is planned with badge 0 in place of -2.
    EXPECT_EQ(pending.at(10).mBadgeNumber, 0);
}

// Both built-in notes hold one fixed id, so planning one again overwrites the pending note instead
// of adding a second. Each row plans twice, checks the survivor, then fires it at its due second.
TEST_F(NotesFixture, BuiltInNotesFireAfterTheirDelayAndANewerOneReplacesThePendingOne) {
    struct Row {
        const char* mName;
        // A plain function pointer takes only lambdas without captures, so the rows reach the
        // manager through Manager() and not through the test object.
        void (*mSchedule)(int32_t seconds);
        int32_t mSeconds;
        uint32_t mId;
        int64_t mDelay;
        const char* mBody;
    };
    const Row rows[] = {
        {"energy in five minutes", [](int32_t s) { Manager()->ScheduleEnergyFullNote(s); }, 300, 10, 300,
         "STRID_CORE_PUSHNOTE_ENERGYFULL"},
        {"battle pending", [](int32_t) { Manager()->ScheduleBattlePendingNote(); }, 0, 1112, 24 * 3600,
         "STRID_CORE_BATTLE_PENDING_PN"},
    };
    // The bus keeps the calls of earlier rows, so the expected total grows by one with each row
    // and the newest call is the last.
    size_t heard = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // An older note of the same kind, due later, is replaced.
        row.mSchedule(row.mSeconds + 1000);
        // For the energy row this moves the fire time from 1300 back to 300 seconds. The battle
        // row ignores the argument and plans 24 hours both times, so there the count of one
        // pending note shows the replacement.
        row.mSchedule(row.mSeconds);
        ASSERT_TRUE(Notes().IsPending(row.mId));
        // The count covers the whole list: the first row's note must have left it by firing before
        // the second row starts.
        EXPECT_EQ(Notes().Pending().size(), 1u);
        EXPECT_EQ(Notes().FireTime(row.mId), TextAfter(row.mDelay));
        EXPECT_EQ(Notes().Pending().at(row.mId).mBadgeNumber, 1);
        EXPECT_EQ(Notes().Module().FireDueNotifications(After(row.mDelay - 1)), 0);
        EXPECT_EQ(Notes().Module().FireDueNotifications(After(row.mDelay)), 1);
        const std::vector<DesktopNote> calls = mBus.WaitForCalls(++heard);
        ASSERT_EQ(calls.size(), heard);
        EXPECT_EQ(calls.back().mBody, row.mBody);
        // Body and button arrive as string ids here, so the comparison does not hang on a
        // translation.
        EXPECT_EQ(calls.back().mActions, "default|STRID_CORE_TUTORIAL_PLAYTUTORIAL");
    }
}

// The daily spin note lives under id 0 and the premium board note under id 1. Replacing and
// cancelling go by that id, so neither touches the other's note.
TEST_F(NotesFixture, TheDailySpinNoteIsReplacedAndCancelledByItsId) {
    Manager()->ScheduleDailySpinNote({"first", "Play", "", 1}, After(600));
    Manager()->ScheduleDailySpinNote({"second", "Play", "", 1}, After(60));
    EXPECT_EQ(Notes().Pending().at(0).mAlertBody, "second");
    EXPECT_EQ(Notes().FireTime(0), TextAfter(60));
    Manager()->SchedulePremiumBoardNote({"premium", "Play", "", 2}, After(120));
    Manager()->CancelDailySpinNote();
    EXPECT_FALSE(Notes().IsPending(0));
    EXPECT_TRUE(Notes().IsPending(1));
    // A cancelled note never reaches the desktop.
    EXPECT_EQ(Notes().Module().FireDueNotifications(After(600)), 1);
    const std::vector<DesktopNote> calls = mBus.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mBody, "premium");
}

// Start and expiry notes draw their ids from one stored counter: the id is 1114 plus the count so
// far, and the count then goes up. The third note finds a count of 2 and takes 1116. None of them
// replaces another, even of the same kind.
TEST_F(NotesFixture, RewardNotesCountTheirOwnIdsAndAreCancelledTogether) {
    SetContainer(u"GameDesignerCoefficients",
                 R"({"GlobalRewardStartPNEnabled": true, "GlobalRewardExpiryPNEnabled": true})");
    Manager()->ScheduleGlobalRewardStartNote({"starts", "", "", 1}, After(100));
    Manager()->ScheduleGlobalRewardExpiryNote({"expires", "", "", 1}, After(200));
    Manager()->ScheduleGlobalRewardStartNote({"starts too", "", "", 1}, After(300));
    std::vector<uint32_t> ids;
    for (const auto& entry : Notes().Pending()) ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1114, 1115, 1116}));
    int32_t count = 0;
    Store()->TryGetIntTruncating(NotificationManager::kGlobalRewardsCountKey, count);
    EXPECT_EQ(count, 3);
    // A note of another kind keeps its place.
    Manager()->ScheduleEnergyFullNote(60);
    Manager()->CancelGlobalRewardNotes();
    ids.clear();
    for (const auto& entry : Notes().Pending()) ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<uint32_t>{10}));
}

// A switch missing from the configuration counts as off, so with the expiry key alone the start
// note is refused. The refusal comes before the counter is touched.
TEST_F(NotesFixture, ARewardNoteOfASwitchedOffKindIsNotPlannedAndNotCounted) {
    SetContainer(u"GameDesignerCoefficients", R"({"GlobalRewardExpiryPNEnabled": true})");
    Manager()->ScheduleGlobalRewardStartNote({"starts", "", "", 1}, After(100));
    EXPECT_TRUE(Notes().Pending().empty());
    EXPECT_FALSE(Store()->HasKey(u"DeviceSettings.GlobalRewardsCount"));
    Manager()->ScheduleGlobalRewardExpiryNote({"expires", "", "", 1}, After(100));
    // The expiry note gets 1114, the first id of the range, and not 1115: the refused start note
    // used up no id.
    EXPECT_TRUE(Notes().IsPending(1114));
}

// The badge follows the change between no spins and some spins, not the number of spins. Going
// from 0 to 2 adds one, 2 to 5 adds nothing, 5 to 0 takes one off, and a repeated 0 leaves it
// alone.
TEST_F(NotesFixture, TheBadgeCountsOneUpWhenSpinsComeAndOneDownWhenTheyGo) {
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    // Starting from 4 shows that the manager adds to and takes from the present badge instead of
    // setting it to 1 or 0.
    Notes().Module().SetBadgeNumber(4);
    struct Step {
        int32_t mSpins;
        int mBadge;
    };
    // The record's spin writes reach the manager through the record's notes link.
    for (const Step& step : {Step{0, 4}, Step{2, 5}, Step{5, 5}, Step{0, 4}, Step{0, 4}}) {
        player->SetSpins(step.mSpins);
        EXPECT_EQ(Notes().Module().GetBadgeNumber(), step.mBadge) << step.mSpins;
    }
    // A profile load (793) re-evaluates it from the record.
    Store()->SetInt(u"PlayerData.Spins", 3);
    // The value went straight into the store, past SetSpins, so the record already reads 3 while
    // the manager has not been told by the notes link. The message below has to do that.
    ASSERT_EQ(player->GetSpins(), 3);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(NotificationManager::kMsgProfileReplaced, nullptr);
    EXPECT_EQ(Notes().Module().GetBadgeNumber(), 5);
}

// With no module set, planning and badge calls must return without effect, since game code makes
// them without asking whether notifications exist.
TEST_F(NotesFixture, WithoutANotificationModuleNothingIsPlannedAndNothingBreaks) {
    NotificationManager::SetNotificationModule(nullptr);
    Manager()->ScheduleEnergyFullNote(60);
    Manager()->ScheduleBattlePendingNote();
    Manager()->SetBadgeFlag(true);
    Manager()->ScheduleTournamentNotes();
    // The module is put back before the checks, so they would also catch calls that were held and
    // carried out on its return. The setting is static and would otherwise outlive this test's
    // calls.
    NotificationManager::SetNotificationModule(&Notes().Module());
    EXPECT_TRUE(Notes().Pending().empty());
    EXPECT_EQ(Notes().Module().GetBadgeNumber(), 0);
}

// ---- Tournaments --------------------------------------------------------------------------------

class TournamentNotesTest : public NotesFixture {
protected:
    // A joined tournament ending `secondsLeft` after now, with the player at `standing`.
    static void AddTournament(TestSupport::FakeGoalCatalogue& goals, int64_t secondsLeft, int32_t standing) {
        // The size is read before the new entry is added, so tournaments are numbered from 1 in
        // the order they are made.
        Zazi::RivoriApp::Tournament& tournament = goals.AddTournament(static_cast<int64_t>(goals.GetTournaments().size()) + 1);
        tournament.mEndTime = kNow + secondsLeft;
        tournament.mStanding = standing;
    }
    // The statistics manager rebuilds the statuses and announces it (896).
    void Build() { Zazi::RivoriApp::StatsManager::GetInstance()->BuildTournamentStatuses(); }
    // The ids come out in ascending order whatever the order of planning, which lets the tests
    // compare them with a literal list.
    std::vector<uint32_t> PendingIds() {
        std::vector<uint32_t> ids;
        for (const auto& entry : Notes().Pending()) ids.push_back(entry.first);
        return ids;
    }
};

// Whole days are counted by dropping the fraction: 216000 seconds is 2.5 days and gives two notes,
// 77760 is 0.9 and gives none, and exactly 86400 gives one. The first note falls today, the next
// one a day later under the next id.
TEST_F(TournamentNotesTest, DailyNotesFallAtElevenForEachWholeDayLeft) {
    struct Row {
        const char* mName;
        int64_t mSecondsLeft;
        std::vector<uint32_t> mIds;
    };
    // A daily note's id is 11 plus the day of the year on which it falls, so the id names a day
    // and not a tournament.
    const uint32_t today = 11 + kDayOfYear;
    const Row rows[] = {
        {"two and a half days", 216000, {today, today + 1}},
        {"nine tenths of a day", 77760, {}},
        {"exactly one day", 86400, {today}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Notes().Module().CancelAllLocalNotifications();
        TestSupport::FakeGoalCatalogue goals;
        // Dropping the manager makes Build start from a new one, without statuses from the
        // previous row's tournament.
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        // Standing 4 and an end late at night: no ends-soon note joins in.
        AddTournament(goals, row.mSecondsLeft, 4);
        Build();
        std::vector<uint32_t> daily;
        for (uint32_t id : PendingIds()) {
            // Daily ids start at 11 and the plain ends-soon ids at 378, which leaves 367 values
            // for the days of a year. The same width separates 378 from the top-three range at
            // 745.
            if (id < 378) daily.push_back(id);
        }
        EXPECT_EQ(daily, row.mIds);
        if (!row.mIds.empty()) {
            // The tests' clock stands at 09:00, so two hours on is eleven o'clock; the second
            // note's 26 hours is eleven the next day.
            EXPECT_EQ(Notes().FireTime(today), TextAfter(2 * 3600));
            EXPECT_EQ(Notes().Pending().at(today).mAlertBody, "STRID_CORE_PUSHNOTE_ACTIVETOURNAMENT");
        }
        if (row.mIds.size() > 1) EXPECT_EQ(Notes().FireTime(today + 1), TextAfter(26 * 3600));
    }
}

// An ends-soon note fires 30 minutes before the end, provided that moment is still ahead and not
// past the evening cutoff. Standing 3 takes the id 745 + day and standing 4 the id 378 + day, the
// two sides of the rank limit.
TEST_F(TournamentNotesTest, EndsSoonNotesHonourTheRankAndTheCutoffAndReplaceTheDaysOtherNotes) {
    struct Row {
        const char* mName;
        int64_t mEndsAfter;
        int32_t mStanding;
        std::vector<uint32_t> mIds;
        const char* mBody;
    };
    const uint32_t day = kDayOfYear;
    const Row rows[] = {
        // 21:00 today less 30 minutes: 20:30, before the 22:00 cutoff.
        {"top three ending at nine", 12 * 3600, 3, {745 + day}, "STRID_CORE_PUSHNOTE_TOURNAMENTENDSOONTOP3"},
        {"fourth ending at nine", 12 * 3600, 4, {378 + day}, "STRID_CORE_PUSHNOTE_TOURNAMENTENDSOON"},
        // 22:30 is past the cutoff.
        {"ending at eleven", 14 * 3600, 3, {}, nullptr},
        // 09:20 today: already past once the lead time is taken off.
        {"ending in twenty minutes", 20 * 60, 3, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Notes().Module().CancelAllLocalNotifications();
        // The day's other notes, pending from earlier.
        for (uint32_t id : {11 + day, 378 + day}) ASSERT_TRUE(Notes().Module().ScheduleLocalNotification({"earlier", "", "", 0}, After(60), id));
        TestSupport::FakeGoalCatalogue goals;
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        AddTournament(goals, row.mEndsAfter, row.mStanding);
        Build();
        std::vector<uint32_t> endsSoon;
        for (const auto& [id, note] : Notes().Pending()) {
            // Ids cannot tell new from old here, because a new plain note takes the same 378 + day
            // as the one planted above. The body can: whatever does not read "earlier" was planned
            // by this row.
            if (note.mAlertBody != "earlier") endsSoon.push_back(id);
        }
        EXPECT_EQ(endsSoon, row.mIds);
        if (row.mBody) {
            // The rows with a body are the ones with an id, so the first element exists wherever
            // this is reached.
            EXPECT_EQ(Notes().Pending().at(row.mIds[0]).mAlertBody, row.mBody);
            EXPECT_EQ(Notes().FireTime(row.mIds[0]), TextAfter(row.mEndsAfter - 30 * 60));
        }
        // The top-ranked note replaces the day's plain ends-soon note; the plain one the daily one.
        if (row.mStanding == 3 && row.mBody) {
            EXPECT_FALSE(Notes().IsPending(378 + day));
            // The tournament ends in 12 hours, less than a whole day, so no new daily note is
            // planned: the one still pending is the planted one.
            EXPECT_TRUE(Notes().IsPending(11 + day));
        }
        if (row.mStanding == 4) EXPECT_FALSE(Notes().IsPending(11 + day));
    }
}

// The first tournament has two whole days left and plans today and tomorrow; the second has one
// and plans today again. Three plans under two ids leave two notes, so a player in several
// tournaments hears one daily note a day.
TEST_F(TournamentNotesTest, TwoTournamentsShareTheDaysIdAndTheLaterReplacesTheEarlier) {
    TestSupport::FakeGoalCatalogue goals;
    AddTournament(goals, 2 * 86400 + 3600, 4);
    AddTournament(goals, 86400 + 3600, 4);
    Build();
    const uint32_t today = 11 + kDayOfYear;
    std::vector<uint32_t> daily;
    for (uint32_t id : PendingIds()) {
        if (id < 378) daily.push_back(id);
    }
    EXPECT_EQ(daily, (std::vector<uint32_t>{today, today + 1}));
}

} // namespace
} // namespace NotesTesting
