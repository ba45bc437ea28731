/*
 * Turns the result of one clear or lock into points and carries the chains that link one result to
 * the next. CalculateScore first moves the cascade and combo on, then adds line and special-move
 * points, scales by level, and adds the back-to-back, lock and all-clear bonuses. Each call
 * changes this state, so it must run once per result and in playing order. Point values come from
 * the settings store at each use, and sums and products saturate rather than wrap.
 */
#include "game/core/ScoreCalculator.h"

#include "runtime/SaturatingMath.h"
#include "data/savegame/SGEntry.h"
#include "game/core/ScoreListener.h"
#include "profile/store/JsonSettingsStore.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Zazi::RivoriCore {

namespace {

constexpr char16_t kGameplayPrefix[] = u"GameplayCoefficients.";
// Longest short name plus prefix; the names are our own constants.
constexpr size_t kMaxKeyLength = 96;
// The first clear of a combo earns nothing, the second 50, the third 100, before the level is
// applied.
constexpr int32_t kComboBonusPerCount = 50;
// The back-to-back bonus is a fraction of a clear's points (a half as shipped); ten times them is
// past any table's bonus.
constexpr double kMaxBackToBackFraction = 10.0;

// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and only then clamped.
int32_t SaturatingAdd(int32_t a, int32_t b) { return SaturateInt32(static_cast<int64_t>(a) + b); }

int32_t SaturatingMultiply(int32_t a, int32_t b) { return SaturateInt32(static_cast<int64_t>(a) * b); }

// points x fraction, truncated toward zero, kept inside 32 bits (and 0 for a fraction that is
// not a number).
int32_t FractionOf(int32_t points, double fraction) {
    const double product = static_cast<double>(points) * fraction;
    // Must come before the comparisons: they are false for a value that is not a number, and
    // converting it to an integer is undefined.
    if (std::isnan(product)) return 0;
    // The limits are tested in floating point because converting an out-of-range double is
    // undefined as well.
    if (product >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (product <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

} // namespace

ScoreCalculator::ScoreCalculator(bool optionA, bool comboEnabled, bool allClearEnabled, bool optionD)
    : mOptionA(optionA), mComboEnabled(comboEnabled), mAllClearEnabled(allClearEnabled), mOptionD(optionD) {}

ScoreCalculator::~ScoreCalculator() = default;

void ScoreCalculator::ResetCascade() {
    // CalculateScore increments before it looks at the level, so -1 makes the next result level 0.
    mCascadeLevel = -1;
    mCascadeLines = 0;
}

void ScoreCalculator::Reset() {
    mBackToBack = kBackToBackNone;
    mComboState = kComboNone;
    mComboCount = 0;
    mCascadeLevel = -1;
    mCascadeLines = 0;
}

void ScoreCalculator::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    if (SGSystem::SGField* field = group->FindField(u"BackToBack")) mBackToBack = field->GetInt();
    if (SGSystem::SGField* field = group->FindField(u"Combo")) mComboState = field->GetInt();
    if (SGSystem::SGField* field = group->FindField(u"ComboCount")) mComboCount = static_cast<int16_t>(field->GetInt());
    if (SGSystem::SGField* field = group->FindField(u"CascadeLevel")) mCascadeLevel = field->GetInt();
}

void ScoreCalculator::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"BackToBack")) field->SetInt(mBackToBack);
    if (SGSystem::SGField* field = group->FindField(u"Combo")) field->SetInt(mComboState);
    if (SGSystem::SGField* field = group->FindField(u"ComboCount")) field->SetInt(mComboCount);
    if (SGSystem::SGField* field = group->FindField(u"CascadeLevel")) field->SetInt(mCascadeLevel);
    group->SetValid(true);
}

// The first difficult clear only arms the chain; the next one makes it active and earns the bonus.
// Once active it stays active through further difficult clears.
void ScoreCalculator::MarkDifficult() {
    mBackToBack = mBackToBack != kBackToBackNone ? kBackToBackActive : kBackToBackArmed;
}

// Joins the prefix and the short name in a stack buffer, so singleLineClear is looked up as
// GameplayCoefficients.singleLineClear. A null name or an absent store gives 0 points.
int32_t MarathonScoreCalculator::GetGameplayPoints(const char16_t* name) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store || !name) return 0;
    char16_t key[kMaxKeyLength];
    size_t length = 0;
    // The extra one in the test reserves room for the terminator; a longer key would be cut at 95
    // characters.
    for (const char16_t* c = kGameplayPrefix; *c && length + 1 < kMaxKeyLength; ++c) key[length++] = *c;
    for (const char16_t* c = name; *c && length + 1 < kMaxKeyLength; ++c) key[length++] = *c;
    key[length] = 0;
    return store->GetField(key, INT32_MIN, INT32_MAX);
}

bool MarathonScoreCalculator::HandleMessage(unsigned int id, void* data) {
    (void)id;
    (void)data;
    return false;
}

int32_t MarathonScoreCalculator::LineClearPoints(int32_t lines) {
    switch (lines) {
    case 1:
        return GetGameplayPoints(u"singleLineClear");
    case 2:
        return GetGameplayPoints(u"doubleLineClear");
    case 3:
        return GetGameplayPoints(u"tripleLineClear");
    case 4:
        return GetGameplayPoints(u"rivoriLineClear");
    default:
        if (lines <= 0) return 0;
        return SaturatingMultiply(SaturatingMultiply(lines, lines), GetGameplayPoints(u"rivoriPlus"));
    }
}

int32_t MarathonScoreCalculator::CalculateScore(const QuadrelResult& result, int32_t level) {
    const int32_t lines = result.mLinesCleared;
    const int32_t special = result.mRotationSpecialMove;

    ++mCascadeLevel;

    int32_t bonus = 0;
    if (mComboEnabled) {
        // A result with no lines, or with more than 4, ends the combo and clears its count.
        if (lines >= 1 && lines <= 4) {
            const bool chained = mComboState != kComboNone;
            mComboState = chained ? kComboRunning : kComboOneClear;
            if (chained) {
                // The count stops at the 16-bit maximum, since wrapping to a negative count would
                // turn the bonus into a loss.
                if (mComboCount < std::numeric_limits<int16_t>::max()) ++mComboCount;
                bonus = SaturatingMultiply(mComboCount, kComboBonusPerCount);
            }
        } else {
            mComboState = kComboNone;
            mComboCount = 0;
        }
    }

    mCascadeLines = SaturatingAdd(mCascadeLines, lines);

    int32_t points = SaturatingAdd(bonus, LineClearPoints(lines));

    // Four or more lines count as difficult whatever the special move. For one to three lines the
    // special move decides, and a clear without a matching one breaks the chain.
    if (lines >= 4) {
        MarkDifficult();
    } else if (lines == 3 || lines == 2) {
        if (special == 0) {
            MarkDifficult();
            points = SaturatingAdd(points, GetGameplayPoints(lines == 3 ? u"tSpinTriple" : u"tSpinDouble"));
        } else {
            mBackToBack = kBackToBackNone;
        }
    } else if (lines == 1) {
        if (special == 1) {
            MarkDifficult();
            points = SaturatingAdd(points, GetGameplayPoints(u"miniTSpinSingle"));
        } else if (special == 0) {
            MarkDifficult();
            points = SaturatingAdd(points, GetGameplayPoints(u"tSpinSingle"));
        } else {
            mBackToBack = kBackToBackNone;
        }
    } else if (lines == 0 && (special == 0 || special == 1)) {
        // A special move without lines keeps the chain, but only armed.
        mBackToBack = mBackToBack != kBackToBackNone ? kBackToBackArmed : kBackToBackNone;
        points = SaturatingAdd(points, GetGameplayPoints(special == 0 ? u"tSpin" : u"miniTSpin"));
    }

    // The combo bonus is already included, so it scales too: a second clear in a row at level 3
    // gets 150 from it. The lock and all-clear points are added later and do not scale.
    points = SaturatingMultiply(points, level);

    // The line test matters because a plain lock without lines leaves an active chain as it is,
    // and that lock must not earn the bonus.
    if (mBackToBack == kBackToBackActive && lines > 0) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        // A bonus, never a loss: a negative or non-finite fraction from a replaced table adds nothing.
        double fraction = 0.0;
        if (store && !store->ReadFactor(u"GameplayCoefficients.back2backBonus", kMaxBackToBackFraction, fraction)) fraction = 0.0;
        // Taken from the points after scaling: 800 at level 2 is 1600, and a fraction of 0.5 adds
        // 800 for 2400.
        points = SaturatingAdd(points, FractionOf(points, fraction));
    }

    // Level 0 is the first calculation since the cascade was reset, so later steps of the same
    // cascade do not get the lock points again.
    if (result.HasPoint() && mCascadeLevel == 0) points = SaturatingAdd(points, GetGameplayPoints(u"pieceLockPoints"));

    if (mAllClearEnabled && result.mAllClear) points = SaturatingAdd(points, GetGameplayPoints(u"allClearBonus"));

    return points;
}

} // namespace Zazi::RivoriCore
