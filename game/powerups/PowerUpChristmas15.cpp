#include "game/powerups/PowerUpChristmas15.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"

#include <cstdint>

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kNoDisplayKind = -1;

// A power-up carrier keeps its colour (it names the power-up) and only shows the stripe; any
// other mino keeps its own colour in the display kind until the colours are restored.
void Paint(RivoriCore::Mino& mino, int32_t colour) {
    if (mino.mPowerUpCount == 1) {
        mino.mDisplayKind = colour;
    } else {
        mino.mDisplayKind = mino.mColour;
        mino.mColour = colour;
    }
}

} // namespace

PowerUpChristmas15::PowerUpChristmas15(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpChristmas15::Activate() {
    mStripePeriod = kStripePeriod;
    MatrixAnimatorBase::Activate();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    mMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    RequestAnimationView();
}

void PowerUpChristmas15::PaintRow(int32_t row) {
    // The row comes from the view: one outside the matrix (or above the stack) has nothing to paint.
    if (!mMatrix || !mMatrix->IsRowInside(row) || row > mMatrix->GetHighestFilledRow()) return;
    const int32_t period = mStripePeriod > 0 ? mStripePeriod : kStripePeriod;
    const bool filledStripe = (row + 1) % period == 0;
    for (int32_t column = 0; column < mMatrix->GetWidth(); ++column) {
        if (RivoriCore::Mino* mino = mMatrix->GetMino(column, row)) {
            Paint(*mino, filledStripe ? kFilledStripeColour : kPlainStripeColour);
        } else if (filledStripe) {
            // The filled stripes become complete rows and clear afterwards.
            RivoriCore::Mino* garbage = mMatrix->CreateInGroup(RivoriCore::Mino::kKindGarbage, column, row, Zazi::RivoriCore::kNoGroup);
            if (!garbage) continue;
            garbage->mColour = kFilledStripeColour;
            garbage->mVisible = true;
        }
    }
    // The view reads the payload word as the row number itself.
    RivoriCore::EngineMessaging::Send(kMsgEffectCellReached, reinterpret_cast<void*>(static_cast<intptr_t>(row)));
}

void PowerUpChristmas15::RestoreColours() {
    if (!mMatrix) return;
    const int32_t top = mMatrix->GetHighestFilledRow();
    for (int32_t row = 0; row <= top; ++row) {
        for (int32_t column = 0; column < mMatrix->GetWidth(); ++column) {
            RivoriCore::Mino* mino = mMatrix->GetMino(column, row);
            if (!mino || mino->GetDisplayKind() == kNoDisplayKind) continue;
            if (mino->mPowerUpCount == 1) {
                FervoMatrix::SetDisplayKindFromPowerUp(mino);
            } else {
                mino->mColour = mino->GetDisplayKind();
                mino->mDisplayKind = kNoDisplayKind;
            }
        }
    }
}

void PowerUpChristmas15::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
