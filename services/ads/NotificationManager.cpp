/*
 * Schedules and cancels the device's local notifications and keeps the app badge in step with the
 * player's spins, all through a notification module set from outside. Init links the player record
 * to this manager and registers for two messages: a replaced profile updates the badge, and newly
 * built tournaments schedule their notes. Since Init stops before registering when there is no
 * module, the module must be set first or Init run again. Kinds of note are told apart by id, and
 * most are cancelled before they are scheduled anew, so a repeated call moves a note instead of
 * adding one.
 */
#include "services/ads/NotificationManager.h"

#include "services/ads/UpsightManager.h"

#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;
using Brasq::LocalNotificationData;
using StdC::DateTime;

constexpr const char* kPlayTutorialText = "STRID_CORE_TUTORIAL_PLAYTUTORIAL";
constexpr int64_t kSecondsPerDay = 86400;

// Not owned: nothing here deletes it. While it is null, the scheduling and cancelling methods do
// nothing.
Brasq::INotification* sNotificationModule = nullptr;

// The player record's notes link: the energy note and the badge come here, a finished game goes
// on to the marketing placements' game count.
class NotesOfThePlayerRecord : public IPlayerNotices {
public:
    void ScheduleEnergyFullNote(int64_t seconds, int32_t) override {
        // The seconds are held within 32 bits instead of being cut: 4294967356 would otherwise
        // narrow to 60 and announce full energy after a minute.
        if (NotificationManager::HasInstance())
            NotificationManager::GetInstance()->ScheduleEnergyFullNote(static_cast<int32_t>(
                seconds > INT32_MAX ? INT32_MAX : (seconds < INT32_MIN ? INT32_MIN : seconds)));
    }
    void SetBadgeFlag(bool flag) override {
        if (NotificationManager::HasInstance()) NotificationManager::GetInstance()->SetBadgeFlag(flag);
    }
    void CountGameForPlacement(int32_t mode) override { UpsightManager::GetInstance()->CountGameForPlacement(mode); }
};

// A static object, so the record's link stays valid after the manager is gone; the HasInstance
// checks then turn the energy and badge calls into nothing. Its address also tells the destructor
// whether the link is still this one.
NotesOfThePlayerRecord sNotesOfThePlayerRecord;

// The device's local clock now (milliseconds included).
DateTime LocalNow() {
    DateTime now;
    TimeManager::GetClock()->GetLocalNow(now);
    return now;
}

// Server time comes in Unix seconds and is converted to the calendar seconds DateTime counts in,
// so that it can be compared with other DateTime values.
DateTime ServerNow() { return DateTime(TimeManager::UnixToCalendarSeconds(TimeManager::GetServerTime()), 0); }

// Returns the given default when there is no store, so callers need no check of their own.
int32_t SettingInt(const char* key, int32_t absent) {
    int32_t value = absent;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->ReadField(key, INT32_MIN, INT32_MAX, value);
    return value;
}

bool SettingFlag(const char* key) {
    bool value = false;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->TryGetBool(key, value);
    return value;
}

kelvstl::string MemberText(Json::JsonDomNode* element, const char* name) {
    kelvstl::string text;
    JsonUtil::GetString(JsonUtil::GetMember(element, name), text);
    return text;
}

int32_t DayOfYear(const DateTime& time) { return static_cast<int32_t>(time.GetField(DateTime::kFieldDayOfYear)); }

} // namespace

void NotificationManager::SetNotificationModule(Brasq::INotification* module) { sNotificationModule = module; }

Brasq::INotification* NotificationManager::GetNotificationModule() { return sNotificationModule; }

NotificationManager::~NotificationManager() {
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->RemoveHandler(this, kMsgProfileReplaced, Messaging::Server::kAnyPriority);
            server->RemoveHandler(this, kMsgTournamentsBuilt, Messaging::Server::kAnyPriority);
        }
    }
    // The link is cleared only if it still points to this object; one that was set by other code
    // stays.
    if (PlayerRecordLinks::Get().mNotices == &sNotesOfThePlayerRecord) PlayerRecordLinks::Get().mNotices = nullptr;
}

void NotificationManager::Init() {
    // The record's link also carries the marketing placements' game count, module or not.
    PlayerRecordLinks::Get().mNotices = &sNotesOfThePlayerRecord;
    Brasq::INotification* module = GetNotificationModule();
    if (!module) return;
    // The flag keeps a second Init from registering the handlers twice. It is set only once a
    // server was there, so a later Init can make up for a missing one.
    if (!mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->AddHandler(this, kMsgProfileReplaced, false, 0);
            server->AddHandler(this, kMsgTournamentsBuilt, false, 0);
            mListening = true;
        }
    }
    module->SetBadgeNumber(0);
}

bool NotificationManager::HandleMessage(unsigned int id, void*) {
    if (id == kMsgTournamentsBuilt) {
        ScheduleTournamentNotes();
    } else if (id == kMsgProfileReplaced) {
        NetworkUserProfile* player = CurrentNetworkProfile();
        // Having no current profile counts as having no spins, which takes the spins badge away.
        SetBadgeFlag(player && player->GetSpins() > 0);
    }
    return false;
}

int32_t NotificationManager::GetNoteIdByName(const char* name) {
    if (!name) return kIdUnknown;
    struct Named {
        const char* mName;
        int32_t mId;
    };
    // Names are compared exactly, case included, so a record's notificationID must be spelled as
    // it is here, "tounamentPushNote1Start" among them. Tutorial note n has id n + 1: note 1 is 2
    // and note 8 is 9.
    static constexpr Named kNames[] = {
        {"eDailySpin", kIdDailySpin},          {"premiumFervoPushNote", kIdPremiumBoard},
        {"tutorialPushNote1", 2},              {"tutorialPushNote2", 3},
        {"tutorialPushNote3", 4},              {"tutorialPushNote4", 5},
        {"tutorialPushNote5", 6},              {"tutorialPushNote6", 7},
        {"tutorialPushNote7", 8},              {"tutorialPushNote8", 9},
        {"energyPushNote", kIdEnergyFull},     {"tounamentPushNote1Start", kIdTournamentRunning},
        {"battlePushNote", kIdBattlePending},
    };
    for (const Named& named : kNames) {
        if (std::strcmp(named.mName, name) == 0) return named.mId;
    }
    return kIdUnknown;
}

LocalNotificationData NotificationManager::BuiltInNote(const char* bodyId) const {
    LocalNotificationData note;
    note.mAlertBody = GetLocalizedText(bodyId).c_str();
    note.mAlertAction = GetLocalizedText(kPlayTutorialText).c_str();
    note.mBadgeNumber = 1;
    return note;
}

void NotificationManager::Replace(const LocalNotificationData& note, const DateTime& fireTime, int32_t id) {
    Brasq::INotification* module = GetNotificationModule();
    if (!module) return;
    // The cancel has to come first: while a note is pending under an id, another one scheduled
    // under the same id does not take its place.
    module->CancelLocalNotification(static_cast<uint32_t>(id));
    module->ScheduleLocalNotification(note, fireTime, static_cast<uint32_t>(id));
}

void NotificationManager::ScheduleViralPopupNotes(bool pastThreshold) {
    Brasq::INotification* module = GetNotificationModule();
    if (!module) return;
    // Tutorial notes 1 to 5 make way for the list's; notes 6 to 8 stay as they are.
    for (uint32_t id = 2; id <= 6; ++id) module->CancelLocalNotification(id);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return;
    Json::JsonDomNode* list = reinterpret_cast<Json::JsonDomNode*>(
        store->GetArray(pastThreshold ? u"LocalPushNotes.PostViralPopup.pushNotes" : u"LocalPushNotes.PreViralPopup.pushNotes",
                        nullptr, true));
    const int32_t count = JsonUtil::GetArraySize(list);
    for (int32_t i = 0; i < count; ++i) ScheduleNoteFromRecord(JsonUtil::GetArrayElement(list, i));
}

// Schedules one note from a settings record. Unlike Replace, it cancels nothing itself;
// ScheduleViralPopupNotes has already cleared ids 2 to 6.
void NotificationManager::ScheduleNoteFromRecord(Json::JsonDomNode* element) {
    Brasq::INotification* module = GetNotificationModule();
    if (!module || !element) return;
    const kelvstl::string name = MemberText(element, "notificationID");
    const int32_t id = GetNoteIdByName(name.c_str());
    // Unknown names would all share one id, of which only the first could ever be pending.
    if (id == kIdUnknown) {
        ZAZI_TRACE(1, "RivoriApp", 0, "NotificationManager: a note of an unknown name was skipped");
        return;
    }
    LocalNotificationData note;
    note.mAlertBody = GetLocalizedText(MemberText(element, "body").c_str()).c_str();
    note.mAlertAction = GetLocalizedText(MemberText(element, "alert").c_str()).c_str();
    Json::OutsideAmount::ReadGain(JsonUtil::GetMember(element, "iconBadgeNumber"), Json::OutsideAmount::Kind::kCount, note.mBadgeNumber,
                            "note badge");
    // The note's delay in minutes passes the time rule at its full width, in minutes and again in
    // seconds: a delay below zero, or one whose low 32 bits would fire it at once, schedules nothing.
    Json::JsonDomNode* time = JsonUtil::GetMember(element, "time");
    int64_t minutes = 0;
    int64_t seconds = 0;
    // Only an integer is put to the time rule here. A missing or non-integer time leaves minutes
    // at 0 and goes on to the next check as no delay.
    if (time && time->mKind == Json::JsonDomNode::kKindInteger &&
        !Json::OutsideAmount::ReadTime(time, Json::OutsideAmount::Kind::kSeconds, minutes, "note time"))
        return;
    if (!Json::OutsideAmount::Time(minutes * 60, Json::OutsideAmount::Kind::kSeconds, seconds, "note time")) return;
    // The delay counts from the device's local clock: 90 minutes become 5400 seconds added to the
    // present moment.
    DateTime fireTime = LocalNow();
    fireTime.AddToField(DateTime::kFieldSecond, seconds);
    module->ScheduleLocalNotification(note, fireTime, static_cast<uint32_t>(id));
}

void NotificationManager::ScheduleEnergyFullNote(int32_t seconds) {
    if (!GetNotificationModule()) return;
    DateTime fireTime = LocalNow();
    fireTime.AddToField(DateTime::kFieldSecond, seconds);
    // Replace drops the energy note scheduled earlier, so the latest estimate of the full moment
    // is the one that counts.
    Replace(BuiltInNote("STRID_CORE_PUSHNOTE_ENERGYFULL"), fireTime, kIdEnergyFull);
}

void NotificationManager::ScheduleDailySpinNote(const LocalNotificationData& note, const DateTime& fireTime) {
    // The time is passed on unchanged, so it must already be on the device's local clock, on which
    // the other notes are scheduled; only ScheduleTournamentNote converts from server time.
    Replace(note, fireTime, kIdDailySpin);
}

void NotificationManager::CancelDailySpinNote() {
    if (Brasq::INotification* module = GetNotificationModule()) module->CancelLocalNotification(kIdDailySpin);
}

void NotificationManager::SchedulePremiumBoardNote(const LocalNotificationData& note, const DateTime& fireTime) {
    Replace(note, fireTime, kIdPremiumBoard);
}

void NotificationManager::ScheduleBattlePendingNote() {
    if (!GetNotificationModule()) return;
    DateTime fireTime = LocalNow();
    // Each call starts the 24 hours again, since Replace cancels the note that was waiting.
    fireTime.AddToField(DateTime::kFieldHour, 24);
    Replace(BuiltInNote(kBattlePendingText), fireTime, kIdBattlePending);
}

// Gives each reward note an id of its own by counting up a number kept in the device settings.
// Start and expiry notes share that number: a start note that takes base + 1 is followed by an
// expiry note at base + 2, and neither displaces the other.
void NotificationManager::ScheduleGlobalRewardNote(const char* enabledKey, const LocalNotificationData& note,
                                                   const DateTime& fireTime) {
    Brasq::INotification* module = GetNotificationModule();
    if (!module || !SettingFlag(enabledKey)) return;
    // The flag can read true only when there was a store, so the pointer is used below without
    // another check.
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const int32_t count = SettingInt(kGlobalRewardsCountKey, 0) + 1;
    store->SetInt(u"DeviceSettings.GlobalRewardsCount", count);
    // The new count is saved before the note is scheduled, so CancelGlobalRewardNotes can still
    // reach the note after a restart.
    UserProfile::SaveDeviceSettings();
    module->ScheduleLocalNotification(note, fireTime, static_cast<uint32_t>(kIdGlobalRewardBase + count));
}

void NotificationManager::ScheduleGlobalRewardStartNote(const LocalNotificationData& note, const DateTime& fireTime) {
    ScheduleGlobalRewardNote("GameDesignerCoefficients.GlobalRewardStartPNEnabled", note, fireTime);
}

void NotificationManager::ScheduleGlobalRewardExpiryNote(const LocalNotificationData& note, const DateTime& fireTime) {
    ScheduleGlobalRewardNote("GameDesignerCoefficients.GlobalRewardExpiryPNEnabled", note, fireTime);
}

void NotificationManager::CancelGlobalRewardNotes() {
    Brasq::INotification* module = GetNotificationModule();
    if (!module) return;
    const int32_t count = SettingInt(kGlobalRewardsCountKey, 0);
    // Goes through every id handed out so far, fired or not. The count itself stays, so the next
    // reward note gets an id above the cancelled ones.
    for (int32_t n = 1; n <= count; ++n) module->CancelLocalNotification(static_cast<uint32_t>(kIdGlobalRewardBase + n));
}

void NotificationManager::SetBadgeFlag(bool hasSpins) {
    Brasq::INotification* module = GetNotificationModule();
    // The unchanged case must return early, because the badge is changed by a step and not set to
    // a value. From a badge of 2, true gives 3, a second true leaves 3, and false gives 2 again.
    if (!module || hasSpins == mSpinsBadgeShown) return;
    mSpinsBadgeShown = hasSpins;
    module->SetBadgeNumber(module->GetBadgeNumber() + (hasSpins ? 1 : -1));
}

// Schedules a tournament note whose time is given on the server clock, and returns whether the
// module took it. The id must be one of the tournament bases plus the day of the year of fireTime,
// since the same day is used below to find the note it displaces.
bool NotificationManager::ScheduleTournamentNote(const LocalNotificationData& note, const DateTime& fireTime, int32_t id) {
    Brasq::INotification* module = GetNotificationModule();
    if (!module) return false;
    const DateTime serverNow = ServerNow();
    // The moment on the server clock, moved to the device's local clock.
    DateTime localFire = LocalNow();
    // Only the distance from server now is carried over: with the server at 12:00, a note for
    // 15:00 and the device at 14:00, it fires at 17:00 local time.
    localFire.AddToField(DateTime::kFieldSecond, fireTime.GetSeconds() - serverNow.GetSeconds());
    // A moment already past returns before any cancel, so notes that are pending stay. A moment
    // equal to now still passes.
    if (fireTime.Compare(serverNow, false, false) < 0) return false;
    const int32_t day = DayOfYear(fireTime);
    // The more urgent note displaces the lesser one of the same day: an ends-soon note removes
    // that day's running note, and a top ends-soon note removes that day's ends-soon note.
    if (id >= kIdTournamentEndsSoon && id < kIdTournamentEndsSoonTop) {
        module->CancelLocalNotification(static_cast<uint32_t>(kIdTournamentRunning + day));
    } else if (id >= kIdTournamentEndsSoonTop && id < kIdBattlePending) {
        module->CancelLocalNotification(static_cast<uint32_t>(kIdTournamentEndsSoon + day));
    }
    module->CancelLocalNotification(static_cast<uint32_t>(id));
    return module->ScheduleLocalNotification(note, localFire, static_cast<uint32_t>(id));
}

// Plans the notes for the tournaments the player has joined, in two passes whose order matters. An
// ends-soon note cancels the running note of its day; if the passes were swapped, the first one
// would put that running note back.
void NotificationManager::ScheduleTournamentNotes() {
    if (!GetNotificationModule()) return;
    IGoalCatalogue* goals = StatsLinks::Get().mGoals;
    if (!goals || !StatsManager::HasInstance()) return;
    const int32_t dailyHour = SettingInt("LocalPushNotes.Tournaments.LocalPushNote1Time.hours", 11);
    const int32_t dailyMinute = SettingInt("LocalPushNotes.Tournaments.LocalPushNote1Time.minutes", 0);
    const int32_t cutoffHourA = SettingInt("LocalPushNotes.Tournaments.LocalPushNote2aCutoffTime.hours", 22);
    const int32_t cutoffMinuteA = SettingInt("LocalPushNotes.Tournaments.LocalPushNote2aCutoffTime.minutes", 0);
    const int32_t cutoffRank = SettingInt("LocalPushNotes.Tournaments.LocalPushNote2CutoffRank", 3);
    const int32_t leadMinutes = SettingInt("LocalPushNotes.Tournaments.LocalPushNote2TimeBeforeTournament", 30);
    const int64_t serverSeconds = TimeManager::GetServerTime();
    const DateTime serverNow(TimeManager::UnixToCalendarSeconds(serverSeconds), 0);
    LocalNotificationData note;
    note.mAlertAction = GetLocalizedText(kPlayTutorialText).c_str();
    note.mBadgeNumber = 1;
    StatsManager* stats = StatsManager::GetInstance();
    // Both passes use this test: the tournament has not ended at the moment read above, and the
    // player has a status for it in the joined state. No status counts as not joined.
    const auto running = [&](Tournament* tournament) {
        if (!tournament || tournament->HasEnded(serverSeconds)) return false;
        const TournamentStatus* status = stats->FindStatusOfTournament(tournament);
        return status && status->mState == TournamentStatus::kStateJoined;
    };
    // Pass 1: a note at the daily hour for each whole day left.
    for (Tournament* tournament : goals->GetTournaments()) {
        if (!running(tournament)) continue;
        const int64_t timeLeft = tournament->GetSecondsLeft(serverSeconds);
        if (timeLeft < kSecondsPerDay) continue;
        DateTime day = serverNow;
        // Starts with today at the daily time. If that time has already passed on the server
        // clock, ScheduleTournamentNote turns this first one down and the following days still get
        // theirs.
        day.Set(0, 0, 0, dailyHour, dailyMinute, 0, 0);
        note.mAlertBody = GetLocalizedText("STRID_CORE_PUSHNOTE_ACTIVETOURNAMENT").c_str();
        // Runs once per whole day left: with 216000 seconds (two and a half days) the limit is
        // 129600, so k takes 0 and 1 and two notes are tried.
        for (int64_t k = 0; k * kSecondsPerDay <= timeLeft - kSecondsPerDay; ++k) {
            // The id depends on the day and not on the tournament, so two joined tournaments share
            // one running note per day, the later one replacing the earlier.
            ScheduleTournamentNote(note, day, kIdTournamentRunning + DayOfYear(day));
            day.AddToField(DateTime::kFieldDayOfMonth, 1);
        }
    }
    // Pass 2: the ends-soon note, when the end less the lead time falls later today and before
    // the cutoff.
    for (Tournament* tournament : goals->GetTournaments()) {
        if (!running(tournament)) continue;
        const int64_t timeLeft = tournament->GetSecondsLeft(serverSeconds);
        int32_t cutoffHour = cutoffHourA;
        int32_t cutoffMinute = cutoffMinuteA;
        int32_t idBase = kIdTournamentEndsSoon;
        // A standing equal to the cutoff rank counts as top: with the default of 3, third place
        // gets the top text and id, and fourth the plain ones.
        if (tournament->mStanding > cutoffRank) {
            note.mAlertBody = GetLocalizedText("STRID_CORE_PUSHNOTE_TOURNAMENTENDSOON").c_str();
        } else {
            note.mAlertBody = GetLocalizedText("STRID_CORE_PUSHNOTE_TOURNAMENTENDSOONTOP3").c_str();
            // Hour and minute fall back separately to the plain note's cutoff, so a table that
            // sets only one of them still gives a full time.
            cutoffHour = SettingInt("LocalPushNotes.Tournaments.LocalPushNote2bCutoffTime.hours", cutoffHourA);
            cutoffMinute = SettingInt("LocalPushNotes.Tournaments.LocalPushNote2bCutoffTime.minutes", cutoffMinuteA);
            idBase = kIdTournamentEndsSoonTop;
        }
        if (timeLeft <= 0) continue;
        DateTime cutoff = serverNow;
        cutoff.Set(0, 0, 0, cutoffHour, cutoffMinute, 0, 0);
        DateTime fire(TimeManager::UnixToCalendarSeconds(tournament->mEndTime), 0);
        // Widened before the multiplication, so a large lead from the settings cannot overflow;
        // the default of 30 minutes gives -1800 seconds.
        fire.AddToField(DateTime::kFieldSecond, -static_cast<int64_t>(leadMinutes) * 60);
        // Both comparisons are strict and the cutoff is today's. With the defaults, an end at
        // 21:00 gives a note at 20:30 if that is still ahead; an end at 22:30 gives 22:00, which
        // is not before the cutoff, so there is none. An end tomorrow morning lies past today's
        // cutoff and must wait for a later run.
        if (serverNow.Compare(fire, false, false) < 0 && fire.Compare(cutoff, false, false) < 0)
            ScheduleTournamentNote(note, fire, idBase + DayOfYear(fire));
    }
}

} // namespace Zazi::RivoriApp
