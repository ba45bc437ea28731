#include "game/core/Rules.h"

#include "game/core/CustomRules.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriCore {

void BuildRules(Rules& rules) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return;
    // Plain integers: the store reads a missing key as 0.
    rules.mFallTimePerRowMs = store->GetInt(u"CoreMechanicsCoefficients.FallTimePerRowMs");
    rules.mLockTimeMs = store->GetInt(u"CoreMechanicsCoefficients.LockTimeMs");
    rules.mFloatTimeMs = store->GetInt(u"CoreMechanicsCoefficients.FloatTimeMs");
    rules.mOneTouchLineTimeMs = store->GetInt(u"CoreMechanicsCoefficients.MillisecondsPerLineDropSpeedOneTouch");
    rules.mGravityDeltaTimeMs = store->GetInt(u"CoreMechanicsCoefficients.GravityDeltaTimeMs");
    rules.mSpawnRow = store->GetInt(u"CoreMechanicsCoefficients.SpawnRow");
    rules.mInitialRainCount = store->GetInt(u"CoreMechanicsCoefficients.InitialQuadreloRainCount");
    rules.mAllClearRainCount = store->GetInt(u"CoreMechanicsCoefficients.AfterAllClearRainCount");
    rules.mRainGravityDeltaTimeMs = store->GetInt(u"CoreMechanicsCoefficients.RainGravityDeltaTimeMs");
    rules.mRainPeakSize = store->GetInt(u"CoreMechanicsCoefficients.RainPeakSize");
    rules.mLinesClearedOnTopOut = store->GetInt(u"CoreMechanicsCoefficients.LinesClearedOnTopOut");
    rules.mFinisherRainSize = 160;
    store->TryGetInt(u"GameplayCoefficients.MinoRainFinisherSize", rules.mFinisherRainSize);
    rules.mGameTimeMs = store->GetInt(u"CoreMechanicsCoefficients.GameTimeInMs");
    rules.mInitialFrenzy = store->GetInt(u"CoreMechanicsCoefficients.InitialFrenzy");
    rules.mFrenzyGarbageRows = store->GetInt(u"CoreMechanicsCoefficients.FrenzyGarbageRows");
    rules.mFrenzySize = store->GetInt(u"CoreMechanicsCoefficients.FrenzySize");
    rules.mFrenzyInvalidMoves = store->GetInt(u"CoreMechanicsCoefficients.FrenzyInvalidMoves");
    rules.mFrenzyReset = store->GetInt(u"CoreMechanicsCoefficients.FrenzyReset");
    rules.mFrenzyGapMinGaps = store->GetInt(u"CoreMechanicsCoefficients.FrenzyGapMinGaps");
    rules.mFrenzyGapMaxGaps = store->GetInt(u"CoreMechanicsCoefficients.FrenzyGapMaxGaps");
    rules.mFrenzyGapIncreaseInterval = store->GetInt(u"CoreMechanicsCoefficients.FrenzyGapIncreaseInterval");
    rules.mPowerUpPace = store->GetInt(u"CoreMechanicsCoefficients.PowerUpPace");
    rules.mGoldenMinoPace = store->GetInt(u"CoreMechanicsCoefficients.GoldenMinoPace");
    rules.mGoldenMinoPayoutMultiplier = 0.0;
    rules.mGoldenMinoLeaveInMatrix = false;
    store->TryGetBool(u"CoreMechanicsCoefficients.GoldenMinoLeaveInMatrix", rules.mGoldenMinoLeaveInMatrix);
    rules.mGoldInInitialRainPerct = 0;
    store->TryGetInt(u"CoreMechanicsCoefficients.GoldInInitialRainPerct", rules.mGoldInInitialRainPerct);
    rules.mGoldInRainIncreasePerct = 0;
    store->TryGetInt(u"CoreMechanicsCoefficients.GoldInRainIncreasePerct", rules.mGoldInRainIncreasePerct);
    rules.mGoldInInitialRainMaxPerct = 0;
    store->TryGetInt(u"CoreMechanicsCoefficients.GoldInInitialRainMaxPerct", rules.mGoldInInitialRainMaxPerct);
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
