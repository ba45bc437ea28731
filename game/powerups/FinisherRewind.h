#pragma once
// Finisher 2: the board falls away for a second, then the engine puts back the board it saved
// at its best moment and the game goes on from there; the restored minos rise into place.
#include "game/core/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FinisherRewind : public MatrixAnimatorBase, public IMatrixModifier {
public:
    static constexpr int32_t kFallMs = 1000;
    static constexpr int32_t kRiseMs = 600;

    FinisherRewind(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    void Finish() override;
    MinoOffset GetMinoOffset(int column, int row) override;

    int32_t mPhaseMs = 0;
    bool mRewinding = true;
    IEffectEngine* mRewindEngine;
};

} // namespace Zazi::VududaDezor
