#pragma once
// Finisher 1: the engine rains minos itself when this finisher is chosen; the finisher only
// holds the engine and marks the time while its view plays.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FinisherMinoRain : public MatrixAnimatorBase {
public:
    FinisherMinoRain(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    // Sends no engine action: the rain decides what comes next.
    void Finish() override;
};

} // namespace Zazi::VududaDezor
