// The bonus board's spins: the draw of each highlight step, the prize of the landing square, the
// claim that uses the spin, the upgrade of squares after streaks of spins, and the telemetry.
#include "screens/bonus/BonusFervoManager.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "server/UseFreeSpinCommand.h"
#include "services/store/BonusBoardPrize.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>
#include <cstdint>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

} // namespace

// ---- The draw -------------------------------------------------------------------------------

int32_t BonusFervoManager::DrawSquare() {
    if (mAvailableSquares.size() == 1) {
        mCurrentSquare = mAvailableSquares.front();
        return mCurrentSquare;
    }
    // The heaviest and second heaviest by weight; equal weights keep the earlier square, and a
    // weight of 0 or less never qualifies.
    int32_t heaviest = -1;
    int32_t heaviestWeight = 0;
    int32_t second = -1;
    int32_t secondWeight = 0;
    for (int32_t index : mAvailableSquares) {
        // The two heaviest stand in for too few candidates: a claimed one would be a win that
        // pays nothing.
        if (!IsUnclaimed(index)) continue;
        const int32_t weight = GetSquare(index).mWeight;
        if (weight > heaviestWeight) {
            second = heaviest;
            secondWeight = heaviestWeight;
            heaviest = index;
            heaviestWeight = weight;
        } else if (weight > secondWeight) {
            second = index;
            secondWeight = weight;
        }
    }
    Zazi::RivoriCore::RivoriRand source = FreshDrawSource();
    if (heaviest < 0) {
        if (mAvailableSquares.empty()) {
            StartReset();
            return -1;
        }
        // No square carries a weight: the highlight still lands somewhere a spin can claim.
        return DrawAnyUnclaimed(source);
    }
    const int32_t roll = source.Range(0, 99);
    std::vector<int32_t, kelvstl::allocator<int32_t>> candidates;
    const int32_t mask = GetBonusSquares();
    for (int32_t index : mAvailableSquares) {
        if (index == mCurrentSquare || !IsBitSet(mask, index)) continue;
        const BonusSquare& square = GetSquare(index);
        if (square.mKind != SquareKind::Claimed && square.mWeight >= roll) candidates.push_back(index);
    }
    // Too few candidates: the two heaviest make up the list (the heaviest may stand twice), but a
    // second heaviest that does not exist is never a candidate.
    if (candidates.size() < 2 && heaviest != mCurrentSquare) candidates.push_back(heaviest);
    if (candidates.size() < 2 && second >= 0 && second != mCurrentSquare) candidates.push_back(second);
    if (candidates.empty()) return DrawAnyUnclaimed(source);
    const int32_t pick = source.Range(0, static_cast<int32_t>(candidates.size()) - 1);
    mCurrentSquare = candidates[static_cast<size_t>(pick)];
    return mCurrentSquare;
}

int32_t BonusFervoManager::DrawAnyUnclaimed(Zazi::RivoriCore::RivoriRand& source) {
    std::vector<int32_t, kelvstl::allocator<int32_t>> others;
    bool currentUnclaimed = false;
    for (int32_t index : mAvailableSquares) {
        if (!IsUnclaimed(index)) continue;
        if (index == mCurrentSquare)
            currentUnclaimed = true;
        else
            others.push_back(index);
    }
    if (!others.empty()) {
        mCurrentSquare = others[static_cast<size_t>(source.Range(0, static_cast<int32_t>(others.size()) - 1))];
        return mCurrentSquare;
    }
    if (currentUnclaimed) return mCurrentSquare;
    // The list names squares the mask has already claimed: the board is spent.
    StartReset();
    return -1;
}

bool BonusFervoManager::CloseSquaresClaimedElsewhere() {
    // The preview draws every square in the premium look, whatever the record holds.
    if (mBoardState == BoardState::PremiumPreview) return false;
    const int32_t mask = GetBonusSquares();
    bool closed = false;
    for (int32_t index = 0; index < kSquareCount; ++index) {
        if (IsBitSet(mask, index)) continue;
        const auto found = std::find(mAvailableSquares.begin(), mAvailableSquares.end(), index);
        if (found != mAvailableSquares.end()) {
            mAvailableSquares.erase(found);
            closed = true;
        }
        BonusSquare& square = mSquares[static_cast<size_t>(index)];
        if (square.mKind != SquareKind::Claimed) {
            square.mClaimedKind = static_cast<int32_t>(square.mKind);
            square.mKind = SquareKind::Claimed;
            closed = true;
        }
    }
    return closed;
}

// ---- The prize ------------------------------------------------------------------------------

void BonusFervoManager::PreparePrize() {
    if (!mPrizeVm) return;
    if (!IsUnclaimed(mCurrentSquare)) {
        // No prize stays prepared from an earlier spin: the popup would show it as won, and its
        // claim would pay nothing.
        mPrizeVm->SetPrize({}, kelvstl::string(), -1, false, false);
        return;
    }
    const BonusSquare& square = GetSquare(mCurrentSquare);
    mPrizeVm->SetPrize(square.mPrizes, square.mTelemetryName, mCurrentSquare, square.mKind == SquareKind::Premium,
                       square.mKind == SquareKind::Upgraded);
    mPrizeVm->SetEnableZazi2(square.mEnableZazi2);
}

bool BonusFervoManager::ClaimCurrentSquare() {
    if (!mPrizeVm || mPrizeVm->GetSquareIndex() != mCurrentSquare || !IsUnclaimed(mCurrentSquare))
        return false;
    NetworkUserProfile* player = Player();
    StatsManager::GetInstance()->OnTournamentEventChecked(kStatSpinClaimed, 1);
    const auto found = std::find(mAvailableSquares.begin(), mAvailableSquares.end(), mCurrentSquare);
    if (found != mAvailableSquares.end()) mAvailableSquares.erase(found);
    SetSquareAvailable(mCurrentSquare, false);
    const int32_t mask = GetBonusSquares();
    player->SetSpins(SaturatingAdd(player->GetSpins(), -1));
    const int32_t streak = SaturatingAdd(GetSpinsInStreak(), 1);
    player->SetPlayerDataInt(u"SpinsInStreak", streak);
    RefreshUpgradeProgress();
    const int32_t upgraded = GetUpgradedBonusSquares();

    PlayerCommand command(NARC::UseFreeSpinCommand::kTypeId);
    command.AddDelta("usedSpins", -1);
    command.SetAbsolute("BonusSquares", mask);
    command.SetAbsolute("UpgradedBonusSquares", upgraded);
    command.SetAbsolute("SpinsInStreak", streak);
    QueuePlayerCommand(command);
    SweepPlayerCommandsNow();
    SaveSettings();
    // The popup offers a video that multiplies the prize only for such a square; only then may a
    // watched video add to what the player took.
    if (mPrizeVm->GetEnableZazi2() && !mPrizeVm->IsUpgraded()) mPrizeVm->OpenVideoBonus();
    return true;
}

void BonusFervoManager::LogSpinTelemetry() {
    const int32_t claimed = kSquareCount - static_cast<int32_t>(mAvailableSquares.size());
    const int32_t spins = Player()->GetSpins();
    kelvstl::string kind(spins > 0 ? "Paid-" : "Free-");
    if (mBoardState == BoardState::Premium)
        kind += "Premium";
    else if (IsBitSet(GetUpgradedBonusSquares(), mCurrentSquare))
        kind += "Upgraded";
    else
        kind += "Normal";
    kelvstl::string counts = RivoriTelemetryCoordinator::FormatInt(claimed, 2);
    counts += ",";
    counts += RivoriTelemetryCoordinator::FormatInt(spins, 2);
    RivoriTelemetryCoordinator::GetInstance()->LogEvent2017(kind, GetSquare(mCurrentSquare).mTelemetryName, counts);
}

void BonusFervoManager::OnVideoWatched(int32_t multiplier) {
    if (!mPrizeVm || !mPrizeVm->GrantVideoBonus(multiplier)) return;
    const BonusBoardPrize* first = mPrizeVm->GetPrize(0);
    if (!first || !first->IsType("coins")) return;
    // The wallet shows what was added: the extra grants of a coin amount it can hold.
    const int64_t quantity = std::clamp<int64_t>(first->GetQuantity(), 0, INT32_MAX);
    const int64_t extra = (std::min(multiplier, BonusFervoPrizeVm::kMaxVideoMultiplier) - 1) * quantity;
    PaloSceneHelpers::AnimateCoinsFromCentre(static_cast<int32_t>(std::clamp<int64_t>(extra, 0, INT32_MAX)));
}

// ---- Upgrades -------------------------------------------------------------------------------

float BonusFervoManager::RefreshUpgradeProgress() {
    mUpgradedSquare = -1;
    if (IsPremiumBoardActive()) return 1.0f;
    const int32_t streak = GetSpinsInStreak();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* thresholds = store->GetArray(u"BonusBoards.SpinInfo", nullptr, true);
    if (!thresholds) return 0.0f;
    int32_t previous = 0;
    int32_t threshold = 0;
    const int32_t count = JsonUtil::GetArraySize(thresholds);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(thresholds, i);
        if (!element) continue;
        // An element without the key repeats the threshold before it.
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "NextUpgradeSpinThreshold"), INT32_MIN, INT32_MAX, threshold, "NextUpgradeSpinThreshold");
        if (streak < threshold) {
            mUpgradeProgress = static_cast<float>(static_cast<double>(static_cast<int64_t>(streak) - previous) /
                                                  static_cast<double>(static_cast<int64_t>(threshold) - previous));
            return mUpgradeProgress;
        }
        if (streak > threshold || mUpgradeProgress == 0.0f || mUpgradeProgress == 1.0f) {
            previous = threshold;
            continue;
        }
        // The streak reached this threshold from a progress strictly between the two: upgrade.
        if (Json::JsonDomArray* entries = BoardEntries()) {
            const int32_t index = PickSquareToUpgrade(entries, JsonUtil::GetArraySize(entries));
            if (IsValidSquareIndex(index)) {
                mUpgradedSquare = index;
                Send(kMessageSquareUpgraded, index);
                MarkSquareUpgraded(index);
                LoadSquare(index);
            }
        }
        mUpgradeProgress = 1.0f;
        return 1.0f;
    }
    mUpgradeProgress = 1.0f;
    return 1.0f;
}

int32_t BonusFervoManager::PickSquareToUpgrade(Json::JsonDomArray* entries, int32_t count) {
    const int32_t upgraded = GetUpgradedBonusSquares();
    const auto eligible = [&](int32_t i) {
        return IsUnclaimed(i) && !IsBitSet(upgraded, i) && GetSquare(i).mKind != SquareKind::Upgraded;
    };
    // The weight of entry i when it counts: a missing entry or weight spoils the whole pick, and a
    // weight of 0 or less is left out, so that the sum only grows and the walk below ends.
    const auto weightOf = [&](int32_t i, int32_t& weight) {
        Json::JsonDomObject* entry = JsonUtil::GetArrayObject(entries, i);
        if (!entry) return false;
        weight = 0;
        return !eligible(i) || Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(entry, "upgradeWeight"), INT32_MIN, INT32_MAX, weight, "upgradeWeight");
    };
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t weight = 0;
        if (!weightOf(i, weight)) return -1;
        if (eligible(i) && weight > 0) sum += weight;
    }
    if (sum == 0) return -1;
    Zazi::RivoriCore::RivoriRand source = FreshDrawSource();
    // Range (1, sum) in the 64 bits a sum of 25 weights needs.
    int64_t pick = 1 + static_cast<int64_t>(source.Next() % static_cast<uint64_t>(sum));
    for (int32_t i = 0; i < count; ++i) {
        int32_t weight = 0;
        if (!weightOf(i, weight)) return -1;
        if (!eligible(i) || weight <= 0) continue;
        pick -= weight;
        if (pick < 1) return i;
    }
    return -1;
}

} // namespace Zazi::RivoriApp
