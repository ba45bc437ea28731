// The wallet: coins with a reason, premium coins, spins, gold-rush games, the bonus board's
// values and the sign-in days.
#include "profile/player/PlayerWallet.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DateTime.h"


#include <algorithm>
#include <cstdio>
#include <string_view>

namespace Zazi::RivoriApp {

namespace {

// Queues the value itself rather than a change, with an info text made from the field, such as
// "SetBonusSquares". The local PlayerData is not touched, so each caller writes it as well.
void QueueAbsolute(const char* field, int32_t value) {
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute(field, value);
    kelvstl::string info("Set");
    info += field;
    command.SetInfo(info.c_str(), PlayerCommand::kReasonNone);
    QueuePlayerCommand(command);
}

} // namespace

namespace {

constexpr int32_t kPeriodDaily = 6;

// The reasons whose coin changes the screens are told of with the coins-changed message.
bool IsAnnouncedReason(int32_t reason) {
    // A reason left out, such as 5, still changes the coins; AddCoins only skips the message for
    // it.
    switch (reason) {
    case 1: case 2: case 3: case 4: case 7: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
    case 18: case 19: case 20: case 22: case 23: case 25: case 26: case 31:
        return true;
    default:
        return false;
    }
}

// 2024 and 2000 are leap years, 1900 is not: a century counts only when 400 divides it.
bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

} // namespace

// ---- Wallet ---------------------------------------------------------------------------------

int32_t PlayerWallet::CoinCount() { return mRecord.GetPlayerDataInt(u"Coins"); }

// Changes the local value only and queues no command, which is why AddCoins queues its own.
// Listeners of the record are told only when notify is exactly 1.
void PlayerWallet::StoreCoins(int32_t value, int32_t notify) {
    mRecord.SetPlayerDataInt(u"Coins", value);
    if (notify == 1) mRecord.Notify(NetworkUserProfile::kNotifyCoins);
}

int32_t PlayerWallet::GetSpins() { return mRecord.GetPlayerDataInt(u"Spins"); }

void PlayerWallet::SetSpins(int32_t value) {
    mRecord.SetPlayerDataInt(u"Spins", value);
    // The badge follows each stored value, on for any count but 0. The notices link may be absent,
    // and the spins are stored all the same.
    if (IPlayerNotices* notices = PlayerRecordLinks::Get().mNotices) notices->SetBadgeFlag(value != 0);
}

int32_t PlayerWallet::GetGoldRushGames() { return mRecord.GetPlayerDataInt(u"GoldRushGames"); }

void PlayerWallet::SetGoldRushGames(int32_t value) { mRecord.SetPlayerDataInt(u"GoldRushGames", value); }

// The gain is trimmed before anything else uses it, so the queued delta and the local count change
// by the same number.
void PlayerWallet::AddSpins(int32_t delta) {
    // A negative change is a spend (entering a tournament); a gain stops at the ceiling.
    if (delta > 0) delta = static_cast<int32_t>(Json::OutsideAmount::GainUpToCeiling(GetSpins(), delta, Json::OutsideAmount::Kind::kSpins, "AddSpins"));
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("Spins", delta);
    command.SetInfo("AddSpins", NetworkUserProfile::kReasonNone);
    QueuePlayerCommand(command);
    SetSpins(SaturatingAdd(GetSpins(), delta));
    // Only a gain marks the record as holding an unsaved grant; a spend leaves the flag as it was,
    // and MarkSaved clears it.
    if (delta > 0) mUnsavedGrant = true;
    SendGameMessage(NetworkUserProfile::kMessageSpinsChanged, nullptr);
    // Comes last, when the command is queued and the local count already shows the new value.
    SweepPlayerCommandsNow();
}

// Works like AddSpins up to the grant flag, but sends no message and asks for no sweep, so the
// command stays queued when this returns.
void PlayerWallet::AddGoldRushGames(int32_t delta) {
    if (delta > 0)
        delta = static_cast<int32_t>(
            Json::OutsideAmount::GainUpToCeiling(GetGoldRushGames(), delta, Json::OutsideAmount::Kind::kGames, "AddGoldRushGames"));
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("GoldRushGames", delta);
    command.SetInfo("AddGoldRushGames", NetworkUserProfile::kReasonNone);
    QueuePlayerCommand(command);
    SetGoldRushGames(SaturatingAdd(GetGoldRushGames(), delta));
    if (delta > 0) mUnsavedGrant = true;
}

// The queued command and the local PlayerData must carry the same value, so both are written here.
void PlayerWallet::SetBonusSquares(int32_t value) {
    QueueAbsolute("BonusSquares", value);
    mRecord.SetPlayerDataInt(u"BonusSquares", value);
}

void PlayerWallet::SetUpgradedBonusSquares(int32_t value) {
    QueueAbsolute("UpgradedBonusSquares", value);
    mRecord.SetPlayerDataInt(u"UpgradedBonusSquares", value);
}

void PlayerWallet::SetSpinsInStreak(int32_t value) {
    QueueAbsolute("SpinsInStreak", value);
    mRecord.SetPlayerDataInt(u"SpinsInStreak", value);
}

// Kept in the local PlayerData alone; no command is queued for it, unlike the bonus square counts.
void PlayerWallet::SetNextFreeSpinTime(int64_t value) { mRecord.SetPlayerDataInt64(u"NextFreeSpinTime", value); }

void PlayerWallet::SetPremiumBoardStartTime(int64_t value) {
    mRecord.SetPlayerDataInt64(u"PremiumBoardStartTime", value);
}

void PlayerWallet::SetNextBoardResetTime(int64_t value) { mRecord.SetPlayerDataInt64(u"NextBoardResetTime", value); }

// A negative time means no reset: it returns before any message or command goes out. The board
// times in PlayerData are not changed here.
void PlayerWallet::ResetDailyBonusBoard(int64_t premiumBoardTime) {
    if (premiumBoardTime < 0) return;
    // The pointer argument carries the number 1 itself and not an address, so a receiver must not
    // dereference it.
    SendGameMessage(NetworkUserProfile::kMessageBonusBoardReset, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    PlayerCommand command(PlayerCommand::kBoardReset);
    command.SetAbsolute("PremiumBoardTime", premiumBoardTime);
    QueuePlayerCommand(command);
    SweepPlayerCommandsNow();
}

void PlayerWallet::AddCoins(int32_t amount, int32_t reason, const kelvstl::string& text) {
    // The wallet stops at the coins' one ceiling, the one a loaded save and an accepted record
    // keep too: what lay above it would be taken back at the next start. A negative amount is a
    // spend (a purchase, an entry fee), which only its callers ask for.
    if (amount > 0) amount = static_cast<int32_t>(Json::OutsideAmount::GainUpToCeiling(CoinCount(), amount, Json::OutsideAmount::Kind::kCoins, "AddCoins"));
    // One command carries both the coin change and any premium change, so the two travel together.
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("Coins", amount);
    // Tested after the trim, so a real-money gain cut to 0 at the ceiling adds no premium coins
    // either. Bought coins count in both totals: 100 bought adds 100 to Coins and up to 100 to
    // PremiumCoins.
    if (amount >= 1 && reason == NetworkUserProfile::kReasonRealMoney) {
        const int32_t premium = mRecord.GetPlayerDataIntOr(u"PremiumCoins", 0);
        // Premium coins are trimmed against their own current total, so this gain can differ from
        // the amount added to Coins.
        const int64_t premiumGain = Json::OutsideAmount::GainUpToCeiling(premium, amount, Json::OutsideAmount::Kind::kCoins, "AddCoins (premium)");
        command.AddDelta("PremiumCoins", premiumGain);
        mRecord.SetPlayerDataInt(u"PremiumCoins", SaturatingAdd(premium, premiumGain));
    }
    command.SetInfo("AddCoins", reason);
    QueuePlayerCommand(command);
    StoreCoins(SaturatingAdd(CoinCount(), amount), 1);
    if (amount > 0) mUnsavedGrant = true;
    if (amount > 0) {
        if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry)
            telemetry->LogCoinsAwarded(amount, reason, text);
    }
    if (IsAnnouncedReason(reason)) {
        // The change holds the trimmed amount and lives on this stack frame, so a listener must
        // not keep the pointer after the call.
        NetworkUserProfile::CoinChange change{amount, reason};
        SendGameMessage(NetworkUserProfile::kMessageCoinsChanged, &change);
    }
}

// Splits a spend, given as a negative amount, into premium and ordinary coins, using premium coins
// first. Coins itself is not changed here; only PremiumCoins is.
void PlayerWallet::RecordHelperSpending(int32_t amount, const HelperInfo* helper, int32_t mode) {
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    if (amount < 0) {
        // Widened before the sign is turned, because the lowest 32-bit value has no positive
        // 32-bit counterpart.
        const int64_t cost = -static_cast<int64_t>(amount);
        const int32_t premium = mRecord.GetPlayerDataIntOr(u"PremiumCoins", 0);
        int64_t premiumPart = 0;
        // Too few premium coins: all of them go and the rest counts as ordinary. A cost of 50 with
        // 30 premium leaves 0 premium and reports 30 premium and 20 ordinary. With 80 premium the
        // other branch leaves 30 and reports 50 and 0.
        if (premium < cost) {
            if (premium != 0) {
                command.AddDelta("PremiumCoins", -static_cast<int64_t>(premium));
                mRecord.SetPlayerDataInt(u"PremiumCoins", 0);
            }
            premiumPart = premium;
        } else {
            command.AddDelta("PremiumCoins", amount);
            mRecord.SetPlayerDataInt(u"PremiumCoins", SaturatingAdd(premium, amount));
            premiumPart = cost;
        }
        if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) {
            kelvstl::string tournament;
            // Outside a tournament the telemetry gets an empty text instead of an id.
            if (mode == FinishedGame::kModeTournament) {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%lld",
                              static_cast<long long>(StatsManager::GetInstance()->GetCurrentTournamentId()));
                tournament = buffer;
            }
            telemetry->LogHelperPurchase(SaturateInt32(cost), SaturateInt32(premiumPart),
                                         SaturateInt32(cost - premiumPart), mode, helper ? helper->mId : 0, tournament);
        }
    }
    command.SetInfo("CoinsSpentOnHelpers", NetworkUserProfile::kReasonNone);
    QueuePlayerCommand(command);
}

// ---- Sign-in times --------------------------------------------------------------------------

namespace {

// The six fields of a saved "Y-M-D h:m:s", each a whole number within its own range (never the
// low bits of a longer one), or none.
bool ReadSignInFields(std::string_view text, int32_t (&fields)[6]) {
    // The separator that ends each field; the final '\0' marks the seconds, which run to the end
    // of the text.
    static constexpr char kAfter[6] = {'-', '-', ' ', ':', ':', '\0'};
    static constexpr int32_t kLeast[6] = {1, 1, 1, 0, 0, 0};
    // Seconds go up to 60 to admit a leap second.
    static constexpr int32_t kMost[6] = {9999, 12, 31, 23, 59, 60};
    size_t at = 0;
    for (int32_t i = 0; i < 6; ++i) {
        // For "2024-02-05 07:08:09" the first '-' is found at 4, giving "2024", and the next
        // search starts at 5.
        const size_t end = kAfter[i] ? text.find(kAfter[i], at) : text.size();
        if (end == std::string_view::npos ||
            !Zazi::Json::OutsideAmount::TextField(text.substr(at, end - at), kLeast[i], kMost[i], fields[i], "the last sign-in time"))
            return false;
        // Steps over the separator. A separator found lies inside the text, so the next start is
        // at most its size, as substr requires; after the last field the loop ends and the value
        // goes unused.
        at = end + 1;
    }
    return true;
}

} // namespace

void PlayerWallet::GetLastSignInTime(Zazi::StdC::DateTime& out) {
    kelvstl::string text;
    // Filled apart from out, so text that fails at a later field leaves no half-read date behind.
    int32_t fields[6] = {};
    if (mRecord.TryGetPlayerDataString(u"LastSignInTime", text) && ReadSignInFields(std::string_view(text.c_str(), text.size()), fields)) {
        out = Zazi::StdC::DateTime();
        out.Set(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], 0);
        return;
    }
    // Text that is no sign-in time is taken as none, like a missing one.
    TimeManager::GetInstance()->GetNow(out);
}

void PlayerWallet::SetSignInTime(const Zazi::StdC::DateTime& date, bool local) {
    char buffer[32];
    // Must keep the order and separators that ReadSignInFields expects. 5 February 2024 at
    // 07:08:09 becomes "2024-02-05 07:08:09".
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d",
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldYear)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldMonth)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldDayOfMonth)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldHour)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldMinute)),
                  static_cast<int>(date.GetField(Zazi::StdC::DateTime::kFieldSecond)));
    mRecord.SetPlayerDataString(u"LastSignInTime", buffer);
    // The text names no clock, so this flag must be written with it: true for the device's time,
    // false for the server's.
    mRecord.SetPlayerDataBool(u"LastSignInLocal", local);
}

// Compares the saved sign-in with now, acts when the calendar day differs, then saves now as the
// latest sign-in.
void PlayerWallet::UpdateSignInTimes() {
    using Zazi::StdC::DateTime;
    TimeManager* time = TimeManager::GetInstance();
    DateTime now;
    time->GetNow(now);
    DateTime last;
    GetLastSignInTime(last);
    bool local = false;
    // Starts false, so a record without the flag is treated as kept in server time.
    Store()->TryGetBool(u"PlayerData.LastSignInLocal", local);
    if (!local) {
        // A time of the older kind was kept in server time; without one it cannot be compared.
        if (!time->IsSynchronised()) return;
        // Turns server time into device time. With the server 120 seconds ahead, a saved 12:02:00
        // becomes 12:00:00.
        last.AddToField(DateTime::kFieldSecond, -static_cast<int64_t>(time->GetServerMinusDeviceSeconds()));
    }
    // A time of zero seconds gives no day to compare, but now is still saved below.
    if (last.GetSeconds() != 0) {
        const int64_t lastYear = last.GetField(DateTime::kFieldYear);
        const int64_t nowYear = now.GetField(DateTime::kFieldYear);
        const int64_t lastDay = last.GetField(DateTime::kFieldDayOfYear);
        const int64_t nowDay = now.GetField(DateTime::kFieldDayOfYear);
        // Day numbers repeat each year, so the year is compared too. The hours passed do not
        // matter: 23:59 to 00:01 is a new day.
        if (lastYear != nowYear || lastDay != nowDay) {
            StatsManager* stats = StatsManager::GetInstance();
            stats->ResetGoalsOfKind(kPeriodDaily);
            // Consecutive means the next day of the same year, or 1 January after the last day of
            // the year before. Day 365 of 2023 leads to day 1 of 2024, while 2024 must end on day
            // 366.
            const bool consecutive = (nowYear == lastYear && nowDay == lastDay + 1) ||
                                     (nowYear == lastYear + 1 && nowDay == 1 &&
                                      lastDay == (IsLeapYear(lastYear) ? 366 : 365));
            if (!consecutive) stats->ResetGoalsOfKind(kPeriodDaily);
            SendGameMessage(NetworkUserProfile::kMessageNewSignInDay, nullptr);
        }
    }
    // Saved only after the comparison, since it overwrites the old time read above. Marking it
    // local spares the next call the server clock.
    SetSignInTime(now, true);
}

// Does its work at most until a local time is saved; from then on the flag is true and the call
// changes nothing.
void PlayerWallet::UpdateSignInTimesIfNotLocal() {
    bool local = false;
    Store()->TryGetBool(u"PlayerData.LastSignInLocal", local);
    if (!local) UpdateSignInTimes();
}

} // namespace Zazi::RivoriApp
