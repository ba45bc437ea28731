#pragma once
// Bonus points on top of the line clear that released the power-up: a share of that clear's
// points plus a bonus per cleared line, raised by the multiplier, frenzy and back-to-back. The
// view shows the total, rounded up to a whole number of its score items.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpAmplifier : public MatrixAnimatorBase {
public:
    static constexpr int32_t kDefaultBonusPointMultiplier = 750;
    static constexpr int32_t kDefaultScoreItems = 6;

    PowerUpAmplifier(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // Where the view puts its label.
    MatrixAnimatorDetails::Cell GetLabelCell() const;
    int32_t GetDisplayTotal() const { return mDisplayTotal; }

    // What the view shows.
    int32_t mDisplayTotal = 0;
};

} // namespace Zazi::VududaDezor
