/*
 * Pays score for the stack during activation, by walking the matrix upward from row 0. Activate
 * must fetch the matrix before calling PayBands, which pays nothing without it. Each band's points
 * are scaled and rounded in 64 bits, then saturated, stored for GetBandScore and summed into one
 * AddScore call.
 */
#include "game/powerups/PowerUpChime.h"

#include "runtime/SaturatingMath.h"
#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/RivoriScore.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"

#include <limits>

namespace Zazi::VududaDezor {

namespace {

constexpr const char16_t* kBandKeys[PowerUpChime::kBandCount] = {u"band1Score", u"band2Score", u"band3Score",
                                                                 u"band4Score"};

bool RowHasMino(const FervoMatrix& matrix, int32_t row) {
    for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
        if (matrix.GetMino(column, row)) return true;
    }
    return false;
}

bool IsClearedRow(const RivoriCore::LineClearInfo& clear, int32_t row) {
    for (int32_t i = 0; i < clear.GetClearedRowCount(); ++i) {
        if (clear.GetClearedRow(i) == row) return true;
    }
    return false;
}

} // namespace

PowerUpChime::PowerUpChime(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpChime::Activate() {
    MatrixAnimatorBase::Activate();
    mMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    PayBands();
    RequestAnimationView();
}

void PowerUpChime::Finish() { Stop(); }

int32_t PowerUpChime::PayBands() {
    RivoriCore::RivoriScore* score = mEngine ? mEngine->GetCore()->GetScore() : nullptr;
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (!score || !mMatrix || !store) return 0;

    const int32_t level = score->GetLevel();
    store->ReadField(u"GameplayCoefficients.ChimeNumberScoreItems", INT32_MIN, INT32_MAX, mScoreItems);
    if (mScoreItems > kMaxScoreItems) mScoreItems = kMaxScoreItems;
    const int64_t unit = 5 * static_cast<int64_t>(mScoreItems);
    if (unit <= 0) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                   "PowerUpChime: %d score items cannot round the bands; paid as they are", mScoreItems);
    }
    const FervoFrenzy* frenzy = mEngine->GetFrenzy();
    const bool doubled = frenzy && frenzy->IsActive();
    const RivoriCore::LineClearInfo& clear = mEngine->GetCore()->mLineClear;

    int64_t total = 0;
    int32_t row = 0;
    while (row < mMatrix->GetHeight()) {
        // Rows that were just cleared still count: the clear is what rang the chime.
        if (!RowHasMino(*mMatrix, row) && !IsClearedRow(clear, row)) {
            ++row;
            continue;
        }
        // Bands are numbered in the order occupied rows are met, not by height, so an empty
        // stretch uses up no rate. With minos only in rows 7 and 12, row 7 takes band 0, the walk
        // jumps to row 10, and row 12 takes band 1.
        const int32_t band = mBandIndex;
        ++mBandIndex;
        if (band >= kBandCount) {
            // Holds the index at four, so further occupied rows are passed one by one without
            // payment.
            mBandIndex = kBandCount;
            ++row;
            continue;
        }
        int64_t points = GetIntParam(kBandKeys[band], kDefaultBandScores[band]);
        if (doubled) points *= 2;
        points *= level;
        // Rounding comes last because scaling a rounded value can give another result. With a unit
        // of 25 and level 1, 1010 doubled is 2020 and rounds up to 2025, while rounding first
        // would give 1025 and then 2050. A unit of zero is kept out of the modulo.
        if (unit > 0) {
            const int64_t over = points % unit;
            if (over > 0) points += unit - over;
        }
        mBandScores[band] = SaturateInt32(points);
        total += mBandScores[band];
        // The next band starts at the next multiple of five.
        row += kBandRows - row % kBandRows;
    }
    const int32_t paid = SaturateInt32(total);
    score->AddScore(paid, 0);
    return paid;
}

} // namespace Zazi::VududaDezor
