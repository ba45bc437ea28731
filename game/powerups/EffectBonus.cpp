#include "game/powerups/EffectBonus.h"

#include "game/core/EngineMessages.h"

namespace Zazi::VududaDezor {

void PayEffectBonus(int32_t points, float x, float y, const RivoriCore::ScorePopUpStyle& style) {
    // The message hands the style on by a pointer the handlers may keep for the next pop-up.
    RivoriCore::ScorePopUpStyle sent = style;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgScorePopUpStyle, &sent);
    RivoriCore::ScoreAnimationResult popUp;
    popUp.mX = x;
    popUp.mY = y;
    popUp.mPoints = points;
    popUp.mAddToScore = 1;
    popUp.mForce = 1;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgScoreAnimationResult, &popUp);
}

} // namespace Zazi::VududaDezor
