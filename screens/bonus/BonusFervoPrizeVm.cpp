/*
 * Keeps the landed square's prize between landing and claim; SetPrize replaces it, and
 * GrantVideoBonus pays extra rounds through GrantPrizes once the claim has opened the bonus.
 */
#include "screens/bonus/BonusFervoPrizeVm.h"

#include "services/store/BonusBoardPrize.h"

#include <algorithm>

namespace Zazi::RivoriApp {

// Leaves mEnableZazi2 as it was; PreparePrize sets it after this call for an unclaimed square.
void BonusFervoPrizeVm::SetPrize(const BonusPrizeList& prizes, const kelvstl::string& telemetryName, int32_t squareIndex,
                                 bool premium, bool upgraded) {
    if (&prizes != &mPrizes) mPrizes = prizes;
    mTelemetryName = telemetryName.empty() ? kelvstl::string(BonusSquare::kUnspecifiedAward) : telemetryName;
    mSquareIndex = squareIndex;
    mIsPremium = premium;
    mIsUpgraded = upgraded;
    mVideoBonusOpen = false;
}

const BonusBoardPrize* BonusFervoPrizeVm::GetPrize(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mPrizes.size()) return nullptr;
    return mPrizes[static_cast<size_t>(index)].get();
}

void BonusFervoPrizeVm::GrantPrizes() const {
    for (const auto& prize : mPrizes) {
        // Null entries are skipped, and the rest are still granted.
        if (prize) prize->Grant();
    }
}

bool BonusFervoPrizeVm::GrantVideoBonus(int32_t multiplier) {
    if (!mVideoBonusOpen || multiplier < 2) return false;
    // Closed before granting, so a second video message for the same claim pays nothing.
    mVideoBonusOpen = false;
    // A multiplier of 3 gives 2 extra rounds; 50 is held to 10 and gives 9.
    const int32_t extra = std::min(multiplier, kMaxVideoMultiplier) - 1;
    for (int32_t i = 0; i < extra; ++i) GrantPrizes();
    return true;
}

} // namespace Zazi::RivoriApp
