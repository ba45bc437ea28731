#pragma once
// Adds game time, one second for each step of its view, while the engine waits; the timer is
// started again when the view is over.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpTimeAdd : public MatrixAnimatorBase {
public:
    static constexpr int32_t kSecondMs = 1000;

    PowerUpTimeAdd(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
    // The view calls this once for every second it adds.
    virtual void AddSecond();
};

} // namespace Zazi::VududaDezor
