#include "game/powerups/PowerUpNarrowMatrix.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kNarrowPlainColours = 7;

} // namespace

PowerUpNarrowMatrix::PowerUpNarrowMatrix(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpNarrowMatrix::Activate() {
    MatrixAnimatorBase::Activate();
    if (const FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr) {
        // The walls stand in the outer columns of the wide field; the narrow field only has
        // room for the left one.
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            if (column != kLeftWallColumn && column != kRightWallColumn) continue;
            for (int32_t row = kFirstWallRow; row <= kLastWallRow; ++row) PlaceWallMino(column, row, row == kFirstWallRow);
        }
    }
    RequestAnimationView();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
}

void PowerUpNarrowMatrix::PlaceWallMino(int32_t column, int32_t row, bool first) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!matrix) return;
    // A lower matrix has no hidden rows this high: such cells are simply not built.
    RivoriCore::Mino* mino = matrix->CreateInGroup(RivoriCore::Mino::kKindNormal, column, row, Zazi::RivoriCore::kNoGroup);
    if (!mino) return;
    if (first) {
        mino->SetFlag(RivoriCore::kFlagLandingTrail, true);
        mino->mColour = kFirstWallColour;
    } else {
        mino->mColour = (column + row) % kNarrowPlainColours;
    }
    mino->SetFlag(RivoriCore::kFlagLandingStrong, true);
    mino->SetFalling(true);
}

void PowerUpNarrowMatrix::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
