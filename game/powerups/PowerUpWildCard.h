#pragma once
// Stands for another power-up: the manager queues the power-up it resolved to, and its own view
// shows which one that is.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpWildCard : public MatrixAnimatorBase {
public:
    PowerUpWildCard(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
    virtual void ReservedViewHook() {}

    int32_t GetTargetTypeId() const { return mTargetTypeId; }

    // The cell of the mino that released it.
    int32_t mTriggerRow = -1;
    int32_t mTriggerColumn = -1;
    // The power-up it stands for: the wild-card rotation's current id when it was built.
    int32_t mTargetTypeId = -1;
};

} // namespace Zazi::VududaDezor
