#include "game/powerups/PowerUpFrostBite.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

namespace Zazi::VududaDezor {

namespace {


FervoFrenzy* FrenzyOf(const IEffectEngine* engine) { return engine ? engine->GetFrenzy() : nullptr; }

} // namespace

PowerUpFrostBite::PowerUpFrostBite(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

PowerUpFrostBite::~PowerUpFrostBite() {
    // Torn down before its view finished (a snapshot restore clears every animator): the frenzy
    // would otherwise stay blocked for the rest of the game.
    if (mHoldsFrenzy) {
        mHoldsFrenzy = false;
        if (FervoFrenzy* frenzy = FrenzyOf(mEngine)) frenzy->SetBlocked(false);
    }
}

void PowerUpFrostBite::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    MatrixAnimatorBase::Activate();
    mRowCount = GetIntParam(u"totalNumRows", kDefaultRowCount);

    // Lines cleared while the ice shows must not start the phase under it; Finish lets it go.
    if (FervoFrenzy* frenzy = FrenzyOf(mEngine)) {
        frenzy->SetBlocked(true);
        mHoldsFrenzy = true;
    }

    mMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (mMatrix) {
        int32_t rows = mRowCount < 0 ? 0 : mRowCount;
        if (rows > mMatrix->GetHeight()) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                       "PowerUpFrostBite: %d ice rows asked for, the matrix has %d", mRowCount,
                       mMatrix->GetHeight());
            rows = mMatrix->GetHeight();
        }
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < mMatrix->GetWidth(); ++column) {
                if (mMatrix->GetMino(column, row)) continue;
                RivoriCore::Mino* ice =
                    mMatrix->CreateInGroup(RivoriCore::Mino::kKindGarbage, column, row, Zazi::RivoriCore::kNoGroup);
                if (!ice) continue;
                ice->mColour = mIceColor;
                // The view shows the ice as its animation reaches it.
                ice->mVisible = false;
                mPlacedCells.push_back(Cell(column, row));
            }
        }
    }

    RequestAnimationView();
}

void PowerUpFrostBite::Finish() {
    Stop();
    if (mHoldsFrenzy) {
        mHoldsFrenzy = false;
        // Starts the phase at once when the meter filled up while the ice showed.
        if (FervoFrenzy* frenzy = FrenzyOf(mEngine)) frenzy->SetBlocked(false);
    }
}

PowerUpFrostBite::CellList PowerUpFrostBite::GetIceCells() const { return mPlacedCells; }

void PowerUpFrostBite::RevealIceCells() {
    if (!mMatrix) return;
    for (const Cell& cell : mPlacedCells) {
        // The ice may have been cleared or replaced meanwhile; an empty cell has nothing to show.
        if (RivoriCore::Mino* mino = mMatrix->GetMino(cell.first, cell.second)) mino->mVisible = true;
    }
}

PowerUpLineSavingsTrevalle::PowerUpLineSavingsTrevalle(int32_t id, IEffectEngine* engine,
                                                       const MatrixAnimatorDetails& details)
    : PowerUpFrostBite(id, engine, details) {
    mIceColor = kLineSavingsColour;
}

} // namespace Zazi::VududaDezor
