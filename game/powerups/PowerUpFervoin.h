#pragma once
// Lays a picture of minos onto the board when its view's animation reaches the board; the
// minos then fall into place.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

class MinoPatternData;

namespace Zazi::VududaDezor {

class PowerUpFervoin : public MatrixAnimatorBase {
public:
    PowerUpFervoin(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
    virtual void ReservedViewHook() {}

    // For the view: the pattern goes into the matrix (over what is there) and the engine lets it fall.
    void LoadPattern(const MinoPatternData& pattern);
};

} // namespace Zazi::VududaDezor
