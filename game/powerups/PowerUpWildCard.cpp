/*
 * Fixes the trigger cell and the target id at construction; activating only brings up the view and
 * runs the base start, and nothing here applies the target power-up.
 */
#include "game/powerups/PowerUpWildCard.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/MatrixAnimatorManager.h"

namespace Zazi::VududaDezor {

PowerUpWildCard::PowerUpWildCard(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {
    const MatrixAnimatorDetails::Cell cell = details.GetCell(0);
    mTriggerRow = cell.mRow;
    mTriggerColumn = cell.mColumn;
    const MatrixAnimatorManager* manager = engine ? engine->GetAnimatorManager() : nullptr;
    // Without an engine, manager or bag the target stays -1, so callers of GetTargetTypeId must
    // allow for that.
    if (const WildCardBag* bag = manager ? manager->GetWildCardBag() : nullptr) mTargetTypeId = bag->GetCurrent();
}

void PowerUpWildCard::Activate() {
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
}

// Doesn't call the base Finish: stopping and the timer message are the whole ending.
void PowerUpWildCard::Finish() {
    Stop();
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
}

} // namespace Zazi::VududaDezor
