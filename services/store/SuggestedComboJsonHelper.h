#pragma once
// The ready-made selection the power-up screen offers: three power-ups, a finisher and a discount,
// drawn from the "SuggestedCombos" coefficients for the player's level among the helpers the
// player can use. The combo is kept until the next draw; the console's price and the spending at
// the start of a game ask whether the selection is still exactly the combo. Main thread only.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class SuggestedComboJsonHelper : public GameFoundation::Singleton<SuggestedComboJsonHelper> {
public:
    using IdList = std::vector<int32_t, kelvstl::allocator<int32_t>>;

    // The unlock that opens the finisher selection, and with it the combo.
    static constexpr int32_t kUnlockFinisherSelection = 1152;

    ~SuggestedComboJsonHelper() = default;
    SuggestedComboJsonHelper(const SuggestedComboJsonHelper&) = delete;
    SuggestedComboJsonHelper& operator=(const SuggestedComboJsonHelper&) = delete;

    // The unlock is owned, the session has no power-up the rules require, the game is not played
    // in the retro look and the rules allow helpers.
    bool IsComboOffered() const;
    // Clears the combo, then draws one for the player's level (see the coefficients' comment in
    // the source); an empty bank leaves it empty.
    void BuildCombo();
    // The combo has exactly three power-ups, each of them is in a slot, and the session's finisher
    // is the combo's.
    bool IsSelectionTheCombo() const;

    const IdList& GetPowerUpIds() const { return mPowerUpIds; }
    int32_t GetFinisherId() const { return mFinisherId; }
    int32_t GetDiscountPercent() const { return mDiscountPercent; }

private:
    friend class GameFoundation::Singleton<SuggestedComboJsonHelper>;
    SuggestedComboJsonHelper() = default;

    IdList mPowerUpIds;
    int32_t mFinisherId = 0;
    int32_t mDiscountPercent = 0;
};

} // namespace Zazi::RivoriApp
