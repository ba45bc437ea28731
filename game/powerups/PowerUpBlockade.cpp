#include "game/powerups/PowerUpBlockade.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/GameTypes.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"

namespace Zazi::VududaDezor {

PowerUpBlockade::PowerUpBlockade(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpBlockade::Activate() {
    MatrixAnimatorBase::Activate();
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    RivoriCore::Quadrel* piece =
        matrix ? RivoriCore::CreateQuadrel(RivoriCore::kQuadrelI, matrix, mEngine->GetGameMode()) : nullptr;
    if (piece) {
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            RivoriCore::Mino* templateMino = new RivoriCore::Mino();
            if (!templateMino) break;
            templateMino->mColour = kBarColour;
            // The piece takes the template; locking ends the piece and frees it.
            piece->Place(column, kPieceTopRow, templateMino);
            // Upright about its reference cell, without kicks: (c, 24) down to (c, 21).
            piece->Rotate(true, false);
            // Locking writes through the matrix, which destroys whatever held those cells.
            piece->LockInto(*matrix);
            matrix->DestroyAt(column, kPieceTopRow);
        }
        delete piece;
    }
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    RequestAnimationView();
}

void PowerUpBlockade::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
