/*
 * Lets the board fall for a fixed time, then clears it in a single step. Update counts the time,
 * gives back the modifier, leaves game time and removes the minos, so Finish has only to stop and
 * report completion. The bonus is not part of that path: it is paid when AddBonusScore is called.
 * The two static helpers work on the engine passed in and use no state of the finisher.
 */
#include "game/powerups/FinisherSponsered.h"

#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/Mino.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Zazi::VududaDezor {

FinisherSponsered::FinisherSponsered(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void FinisherSponsered::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
    mPhaseMs = 0;
    Register();
}

void FinisherSponsered::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    mPhaseMs += dtMs;
    // With updates of 400 ms the board is cleared on the third, at 1200 ms; exactly 1000 ms is not
    // yet enough.
    if (mPhaseMs <= kClearAfterMs) return;
    mPhaseMs = 0;
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    // Off game time from here on, so the board is cleared once.
    LeaveGameTime();
    RemoveNormalMinos(mEngine);
}

void FinisherSponsered::Finish() {
    Stop();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineComplete);
}

MinoOffset FinisherSponsered::GetMinoOffset(int column, int row) {
    // The flag stays true because there is no rising phase here, unlike in FinisherRewind.
    return FervoMatrix::DropInOffset(column, row, mPhaseMs, kClearAfterMs, true);
}

kelvstl::string16 FinisherSponsered::GetBackgroundName() const { return GetStringParam(u"background", u""); }

int32_t FinisherSponsered::AddBonusScore() {
    // Keeps no record of having paid, so each call adds the bonus again.
    return PayBonus(mEngine, GetIntParam(u"bonusScore", kDefaultBonusScore));
}

void FinisherSponsered::RemoveNormalMinos(IEffectEngine* engine) {
    FervoMatrix* matrix = engine ? engine->GetFervoMatrix() : nullptr;
    if (!matrix) return;
    for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            const RivoriCore::Mino* mino = matrix->GetMino(column, row);
            if (mino && mino->GetKind() != RivoriCore::Mino::kKindGarbage) matrix->Remove(column, row);
        }
    }
}

int32_t FinisherSponsered::PayBonus(IEffectEngine* engine, int32_t bonusScore) {
    RivoriCore::RivoriScore* score = engine ? engine->GetCore()->GetScore() : nullptr;
    if (!score) return 0;
    const auto* fervo = dynamic_cast<const RivoriCore::FervoScore*>(score);
    // A score that is not a FervoScore has its level used as the multiplier instead.
    const int64_t multiplier = fervo ? fervo->GetMultiplier() : score->GetLevel();
    // Both factors come from data and play; their product must not wrap.
    const int64_t product = static_cast<int64_t>(bonusScore) * multiplier;
    // A bonus of 10000 at multiplier 3 pays 30000; at 300000 the product of 3000000000 is cut to
    // 2147483647. The cut value is also what the caller gets back.
    const int32_t bonus = static_cast<int32_t>(
        std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // A bonus, not a line clear: no lines go with it.
    score->AddScore(bonus, 0);
    return bonus;
}

} // namespace Zazi::VududaDezor
