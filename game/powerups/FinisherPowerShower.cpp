/*
 * Does all its board work inside Activate: the loaded picture is laid over the current minos, the
 * engine is restarted, and then cells are marked and power-ups placed. The order matters, since
 * marking looks up minos that laying puts on the board. It neither tells the engine to wait nor
 * registers for updates, so Update is empty and Finish just restarts the pattern's sequence, gives
 * back the modifier and stops.
 */
#include "game/powerups/FinisherPowerShower.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/FinisherPicture.h"

namespace Zazi::VududaDezor {

FinisherPowerShower::FinisherPowerShower(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

FinisherPowerShower::~FinisherPowerShower() = default;

void FinisherPowerShower::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    mPattern.RestartSequence();
    FinisherPicture::Load(mPattern, u"PowerShower");
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
    FinisherPicture::Lay(mEngine, mPattern, false);
    if (mEngine) mEngine->RestartAfterFinisher();
    if (FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr) {
        for (int32_t column = 0; column < MinoPatternData::kColumnCount; ++column) {
            for (int32_t row = 0; row < MinoPatternData::kRowCount; ++row) {
                // This tests the colour letter 'b'. The tag letter 'b', which stands for slot 1,
                // is read separately by PlacePowerUps.
                if (mPattern.GetColor(column, row) != kMarkedColour) continue;
                // GetMino answers null outside the board, so a wide picture on the narrow field
                // is simply cut.
                if (RivoriCore::Mino* mino = matrix->GetMino(column, row)) mino->mMarker = 1;
            }
        }
    }
    // Comes after Lay, so that the picture does not go over the power-up minos.
    FinisherPicture::PlacePowerUps(mEngine, mPattern);
    mPhaseMs = 0;
}

void FinisherPowerShower::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    (void)dtMs;
}

void FinisherPowerShower::Finish() {
    mPattern.RestartSequence();
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    Stop();
}

MinoOffset FinisherPowerShower::GetMinoOffset(int column, int row) {
    (void)column;
    (void)row;
    return MinoOffset();
}

} // namespace Zazi::VududaDezor
