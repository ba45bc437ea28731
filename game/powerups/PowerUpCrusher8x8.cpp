/*
 * Places falling minos in the engine's matrix on request and removes cells one at a time,
 * remembering some of the minos by borrowed pointer. Forget drops such a pointer before this code
 * replaces or removes the mino, and StillInMatrix checks it against the matrix whenever a getter
 * hands one out. Without a matrix the build and crush methods do nothing.
 */
#include "game/powerups/PowerUpCrusher8x8.h"

#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

#include <algorithm>

namespace Zazi::VududaDezor {

namespace {

constexpr const char* kPowerUpCrusher8x8Trace = "VududaDezor";

} // namespace

PowerUpCrusher8x8::PowerUpCrusher8x8(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpCrusher8x8::Activate() {
    MatrixAnimatorBase::Activate();
    RequestAnimationView();
}

void PowerUpCrusher8x8::Finish() { Stop(); }

// Goes through every slot instead of stopping at the first match, since one mino can be held
// twice: in a block of width 1 the left and right pointers name the same mino.
void PowerUpCrusher8x8::Forget(const RivoriCore::Mino* mino) {
    if (!mino) return;
    for (RivoriCore::Mino*& entry : mCrusherRow) {
        if (entry == mino) entry = nullptr;
    }
    if (mLeftCrusher == mino) mLeftCrusher = nullptr;
    if (mRightCrusher == mino) mRightCrusher = nullptr;
}

RivoriCore::Mino* PowerUpCrusher8x8::StillInMatrix(RivoriCore::Mino* mino) const {
    const FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!mino || !matrix) return nullptr;
    // Compared by address only: a mino that has left the matrix is never read through.
    return matrix->FindMino(mino).mColumn >= 0 ? mino : nullptr;
}

void PowerUpCrusher8x8::BuildCrusherBlock(int32_t top, int32_t height, int32_t width, bool keepsGarbage,
                                          bool held) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!matrix || height <= 0 || width <= 0) return;
    // Worked in 64 bits because top - height can leave the 32-bit range. With top 21 and height 8
    // the lowest row is 14, so rows 14 to 21 are wanted.
    const int64_t lowest = static_cast<int64_t>(top) - height + 1;
    // Only the cells the matrix has are built; the bounds keep a wild request from walking far
    // outside it.
    const int32_t firstRow = static_cast<int32_t>(std::max<int64_t>(lowest, 0));
    const int32_t lastRow = std::min(top, matrix->GetHeight() - 1);
    const int32_t columns = std::min(width, matrix->GetWidth());
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // Must come before the cell is refilled: a new mino could get the old one's address,
            // and StillInMatrix, which compares addresses, would then accept the old pointer.
            Forget(matrix->GetMino(column, row));
            RivoriCore::Mino* mino =
                matrix->CreateInGroup(RivoriCore::Mino::kKindNormal, column, row, matrix->FindFreeGroup());
            if (!mino) continue;
            mino->mColour = kBlockColour;
            mino->SetFalling(true);
            // Compared with the unclipped bottom row. With top 3 and height 8 that row is -4, so
            // rows 0 to 3 are built without landing flags.
            if (row == lowest) {
                mino->SetFlag(RivoriCore::kFlagLandingBreaksColumn, true);
                mino->SetFlag(RivoriCore::kFlagLandingTrail, true);
                mino->SetFlag(RivoriCore::kFlagLandingHeld, held);
                mino->SetFlag(RivoriCore::kFlagLandingKeepsGarbage, keepsGarbage);
            }
        }
    }
    if (lowest < 0 || lowest > lastRow) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kPowerUpCrusher8x8Trace, 0, "PowerUpCrusher8x8: block bottom row %lld is off the matrix",
                   static_cast<long long>(lowest));
        // Corners remembered from an earlier block are dropped too, so the getters return null
        // instead of minos of that block.
        mLeftCrusher = nullptr;
        mRightCrusher = nullptr;
        return;
    }
    mLeftCrusher = matrix->GetMino(0, static_cast<int32_t>(lowest));
    mRightCrusher = matrix->GetMino(width - 1, static_cast<int32_t>(lowest));
}

void PowerUpCrusher8x8::BuildCrusherRow(int32_t row, int32_t width) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!matrix || width <= 0) return;
    if (width > kRowSize) {
        // The row is remembered in ten entries.
        ZAZI_TRACE(Trace::kTraceKindTrace, kPowerUpCrusher8x8Trace, 0, "PowerUpCrusher8x8: crusher row of %d cut to %d", width,
                   kRowSize);
        width = kRowSize;
    }
    const int32_t target = row + 1;
    for (int32_t column = 0; column < width; ++column) {
        Forget(matrix->GetMino(column, target));
        RivoriCore::Mino* mino =
            matrix->CreateInGroup(RivoriCore::Mino::kKindNormal, column, target, matrix->FindFreeGroup());
        // Stored even when creation failed, so the entry becomes null and keeps no mino from an
        // earlier row.
        mCrusherRow[column] = mino;
        if (!mino) continue;
        mino->mColour = kRowColour;
        mino->SetFalling(true);
    }
}

void PowerUpCrusher8x8::CrushCell(int32_t column, int32_t row) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    RivoriCore::Mino* mino = matrix ? matrix->GetMino(column, row) : nullptr;
    if (!mino) return;
    // The crusher's own row carries nothing to set off.
    if (mino->mColour != kRowColour) TriggerCarriedPowerUp(matrix, column, row);
    // The hand-over may have changed the cell.
    mino = matrix->GetMino(column, row);
    if (!mino) return;
    Forget(mino);
    matrix->Remove(column, row);
}

} // namespace Zazi::VududaDezor
