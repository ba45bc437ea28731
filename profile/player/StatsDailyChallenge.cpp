// The daily challenge being played: its entry cost, its objectives and the power-up pace that
// adapts from one attempt to the next.
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kDefaultPowerUpPace = 7;
constexpr int32_t kDefaultPaceUpperLimit = 7;
constexpr int32_t kDefaultPaceLowerLimit = 5;

// Without a profile the pace is 7, which equals the default upper limit.
int32_t StoredPowerUpPace() {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    return profile ? profile->GetPowerUpPace() : kDefaultPowerUpPace;
}

// The value starts as the fallback, so a key that ReadField does not write leaves the default in
// force.
int32_t CoreMechanicsInt(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    Store()->ReadField(key, INT32_MIN, INT32_MAX, value);
    return value;
}

// The reason the coins, spins and helpers of a passed daily challenge are credited under.
constexpr int32_t kReasonDailyChallengeReward = 19;

} // namespace

// Coins are credited at once with the title and reason and get no record here; spins and helper
// uses are also collected for one telemetry call at the end. Without a profile nothing is granted.
void DailyChallenge::GrantRewards() const {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    if (!profile) return;
    std::vector<CurrencyItem, kelvstl::allocator<CurrencyItem>> records;
    for (const DailyChallengeReward& reward : mRewards) {
        // The rewards come from the downloaded challenge: each passes the amount rule of its kind.
        const Json::OutsideAmount::Kind kind = reward.mType == DailyChallengeReward::kTypeCoins   ? Json::OutsideAmount::Kind::kCoins
                                         : reward.mType == DailyChallengeReward::kTypeSpins ? Json::OutsideAmount::Kind::kSpins
                                                                                            : Json::OutsideAmount::Kind::kHelperUses;
        int32_t amount = 0;
        // A refused amount skips only this reward; the others are still granted.
        if (!Json::OutsideAmount::Gain(reward.mAmount, kind, amount, "daily challenge reward")) continue;
        switch (reward.mType) {
        case DailyChallengeReward::kTypeCoins:
            profile->AddCoins(amount, kReasonDailyChallengeReward, mTitle);
            break;
        case DailyChallengeReward::kTypeSpins:
            profile->AddSpins(amount);
            records.push_back(CurrencyItem{1, reward.mRewardId, amount});
            break;
        case DailyChallengeReward::kTypePowerUps:
        case DailyChallengeReward::kTypeFinishers: {
            const HelperInfo* helper = PlayerRecordLinks::FindHelper(reward.mRewardId);
            // The helper must be of the kind that the reward names: a power-up reward whose id
            // belongs to a helper without mPowerUp grants nothing.
            const bool fits = helper && (reward.mType == DailyChallengeReward::kTypePowerUps ? helper->mPowerUp : helper->mFinisher);
            VududaDezor::FervoHelperInventory* inventory = fits ? profile->FindHelperInventoryFor(helper, true) : nullptr;
            if (!inventory) break;
            inventory->AddQuantity(amount);
            records.push_back(CurrencyItem{0, reward.mRewardId, amount});
            break;
        }
        default: break;
        }
    }
    // Also the way out for a challenge that pays only coins, since those add no record.
    if (records.empty()) return;
    if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry)
        telemetry->LogCurrencyChange(records.data(), static_cast<int32_t>(records.size()), kReasonDailyChallengeReward);
}

void StatsManager::StartDailyChallenge(DailyChallengeStatus* status, bool free) {
    // Stored before the check, so a null status clears the current challenge and the methods below
    // then find none.
    mDailyChallenge = status;
    if (!status || !status->mChallenge) return;
    DailyChallenge& challenge = *status->mChallenge;
    IStatsGame* game = StatsLinks::Get().mGame;
    if (game) game->SetCustomRules(challenge.mCustomRules);
    IStatsTelemetry* telemetry = StatsLinks::Get().mTelemetry;
    // A free start skips the price and its telemetry, but still logs the start and resets the
    // objectives.
    if (!free) {
        // State 0 pays the first-try price, any other state the retry price. A price below 1
        // charges nothing and is not logged.
        const int32_t cost = status->mState == 0 ? challenge.mTryCost : challenge.mRetryCost;
        if (cost >= 1) {
            if (NetworkUserProfile* profile = CurrentNetworkProfile()) profile->AddCoins(-cost, 0, kelvstl::string());
            // Comes after AddCoins, so that the refresh follows the changed balance.
            if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::GetInstance()->Refresh();
            if (telemetry) telemetry->LogDailyChallenge(cost, challenge.mDailyChallengeLevel);
        }
    }
    if (telemetry) telemetry->LogDailyChallengeStart(status);
    // Each attempt counts from zero; without this, progress from the last try would count towards
    // the targets.
    for (DailyChallengeGoal& objective : challenge.mObjectives) objective.mValue = 0;
    challenge.mPace = StoredPowerUpPace();
}

// Works out the next pace from the stored one, objective by objective. With limits 7 and 5, a
// factor of 1 and a stored pace of 7, three objectives below their fail mark give 6, then 5, then
// 5 again, because a pace at the lower limit is not reduced.
void StatsManager::UpdateDailyChallengePowerUpPace() {
    if (!mDailyChallenge || !mDailyChallenge->mChallenge) return;
    const DailyChallenge& challenge = *mDailyChallenge->mChallenge;
    const int32_t upper = CoreMechanicsInt(u"CoreMechanicsCoefficients.DCPowerUpPaceUpperLimit", kDefaultPaceUpperLimit);
    const int32_t lower = CoreMechanicsInt(u"CoreMechanicsCoefficients.DCPowerUpPaceLowerLimit", kDefaultPaceLowerLimit);
    // The condition is a percentage and the time a fraction: 40 becomes 0.4.
    const float pass = static_cast<float>(challenge.mPassCondition) / 100.0f;
    mPowerUpPace = StoredPowerUpPace();
    for (const DailyChallengeGoal& objective : challenge.mObjectives) {
        // The time test does not depend on the objective, so when it holds every objective takes
        // this branch. Otherwise the fail mark decides: a fail condition of 50 and a target of 10
        // give 5, so a value of 4 lowers the pace and 5 leaves it.
        if (mTimeFractionAtStop > pass) {
            if (mPowerUpPace < upper) mPowerUpPace += challenge.mPowerUpFactor;
        } else if (static_cast<float>(objective.mValue) <
                   static_cast<float>(challenge.mFailCondition) * static_cast<float>(objective.mTarget) / 100.0f) {
            if (mPowerUpPace > lower) mPowerUpPace -= challenge.mPowerUpFactor;
        }
    }
    // Used up by this update; a second call without a new stop time would see 0.
    mTimeFractionAtStop = 0.0f;
}

// True when no challenge is being played or it has no objectives; otherwise each value must reach
// its target, and equality is enough.
bool StatsManager::AreDailyChallengeObjectivesMet() const {
    if (!mDailyChallenge || !mDailyChallenge->mChallenge) return true;
    for (const DailyChallengeGoal& objective : mDailyChallenge->mChallenge->mObjectives) {
        if (objective.mValue < objective.mTarget) return false;
    }
    return true;
}

} // namespace Zazi::RivoriApp
