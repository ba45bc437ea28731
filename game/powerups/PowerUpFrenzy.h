#pragma once
// Insta-frenzy: its view turns the minos of the bottom rows into pink minos, one column per
// call, and then starts the frenzy phase (or, while one runs, refills its misses).
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpFrenzy : public MatrixAnimatorBase {
public:
    static constexpr int32_t kConvertedColour = 48;
    static constexpr int32_t kFirstConvertedRow = 0;
    static constexpr int32_t kLastConvertedRow = 4;

    PowerUpFrenzy(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // For the view.
    void ConvertColumn(int32_t column);
    void ConvertCell(int32_t column, int32_t row);
    void ToggleFrenzy();
    // The frenzy's switch-off marker; a game without a frenzy reads as switched off.
    int32_t GetFrenzyUnlimitedMarker() const;

    int32_t mTriggerRow = 0;
    int32_t mTriggerColumn = 0;
    int32_t mFirstRow = 0;
    int32_t mLastRow = 0;
};

} // namespace Zazi::VududaDezor
