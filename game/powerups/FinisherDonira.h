#pragma once
// Finisher 4: after a few seconds of its view the normal minos are removed, and the view pays
// a score bonus.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FinisherDonira : public MatrixAnimatorBase {
public:
    static constexpr int32_t kClearAfterMs = 3500;
    static constexpr int32_t kDefaultBonusScore = 10000;

    FinisherDonira(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    void Finish() override;

    // Adds "bonusScore" times the score's multiplier to the score; returns what was added.
    int32_t AddBonusScore();

    int32_t mPhaseMs = 0;
};

} // namespace Zazi::VududaDezor
