/*
 * Settles a battle between two records and prepares it to be played again. DecideResult compares
 * the scores, writes a result to both sides and reports statistics; TakeCoinsToCredit then pays
 * the coin reward for that result once, after mResultConfirmed is set; PrepareRematch clears
 * scores, results and both flags on the same object. Reward amounts come from lists in the
 * player's own record, looked up by reward type and result. The remaining functions supply display
 * names, the energy cost, a taunt and a telemetry key.
 */
#include "screens/battles/Battle.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/core/RivoriRand.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Clock.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdio>

namespace Zazi::RivoriApp {

// Owning pointer: ClearActiveBattle deletes it, so the object must come from new, and copies of
// the pointer dangle afterwards.
Battle* ActiveBattle = nullptr;
kelvstl::string FtueBotId;
bool MaxBattlesReachedFlag = false;
int32_t ScoreLimitForDrawReward = 0;

void ClearActiveBattle() {
    delete ActiveBattle;
    ActiveBattle = nullptr;
}

namespace {

// The value is the index into names, so each list must keep the order of its constants and count
// must match its length. The -1 of an unset action or result gives INVALID.
const char* BattleNameAt(const char* const* names, int32_t count, int32_t value) {
    return value >= 0 && value < count ? names[value] : "INVALID";
}

void ReportBattleStat(int32_t stat, int32_t amount) {
    if (StatsManager::HasInstance()) StatsManager::GetInstance()->OnTournamentEventChecked(stat, amount);
}

} // namespace

const char* BattleActionName(int32_t action) {
    static const char* const kNames[] = {"PLAY", "TAUNT", "RESULT", "REMATCH"};
    return BattleNameAt(kNames, 4, action);
}

const char* BattleResultName(int32_t result) {
    static const char* const kNames[] = {"WIN", "LOSS", "DRAW", "TIMEDOUT", "OPP_TIMEDOUT"};
    return BattleNameAt(kNames, 5, result);
}

const char* BattleRewardTypeName(int32_t type) {
    static const char* const kNames[] = {"COINS", "TROPHIES", "XP", "ENERGY"};
    return BattleNameAt(kNames, 4, type);
}

const BattleRewardItem* BattleRecord::FindReward(int32_t type, int32_t result) const {
    // Only win, loss and draw have a list. A timeout or an undecided result of -1 therefore finds
    // no reward.
    const BattleRewardList* list = result == kBattleResultWin    ? &mWinRewards
                                   : result == kBattleResultLoss ? &mLossRewards
                                   : result == kBattleResultDraw ? &mDrawRewards
                                                                 : nullptr;
    // An item of an unknown type (-1) is kept but never found.
    if (!list || type < 0) return nullptr;
    for (const BattleRewardItem& item : *list) {
        // If a type occurs twice, the first item counts and the amounts are not added up.
        if (item.mType == type) return &item;
    }
    return nullptr;
}

int32_t BattleRecord::GetRewardValue(int32_t type, int32_t result) const {
    const BattleRewardItem* item = FindReward(type, result);
    // Zero stands both for a missing reward and for one worth nothing.
    return item ? item->mValue : 0;
}

bool BattleRecord::IsRewardRefused(int32_t type, int32_t result) const {
    const BattleRewardItem* item = FindReward(type, result);
    // A reward that does not exist is not reported as refused.
    return item && item->mRefused;
}

int32_t BattleRecord::GetGameSeed() const {
    // Missing data, data without a root object and an unreadable seed all give -1. A stored seed
    // of -1 is within the accepted range and looks the same to the caller.
    if (mGameData.empty()) return -1;
    GameFoundation::JsonUtil::JsonDocument document;
    GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, mGameData.data(), mGameData.size(), true);
    Json::JsonDomObject* root = GameFoundation::JsonUtil::GetRootObject(&document);
    int32_t seed = -1;
    if (!root || !Zazi::Json::OutsideAmount::ReadField(GameFoundation::JsonUtil::GetMember(root, "seed"), INT32_MIN, INT32_MAX, seed, "seed")) return -1;
    return seed;
}

void Battle::DecideResult() {
    const int32_t mine = mMyBattleRecord.mScore;
    const int32_t theirs = mOppBattleRecord.mScore;
    if (mine > theirs) {
        mMyBattleRecord.mBattleResult = kBattleResultWin;
        mOppBattleRecord.mBattleResult = kBattleResultLoss;
        // The early returns grade the win: against a friend nothing is reported, a rematch counts
        // only as a battle won, and any other win also counts as ranked and reports its trophies.
        if (mFriend) return;
        ReportBattleStat(kStatBattleWon, 1);
        if (mRematch) return;
        ReportBattleStat(kStatRankedBattleWon, 1);
        ReportBattleStat(kStatBattleTrophies, mMyBattleRecord.GetRewardValue(kBattleRewardTrophies, kBattleResultWin));
    } else if (mine < theirs) {
        mMyBattleRecord.mBattleResult = kBattleResultLoss;
        mOppBattleRecord.mBattleResult = kBattleResultWin;
    } else {
        mMyBattleRecord.mBattleResult = kBattleResultDraw;
        mOppBattleRecord.mBattleResult = kBattleResultDraw;
        ReportBattleStat(kStatBattleTrophies, mMyBattleRecord.GetRewardValue(kBattleRewardTrophies, kBattleResultDraw));
    }
}

void Battle::PrepareRematch() {
    // Once set, the friend mark stays through later rematches; the source is derived from it, so
    // this line has to come first.
    mFriend = mOppBattleRecord.IsSocialFriend() || mFriend;
    mSource = mFriend ? kBattleSourceFriend : kBattleSourceOffered;
    for (BattleRecord* side : {&mOppBattleRecord, &mMyBattleRecord}) {
        side->mScore = 0;
        side->mGameData.clear();
        side->mBattleResult = -1;
    }
    mOppBattleRecord.mBattleAction = -1;
    // The player starts the rematch in the play state while the opponent has no action yet.
    mMyBattleRecord.mBattleAction = kBattleActionPlay;
    mRematch = true;
    // A new battle: nothing of the old one's result is confirmed or credited.
    mResultConfirmed = false;
    mCoinsCredited = false;
}

int32_t Battle::GetEnergyCost() const {
    if (mOppBattleRecord.mRivoriId == FtueBotId) return 0;
    // This cost applies when there is no settings store to read from.
    int32_t cost = 1;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->ReadGain(u"CoreMechanicsCoefficients.BattleGlobalEnergyCost", Zazi::Json::OutsideAmount::Kind::kEnergy, cost);
    return cost;
}

int32_t Battle::TakeCoinsToCredit() {
    if (!mResultConfirmed || mCoinsCredited) return 0;
    // Marked before the amount is known, so even a reward of zero uses up the credit. The result
    // must be decided before this call, since an undecided one finds no reward.
    mCoinsCredited = true;
    // A reward never takes coins away, nor mints more than any wallet holds.
    int32_t coins = 0;
    Json::OutsideAmount::Gain(mMyBattleRecord.GetRewardValue(kBattleRewardCoins, mMyBattleRecord.mBattleResult), Json::OutsideAmount::Kind::kCoins,
                        coins, "battle win");
    return coins;
}

int32_t PickTauntId() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomNode* taunts = store ? store->GetObject(u"Taunts.strings") : nullptr;
    const int32_t count = GameFoundation::JsonUtil::GetMemberCount(taunts);
    // An empty table has no taunt to pick: the range 0..-1 would divide by zero.
    if (count <= 0) return -1;
    // The modulo brings the time into 32-bit range before the cast.
    Zazi::RivoriCore::RivoriRand random(static_cast<uint32_t>(Zazi::StdC::GetTime() % 2000000000u));
    return random.Range(0, count - 1);
}

kelvstl::string Battle::GetTelemetryKey() const {
    kelvstl::string first = mMyBattleRecord.mRivoriId;
    kelvstl::string second = mOppBattleRecord.mRivoriId;
    // Byte order, a proper prefix first: the same key whichever side asks.
    if (second.compare(first) < 0) first.swap(second);
    RivoriTelemetryCoordinator::PadWithZeros(first, 15);
    RivoriTelemetryCoordinator::PadWithZeros(second, 15);
    // Large enough for any 32-bit value: -2147483648 takes 11 characters and the terminator.
    char count[16];
    std::snprintf(count, sizeof(count), "%d", mMyBattleRecord.mTotalBattles);
    kelvstl::string battles(count);
    RivoriTelemetryCoordinator::PadWithZeros(battles, 4);
    // Joins the two ids in sorted order, 01 for a bot opponent or 00 otherwise, and the padded
    // battle count.
    return first + "-" + second + "-" + (mOppBattleRecord.mBot ? "01" : "00") + "-" + battles;
}

} // namespace Zazi::RivoriApp
