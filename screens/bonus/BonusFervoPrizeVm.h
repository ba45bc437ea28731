#pragma once
// The prize of the square a spin landed on, between the landing and the claim: the bonus-board
// manager fills it when the board asks for the prize, the claim popup and the board screen read
// it, and the manager grants it when the player takes it.
#include "screens/bonus/BonusSquare.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class BonusFervoPrizeVm {
public:
    // A rewarded video may multiply a prize by at most this much; the multiplier comes from the
    // advertising layer, and every step of it grants the whole list once more.
    static constexpr int32_t kMaxVideoMultiplier = 10;

    BonusFervoPrizeVm() = default;
    virtual ~BonusFervoPrizeVm() = default;
    BonusFervoPrizeVm(const BonusFervoPrizeVm&) = delete;
    BonusFervoPrizeVm& operator=(const BonusFervoPrizeVm&) = delete;

    // Copies all five; an empty name is kept as "Unspecified award". A new prize takes back any
    // video bonus the one before still offered.
    void SetPrize(const BonusPrizeList& prizes, const kelvstl::string& telemetryName, int32_t squareIndex, bool premium,
                  bool upgraded);
    // Null for a negative index or one past the end.
    const BonusBoardPrize* GetPrize(int32_t index) const;
    // Grants every prize of the list in order, each call the whole list again.
    void GrantPrizes() const;

    // The claim of this prize, when the popup offers a video for it, opens one video bonus; a
    // watched video with multiplier m then adds
    // m - 1 more grants of the list (so the player ends with m times the prize, the figure the
    // popup shows), once. False, granting nothing, when no bonus is open or m is below 2; m is
    // held to kMaxVideoMultiplier.
    void OpenVideoBonus() { mVideoBonusOpen = true; }
    bool GrantVideoBonus(int32_t multiplier);
    bool IsVideoBonusOpen() const { return mVideoBonusOpen; }

    const BonusPrizeList& GetPrizes() const { return mPrizes; }
    const kelvstl::string& GetTelemetryName() const { return mTelemetryName; }
    int32_t GetSquareIndex() const { return mSquareIndex; }
    bool IsPremium() const { return mIsPremium; }
    bool IsUpgraded() const { return mIsUpgraded; }
    bool GetEnableZazi2() const { return mEnableZazi2; }
    void SetEnableZazi2(bool enable) { mEnableZazi2 = enable; }

private:
    BonusPrizeList mPrizes;
    kelvstl::string mTelemetryName;
    int32_t mSquareIndex = -1;
    bool mIsPremium = false;
    bool mIsUpgraded = false;
    bool mEnableZazi2 = false;
    bool mVideoBonusOpen = false;
};

} // namespace Zazi::RivoriApp
