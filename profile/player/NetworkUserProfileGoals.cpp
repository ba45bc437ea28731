// Daily-challenge data and goal records.
#include "profile/player/NetworkUserProfile.h"

#include "profile/player/FervoHelperInventory.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Zazi::RivoriApp {

namespace {

// The goal tracker is reached through a link that may be null, so these three helpers turn a
// missing tracker into a plain value: 0 sets here, -1 for the expiry, and "finished" for
// FtueFinished.
int32_t FtueSets() {
    IGoalProgress* goals = PlayerRecordLinks::Get().mGoals;
    return goals ? goals->GetFtueSetsCompleted() : 0;
}

int64_t FtueExpiry() {
    IGoalProgress* goals = PlayerRecordLinks::Get().mGoals;
    return goals ? goals->GetFtueExpiryTime() : -1;
}

// A missing tracker counts as finished. UpdateDailyChallengeProgress relies on this: it
// dereferences mGoals right after this returns false, which can only happen when the link is set.
bool FtueFinished() {
    IGoalProgress* goals = PlayerRecordLinks::Get().mGoals;
    return !goals || goals->IsFtueFinished();
}

} // namespace

namespace {

// With delta true, the value is an amount to add; otherwise it replaces the field. The Add methods
// below pass true and the Set methods pass false, and mixing them up would send an amount as if it
// were a total.
void QueueGoal(int32_t goalId, const char* field, int64_t value, bool delta) {
    PlayerCommand command(PlayerCommand::kUpdateGoalData);
    if (delta)
        command.AddDelta(field, value, goalId);
    else
        command.SetAbsolute(field, value, goalId);
    QueuePlayerCommand(command);
}

} // namespace

// ---- Daily challenge ------------------------------------------------------------------------

void NetworkUserProfile::WriteDailyChallengeMember(const char16_t* member, int64_t value) {
    // Only into members the profile has: the next full profile from the backend restores the
    // object, and the command carries the value meanwhile.
    Zazi::Json::JsonDomObject* data = Store()->GetObject(u"PlayerData.DailyChallengeData", nullptr, true);
    if (data) Store()->SetInt64Existing(member, value, data);
}

int64_t NetworkUserProfile::GetDailyChallengeId() { return GetPlayerDataInt64Or(u"DailyChallengeData.DailyChallengeId", 0); }

// The local member is written first, then the same value goes out as a command. The sweep has to
// follow QueuePlayerCommand, or this command would not yet be in the queue when it runs.
void NetworkUserProfile::SetDailyChallengeServerID(int64_t id) {
    WriteDailyChallengeMember(u"DailyChallengeId", id);
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute("DailyChallengeId", id);
    command.SetInfo("SetDailyChallengeServerID", kReasonNone);
    QueuePlayerCommand(command);
    SweepAllPlayerCommandsNow();
    Save();
}

int32_t NetworkUserProfile::GetPowerUpPace() {
    return GetPlayerDataIntOr(u"DailyChallengeData.PowerUpPace", kDefaultPowerUpPace);
}

// Returns -1 when the member is absent, which is also what FtueExpiry yields without a goal
// tracker, so both cases read back alike. A stored 0, as left by IncrementDCFTUESetsCompleted,
// stays distinct.
int64_t NetworkUserProfile::GetFTUEDailyChallengeExpiryTime() {
    return GetPlayerDataInt64Or(u"DailyChallengeData.FTUEDailyChallengeExpiryTime", -1);
}

// ChallengesCompleted packs a challenge number and its state into one integer: 2 * number when
// complete, 2 * number - 1 while under way. With n = 5, c is 3, so index 2 is complete, index 3 is
// under way and index 4 gives 0. With n = 6, c is also 3, but index 3 is now complete.
// UpdateDailyChallengeProgress does the encoding, so the two must change together.
int32_t NetworkUserProfile::GetChallengeState(int32_t index) {
    const int32_t n = GetPlayerDataIntOr(u"DailyChallengeData.ChallengesCompleted", -1);
    // Without this exit, n = 0 would give c = 0, and index 0 would be reported as complete.
    if (n == 0) return 0;
    // Halves n, rounding up for positive odd values. A missing member reads as -1; in C++ -1 / 2
    // is 0 and -1 % 2 is -1, so c becomes 0 and an index of 1 or more falls through to 0.
    const int32_t c = n / 2 + (n % 2 == 1 ? 1 : 0);
    if (c > index) return DailyChallengeStatus::kStateComplete;
    if (c == index) return n % 2 != 0 ? DailyChallengeStatus::kStateUnderWay : DailyChallengeStatus::kStateComplete;
    return 0;
}

// The completed argument is the packed number that GetChallengeState decodes, not a plain count of
// challenges.
void NetworkUserProfile::SetDailyChallengeStats(int32_t completed, int32_t pace) {
    // Both values come from the goal tracker, not from the caller, so a change to the tracker must
    // be made before this method is called. With no tracker, 0 sets and an expiry of -1 are
    // stored.
    const int32_t sets = FtueSets();
    const int64_t expiry = FtueExpiry();
    WriteDailyChallengeMember(u"DCFTUESetsCompleted", sets);
    WriteDailyChallengeMember(u"ChallengesCompleted", completed);
    WriteDailyChallengeMember(u"PowerUpPace", pace);
    WriteDailyChallengeMember(u"FTUEDailyChallengeExpiryTime", expiry);
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute("ChallengesCompleted", completed);
    command.SetAbsolute("PowerUpPace", pace);
    command.SetAbsolute("FTUEDailyChallengeExpiryTime", expiry);
    command.SetInfo("SetDailyChallengeStats", kReasonNone);
    QueuePlayerCommand(command);
    SweepAllPlayerCommandsNow();
    Save();
}

// Clears only progress and pace. The challenge id, the FTUE set count and the FTUE expiry time
// keep their values.
void NetworkUserProfile::ResetDailyChallengeData() {
    WriteDailyChallengeMember(u"ChallengesCompleted", 0);
    WriteDailyChallengeMember(u"PowerUpPace", kDefaultPowerUpPace);
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute("ChallengesCompleted", 0);
    command.SetAbsolute("PowerUpPace", kDefaultPowerUpPace);
    command.SetInfo("ResetDailyChallengeData", kReasonNone);
    QueuePlayerCommand(command);
    SweepAllPlayerCommandsNow();
    Save();
}

void NetworkUserProfile::IncrementDCFTUESetsCompleted() {
    IGoalProgress* goals = PlayerRecordLinks::Get().mGoals;
    // Goes on only when the tracker exists, the FTUE is unfinished, its first daily challenge is
    // complete and no time is left. If one of these fails, nothing is written or sent.
    if (!goals || goals->IsFtueFinished() || !goals->IsFirstDailyChallengeComplete() || goals->GetFtueTimeLeftMs() > 0)
        return;
    // The base is the tracker's own count, not the stored DCFTUESetsCompleted, so a tracker at 2
    // stores 3 whatever the profile held. The other three members are reset with it, so the new
    // set starts without old progress.
    const int32_t sets = SaturatingAdd(goals->GetFtueSetsCompleted(), 1);
    WriteDailyChallengeMember(u"DCFTUESetsCompleted", sets);
    WriteDailyChallengeMember(u"ChallengesCompleted", 0);
    WriteDailyChallengeMember(u"PowerUpPace", kDefaultPowerUpPace);
    WriteDailyChallengeMember(u"FTUEDailyChallengeExpiryTime", 0);
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute("DCFTUESetsCompleted", sets);
    command.SetAbsolute("ChallengesCompleted", 0);
    command.SetAbsolute("PowerUpPace", kDefaultPowerUpPace);
    command.SetAbsolute("FTUEDailyChallengeExpiryTime", 0);
    command.SetInfo("IncrementDCFTUESetsCompleted", kReasonNone);
    QueuePlayerCommand(command);
    SweepAllPlayerCommandsNow();
    Save();
}

void NetworkUserProfile::UpdateDailyChallengeProgress() {
    StatsManager* stats = StatsManager::GetInstance();
    const DailyChallengeStatus* status = stats->GetDailyChallengeStatus();
    // Without a current daily challenge there is nothing to encode, and the stored progress stays
    // as it is.
    if (!status) return;
    // Builds the packed number: challenge 3 gives 5 while under way and 6 once complete. In other
    // states n becomes 0, which the last line of this method treats as nothing to store, so
    // earlier progress is not overwritten.
    int32_t n = 2 * status->mChallengeNumber;
    if (status->mState == DailyChallengeStatus::kStateUnderWay)
        n -= 1;
    else if (status->mState != DailyChallengeStatus::kStateComplete)
        n = 0;
    // 6 means that challenge 3 is complete. The next FTUE set must start before
    // SetDailyChallengeStats runs, because that method reads the set count and expiry back from
    // the tracker and would otherwise store the values from before the switch.
    if (n == 6 && !FtueFinished()) PlayerRecordLinks::Get().mGoals->StartNextFtueSet();
    if (n != 0) SetDailyChallengeStats(n, stats->GetPowerUpPace());
}

// ---- Goal records ---------------------------------------------------------------------------

Zazi::Json::JsonDomObject* NetworkUserProfile::FindGoalRecord(int32_t goalId) {
    // The setters below share one pattern: a null result here makes them append a new record,
    // otherwise they change the found one in place. Either way they then queue a command and save.
    return Store()->FindArrayItemByInt(PlayerArray(u"GoalData"), u"Id", goalId);
}

// Writes a small JSON text holding a GoalData array with one object and has the store append it to
// the profile's own array. Members the caller has no value for are passed as 0, so a new record
// has all five fields.
void NetworkUserProfile::AppendGoalRecord(int32_t goalId, int32_t state, int32_t value, int32_t completions,
                                          int64_t date, bool wideDate) {
    // The array may not exist before the first goal is recorded. It is looked up again for the
    // append below, since this line may just have created it.
    if (!PlayerArray(u"GoalData")) Store()->CreateArray(u"PlayerData.GoalData");
    Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
    writer.WriteName("GoalData");
    writer.BeginArray();
    writer.BeginObject();
    writer.WriteName("Id");
    writer.WriteInteger(goalId);
    writer.WriteName("State");
    writer.WriteInteger(state);
    writer.WriteName("Value");
    writer.WriteInteger(value);
    writer.WriteName("Completions");
    writer.WriteInteger(completions);
    writer.WriteName("CompletionDate");
    // Both branches convert to int64_t, so wideDate does not change the written type; false only
    // cuts the value to 32 bits. The callers that pass false give a date of 0, which the cut
    // leaves unchanged.
    writer.WriteInteger(wideDate ? date : static_cast<int32_t>(date));
    writer.EndObject();
    writer.EndArray();
    Store()->AppendArrayFromWriterText(PlayerArray(u"GoalData"), writer, false);
}

void NetworkUserProfile::SetGoalState(int32_t goalId, int32_t state) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt(u"State", state, record);
    else
        AppendGoalRecord(goalId, state, 0, 0, 0, false);
    QueueGoal(goalId, "State", state, false);
    // Comes after the record has its new state, so a count taken from the goal records includes
    // this change.
    ProfilePicManager::GetInstance()->ReportUnlockedCount();
    Save();
}

// Setting a value on an unrecorded goal creates the record as under way. The sweep here sets this
// method apart from the other goal setters, which queue their command and save without one.
void NetworkUserProfile::SetGoalValue(int32_t goalId, int32_t value) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt(u"Value", value, record);
    else
        AppendGoalRecord(goalId, GoalStatus::kStateUnderWay, value, 0, 0, false);
    QueueGoal(goalId, "Value", value, false);
    SweepAllPlayerCommandsNow();
    Save();
}

// The record gets the new total while the command carries only the amount. With 7 stored and an
// amount of 3, the record becomes 10 and the command says +3. An unrecorded goal starts at the
// amount itself.
void NetworkUserProfile::AddGoalValue(int32_t goalId, int32_t amount) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt(u"Value", SaturatingAdd(Store()->GetField(u"Value", INT32_MIN, INT32_MAX, record), amount), record);
    else
        AppendGoalRecord(goalId, GoalStatus::kStateUnderWay, amount, 0, 0, false);
    QueueGoal(goalId, "Value", amount, true);
    Save();
}

// Follows AddGoalValue in storing the total but sending only the count. A new record is under way
// with value 0 and count as its completions.
void NetworkUserProfile::AddGoalCompletions(int32_t goalId, int32_t count) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt(u"Completions", SaturatingAdd(Store()->GetGain(u"Completions", Zazi::Json::OutsideAmount::Kind::kCount, record), count), record);
    else
        AppendGoalRecord(goalId, GoalStatus::kStateUnderWay, 0, count, 0, true);
    QueueGoal(goalId, "Completions", count, true);
    Save();
}

// The record keeps all 64 bits of the date, and wideDate is true so that a new record does too.
// Only the value given to the command is narrowed.
void NetworkUserProfile::SetGoalCompletionDate(int32_t goalId, int64_t date) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt64(u"CompletionDate", date, record);
    else
        AppendGoalRecord(goalId, GoalStatus::kStateUnderWay, 0, 0, date, true);
    // The command field is 32 bits wide.
    QueueGoal(goalId, "CompletionDate", static_cast<int32_t>(date), false);
    Save();
}

// A result of 0 covers a missing record and a date that cannot be read, so callers cannot tell the
// two apart.
int64_t NetworkUserProfile::GetGoalCompletionDate(int32_t goalId) {
    Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId);
    int64_t date = 0;
    if (!record || !Store()->ReadTime(u"CompletionDate", Zazi::Json::OutsideAmount::Kind::kSeconds, date, record)) return 0;
    return date;
}

// Resets tracked challenges whose period began after the last recorded check. With last = 1000, a
// goal with mPeriodStart 1500 is reset, while one with 1000 or 900 is left alone. State and value
// are cleared, but the record's completions and completion date stay.
void NetworkUserProfile::ResetExpiredGoals() {
    TimeManager* time = TimeManager::GetInstance();
    const int64_t nowUnix = time->GetNowUnixSeconds();
    int64_t last = GetPlayerDataInt64Or(u"LastChallengeDate", 0);
    // With no earlier check on record, the current time stands in, so periods that have already
    // begun do not count as new and their progress survives the first run.
    if (last == 0) last = nowUnix;
    StatsManager* stats = StatsManager::GetInstance();
    bool changed = false;
    if (Zazi::Json::JsonDomArray* goals = PlayerArray(u"GoalData")) {
        for (Zazi::Json::JsonDomNode* element : goals->mElements) {
            if (element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
            const int32_t id = Store()->GetField(u"Id", INT32_MIN, INT32_MAX, element);
            GoalStatus* status = stats->FindByEngineId(id);
            if (!status) continue;
            if (status->mType != GoalStatus::kTypeTrackedChallenge || status->mPeriodStart <= last) continue;
            // Records already at zero are skipped, which avoids needless commands and saves.
            if (Store()->GetField(u"State", INT32_MIN, INT32_MAX, element) != 0 || Store()->GetField(u"Value", INT32_MIN, INT32_MAX, element) != 0) {
                Store()->SetInt(u"State", 0, element);
                Store()->SetInt(u"Value", 0, element);
                PlayerCommand command(PlayerCommand::kUpdateGoalData);
                command.SetAbsolute("State", 0, id);
                command.SetAbsolute("Value", 0, id);
                QueuePlayerCommand(command);
                changed = true;
            }
            // The live status is tested apart from the stored record, since one may hold progress
            // while the other is already zero.
            if (status->mState != 0 || status->GetProgress() != 0) status->Reset();
        }
    }
    if (changed) Save();
    // The date never moves backwards. If the clock reads earlier than the last check, the later
    // date stays, so a period already handled does not trigger another reset.
    if (nowUnix >= last) {
        SetPlayerDataInt(u"LastChallengeDate", SaturateInt32(nowUnix));
        PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
        command.SetAbsolute("lastChallengeDate", SaturateInt32(nowUnix));
        command.SetInfo("SettingLastChallengeDate", kReasonNone);
        QueuePlayerCommand(command);
    }
}

int32_t NetworkUserProfile::GetCurrentDailyChallengeId() {
    const DailyChallengeStatus* status = StatsManager::GetInstance()->GetDailyChallengeStatus();
    return status ? status->mDefinitionId : 0;
}

// The first goal in list order that is not complete decides which unlock is tested: with
// mFirstListValue 4 it is kUnlockNextGoalBase + 4. If every goal is complete, or the list is
// empty, kUnlockAllGoalsDone is tested instead.
bool NetworkUserProfile::IsNextGoalUnlocked() {
    int32_t unlock = kUnlockAllGoalsDone;
    for (const GoalStatus& status : StatsManager::GetInstance()->GetGoalStatuses()) {
        if (status.mState != GoalStatus::kStateComplete) {
            unlock = kUnlockNextGoalBase + status.mFirstListValue;
            break;
        }
    }
    return IsUnlocked(unlock);
}

// -1 means that the member is absent, as opposed to a stored count of 0.
int32_t NetworkUserProfile::GetDCFTUESetsCompleted() { return GetPlayerDataIntOr(u"DailyChallengeData.DCFTUESetsCompleted", -1); }

// Rebuilds the live goal statuses from the stored records. An empty or missing array skips the
// reset too, so the statuses then keep what they held.
void NetworkUserProfile::LoadGoalData() {
    Zazi::Json::JsonDomArray* goals = PlayerArray(u"GoalData");
    StatsManager* stats = StatsManager::GetInstance();
    if (ArraySize(goals) > 0) {
        // The reset comes before the loop so that goals without a record do not keep progress from
        // earlier data. Doing it afterwards would wipe what was just restored.
        stats->ResetGoalStatuses();
        for (Zazi::Json::JsonDomNode* element : goals->mElements) {
            if (element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
            GoalStatus* status = stats->FindByEngineId(Store()->GetField(u"Id", INT32_MIN, INT32_MAX, element));
            if (status) status->RestoreFromRecord(element);
        }
    }
    // Runs even when no goals were loaded, but only with a synchronised clock and an existing
    // UserProfile. HasInstance is tested first, so GetInstance is not called without one.
    if (TimeManager::GetInstance()->IsSynchronised() && UserProfile::HasInstance())
        UserProfile::GetInstance()->UpdateRetentionProgression();
}

} // namespace Zazi::RivoriApp
