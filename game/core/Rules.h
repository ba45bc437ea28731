#pragma once
// The timing and pacing numbers of one game, filled from the designer coefficients when the
// engine is built (and overridden by the session's custom rules). Read-only afterwards.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class CustomRules;

// Owned by the engine; lives on the application allocator.
class Rules : public CoreObject {
public:
    virtual ~Rules() = default;

    // Lock-delay restarts a piece may use.
    static constexpr int32_t GetMaxLockMoves() { return 15; }
    // Soft dropping divides the fall time per row by this.
    static constexpr int32_t GetSoftDropFactor() { return 20; }
    // The engine's "TimeRemaining" after a reset, in ms.
    static constexpr int32_t GetDefaultTimeRemaining() { return 3000; }

    // All times in ms.
    int32_t mFallTimePerRowMs = 0;
    int32_t mLockTimeMs = 0;
    int32_t mFloatTimeMs = 0;      // fall time of a new piece's first row
    int32_t mOneTouchLineTimeMs = 0;
    int32_t mGravityDeltaTimeMs = 0;
    int32_t mSpawnRow = 0;
    int32_t mInitialRainCount = 0;
    int32_t mAllClearRainCount = 0;
    int32_t mRainGravityDeltaTimeMs = 0;
    int32_t mRainPeakSize = 0;
    int32_t mLinesClearedOnTopOut = 0;
    int32_t mFinisherRainSize = 160;
    int32_t mGameTimeMs = 0;
    int32_t mInitialFrenzy = 0;
    int32_t mFrenzyGarbageRows = 0;
    int32_t mFrenzySize = 0;
    int32_t mFrenzyInvalidMoves = 0;
    int32_t mFrenzyReset = 0;
    int32_t mFrenzyGapMinGaps = 0;
    int32_t mFrenzyGapMaxGaps = 0;
    int32_t mFrenzyGapIncreaseInterval = 0;
    int32_t mPowerUpPace = 0;
    int32_t mGoldenMinoPace = 0;
    double mGoldenMinoPayoutMultiplier = 0.0; // only custom rules set it
    bool mGoldenMinoLeaveInMatrix = false;
    int32_t mGoldInInitialRainPerct = 0;
    int32_t mGoldInRainIncreasePerct = 0;
    int32_t mGoldInInitialRainMaxPerct = 0;
};

// Fills every field from the data store's coefficients. A missing plain integer reads as 0.
void BuildRules(Rules& rules);
// Copies the custom values that are set over the rules of the same meaning.
void ApplyCustomRules(Rules& rules, const CustomRules& custom);

} // namespace Zazi::RivoriCore
