// Goal and tournament conditions: whether a report counts at this moment of the game.
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"

namespace Zazi::RivoriApp {

namespace {

enum ConditionType : int32_t {
    kFrenzy = 1,
    kMultiplier = 2,
    kCascade = 3,
    kBackToBack = 4,
    kPowerUp = 5,
    kPowerUpInGame = 6,
    kNoPowerUpOrFinisherInGame = 7,
    kFinisher = 8,
    kFinisherInGame = 9,
    kFinisherInStreak = 10,
    kFullyPoweredGame = 11,
    kColorMatchLine = 12,
    kMultiColorLine = 13,
    kPowerUpMatchLine = 14,
    kNumPowerupsInGame = 15,
    kFinishUnderRank = 16,
    kRequiredTourney = 17,
    kRequiresHelperUnlock = 18,
};

constexpr int32_t kSlotCount = 3;

NetworkUserProfile* Profile() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

EquippedHelper Slot(IStatsGame* game, int32_t slot) { return game ? game->GetPowerUpInSlot(slot) : EquippedHelper{}; }

int32_t FilledSlots(IStatsGame* game) {
    int32_t filled = 0;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) filled += Slot(game, slot).mPresent ? 1 : 0;
    return filled;
}

bool PowerUpInGame(IStatsGame* game, int32_t value) {
    const int32_t weekly = value == -2 && Profile() ? Profile()->GetWeeklyPowerUpId() : 0;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const EquippedHelper helper = Slot(game, slot);
        if (!helper.mPresent || !helper.mPowerUp) continue;
        if (value == -2 && (helper.mDefinitionId == weekly || helper.mPowerUpId == -2)) return true;
        if (value == -1) return true;
        if (value != -2 && helper.mPowerUpId == value) return true;
    }
    return false;
}

} // namespace

bool StatsManager::EvaluateCondition(const GoalCondition* condition) const {
    if (!condition) return true;
    IStatsGame* game = StatsLinks::Get().mGame;
    // Conditions on the running engine are not met without one (or without the game link that
    // reads it).
    VududaDezor::FervoEngine* engine = game ? mEngine : nullptr;
    const int32_t v = condition->mParam;
    const Tournament* tournament = mTournamentStatus ? mTournamentStatus->mTournament : nullptr;
    switch (condition->mType) {
    case kFrenzy: return engine && game->IsFrenzyActive(engine) == (v != 0);
    case kMultiplier: return engine && game->GetMultiplier(engine) >= v;
    case kCascade:
        if (!mEngine) return true;
        if (!engine) return false;
        return v != 0 ? game->GetCascadeCount(engine) >= 1 : game->GetCascadeCount(engine) == 0;
    case kBackToBack: return engine && game->IsBackToBack(engine) == (v != 0);
    case kPowerUp: return true;
    case kPowerUpInGame: return PowerUpInGame(game, v);
    case kNoPowerUpOrFinisherInGame: {
        const bool equipped = FilledSlots(game) > 0 || (game && game->GetFinisher().mPresent);
        return v != 0 ? !equipped : equipped;
    }
    case kFinisher: return true;
    case kFinisherInGame: {
        const EquippedHelper last = game ? game->GetPreviousFinisher() : EquippedHelper{};
        return last.mPresent && (v == -1 || last.mFinisherId == v);
    }
    case kFinisherInStreak: return true;
    case kFullyPoweredGame: {
        const bool full = FilledSlots(game) == kSlotCount && game && game->GetFinisher().mPresent;
        return v != 0 ? full : !full;
    }
    case kColorMatchLine: return engine && game->HasClearedLineWithColours(engine, v, true);
    case kMultiColorLine: return engine && game->HasClearedLineWithColours(engine, v, false);
    case kPowerUpMatchLine:
        if (!mEngine) return true;
        return engine && game->HasClearedLineWithPowerUps(engine, v);
    case kNumPowerupsInGame: return FilledSlots(game) == v;
    case kFinishUnderRank: return tournament && tournament->mRank <= v && condition->mParamText == tournament->mName;
    case kRequiredTourney: return tournament && condition->mParamText == tournament->mName;
    case kRequiresHelperUnlock: return Profile() && Profile()->IsUnlocked(v);
    default: return true;
    }
}

bool StatsManager::AreConditionsMet(const Goal* goal) const {
    if (!goal) return true;
    bool all = true;
    for (const GoalCondition& condition : goal->mConditions) all = EvaluateCondition(&condition) && all;
    return all;
}

bool StatsManager::FinisherStreakHolds(GoalStatus* status, int32_t value) const {
    IStatsGame* game = StatsLinks::Get().mGame;
    const EquippedHelper last = game ? game->GetPreviousFinisher() : EquippedHelper{};
    if (!last.mPresent) return value == 0;
    const EquippedHelper older = game->GetOldestFinisher();
    // A change of finisher restarts the count before the report is applied.
    if ((!older.mPresent || older.mFinisherId != last.mFinisherId) && status) status->SetProgress(0);
    return value != 0;
}

} // namespace Zazi::RivoriApp
