#include "game/powerups/PowerUpGoldenMino.h"

#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/RivoriScore.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"

#include <cmath>
#include <limits>

namespace Zazi::VududaDezor {

namespace {

// A float that no longer fits a 32-bit count (or is not a number) is held at the range's ends.
int32_t ToCount(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Far above any factor the tables give (the largest is a few units), far below what a count holds
// once multiplied by a reward within its ceiling.
constexpr double kMaxCoinFactor = static_cast<double>(Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kMultiplier));

} // namespace

const char16_t* PowerUpGoldenMino::CoinFactorKey(int32_t lines) {
    switch (lines) {
    case 0: return u"GoldenMinoMultiplierNoClear";
    case 1: return u"GoldenMinoMultiplierSingleClear";
    case 2: return u"GoldenMinoMultiplierDoubleClear";
    case 3: return u"GoldenMinoMultiplierTripleClear";
    case 4: return u"GoldenMinoMultiplierRivoriClear";
    default: return lines > 4 ? u"GoldenMinoMultiplierRivoriPlusClear" : u"GoldenMinoMultiplierNoClear";
    }
}

PowerUpGoldenMino::PowerUpGoldenMino(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details), mPositions(kelvstl::allocator<Position>("Game/PowerUpGoldenMino")) {
    if (::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance()) {
        store->ReadGain(u"CoreMechanicsCoefficients.GoldenMinoCoinReward", Zazi::Json::OutsideAmount::Kind::kCoins, mCoinReward);
        mChain = store->GetBool(u"CoreMechanicsCoefficients.GoldenMinoChain");
        mCoefficients = store->FindNode(u"CoreMechanicsCoefficients");
    }
}

void PowerUpGoldenMino::Activate() {
    MatrixAnimatorBase::Activate();

    const RivoriCore::RivoriScore* score = mEngine ? mEngine->GetCore()->GetScore() : nullptr;
    const int32_t lines = mDetails.mFromLineClear && score ? score->GetLastLines() : 0;

    // The factor comes from a table a download may replace: one that is negative, not finite or
    // past the multiplier's ceiling pays nothing rather than taking coins at the game's end.
    double factor = 0.0;
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (store && mCoefficients &&
        !store->ReadFactor(CoinFactorKey(lines), kMaxCoinFactor, factor, mCoefficients))
        factor = 0.0;

    float coins = static_cast<float>(mCoinReward) * static_cast<float>(factor);
    if (mChain && mDetails.mFromLineClear && mEngine) coins *= static_cast<float>(mEngine->GetGoldenCleared());
    mCoins = ToCount(coins);

    // Only a custom rule with a positive payout multiplier changes the payout.
    double payout = 1.0;
    if (const RivoriCore::Rules* rules = mEngine ? mEngine->GetCore()->GetRules() : nullptr) {
        if (rules->mGoldenMinoPayoutMultiplier > 0.0) payout = rules->mGoldenMinoPayoutMultiplier;
    }
    mCoins = ToCount(payout * mCoins);

    mPositions.clear();
    const int32_t cellCount = mDetails.mCellCount < MatrixAnimatorDetails::kMaxCells ? mDetails.mCellCount
                                                                                     : MatrixAnimatorDetails::kMaxCells;
    for (int32_t i = 0; i < cellCount; ++i) {
        const MatrixAnimatorDetails::Cell cell = mDetails.GetCell(i);
        mPositions.push_back(Position(cell.mColumn, cell.mRow));
    }

    RequestAnimationView();
}

void PowerUpGoldenMino::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
