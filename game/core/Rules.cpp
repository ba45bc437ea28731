/*
 * Fills the numbers of a game in two passes. BuildRules reads the coefficients from the settings
 * store, and ApplyCustomRules then lays the session's own values over them. The order matters,
 * because BuildRules writes its fields without looking at what they held and would wipe out custom
 * values applied earlier. Both write into the caller's object and keep no state of their own.
 */
#include "game/core/Rules.h"

#include "game/core/CustomRules.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriCore {

void BuildRules(Rules& rules) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Without a store the rules keep the values they came with, which for a new object are the
    // member defaults.
    if (!store) return;
    // Plain integers: the store reads a missing key as 0.
    rules.mFallTimePerRowMs = store->GetGain(u"CoreMechanicsCoefficients.FallTimePerRowMs", Zazi::Json::OutsideAmount::Kind::kMilliseconds);
    rules.mLockTimeMs = store->GetGain(u"CoreMechanicsCoefficients.LockTimeMs", Zazi::Json::OutsideAmount::Kind::kMilliseconds);
    rules.mFloatTimeMs = store->GetGain(u"CoreMechanicsCoefficients.FloatTimeMs", Zazi::Json::OutsideAmount::Kind::kMilliseconds);
    // The full 32-bit range is passed as the limits, so this call narrows nothing and negative
    // values are within bounds. The other plain counts and sizes are read the same way.
    rules.mOneTouchLineTimeMs = store->GetField(u"CoreMechanicsCoefficients.MillisecondsPerLineDropSpeedOneTouch", INT32_MIN, INT32_MAX);
    rules.mGravityDeltaTimeMs = store->GetGain(u"CoreMechanicsCoefficients.GravityDeltaTimeMs", Zazi::Json::OutsideAmount::Kind::kMilliseconds);
    rules.mSpawnRow = store->GetField(u"CoreMechanicsCoefficients.SpawnRow", INT32_MIN, INT32_MAX);
    rules.mInitialRainCount = store->GetField(u"CoreMechanicsCoefficients.InitialQuadreloRainCount", INT32_MIN, INT32_MAX);
    rules.mAllClearRainCount = store->GetField(u"CoreMechanicsCoefficients.AfterAllClearRainCount", INT32_MIN, INT32_MAX);
    rules.mRainGravityDeltaTimeMs = store->GetGain(u"CoreMechanicsCoefficients.RainGravityDeltaTimeMs", Zazi::Json::OutsideAmount::Kind::kMilliseconds);
    rules.mRainPeakSize = store->GetField(u"CoreMechanicsCoefficients.RainPeakSize", INT32_MIN, INT32_MAX);
    rules.mLinesClearedOnTopOut = store->GetField(u"CoreMechanicsCoefficients.LinesClearedOnTopOut", INT32_MIN, INT32_MAX);
    // Written before the read, so that 160 stands if the read stores nothing, even when the object
    // already held another number.
    rules.mFinisherRainSize = 160;
    // This key sits under GameplayCoefficients, unlike the other keys in this function, which are
    // under CoreMechanicsCoefficients.
    store->ReadField(u"GameplayCoefficients.MinoRainFinisherSize", INT32_MIN, INT32_MAX, rules.mFinisherRainSize);
    rules.mGameTimeMs = store->GetGain(u"CoreMechanicsCoefficients.GameTimeInMs", Zazi::Json::OutsideAmount::Kind::kMilliseconds);
    rules.mInitialFrenzy = store->GetField(u"CoreMechanicsCoefficients.InitialFrenzy", INT32_MIN, INT32_MAX);
    rules.mFrenzyGarbageRows = store->GetField(u"CoreMechanicsCoefficients.FrenzyGarbageRows", INT32_MIN, INT32_MAX);
    rules.mFrenzySize = store->GetField(u"CoreMechanicsCoefficients.FrenzySize", INT32_MIN, INT32_MAX);
    rules.mFrenzyInvalidMoves = store->GetField(u"CoreMechanicsCoefficients.FrenzyInvalidMoves", INT32_MIN, INT32_MAX);
    rules.mFrenzyReset = store->GetField(u"CoreMechanicsCoefficients.FrenzyReset", INT32_MIN, INT32_MAX);
    rules.mFrenzyGapMinGaps = store->GetField(u"CoreMechanicsCoefficients.FrenzyGapMinGaps", INT32_MIN, INT32_MAX);
    rules.mFrenzyGapMaxGaps = store->GetField(u"CoreMechanicsCoefficients.FrenzyGapMaxGaps", INT32_MIN, INT32_MAX);
    rules.mFrenzyGapIncreaseInterval = store->GetField(u"CoreMechanicsCoefficients.FrenzyGapIncreaseInterval", INT32_MIN, INT32_MAX);
    rules.mPowerUpPace = store->GetField(u"CoreMechanicsCoefficients.PowerUpPace", INT32_MIN, INT32_MAX);
    rules.mGoldenMinoPace = store->GetField(u"CoreMechanicsCoefficients.GoldenMinoPace", INT32_MIN, INT32_MAX);
    // No coefficient is read for the multiplier. Clearing it here means that a value above 0
    // afterwards came from custom rules.
    rules.mGoldenMinoPayoutMultiplier = 0.0;
    rules.mGoldenMinoLeaveInMatrix = false;
    // The flag is preset to false for the same reason as the finisher size: the call fills an
    // output argument and its result is not looked at.
    store->TryGetBool(u"CoreMechanicsCoefficients.GoldenMinoLeaveInMatrix", rules.mGoldenMinoLeaveInMatrix);
    // The three gold percentages start from 0, so a table that lacks them adds no gold share
    // through these fields.
    rules.mGoldInInitialRainPerct = 0;
    store->ReadField(u"CoreMechanicsCoefficients.GoldInInitialRainPerct", INT32_MIN, INT32_MAX, rules.mGoldInInitialRainPerct);
    rules.mGoldInRainIncreasePerct = 0;
    store->ReadField(u"CoreMechanicsCoefficients.GoldInRainIncreasePerct", INT32_MIN, INT32_MAX, rules.mGoldInRainIncreasePerct);
    rules.mGoldInInitialRainMaxPerct = 0;
    store->ReadField(u"CoreMechanicsCoefficients.GoldInInitialRainMaxPerct", INT32_MIN, INT32_MAX, rules.mGoldInInitialRainMaxPerct);
}

namespace {

// The value -1 marks a custom number as unset. Zero is a real override: with a target of 500, a
// custom 0 makes it 0, while -1 leaves 500. It follows that a rule cannot be set to -1 this way.
void ApplyIfSet(int32_t& target, int32_t value) {
    if (value != -1) target = value;
}

} // namespace

// Covers only part of the rules. The spawn row, rain gravity time, rain peak size, top-out lines,
// finisher rain size, golden mino pace and the three gold percentages keep their values from the
// store. A new custom number needs its own line here and must default to -1 in the custom rules,
// or it would replace the store's value whenever it is left out.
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
    // Here unset means zero or less, not -1, so custom rules can raise the multiplier above 0 but
    // cannot put it back to 0. A value that is not a number fails the comparison and is skipped
    // too.
    if (custom.mGoldenMinoPayoutMultiplier > 0.0) rules.mGoldenMinoPayoutMultiplier = custom.mGoldenMinoPayoutMultiplier;
    // Always copied: custom rules that leave it out make golden minos leave the matrix.
    rules.mGoldenMinoLeaveInMatrix = custom.mGoldenMinoLeaveInMatrix;
}

} // namespace Zazi::RivoriCore
