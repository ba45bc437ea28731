#pragma once
// Hands finishers to the player: when a finisher is awarded, its definition records what it was
// awarded for and the game hears about it (kMsgFinisherAwarded with the definition), so that the
// award telemetry and the screens can follow. Main thread only.
#include "runtime/Singleton.h"

#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class FinisherManager : public GameFoundation::Singleton<FinisherManager> {
public:
    // Game message: a finisher was awarded; the payload points at its definition.
    static constexpr uint32_t kMsgFinisherAwarded = 479;
    // Game modes from this one up have no finishers.
    static constexpr int32_t kFirstModeWithoutFinishers = 6;

    ~FinisherManager() = default;
    FinisherManager(const FinisherManager&) = delete;
    FinisherManager& operator=(const FinisherManager&) = delete;

    // Stores value as the definition's award value and announces it. False, changing nothing,
    // for a missing definition or one that is no finisher.
    bool AwardFinisher(VududaDezor::FervoHelper* finisher, int32_t value);

    // The player may choose a finisher before a game: a game mode below 6 and a level (from 1) of
    // at least "Tutorial.FinisherSelectUnlockLevel" (default 5).
    bool IsFinisherSelectionUnlocked() const;
    // The discount percent of the one finisher the manager discounts; 0 for every other.
    int32_t GetDiscountPercent(const VududaDezor::FervoHelper* finisher) const;
    // The finisher offered at a discount (null: none) and its percent.
    void SetDiscountedFinisher(const VududaDezor::FervoHelper* finisher, int32_t percent);
    // 1 - percent / 100 for the discounted finisher, 1 for every other.
    float GetPriceFactor(const VududaDezor::FervoHelper* finisher) const;
    // The player's price of the helper (0 for none), times the factor for the finisher offered in
    // a mode below 6, truncated toward zero.
    int32_t GetFinisherPrice(const VududaDezor::FervoHelper* finisher) const;
    // 0 unless the helper is the finisher offered in a mode below 6; 2 when it was also the finisher
    // of the game before the last, else 1. It picks the entry of the "discountPercent" list.
    int32_t GetDiscountState(const VududaDezor::FervoHelper* finisher) const;

    // How a finisher choice names the game it is made for: the current tournament's name in a
    // tournament game (empty without one), "Battle" in a battle, "SP" in every other game.
    kelvstl::string GetChoiceModeText() const;

    using FinisherList = std::vector<VududaDezor::FervoHelper*, kelvstl::allocator<VududaDezor::FervoHelper*>>;
    // The finishers the selection lists, in order. In a game mode (not none), the previous
    // game's finisher, when the player holds none of it and it is not locked (and is retro-enabled
    // in a retro event), is offered at the discount of its "discountPercent" list: the entry at 1,
    // or at 2 when it was also the finisher of the game before; the last entry for a shorter list.
    // An offered finisher with a discount comes first; then every active finisher in helper order.
    void RebuildFinisherList();
    const FinisherList& GetFinisherList() const { return mFinishers; }

private:
    friend class GameFoundation::Singleton<FinisherManager>;
    FinisherManager() = default;

    const VududaDezor::FervoHelper* mDiscountedFinisher = nullptr;
    int32_t mDiscountPercent = 0;
    FinisherList mFinishers;
};

} // namespace Zazi::RivoriApp
