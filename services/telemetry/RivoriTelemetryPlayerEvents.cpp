// The coordinator's events of the tutorial funnel, the helper inventory and currency grants, daily
// challenges and tournaments, the player's progress, the store, the social network, screen
// actions, the first-run welcome, downloads, battles, the single-player leaderboard and ads; and
// the player record's reports, which arrive through its telemetry link.
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "data/strings/StringManager.h"
#include "game/core/CustomRules.h"
#include "game/core/NameTables.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// The tutorial's A/B-test mask; any bit set puts the player in the test.
int32_t TelemetryFtueMask() {
    int32_t mask = 0;
    // A failed read returns 0 whatever the mask holds, so a device without the setting counts as
    // outside the test.
    if (!JsonSettingsStore::GetInstance()->ReadField("DeviceSettings.ABTestingKillswitches.FTUE_3_5", INT32_MIN, INT32_MAX, mask)) return 0;
    return mask;
}

// Gives an empty text when the string manager is absent or the id is null or empty, so callers can
// pass an id unchecked.
kelvstl::string TelemetryLocalized(const char* id) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings && id && *id ? strings->GetString(id) : kelvstl::string();
}

// The required power-ups of a daily challenge's rules: the first id alone, the later ones each
// after a comma.
kelvstl::string TelemetryRequiredPowerUps(const DailyChallenge& challenge) {
    kelvstl::string text;
    // A challenge without custom rules requires no power-ups and reports an empty text.
    if (!challenge.mCustomRules) return text;
    const RivoriCore::CustomRules& rules = *challenge.mCustomRules;
    if (rules.mRequiredPowerupId1 > 0) text += RivoriTelemetryCoordinator::FormatInt(rules.mRequiredPowerupId1, -1);
    // Ids of zero or less mark unused slots and are skipped together with their comma: ids 12, 0
    // and 7 give "12,7".
    for (int32_t id : {rules.mRequiredPowerupId2, rules.mRequiredPowerupId3}) {
        if (id > 0) text += "," + RivoriTelemetryCoordinator::FormatInt(id, -1);
    }
    return text;
}

// The last prize of the list that writes a text wins.
kelvstl::string TelemetryPrizeText(const DailyChallenge& challenge) {
    kelvstl::string text;
    char buffer[48];
    // Each matching prize overwrites the text instead of adding to it: 100 coins followed by two
    // of power-up 7 end as "PUID7-2". The longest form needs 27 bytes with its terminator, so the
    // buffer holds all of them.
    for (const DailyChallengeReward& reward : challenge.mRewards) {
        switch (reward.mType) {
        case DailyChallengeReward::kTypeCoins:
            std::snprintf(buffer, sizeof(buffer), "coins-%d", reward.mAmount);
            text = buffer;
            break;
        case DailyChallengeReward::kTypeSpins:
            std::snprintf(buffer, sizeof(buffer), "spins-%d", reward.mAmount);
            text = buffer;
            break;
        case DailyChallengeReward::kTypePowerUps:
        case DailyChallengeReward::kTypeFinishers:
            // A prize without a positive id writes nothing, which leaves the text of an earlier
            // prize standing.
            if (reward.mRewardId > 0) {
                std::snprintf(buffer, sizeof(buffer), reward.mType == DailyChallengeReward::kTypePowerUps ? "PUID%d-%d" : "FUID%d-%d",
                              reward.mRewardId, reward.mAmount);
                text = buffer;
            }
            break;
        // Other prize types have no text form and also keep what was written before them.
        default: break;
        }
    }
    return text;
}

// Names the player's place in the daily challenges: the challenge id once the tutorial is
// finished, and before that "FTUE" with the number of the set being played. Without a player
// record the key is that of a new player, "FTUE1".
kelvstl::string TelemetryProgressKey(NetworkUserProfile* record) {
    if (!record) return "FTUE1";
    // The goal link may be null; the player then counts as still in the tutorial.
    IGoalProgress* goals = PlayerRecordLinks::Get().mGoals;
    if (goals && goals->IsFtueFinished()) {
        char text[24];
        // The id is 64 bits wide, so it is cast and printed as long long; 24 bytes hold the
        // longest value, 20 characters and the terminator.
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(record->GetDailyChallengeId()));
        return kelvstl::string(text);
    }
    // The key counts from one while the record counts completed sets: two completed sets give
    // "FTUE3". A negative count is taken as zero and gives "FTUE1".
    const int32_t sets = record->GetDCFTUESetsCompleted();
    return "FTUE" + RivoriTelemetryCoordinator::FormatInt((sets < 0 ? 0 : sets) + 1, -1);
}

// Shared by the inventory report and the currency change report, so both write the two balances in
// the same form, such as "Ticket - 3 | Gold Rush - 1".
kelvstl::string TelemetryTicketText(int32_t tickets, int32_t goldRush) {
    char text[64];
    std::snprintf(text, sizeof(text), "Ticket - %d | Gold Rush - %d", tickets, goldRush);
    return kelvstl::string(text);
}

} // namespace

// ---- Tutorial funnel ------------------------------------------------------------------

void RivoriTelemetryCoordinator::LogFtueStep(int32_t step, int32_t action, const kelvstl::string& detail) {
    // This method builds its list itself and ends in Complete rather than Emit, so it asks for
    // permission here, before any work is done.
    if (!IsReportingAllowed()) return;
    TelemetryPairList pairs;
    pairs.push_back(TextPair(FtueStepName(step)));
    // Action 0 means that the step has no action, and its place is sent as an empty text.
    pairs.push_back(TextPair(action != 0 ? FtueStepActionName(action) : ""));
    pairs.push_back(TextPair(detail));
    pairs.push_back(LevelPair());
    // This fifth place stays empty in the plain event; SendFtueStepAbTest overwrites it with the
    // test mask, so the order of the pairs above must not change.
    pairs.push_back(EmptyPair());
    pairs.push_back(EmptyPair());
    pairs.push_back(SpendPair());
    // A player in the test reports the step under the A/B-test event instead of the plain one. The
    // return keeps one step from being sent twice.
    if (TelemetryFtueMask() != 0) {
        SendFtueStepAbTest(pairs);
        return;
    }
    Complete(kEventFtueStep, pairs);
}

void RivoriTelemetryCoordinator::SendFtueStepAbTest(TelemetryPairList& pairs) {
    // The mask replaces the pair at index 4, so a list shorter than five has no place for it and
    // is dropped unsent.
    if (pairs.size() < 5) return;
    pairs[4] = NumberPair(TelemetryFtueMask());
    Complete(kEventFtueAbTest, pairs);
}

// ---- Helper inventory and currency changes ---------------------------------------------

void RivoriTelemetryCoordinator::LogEvent3736() {
    // Reports sixty helper ids as six texts of ten cells, with a status text placed among them and
    // the ticket balances last. The finished list has eight entries: groups 0 to 2, status, groups
    // 3 to 5, tickets.
    Emit(3736, [&](TelemetryPairList& pairs) {
        NetworkUserProfile* record = PlayerRecord();
        FervoHelperManager* helpers = FervoHelperManager::GetInstance();
        kelvstl::string status;
        for (int32_t group = 0; group < 6; ++group) {
            kelvstl::string cells;
            // Ids start at one, so group 0 covers 1 to 10 and group 5 covers 51 to 60.
            for (int32_t uId = 10 * group + 1; uId <= 10 * group + 10; ++uId) {
                if (helpers->FindByDefinition(uId)) {
                    // A missing record or a missing inventory entry is reported as a quantity of
                    // 0.
                    const VududaDezor::FervoHelperInventory* entry = record ? record->GetHelperInventory(uId, false) : nullptr;
                    cells += FormatInt(entry ? entry->GetQuantity() : 0, -1) + " | ";
                    // "U" stands for unlocked and "L" for locked; without a record each helper
                    // found counts as locked. An unlocked helper with quantity 3 adds "3 | " to
                    // its group and "U | " to the status.
                    status += record && record->IsUnlocked(uId) ? "U | " : "L | ";
                } else {
                    // The inactive list is read by position, as the inventory report has always done.
                    const char* cell = static_cast<size_t>(uId) < helpers->GetInactiveHelpers().size() ? "I | " : "X | ";
                    cells += cell;
                    // The same mark goes into both texts, so the status keeps one cell for each id
                    // and its cells line up with those of the groups.
                    status += cell;
                }
            }
            pairs.push_back(TextPair(cells));
        }
        // The status is complete only after the last group, so it is inserted afterwards. This
        // must happen while at least three groups are in the list, and it moves groups 3 to 5 one
        // place back.
        pairs.insert(pairs.begin() + 3, TextPair(status));
        pairs.push_back(TextPair(TelemetryTicketText(record ? record->GetSpins() : 0, record ? record->GetGoldRushGames() : 0)));
    });
}

// Reports a set of changed amounts in the same id layout as the inventory report, then empties the
// caller's list. Callers who still need the items must keep a copy.
void RivoriTelemetryCoordinator::LogCurrencyChange(kelvstl::vector<CurrencyItem>& items, int32_t reason, int32_t value) {
    Emit(3737, [&](TelemetryPairList& pairs) {
        int32_t tickets = 0;
        int32_t goldRush = 0;
        for (int32_t group = 0; group < 6; ++group) {
            // The level takes the fourth place, where the inventory report has its status text, so
            // the later groups sit at the same positions in both events.
            if (group == 3) pairs.push_back(LevelPair());
            kelvstl::string cells;
            for (int32_t uId = 10 * group + 1; uId <= 10 * group + 10; ++uId) {
                const CurrencyItem* found = nullptr;
                for (const CurrencyItem& item : items) {
                    // Kinds 1 and 2 carry the ticket and Gold Rush amounts and have no cell of
                    // their own. They are picked up during the helper search, which is why the
                    // ticket text can only be built after the loops.
                    if (item.mKind == 1) tickets = item.mQuantity;
                    if (item.mKind == 2) goldRush = item.mQuantity;
                    // Only kind 0 is matched by id, and the search stops at the first match, so of
                    // two entries for one helper the earlier one is reported.
                    if (item.mKind == 0 && item.mId == uId) {
                        found = &item;
                        break;
                    }
                }
                // An id without an item still writes a 0 to hold its place: five of helper 12 make
                // the second group begin "0 | 5 | 0 | ".
                cells += (found ? FormatInt(found->mQuantity, -1) : kelvstl::string("0")) + " | ";
            }
            pairs.push_back(TextPair(cells));
        }
        pairs.push_back(TextPair(TelemetryTicketText(tickets, goldRush)));
        pairs.push_back(TextPair(CurrencyChangeReasonName(reason)));
        pairs.push_back(NumberPair(value));
    });
    // Stands outside the callback, so the list is emptied whether or not the callback ran.
    items.clear();
}

// ---- Daily challenges and tournament results -------------------------------------------

void RivoriTelemetryCoordinator::LogDailyChallengeAttemptStart(const DailyChallengeStatus* status) {
    // Checked before Emit because the callback dereferences both pointers.
    if (!status || !status->mChallenge) return;
    Emit(3656, [&](TelemetryPairList& pairs) {
        const DailyChallenge& challenge = *status->mChallenge;
        // A status past its first try pays the retry cost.
        const bool retry = status->mState != 0;
        kelvstl::string rules;
        // The short rule texts are joined by commas in list order, with no comma before the first;
        // an empty list gives an empty text.
        for (size_t i = 0; i < challenge.mShortRuleTexts.size(); ++i) {
            if (i) rules += ",";
            rules += challenge.mShortRuleTexts[i];
        }
        pairs.push_back(NumberPair(challenge.mDailyChallengeLevel));
        pairs.push_back(TextPair(retry ? "Paid" : "Free"));
        pairs.push_back(TextPair(TelemetryRequiredPowerUps(challenge)));
        pairs.push_back(LevelPair());
        pairs.push_back(TextPair(rules));
        // Only the last objective is named, the same one whose value and target the attempt's
        // result reports.
        pairs.push_back(TextPair(challenge.mObjectives.empty() ? kelvstl::string()
                                                               : TelemetryLocalized(challenge.mObjectives.back().GetTitleId())));
        pairs.push_back(SpendPair());
        pairs.push_back(TextPair(TelemetryProgressKey(PlayerRecord())));
        // Here the prize is the one on offer; the result event sends it only for a completed
        // attempt.
        pairs.push_back(TextPair(TelemetryPrizeText(challenge)));
    });
}

void RivoriTelemetryCoordinator::LogDailyChallengeAttemptResult(const DailyChallengeStatus* status,
                                                                const kelvstl::string& detail) {
    if (!status || !status->mChallenge) return;
    Emit(3657, [&](TelemetryPairList& pairs) {
        const DailyChallenge& challenge = *status->mChallenge;
        // A status past its first try pays the retry cost.
        const bool retry = status->mState != 0;
        // Without objectives these stay 0 and the name empty, and the comparison below then holds
        // as 0 >= 0.
        int32_t value = 0;
        int32_t target = 0;
        kelvstl::string name;
        if (!challenge.mObjectives.empty()) {
            const DailyChallengeGoal& last = challenge.mObjectives.back();
            value = last.mValue;
            target = last.mTarget;
            name = RivoriCore::GetStatisticName(last.mStatId);
        }
        // Reaching the target exactly is enough: 10 of 10 is completed and sends the prize text,
        // while 9 of 10 sends an empty one.
        const bool completed = value >= target;
        pairs.push_back(TextPair(name));
        pairs.push_back(NumberPair(target));
        pairs.push_back(TextPair(retry ? "Paid" : "Free"));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(challenge.mDailyChallengeLevel));
        pairs.push_back(TextPair(detail));
        pairs.push_back(SpendPair());
        pairs.push_back(TextPair(TelemetryProgressKey(PlayerRecord())));
        pairs.push_back(NumberPair(value));
        pairs.push_back(TextPair(completed ? TelemetryPrizeText(challenge) : kelvstl::string()));
    });
}

void RivoriTelemetryCoordinator::LogEvent3661(const kelvstl::string& idA, const kelvstl::string& idB, int32_t scoreA,
                                              int32_t miniTargetA, int32_t miniTargetB) {
    Emit(3661, [&](TelemetryPairList& pairs) {
        // There may be no stats manager, no current tournament status, or a status without a
        // tournament. The event is still sent in each of these cases, with empty texts and a zero
        // time in place of the tournament's details.
        const TournamentStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
        const Tournament* tournament = status ? status->mTournament : nullptr;
        char targets[40];
        // Both mini targets share one text, as the two ids do: 50 and 75 give "50||75". Two full
        // 32-bit numbers need 25 bytes at most.
        std::snprintf(targets, sizeof(targets), "%d||%d", miniTargetA, miniTargetB);
        pairs.push_back(TextPair(idA + "||" + idB));
        pairs.push_back(NumberPair(scoreA));
        pairs.push_back(TextPair(tournament ? RivoriCore::GetStatisticName(tournament->mTaskType) : ""));
        pairs.push_back(TextPair(tournament ? tournament->mName : kelvstl::string()));
        pairs.push_back(TextPair(tournament ? Tournament::GetCostTypeName(tournament->mEntryCostType) : ""));
        pairs.push_back(NumberPair(tournament ? tournament->mTieBreakTimeSecs : 0));
        pairs.push_back(TextPair(targets));
        pairs.push_back(TextPair(tournament ? Tournament::GetCostTypeName(tournament->mReplayCostType) : ""));
    });
}

void RivoriTelemetryCoordinator::LogEvent3662(const kelvstl::string& tournament, int64_t endTime, int32_t prize,
                                              int32_t tier, const kelvstl::string& entryCost,
                                              const kelvstl::string& replayCost, const kelvstl::string& statName) {
    // The tournament's details come from the caller as finished values, unlike in LogEvent3661, so
    // this event does not depend on a current tournament being set. The level and spend pairs take
    // the fourth and seventh places.
    Emit(3662, [&](TelemetryPairList& pairs) {
        pairs.push_back(TextPair(tournament));
        pairs.push_back(TextPair(Decimal(endTime)));
        pairs.push_back(NumberPair(prize));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(tier));
        pairs.push_back(TextPair(entryCost));
        pairs.push_back(SpendPair());
        pairs.push_back(TextPair(replayCost));
        pairs.push_back(TextPair(statName));
    });
}

// ---- Player progress, launch balances and energy ---------------------------------------

void RivoriTelemetryCoordinator::LogEvent40022(int32_t coins) {
    EmitCommon(40022, [&](CommonPairs& pairs) {
        // The list is positional, so unused places are filled with empty pairs to keep the server
        // time in the fourth one.
        pairs = {NumberPair(coins),
                 EmptyPair(),
                 EmptyPair(),
                 TextPair(Decimal(TimeManager::GetInstance()->GetSyncedServerTime())),
                 EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent70010(int32_t experience, int32_t levelIndex) {
    EmitCommon(70010, [&](CommonPairs& pairs) {
        // The number is written through FormatInt into a kPairNumber pair, where most numeric
        // values here go through NumberPair.
        pairs = {TelemetryPair{kPairNumber, FormatInt(experience, -1)},
                 TextPair(FormatInt(levelIndex, 21)),
                 EmptyPair(),
                 EmptyPair(),
                 EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent70008(int32_t amount, int32_t flag, int64_t value) {
    Emit(70008, [&](TelemetryPairList& pairs) {
        NetworkUserProfile* record = PlayerRecord();
        pairs.push_back(TextPair(FormatInt(amount, 14)));
        // The value counts only when the flag is exactly 1; any other flag sends an empty text in
        // its place.
        pairs.push_back(TextPair(flag == 1 ? Decimal(value) : kelvstl::string()));
        pairs.push_back(TextPair(kelvstl::string()));
        pairs.push_back(LevelPair());
        // Experience is read from the record as the event is built, and is 0 when there is no
        // record.
        pairs.push_back(NumberPair(record ? GetPlayerXp(*record) : 0));
        pairs.push_back(EmptyPair());
        pairs.push_back(EmptyPair());
        pairs.push_back(SpendPair());
    });
}

// Reports how long the player took since the last rank-up, as elapsed seconds, as days and as play
// time. The times are read from the profile when this is called.
void RivoriTelemetryCoordinator::LogEvent70005() {
    Emit(70005, [&](TelemetryPairList& pairs) {
        UserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
        NetworkUserProfile* record = PlayerRecord();
        int64_t lastRankUp = profile ? profile->GetLastRankUpTime() : 0;
        // A saved moment the time rule refuses is none.
        if (!Json::OutsideAmount::Time(lastRankUp, Json::OutsideAmount::Kind::kSeconds, lastRankUp, "last rank-up")) lastRankUp = 0;
        // Zero means that no rank-up is known. Without this case the difference would be the whole
        // server time and not a duration.
        const int64_t elapsed = lastRankUp == 0 ? 0 : TimeManager::GetServerTime() - lastRankUp;
        // Division by 1000 drops the remainder, so a stored 61999 is reported as 61. A missing
        // profile gives 0.
        const int64_t play = (profile ? profile->GetPlayTimeSinceRankUp() : 0) / 1000;
        char days[48];
        // Days are written with six decimals: 129600 elapsed seconds give "1.500000".
        std::snprintf(days, sizeof(days), "%lf", static_cast<double>(elapsed) / 86400.0);
        pairs.push_back(TelemetryPair{kPairElapsed, FormatInt(static_cast<int32_t>(elapsed), -1)});
        pairs.push_back(LevelPair());
        pairs.push_back(TextPair(days));
        pairs.push_back(TelemetryPair{kPairElapsed, FormatInt(static_cast<int32_t>(play), -1)});
        pairs.push_back(NumberPair(record ? record->GetGoldRushGames() : 0));
        pairs.push_back(EmptyPair());
        pairs.push_back(SpendPair());
    });
}

void RivoriTelemetryCoordinator::LogEvent70007(const kelvstl::string& helperName, const kelvstl::string& goal,
                                               const kelvstl::string& remaining) {
    EmitCommon(70007, [&](CommonPairs& pairs) {
        // The fourth pair is derived from the third: only the exact text "0" gives "Y", so callers
        // must send a finished goal's remainder in that form.
        pairs = {TextPair(helperName),
                 TextPair(goal),
                 TextPair(remaining),
                 TextPair(remaining == "0" ? "Y" : "N"),
                 NumberPair(TrophyCount())};
    });
}

void RivoriTelemetryCoordinator::LogEvent40020(int32_t amount, const kelvstl::string& text) {
    // The amount goes out as text here, while LogDailyChallenge sends the same event id with a
    // number in first place.
    LogEvent3(40020, kPairText, FormatInt(amount, -1), kPairText, text, kPairEmpty, kelvstl::string());
}

int32_t RivoriTelemetryCoordinator::GetPlayerXp(NetworkUserProfile& profile) { return profile.GetPlayerDataInt(u"XP"); }

// ---- Store, purchases and global rewards -----------------------------------------------

void RivoriTelemetryCoordinator::LogStoreEvent(int32_t code, const kelvstl::string& product) {
    // Kept beyond this call because LogIapResult attaches it to a purchase result. It is set
    // outside the callback, so it is updated even if no event is built.
    mLastStoreAction = StoreActionName(code);
    EmitCommon(60005, [&](CommonPairs& pairs) {
        pairs = {TextPair(mLastStoreAction),
                 TextPair(product),
                 TextPair(Decimal(TimeManager::GetServerTime())),
                 EmptyPair(),
                 CoinPair()};
    });
}

void RivoriTelemetryCoordinator::LogIapResult(int32_t outcome, const kelvstl::string& detail) {
    EmitCommon(40006, [&](CommonPairs& pairs) {
        // The fourth pair is the action of the latest LogStoreEvent call and repeats with each
        // result until the next store event. A result therefore has to be logged before a new
        // store action to carry the right one.
        pairs = {TextPair(IapResultName(outcome)),
                 TextPair(detail),
                 TextPair(Decimal(TimeManager::GetServerTime())),
                 TextPair(mLastStoreAction),
                 CoinPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent3738(const kelvstl::string& reason, int64_t endTime, int32_t count) {
    Emit(3738, [&](TelemetryPairList& pairs) {
        // The synced server time is the moment of the report; the end time in the third place is
        // the caller's.
        pairs.push_back(TextPair(Decimal(TimeManager::GetInstance()->GetSyncedServerTime())));
        pairs.push_back(TextPair(reason));
        pairs.push_back(TextPair(Decimal(endTime)));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(count));
        pairs.push_back(EmptyPair());
        pairs.push_back(SpendPair());
        pairs.push_back(EmptyPair());
        pairs.push_back(EmptyPair());
        // The player id must stay in the tenth place, which is why two empty pairs precede it.
        pairs.push_back(TextPair(PlayerIdText()));
    });
}

// ---- Social network, viral popups and account choices ----------------------------------

void RivoriTelemetryCoordinator::LogViralPopupEvent(const kelvstl::string& typeName, const kelvstl::string& actionName,
                                                    const kelvstl::string& detail) {
    EmitCommon(60006, [&](CommonPairs& pairs) {
        pairs = {TextPair(typeName), TextPair(actionName), TextPair(detail), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogProfileAction(int32_t place, int32_t platform, int32_t action) {
    Emit(60007, [&](TelemetryPairList& pairs) {
        // The three codes are turned into names, and no level or spend pair is added to the list,
        // unlike in most other events built through Emit.
        pairs.push_back(TextPair(ProfilePlaceName(place)));
        pairs.push_back(TextPair(ProfilePlatformName(platform)));
        pairs.push_back(TextPair(ProfileActionName(action)));
    });
}

namespace {

// Only 1 is automatic; any other value, including 0, is reported as manual.
const char* TelemetrySessionKind(int32_t kind) { return kind == 1 ? "Automatic" : "Manual"; }

} // namespace

void RivoriTelemetryCoordinator::LogEvent80026(int32_t sessionKind, const kelvstl::string& userId) {
    EmitCommon(80026, [&](CommonPairs& pairs) {
        // The user id comes first and the session kind second, while LogEvent80061 has no id and
        // sends the kind in first place.
        pairs = {TextPair(userId), TextPair(TelemetrySessionKind(sessionKind)), EmptyPair(), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent80061(int32_t sessionKind) {
    EmitCommon(80061, [&](CommonPairs& pairs) {
        pairs = {TextPair(TelemetrySessionKind(sessionKind)), EmptyPair(), EmptyPair(), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent80062(const kelvstl::string& channel, const kelvstl::string& detail) {
    EmitCommon(80062, [&](CommonPairs& pairs) {
        pairs = {TextPair(channel), TextPair(detail), EmptyPair(), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent80063(const kelvstl::string& channel, const kelvstl::string& detail) {
    // The pairs have the same layout as those of event 80062, so the event id alone tells the two
    // apart.
    EmitCommon(80063, [&](CommonPairs& pairs) {
        pairs = {TextPair(channel), TextPair(detail), EmptyPair(), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent70016(int32_t friends) {
    EmitCommon(70016, [&](CommonPairs& pairs) {
        // A count of 0 friends is sent like any other; nothing is filtered here.
        pairs = {TelemetryPair{kPairNumber, FormatInt(friends, -1)},
                 EmptyPair(),
                 EmptyPair(),
                 EmptyPair(),
                 EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent2071(const int32_t& answer, int32_t sessions) {
    LogEvent3(2071, kPairText, RatePromptAnswerName(answer), kPairText, FormatInt(sessions, -1), kPairEmpty,
              kelvstl::string());
}

// ---- Screen actions, first-run welcome and content downloads -----------------------------

void RivoriTelemetryCoordinator::LogScreenAction(const kelvstl::string& element, const kelvstl::string& screen) {
    EmitCommon(3255, [&](CommonPairs& pairs) {
        pairs = {TextPair(element), TextPair(screen), EmptyPair(), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent60010(int32_t step, int32_t choice) {
    // Goes out under the event that tutorial steps use while the test mask is set. Unlike there,
    // the mask is sent here even when it is 0.
    EmitCommon(kEventFtueAbTest, [&](CommonPairs& pairs) {
        pairs = {TextPair(FirstRunStepName(step)),
                 TextPair(FirstRunChoiceName(choice)),
                 EmptyPair(),
                 NumberPair(TelemetryFtueMask()),
                 EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogDownloadTiming(int32_t milestone, const kelvstl::string& detail) {
    // The chain of intervals moves on even while nothing is reported.
    const int32_t now = MilestoneClockMs();
    // Subtracting as unsigned keeps the interval right when the 32-bit clock wraps: from
    // 2147483000 to -2147483296 the result is 1000 ms. A signed subtraction would overflow.
    const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(mLastMilestoneTimeMs));
    // -1 marks that no milestone has been logged yet, so the first one reports 0 seconds and the
    // difference above is ignored.
    const float seconds = mLastMilestoneTimeMs == -1 ? 0.0f : static_cast<float>(delta) / 1000.0f;
    // Must follow the subtraction, which needs the previous time, and stay outside the callback,
    // or an unreported milestone would be added to the next interval.
    mLastMilestoneTimeMs = now;
    Emit(kEventFirstRunStartupMilestone, [&](TelemetryPairList& pairs) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        char elapsed[48];
        std::snprintf(elapsed, sizeof(elapsed), "%f", static_cast<double>(seconds));
        char description[64];
        // The number is padded to three digits, so milestone 7 starts with "007:". A name too long
        // for the buffer is cut off by snprintf.
        std::snprintf(description, sizeof(description), "%03d:%s", milestone, StartupMilestoneName(milestone));
        pairs.push_back(TextPair(elapsed));
        pairs.push_back(TextPair(description));
        // The third place depends on the milestone: 55 sends the caller's detail, 54 the
        // download's duration, and the others nothing, so a detail passed with them is dropped.
        if (milestone == 55) {
            pairs.push_back(TextPair(detail));
        } else if (milestone == 54) {
            // The downloader keeps the start in milliseconds of server time; the duration is in
            // seconds, as the server time it is measured against.
            int64_t start = -1;
            if (!store->ReadTime(u"DeviceSettings.DownloadStartTIme", Json::OutsideAmount::Kind::kMilliseconds, start)) start = -1;
            // Converted before the subtraction so that both sides are in seconds: a start of
            // 1000000 ms becomes 1000, and at server time 1090 the duration sent is 90.
            if (start >= 0) start /= 1000;
            pairs.push_back(TextPair(Decimal(TimeManager::GetInstance()->GetSyncedServerTime() - start)));
        } else {
            pairs.push_back(EmptyPair());
        }
        pairs.push_back(LevelPair());
        bool initialDone = false;
        // An unreadable flag counts as not completed, so the download is reported as "Initial".
        if (!store->TryGetBool(u"DeviceSettings.InitialDownloadCompleted", initialDone)) initialDone = false;
        pairs.push_back(TextPair(initialDone ? "Incremental" : "Initial"));
    });
}

// ---- Battles, single-player leaderboard and ads ----------------------------------------

void RivoriTelemetryCoordinator::LogEvent2932(int32_t questId, const kelvstl::string& reward, int32_t trophies) {
    EmitCommon(2932, [&](CommonPairs& pairs) {
        pairs = {NumberPair(questId), TextPair(reward), NumberPair(trophies), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent3054(int32_t first, int32_t second) {
    EmitCommon(3054, [&](CommonPairs& pairs) {
        // The numbers are padded with zeros in place, to 2, 2 and 5, so each needs a named string
        // before it goes into a pair.
        kelvstl::string firstText = FormatInt(first, -1);
        PadWithZeros(firstText, 2);
        kelvstl::string secondText = FormatInt(second, -1);
        PadWithZeros(secondText, 2);
        kelvstl::string trophies = FormatInt(TrophyCount(), -1);
        PadWithZeros(trophies, 5);
        pairs = {TextPair(firstText), TextPair(secondText), TextPair(trophies), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent3653(int32_t claimable, int32_t rank, int32_t scoring, int32_t ranked) {
    EmitCommon(3653, [&](CommonPairs& pairs) {
        pairs = {NumberPair(claimable), NumberPair(rank), NumberPair(scoring), NumberPair(ranked), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent3654(int32_t previousRank, int32_t rank, int32_t loggedIn, int32_t kind1Passed,
                                              int32_t kind2Passed, int32_t previousScore, int32_t lastScore) {
    Emit(3654, [&](TelemetryPairList& pairs) {
        pairs.push_back(NumberPair(previousRank));
        pairs.push_back(NumberPair(rank));
        // Only a value of exactly 1 is reported as logged in.
        pairs.push_back(TextPair(loggedIn == 1 ? "YES" : "NO"));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(kind1Passed));
        pairs.push_back(NumberPair(kind2Passed));
        pairs.push_back(SpendPair());
        pairs.push_back(NumberPair(previousScore));
        pairs.push_back(NumberPair(lastScore));
    });
}

void RivoriTelemetryCoordinator::LogEvent3655(int32_t scoring, int32_t rank, int32_t score) {
    EmitCommon(3655, [&](CommonPairs& pairs) {
        pairs = {NumberPair(scoring), NumberPair(rank), NumberPair(score), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent2836(const kelvstl::string& adKind, int32_t code) {
    LogEvent3(2836, kPairText, adKind, kPairText, FormatInt(code, -1), kPairEmpty, kelvstl::string());
}

// ---- The player record's reports ---------------------------------------------------------

void RivoriTelemetryCoordinator::LogCoinsAwarded(int32_t amount, int32_t reason, const kelvstl::string& text) {
    LogCoinsCredited(amount, reason, text);
}

void RivoriTelemetryCoordinator::LogCurrencyChange(const CurrencyItem* items, int32_t count, int32_t reason) {
    kelvstl::vector<CurrencyItem> list;
    // The items are copied because the other overload empties the list it is given. A null array
    // or a count of zero or less leaves the list empty, and the event is then still requested,
    // with 0 in each cell.
    for (int32_t i = 0; items && i < count; ++i) list.push_back(items[i]);
    // The caller has no extra value to give on this path, so -1 is passed in its place.
    LogCurrencyChange(list, reason, -1);
}

void RivoriTelemetryCoordinator::LogHelperPurchase(int32_t cost, int32_t premiumPart, int32_t coinPart, int32_t mode,
                                                   int32_t helperId, const kelvstl::string& text) {
    // The player record knows the helper only by id; the lookup turns it into the helper that the
    // coin report expects.
    LogHelperCoinSpend(cost, premiumPart, coinPart, mode, FervoHelperManager::GetInstance()->FindByDefinition(helperId), text);
}

// The level passed in is ignored, because LogEvent70005 gathers the level and times itself.
void RivoriTelemetryCoordinator::LogLevelReached(int32_t) { LogEvent70005(); }

void RivoriTelemetryCoordinator::LogGoalProgress(const kelvstl::string& name, const kelvstl::string& description,
                                                 const kelvstl::string& remaining) {
    // The remainder is passed on unchanged, so a text of "0" makes the event report the goal as
    // finished.
    LogEvent70007(name, description, remaining);
}

void RivoriTelemetryCoordinator::LogDailyChallenge(int32_t cost, int32_t level) {
    EmitCommon(40020, [&](CommonPairs& pairs) {
        // The daily challenge is identified by a fixed game mode and a text built from its level:
        // level 7 gives "DC7".
        pairs = {TelemetryPair{kPairNumber, FormatInt(cost, -1)},
                 EmptyPair(),
                 TextPair(GameModeName(4)),
                 TextPair("DC" + FormatInt(level, -1)),
                 EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogDailyChallengeStart(const DailyChallengeStatus* status) {
    // A null status or one without a challenge is turned away there, so no check is needed here.
    LogDailyChallengeAttemptStart(status);
}

} // namespace Zazi::RivoriApp
