// Goal and tournament conditions: whether a report counts at this moment of the game.
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"

namespace Zazi::RivoriApp {

namespace {

// The numbers are compared with GoalCondition::mType, so an entry must keep its value; a type that
// has no case in EvaluateCondition counts as met.
enum GoalConditionType : int32_t {
    kCondFrenzy = 1,
    kCondMultiplier = 2,
    kCondCascade = 3,
    kCondBackToBack = 4,
    kCondPowerUp = 5,
    kCondPowerUpInGame = 6,
    kCondNoPowerUpOrFinisherInGame = 7,
    kCondFinisher = 8,
    kCondFinisherInGame = 9,
    kCondFinisherInStreak = 10,
    kCondFullyPoweredGame = 11,
    kCondColorMatchLine = 12,
    kCondMultiColorLine = 13,
    kCondPowerUpMatchLine = 14,
    kCondNumPowerupsInGame = 15,
    kCondFinishUnderRank = 16,
    kCondRequiredTourney = 17,
    kCondRequiresHelperUnlock = 18,
};

// Also the number of filled slots that makes a fully powered game.
constexpr int32_t kPowerUpSlotCount = 3;

EquippedHelper SlotHelper(IStatsGame* game, int32_t slot) { return game ? game->GetPowerUpInSlot(slot) : EquippedHelper{}; }

int32_t CountFilledSlots(IStatsGame* game) {
    int32_t filled = 0;
    for (int32_t slot = 0; slot < kPowerUpSlotCount; ++slot) filled += SlotHelper(game, slot).mPresent ? 1 : 0;
    return filled;
}

// The value selects the test: -1 accepts a power-up in any slot, -2 asks for the weekly one, and
// any other number must equal the power-up id. With value 7, slots holding 3 and 7 pass on the
// second slot.
bool HoldsPowerUpInGame(IStatsGame* game, int32_t value) {
    const int32_t weekly = value == -2 && CurrentNetworkProfile() ? CurrentNetworkProfile()->GetWeeklyPowerUpId() : 0;
    for (int32_t slot = 0; slot < kPowerUpSlotCount; ++slot) {
        const EquippedHelper helper = SlotHelper(game, slot);
        if (!helper.mPresent || !helper.mPowerUp) continue;
        // A weekly power-up is recognised by its definition id or by carrying -2 as its own
        // power-up id.
        if (value == -2 && (helper.mDefinitionId == weekly || helper.mPowerUpId == -2)) return true;
        if (value == -1) return true;
        if (value != -2 && helper.mPowerUpId == value) return true;
    }
    return false;
}

} // namespace

// A null condition is met. What mParam means depends on the type: an on-or-off wish, a threshold,
// an exact count or an id.
bool StatsManager::EvaluateCondition(const GoalCondition* condition) const {
    if (!condition) return true;
    IStatsGame* game = StatsLinks::Get().mGame;
    // Conditions on the running engine are not met without one (or without the game link that
    // reads it).
    VududaDezor::FervoEngine* engine = game ? mEngine : nullptr;
    const int32_t v = condition->mParam;
    const Tournament* tournament = mTournamentStatus ? mTournamentStatus->mTournament : nullptr;
    switch (condition->mType) {
    // Zero asks for the opposite state, not for no check: v 0 needs a running engine without
    // frenzy, and with no engine neither wish is met.
    case kCondFrenzy: return engine && game->IsFrenzyActive(engine) == (v != 0);
    case kCondMultiplier: return engine && game->GetMultiplier(engine) >= v;
    case kCondCascade:
        // Tests mEngine rather than the local engine: with no engine at all the condition is met,
        // but with an engine and no game link it is not.
        if (!mEngine) return true;
        if (!engine) return false;
        return v != 0 ? game->GetCascadeCount(engine) >= 1 : game->GetCascadeCount(engine) == 0;
    case kCondBackToBack: return engine && game->IsBackToBack(engine) == (v != 0);
    case kCondPowerUp: return true;
    case kCondPowerUpInGame: return HoldsPowerUpInGame(game, v);
    case kCondNoPowerUpOrFinisherInGame: {
        const bool equipped = CountFilledSlots(game) > 0 || (game && game->GetFinisher().mPresent);
        return v != 0 ? !equipped : equipped;
    }
    case kCondFinisher: return true;
    case kCondFinisherInGame: {
        const EquippedHelper last = game ? game->GetPreviousFinisher() : EquippedHelper{};
        return last.mPresent && (v == -1 || last.mFinisherId == v);
    }
    // Passes here because a streak needs the goal's status, which this method does not receive;
    // FinisherStreakHolds does that work.
    case kCondFinisherInStreak: return true;
    case kCondFullyPoweredGame: {
        const bool full = CountFilledSlots(game) == kPowerUpSlotCount && game && game->GetFinisher().mPresent;
        return v != 0 ? full : !full;
    }
    case kCondColorMatchLine: return engine && game->HasClearedLineWithColours(engine, v, true);
    case kCondMultiColorLine: return engine && game->HasClearedLineWithColours(engine, v, false);
    case kCondPowerUpMatchLine:
        if (!mEngine) return true;
        return engine && game->HasClearedLineWithPowerUps(engine, v);
    // An exact count: with v 2, three filled slots fail just as one does.
    case kCondNumPowerupsInGame: return CountFilledSlots(game) == v;
    // A lower standing is better: with v 5, third place passes and sixth fails, and the
    // tournament's name must match as well.
    case kCondFinishUnderRank: return tournament && tournament->mStanding <= v && condition->mParamText == tournament->mName;
    case kCondRequiredTourney: return tournament && condition->mParamText == tournament->mName;
    case kCondRequiresHelperUnlock: return CurrentNetworkProfile() && CurrentNetworkProfile()->IsUnlocked(v);
    default: return true;
    }
}

bool StatsManager::AreConditionsMet(const Goal* goal) const {
    if (!goal) return true;
    bool all = true;
    // EvaluateCondition stands left of the &&, so every condition is evaluated even after one has
    // failed. A goal without conditions is met.
    for (const GoalCondition& condition : goal->mConditions) all = EvaluateCondition(&condition) && all;
    return all;
}

// Judges the streak by comparing the previous finisher with the oldest one. With no previous
// finisher only value 0 holds; with one, only a nonzero value does.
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
