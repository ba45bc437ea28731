// Coins with a reason, premium coins, sign-in days, daily-challenge data and goal records.
#include "profile/player/NetworkUserProfile.h"

#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DateTime.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kPeriodDaily = 6;

// The reasons whose coin changes the screens are told of with the coins-changed message.
bool IsAnnouncedReason(int32_t reason) {
    // Bookkeeping reasons such as an item purchase (0), real money (6), the golden mino (28) and
    // none (37) fall to the default. Their coins are still counted and stored by AddCoins; only
    // the coins-changed message is left out. A new reason code stays silent until it is listed
    // here.
    switch (reason) {
    case 1: case 2: case 3: case 4: case 7: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
    case 18: case 19: case 20: case 22: case 23: case 25: case 26: case 31:
        return true;
    default:
        return false;
    }
}

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

} // namespace

// Applies one signed change to the balance and queues the matching command, so local data and
// backend move by the same step. It does not save: SaveGrants does that at the end of the frame,
// after the step that granted has also marked what it paid for.
void NetworkUserProfile::AddCoins(int32_t amount, int32_t reason, const kelvstl::string& text) {
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("Coins", amount);
    // Premium coins are a share of the ordinary balance, not a second purse: buying 500 adds 500
    // to Coins and 500 to PremiumCoins. A spend, or a grant for another reason, leaves the premium
    // count alone here; RecordHelperSpending is what lowers it.
    if (amount >= 1 && reason == kReasonRealMoney) {
        command.AddDelta("PremiumCoins", amount);
        SetPlayerDataInt(u"PremiumCoins", SaturatingAdd(GetPlayerDataIntOr(u"PremiumCoins", 0), amount));
    }
    command.SetInfo("AddCoins", reason);
    QueuePlayerCommand(command);
    // The sum stops at the 32-bit limit instead of wrapping to a negative balance. The command
    // queued above carries the amount as given, not the difference that was really stored.
    StoreCoins(SaturatingAdd(CoinCount(), amount), 1);
    if (amount > 0) {
        if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) telemetry->LogCoinsAwarded(amount, reason, text);
    }
    if (IsAnnouncedReason(reason)) {
        // The balance is stored before this message goes out, so a screen that reads CoinCount in
        // answer sees the new total. The payload is a local variable, so a receiver must copy what
        // it wants to keep after the call.
        CoinChange change{amount, reason};
        SendGameMessage(kMessageCoinsChanged, &change);
    }
}

// Works out how much of a helper's price was paid with premium coins and lowers only that count;
// the Coins balance is not touched here. The amount is negative for a spend. With zero or more, no
// premium coins move and no telemetry is logged, but the command with its info is still queued.
void NetworkUserProfile::RecordHelperSpending(int32_t amount, const HelperInfo* helper, int32_t mode) {
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    if (amount < 0) {
        // Widened before the sign is turned, because the lowest 32-bit value has no positive
        // counterpart in 32 bits. The telemetry call below brings the figures back into range.
        const int64_t cost = -static_cast<int64_t>(amount);
        const int32_t premium = GetPlayerDataIntOr(u"PremiumCoins", 0);
        int64_t premiumPart = 0;
        // Premium coins are used up first. With 200 held and a cost of 500, the delta is -200, the
        // count falls to 0 and telemetry gets 200 premium and 300 ordinary. With 800 held, the
        // delta is -500, 300 remain and the ordinary part is 0.
        if (premium < cost) {
            if (premium != 0) {
                command.AddDelta("PremiumCoins", -static_cast<int64_t>(premium));
                SetPlayerDataInt(u"PremiumCoins", 0);
            }
            premiumPart = premium;
        } else {
            command.AddDelta("PremiumCoins", amount);
            SetPlayerDataInt(u"PremiumCoins", SaturatingAdd(premium, amount));
            premiumPart = cost;
        }
        if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) {
            // Stays empty outside tournament mode, so the telemetry call takes the same arguments
            // for all modes.
            kelvstl::string tournament;
            if (mode == FinishedGame::kModeTournament) {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%lld",
                              static_cast<long long>(StatsManager::GetInstance()->GetCurrentTournamentId()));
                tournament = buffer;
            }
            telemetry->LogHelperPurchase(SaturateInt32(cost), SaturateInt32(premiumPart), SaturateInt32(cost - premiumPart),
                                         mode, helper ? helper->mId : 0, tournament);
        }
    }
    command.SetInfo("CoinsSpentOnHelpers", kReasonNone);
    QueuePlayerCommand(command);
}

// ---- Sign-in times --------------------------------------------------------------------------

void NetworkUserProfile::GetLastSignInTime(Zazi::StdC::DateTime& out) {
    kelvstl::string text;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Reads back the text SetSignInTime writes, such as 2024-03-05 07:08:09. All six numbers must
    // be found and in range before out is touched, so a half-read text never yields a mixed date.
    // Second 60 is let through for a leap second.
    if (TryGetPlayerDataString(u"LastSignInTime", text) &&
        std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) == 6 &&
        year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour < 24 && minute >= 0 &&
        minute < 60 && second >= 0 && second < 61) {
        out = Zazi::StdC::DateTime();
        out.Set(year, month, day, hour, minute, second, 0);
        return;
    }
    // Text that is no sign-in time is taken as none, like a missing one.
    TimeManager::GetInstance()->GetNow(out);
}

// The flag records which clock the text was taken from, since the text itself has no zone. Both
// must be written together: UpdateSignInTimes shifts the time by the server offset whenever the
// flag is not set.
void NetworkUserProfile::SetSignInTime(const Zazi::StdC::DateTime& date, bool local) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d",
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldYear)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldMonth)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldDayOfMonth)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldHour)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldMinute)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldSecond)));
    SetPlayerDataString(u"LastSignInTime", buffer);
    SetPlayerDataBool(u"LastSignInLocal", local);
}

// Compares the stored sign-in with now by calendar day, announces a new day, then stores now as
// the latest sign-in. The time is stored last because the comparison needs the old one.
void NetworkUserProfile::UpdateSignInTimes() {
    using Zazi::StdC::DateTime;
    TimeManager* time = TimeManager::GetInstance();
    DateTime now;
    time->GetNow(now);
    DateTime last;
    GetLastSignInTime(last);
    bool local = false;
    Store()->TryGetBool(u"PlayerData.LastSignInLocal", local);
    if (!local) {
        // A time of the older kind was kept in server time; without one it cannot be compared.
        if (!time->IsSynchronised()) return;
        // Turns server time into device time. If the server runs 3600 seconds ahead, a stored
        // 00:30 becomes 23:30 of the day before. The flag is set when now is stored below, so the
        // shift is not applied again to that new time.
        last.AddToField(DateTime::kFieldSecond, -static_cast<int64_t>(time->GetServerMinusDeviceSeconds()));
    }
    // A time of zero seconds counts as no earlier sign-in: no day message is sent and now is
    // simply stored as the first one.
    if (last.GetSeconds() != 0) {
        const int64_t lastYear = last.GetField(DateTime::kFieldYear);
        const int64_t nowYear = now.GetField(DateTime::kFieldYear);
        const int64_t lastDay = last.GetField(DateTime::kFieldDayOfYear);
        const int64_t nowDay = now.GetField(DateTime::kFieldDayOfYear);
        // The year is compared too, since the same day number comes round each year. Any
        // difference counts, so a device clock set back to an earlier day also makes a new day.
        if (lastYear != nowYear || lastDay != nowDay) {
            StatsManager* stats = StatsManager::GetInstance();
            stats->ResetGoalsOfKind(kPeriodDaily);
            // Days of the year count from 1, so the turn of the year needs its own case: day 365
            // of 2023 is followed by day 1 of 2024, and day 366 of 2024 by day 1 of 2025.
            const bool consecutive = (nowYear == lastYear && nowDay == lastDay + 1) ||
                                     (nowYear == lastYear + 1 && nowDay == 1 &&
                                      lastDay == (IsLeapYear(lastYear) ? 366 : 365));
            if (!consecutive) stats->ResetGoalsOfKind(kPeriodDaily);
            SendGameMessage(kMessageNewSignInDay, nullptr);
        }
    }
    SetSignInTime(now, true);
}

// Converts a stored time of the older kind and otherwise does nothing, so an ordinary call does
// not move the sign-in time forward or announce a day.
void NetworkUserProfile::UpdateSignInTimesIfNotLocal() {
    bool local = false;
    Store()->TryGetBool(u"PlayerData.LastSignInLocal", local);
    if (!local) UpdateSignInTimes();
}

// ---- Daily challenge ------------------------------------------------------------------------

void NetworkUserProfile::WriteDailyChallengeMember(const char16_t* member, int64_t value) {
    // Only into members the profile has: the next full profile from the backend restores the
    // object, and the command carries the value meanwhile.
    Zazi::Json::JsonDomObject* data = Store()->GetObject(u"PlayerData.DailyChallengeData", nullptr, true);
    if (data) Store()->SetInt64Existing(member, value, data);
}

int64_t NetworkUserProfile::GetDailyChallengeId() { return GetPlayerDataInt64Or(u"DailyChallengeData.DailyChallengeId", 0); }

// The command is queued even when the profile lacks the member and the local write is skipped, so
// the backend learns the id either way.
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

int64_t NetworkUserProfile::GetFTUEDailyChallengeExpiryTime() {
    // The fallback of -1 tells a missing time apart from the 0 that IncrementDCFTUESetsCompleted
    // stores. FtueExpiry gives the same -1 when no goals link is set.
    return GetPlayerDataInt64Or(u"DailyChallengeData.FTUEDailyChallengeExpiryTime", -1);
}

// Decodes the single progress number that UpdateDailyChallengeProgress builds: twice the challenge
// number when complete, one less while under way. The index is therefore a challenge number
// counted from 1.
int32_t NetworkUserProfile::GetChallengeState(int32_t index) {
    const int32_t n = GetPlayerDataIntOr(u"DailyChallengeData.ChallengesCompleted", -1);
    if (n == 0) return 0;
    // Half of n rounded up is the challenge reached. For n = 5 this gives 3: challenges 1 and 2
    // are complete and 3 is under way, as n is odd. For n = 6 it is 3 again, now complete, and 4
    // answers 0.
    const int32_t c = n / 2 + (n % 2 == 1 ? 1 : 0);
    if (c > index) return DailyChallengeStatus::kStateComplete;
    if (c == index) return n % 2 != 0 ? DailyChallengeStatus::kStateUnderWay : DailyChallengeStatus::kStateComplete;
    return 0;
}

namespace {

int32_t FtueSets() {
    IGoalProgress* goals = PlayerRecordLinks::Get().mGoals;
    return goals ? goals->GetFtueSetsCompleted() : 0;
}

int64_t FtueExpiry() {
    IGoalProgress* goals = PlayerRecordLinks::Get().mGoals;
    return goals ? goals->GetFtueExpiryTime() : -1;
}

bool FtueFinished() {
    IGoalProgress* goals = PlayerRecordLinks::Get().mGoals;
    // A missing goals link counts as finished, which lets UpdateDailyChallengeProgress use the
    // link without a check of its own once this answers false.
    return !goals || goals->IsFtueFinished();
}

} // namespace

// Stores progress and pace together with the set count and expiry time the goals link holds at
// this moment, so a caller that starts a new set must do so first. The command leaves out the set
// count; IncrementDCFTUESetsCompleted sends that.
void NetworkUserProfile::SetDailyChallengeStats(int32_t completed, int32_t pace) {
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

// Only progress and pace go back to their starting values; the challenge id, set count and expiry
// time are kept.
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
    // A set is counted only when the introduction is still running, its first daily challenge is
    // complete and its time has run out. In all other cases nothing is written or queued.
    if (!goals || goals->IsFtueFinished() || !goals->IsFirstDailyChallengeComplete() || goals->GetFtueTimeLeftMs() > 0)
        return;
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
    if (!status) return;
    // Challenge 3 gives 6 when complete and 5 while under way. Any other state gives 0, which is
    // not stored below, so the progress already held is kept.
    int32_t n = 2 * status->mChallengeNumber;
    if (status->mState == DailyChallengeStatus::kStateUnderWay)
        n -= 1;
    else if (status->mState != DailyChallengeStatus::kStateComplete)
        n = 0;
    // Six means the third challenge is complete. The next set is started before the stats are
    // stored, because SetDailyChallengeStats reads the set count and expiry time afresh from the
    // goals link.
    if (n == 6 && !FtueFinished()) PlayerRecordLinks::Get().mGoals->StartNextFtueSet();
    if (n != 0) SetDailyChallengeStats(n, stats->GetPowerUpPace());
}

// ---- Goal records ---------------------------------------------------------------------------

Zazi::Json::JsonDomObject* NetworkUserProfile::FindGoalRecord(int32_t goalId) {
    // Null means the goal has no record yet: the setters below then append one, and
    // GetGoalCompletionDate answers 0.
    return Store()->FindArrayItemByInt(PlayerArray(u"GoalData"), u"Id", goalId);
}

// Writes the record as a one-element JSON array and hands the text to the store to append. It does
// not look for an existing record, so callers must have tried FindGoalRecord first or the id would
// appear twice.
void NetworkUserProfile::AppendGoalRecord(int32_t goalId, int32_t state, int32_t value, int32_t completions,
                                          int64_t date, bool wideDate) {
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
    // Callers that ask for the narrow form all pass a date of 0, so the cast loses nothing for
    // them; SetGoalCompletionDate asks for the wide form.
    writer.WriteInteger(wideDate ? date : static_cast<int32_t>(date));
    writer.EndObject();
    writer.EndArray();
    // The array is looked up again because it may have been created only a few lines above.
    Store()->AppendArrayFromWriterText(PlayerArray(u"GoalData"), writer, false);
}

namespace {

// The Add methods send a delta and the Set methods an absolute value; the goal id goes along so
// that the field is matched to its goal.
void QueueGoal(int32_t goalId, const char* field, int64_t value, bool delta) {
    PlayerCommand command(PlayerCommand::kUpdateGoalData);
    if (delta)
        command.AddDelta(field, value, goalId);
    else
        command.SetAbsolute(field, value, goalId);
    QueuePlayerCommand(command);
}

} // namespace

void NetworkUserProfile::SetGoalState(int32_t goalId, int32_t state) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt(u"State", state, record);
    else
        AppendGoalRecord(goalId, state, 0, 0, 0, false);
    QueueGoal(goalId, "State", state, false);
    ProfilePicManager::GetInstance()->ReportUnlockedCount();
    Save();
}

void NetworkUserProfile::SetGoalValue(int32_t goalId, int32_t value) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt(u"Value", value, record);
    else
        AppendGoalRecord(goalId, GoalStatus::kStateUnderWay, value, 0, 0, false);
    QueueGoal(goalId, "Value", value, false);
    // Among the goal setters only this one sweeps the queue at once; the others leave their
    // command waiting.
    SweepAllPlayerCommandsNow();
    Save();
}

// A goal without a record counts as standing at 0, so the amount becomes its first value and the
// goal starts as under way. An existing value stops at the 32-bit limit, while the command carries
// the full amount.
void NetworkUserProfile::AddGoalValue(int32_t goalId, int32_t amount) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt(u"Value", SaturatingAdd(Store()->GetInt(u"Value", record), amount), record);
    else
        AppendGoalRecord(goalId, GoalStatus::kStateUnderWay, amount, 0, 0, false);
    QueueGoal(goalId, "Value", amount, true);
    Save();
}

void NetworkUserProfile::AddGoalCompletions(int32_t goalId, int32_t count) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt(u"Completions", SaturatingAdd(Store()->GetInt(u"Completions", record), count), record);
    else
        AppendGoalRecord(goalId, GoalStatus::kStateUnderWay, 0, count, 0, true);
    QueueGoal(goalId, "Completions", count, true);
    Save();
}

void NetworkUserProfile::SetGoalCompletionDate(int32_t goalId, int64_t date) {
    if (Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId))
        Store()->SetInt64(u"CompletionDate", date, record);
    else
        AppendGoalRecord(goalId, GoalStatus::kStateUnderWay, 0, 0, date, true);
    // The command field is 32 bits wide.
    QueueGoal(goalId, "CompletionDate", static_cast<int32_t>(date), false);
    Save();
}

int64_t NetworkUserProfile::GetGoalCompletionDate(int32_t goalId) {
    Zazi::Json::JsonDomObject* record = FindGoalRecord(goalId);
    return record ? Store()->GetInt64(u"CompletionDate", record) : 0;
}

// Sets tracked challenges back to zero when a new period has begun since the last check, in the
// saved record, the live status and the backend alike, then moves the check date forward.
void NetworkUserProfile::ResetExpiredGoals() {
    TimeManager* time = TimeManager::GetInstance();
    const int64_t nowUnix = time->GetNowUnixSeconds();
    int64_t last = GetPlayerDataInt64Or(u"LastChallengeDate", 0);
    // On the first run there is no earlier check, so now stands in for it and periods that have
    // already begun do not wipe progress.
    if (last == 0) last = nowUnix;
    StatsManager* stats = StatsManager::GetInstance();
    bool changed = false;
    if (Zazi::Json::JsonDomArray* goals = PlayerArray(u"GoalData")) {
        for (Zazi::Json::JsonDomNode* element : goals->mElements) {
            if (element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
            const int32_t id = Store()->GetInt(u"Id", element);
            GoalStatus* status = stats->FindByEngineId(id);
            if (!status) continue;
            // With a last check at 1000, a period that started at 1500 is new and resets the goal;
            // one that started at 900 or exactly 1000 was already dealt with.
            if (status->mType != GoalStatus::kTypeTrackedChallenge || status->mPeriodStart <= last) continue;
            // Records already at zero are passed over, so they cause neither a command nor a save.
            if (Store()->GetInt(u"State", element) != 0 || Store()->GetInt(u"Value", element) != 0) {
                Store()->SetInt(u"State", 0, element);
                Store()->SetInt(u"Value", 0, element);
                PlayerCommand command(PlayerCommand::kUpdateGoalData);
                command.SetAbsolute("State", 0, id);
                command.SetAbsolute("Value", 0, id);
                QueuePlayerCommand(command);
                changed = true;
            }
            // Checked apart from the record, since the live status can hold progress even when the
            // record is at zero.
            if (status->mState != 0 || status->GetProgress() != 0) status->Reset();
        }
    }
    if (changed) Save();
    // If the clock was set back, the later date is kept. With a last check at 2000 and now at
    // 1500, storing 1500 would make a period that began at 1800 look new again and reset it a
    // second time.
    if (nowUnix >= last) {
        SetPlayerDataInt(u"LastChallengeDate", SaturateInt32(nowUnix));
        PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
        command.SetAbsolute("lastChallengeDate", SaturateInt32(nowUnix));
        command.SetInfo("SettingLastChallengeDate", kReasonNone);
        QueuePlayerCommand(command);
    }
}

} // namespace Zazi::RivoriApp
