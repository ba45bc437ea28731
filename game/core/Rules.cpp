#include "game/core/Rules.h"

#include "game/core/CustomRules.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriCore {

void BuildRules(Rules& rules) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return;
    // Plain integers: the store reads a missing key as 0.
    rules.mFallTimePerRowMs = store->GetIntTruncating(u"CoreMechanicsCoefficients.FallTimePerRowMs");
    rules.mLockTimeMs = store->GetIntTruncating(u"CoreMechanicsCoefficients.LockTimeMs");
    rules.mFloatTimeMs = store->GetIntTruncating(u"CoreMechanicsCoefficients.FloatTimeMs");
    rules.mOneTouchLineTimeMs = store->GetIntTruncating(u"CoreMechanicsCoefficients.MillisecondsPerLineDropSpeedOneTouch");
    rules.mGravityDeltaTimeMs = store->GetIntTruncating(u"CoreMechanicsCoefficients.GravityDeltaTimeMs");
    rules.mSpawnRow = store->GetIntTruncating(u"CoreMechanicsCoefficients.SpawnRow");
    rules.mInitialRainCount = store->GetIntTruncating(u"CoreMechanicsCoefficients.InitialQuadreloRainCount");
    rules.mAllClearRainCount = store->GetIntTruncating(u"CoreMechanicsCoefficients.AfterAllClearRainCount");
    rules.mRainGravityDeltaTimeMs = store->GetIntTruncating(u"CoreMechanicsCoefficients.RainGravityDeltaTimeMs");
    rules.mRainPeakSize = store->GetIntTruncating(u"CoreMechanicsCoefficients.RainPeakSize");
    rules.mLinesClearedOnTopOut = store->GetIntTruncating(u"CoreMechanicsCoefficients.LinesClearedOnTopOut");
    rules.mFinisherRainSize = 160;
    store->TryGetIntTruncating(u"GameplayCoefficients.MinoRainFinisherSize", rules.mFinisherRainSize);
    rules.mGameTimeMs = store->GetIntTruncating(u"CoreMechanicsCoefficients.GameTimeInMs");
    rules.mInitialFrenzy = store->GetIntTruncating(u"CoreMechanicsCoefficients.InitialFrenzy");
    rules.mFrenzyGarbageRows = store->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzyGarbageRows");
    rules.mFrenzySize = store->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzySize");
    rules.mFrenzyInvalidMoves = store->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzyInvalidMoves");
    rules.mFrenzyReset = store->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzyReset");
    rules.mFrenzyGapMinGaps = store->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzyGapMinGaps");
    rules.mFrenzyGapMaxGaps = store->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzyGapMaxGaps");
    rules.mFrenzyGapIncreaseInterval = store->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzyGapIncreaseInterval");
    rules.mPowerUpPace = store->GetIntTruncating(u"CoreMechanicsCoefficients.PowerUpPace");
    rules.mGoldenMinoPace = store->GetIntTruncating(u"CoreMechanicsCoefficients.GoldenMinoPace");
    rules.mGoldenMinoPayoutMultiplier = 0.0;
    rules.mGoldenMinoLeaveInMatrix = false;
    store->TryGetBool(u"CoreMechanicsCoefficients.GoldenMinoLeaveInMatrix", rules.mGoldenMinoLeaveInMatrix);
    rules.mGoldInInitialRainPerct = 0;
    store->TryGetIntTruncating(u"CoreMechanicsCoefficients.GoldInInitialRainPerct", rules.mGoldInInitialRainPerct);
    rules.mGoldInRainIncreasePerct = 0;
    store->TryGetIntTruncating(u"CoreMechanicsCoefficients.GoldInRainIncreasePerct", rules.mGoldInRainIncreasePerct);
    rules.mGoldInInitialRainMaxPerct = 0;
    store->TryGetIntTruncating(u"CoreMechanicsCoefficients.GoldInInitialRainMaxPerct", rules.mGoldInInitialRainMaxPerct);
}

namespace {

void ApplyIfSet(int32_t& target, int32_t value) {
    if (value != -1) target = value;
}

} // namespace

void ApplyCustomRules(Rules& rules, const CustomRules& custom) {
    ApplyIfSet(rules.mFallTimePerRowMs, custom.mFallTimePerRowMs);
    ApplyIfSet(rules.mLockTimeMs, custom.mLockTimeMs);
    ApplyIfSet(rules.mFloatTimeMs, custom.mFloatTimeMs);
    ApplyIfSet(rules.mOneTouchLineTimeMs, custom.mOneTouchLineTimeMs);
    ApplyIfSet(rules.mGravityDeltaTimeMs, custom.mGravityDeltaTimeMs);
    ApplyIfSet(rules.mInitialRainCount, custom.mInitialRainCount);
    ApplyIfSet(rules.mAllClearRainCount, custom.mAllClearRainCount);
    ApplyIfSet(rules.mGameTimeMs, custom.mGameTimeMs);
    ApplyIfSet(rules.mInitialFrenzy, custom.mInitialFrenzy);
    ApplyIfSet(rules.mFrenzyGarbageRows, custom.mFrenzyGarbageRows);
    ApplyIfSet(rules.mFrenzySize, custom.mFrenzySize);
    ApplyIfSet(rules.mFrenzyInvalidMoves, custom.mFrenzyInvalidMoves);
    ApplyIfSet(rules.mFrenzyReset, custom.mFrenzyReset);
    ApplyIfSet(rules.mFrenzyGapMinGaps, custom.mFrenzyGapMinGaps);
    ApplyIfSet(rules.mFrenzyGapMaxGaps, custom.mFrenzyGapMaxGaps);
    ApplyIfSet(rules.mFrenzyGapIncreaseInterval, custom.mFrenzyGapIncreaseInterval);
    ApplyIfSet(rules.mPowerUpPace, custom.mPowerUpPace);
    if (custom.mGoldenMinoPayoutMultiplier > 0.0) rules.mGoldenMinoPayoutMultiplier = custom.mGoldenMinoPayoutMultiplier;
    // Always copied: custom rules that leave it out make golden minos leave the matrix.
    rules.mGoldenMinoLeaveInMatrix = custom.mGoldenMinoLeaveInMatrix;
}

} // namespace Zazi::RivoriCore
