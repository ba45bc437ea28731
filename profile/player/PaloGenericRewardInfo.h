#pragma once
// One line of the rewards popup ("Popup_GenericRewards"): what the player was just given. The
// economy fills these lists (refunds, global rewards, tournament prizes) below the screens that
// show them; the popup frees the records when it unloads and leaves the vector empty.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

struct PaloGenericRewardInfo {
    static constexpr int32_t kKindCoins = 1;
    static constexpr int32_t kKindSpins = 2;
    static constexpr int32_t kKindEnergy = 3;
    static constexpr int32_t kKindItem = 4;
    static constexpr int32_t kKindGoldRushGames = 5;
    static constexpr int32_t kKindLockedItem = 6;

    int32_t mKind = 0;
    int32_t mQuantity = 0;
    // The item's definition id (kinds 4 and 6), as the helper manager finds it.
    int32_t mDefinition = 0;
    // Already in the player's language.
    kelvstl::string mTitle;
    kelvstl::string mInfo;
};
using PaloGenericRewardList = kelvstl::vector<PaloGenericRewardInfo*>;

} // namespace Zazi::RivoriApp
