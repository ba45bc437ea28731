#pragma once
// One square of the bonus board as it looks right now, and the names of the board's states and
// of a square's looks.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::RivoriApp {

class BonusBoardPrize;

// The board as a whole. None: not derived yet (no server time, or a data reload forced it).
enum class BoardState : int32_t { None = 0, Normal = 1, Premium = 2, PremiumPreview = 3, ResetPending = 4 };

// How a square looks. A claimed square also remembers the look it had when it was claimed.
enum class SquareKind : int32_t { Default = 0, Upgraded = 1, Premium = 2, Claimed = 3 };

// Shared with the prize on show: a reload of the board replaces a square's list, never the
// records a prepared prize still holds.
using BonusPrizeList =
    std::vector<std::shared_ptr<const BonusBoardPrize>, kelvstl::allocator<std::shared_ptr<const BonusBoardPrize>>>;

struct BonusSquare {
    // The "default", "upgraded" and "premium" definitions of a board entry.
    static constexpr const char* kUnspecifiedAward = "Unspecified award";

    int32_t mWeight = 0;
    // One definition chosen from the definition's "prizes", or none.
    BonusPrizeList mPrizes;
    kelvstl::string mImage;
    // The short amount of a coin prize ("999", "1K"); empty for other prizes.
    kelvstl::string mPrizeText;
    kelvstl::string mTelemetryName;
    SquareKind mKind = SquareKind::Default;
    // For a claimed square, its look when claimed; -1 (not set) otherwise.
    int32_t mClaimedKind = -1;
    // The definition offers several prizes, one of which was drawn at load.
    bool mHasRandomPrize = false;
    // The claim popup may offer doubling the prize by a rewarded video.
    bool mEnableZazi2 = false;
};

} // namespace Zazi::RivoriApp
