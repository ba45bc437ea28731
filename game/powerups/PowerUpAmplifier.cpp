#include "game/powerups/PowerUpAmplifier.h"

#include "runtime/SaturatingMath.h"
#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/RivoriScore.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"

#include <cmath>
#include <limits>

namespace Zazi::VududaDezor {

namespace {

// As a clear's bonus fraction (game/core/ScoreCalculator.cpp): ten times the points at most.
constexpr double kMaxBackToBackFraction = 10.0;


bool IsFrenzyPhase(const IEffectEngine* engine) {
    const FervoFrenzy* frenzy = engine ? engine->GetFrenzy() : nullptr;
    return frenzy && frenzy->IsActive();
}

} // namespace

PowerUpAmplifier::PowerUpAmplifier(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpAmplifier::Activate() {
    MatrixAnimatorBase::Activate();

    RivoriCore::RivoriScore* score = mEngine ? mEngine->GetCore()->GetScore() : nullptr;
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (score && store) {
        const int32_t points = score->GetLastPoints();
        const int32_t lines = score->GetLastLines();
        const int32_t level = score->GetLastLevel();
        // Stacked amplifiers split the clear's points; an amplifier that was never started has
        // no stack yet and takes the whole share.
        const int32_t share = points / (mStackCount > 0 ? mStackCount : 1);

        int32_t perLine = kDefaultBonusPointMultiplier;
        int32_t items = kDefaultScoreItems;
        store->ReadField(u"GameplayCoefficients.AmplifierBonusPointMultiplier", INT32_MIN, INT32_MAX, perLine);
        store->ReadField(u"GameplayCoefficients.AmplifierNumberScoreItems", INT32_MIN, INT32_MAX, items);

        // Worked in 64 bits: coefficient data times a long cascade must not wrap into a penalty.
        int64_t bonus = static_cast<int64_t>(perLine) * lines;
        if (IsFrenzyPhase(mEngine)) bonus *= 2;
        if (level >= 2) bonus *= level;
        if (score->IsBackToBack()) {
            // The same bonus fraction as a clear's: a bonus, never a loss, and 0 when refused.
            double fraction = 0.0;
            if (!store->ReadFactor(u"GameplayCoefficients.back2backBonus", kMaxBackToBackFraction, fraction)) fraction = 0.0;
            const double extra = static_cast<double>(bonus) * fraction;
            if (std::isfinite(extra) && std::fabs(extra) < 1e15) bonus += static_cast<int64_t>(extra);
        }

        int64_t total = bonus + share;
        const int64_t unit = 5 * static_cast<int64_t>(items);
        if (unit > 0) {
            const int64_t over = total % unit;
            if (over > 0) {
                total += unit - over;
                bonus += unit - over;
            }
        } else {
            ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                       "PowerUpAmplifier: %d score items cannot round the total; shown as it is", items);
        }
        mDisplayTotal = SaturateInt32(total);
        score->AddScore(SaturateInt32(bonus), 0);
    }

    RequestAnimationView();
}

void PowerUpAmplifier::Finish() { Stop(); }

MatrixAnimatorDetails::Cell PowerUpAmplifier::GetLabelCell() const {
    if (mDetails.mFromLineClear && mDetails.mCellCount > 0) return mDetails.GetCell(0);
    if (mEngine) {
        const RivoriCore::LineClearInfo& clear = mEngine->GetCore()->mLineClear;
        if (clear.GetClearedRowCount() > 0) {
            // Stacked labels share the width of the field.
            const FervoMatrix* matrix = mEngine->GetFervoMatrix();
            const double width = matrix ? matrix->GetWidth() : RivoriCore::RivoriCore::kBlockColumns;
            const int32_t column = static_cast<int32_t>(width / (mStackCount + 1) * mStackIndex);
            return MatrixAnimatorDetails::Cell{column, clear.GetClearedRow(0)};
        }
    }
    return MatrixAnimatorDetails::Cell{0, 0};
}

} // namespace Zazi::VududaDezor
