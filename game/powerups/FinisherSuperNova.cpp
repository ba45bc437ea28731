/*
 * Loads its picture at activation but holds it until the view sets mStage to the picture stage.
 * Update polls that field, so view and finisher work together through it rather than through a
 * call. Finish gives back the modifier and stops before it reports to the engine.
 */
#include "game/powerups/FinisherSuperNova.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/FinisherPicture.h"

namespace Zazi::VududaDezor {

FinisherSuperNova::FinisherSuperNova(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

FinisherSuperNova::~FinisherSuperNova() = default;

void FinisherSuperNova::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    mPattern.RestartSequence();
    FinisherPicture::Load(mPattern, u"SuperNova");
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
    Register();
}

void FinisherSuperNova::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    mElapsedMs += dtMs;
    // The test is for equality, so the view must hold stage 64 until an update has run: 32 or 128
    // lays nothing. mPictureLaid keeps later updates at that stage from replacing the board again.
    if (mPictureLaid || mStage != kPictureStage) return;
    mPictureLaid = true;
    FinisherPicture::Lay(mEngine, mPattern, true);
    // From here on the count runs from the laying of the picture, not from the start.
    mElapsedMs = 0;
}

void FinisherSuperNova::Finish() {
    mPattern.RestartSequence();
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    Stop();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
}

MinoOffset FinisherSuperNova::GetMinoOffset(int column, int row) {
    (void)column;
    (void)row;
    return MinoOffset();
}

} // namespace Zazi::VududaDezor
