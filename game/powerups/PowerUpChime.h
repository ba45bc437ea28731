#pragma once
// Points for every occupied band of five rows, lowest band first, four bands at most. Each paid
// band is worth its own parameter, raised by frenzy and the multiplier and rounded up to a whole
// number of the view's score items.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpChime : public MatrixAnimatorBase {
public:
    static constexpr int32_t kBandCount = 4;
    static constexpr int32_t kBandRows = 5;
    static constexpr int32_t kMaxScoreItems = 5;
    static constexpr int32_t kDefaultBandScores[kBandCount] = {1000, 750, 500, 250};

    PowerUpChime(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // Pays the occupied bands into the score; the sum paid.
    int32_t PayBands();

    int32_t GetBandIndex() const { return mBandIndex; }
    int32_t GetBandScore(int32_t band) const { return band >= 0 && band < kBandCount ? mBandScores[band] : 0; }

    FervoMatrix* mMatrix = nullptr;
    // Bands paid so far.
    int32_t mBandIndex = 0;
    int32_t mScoreItems = kMaxScoreItems;
    int32_t mBandScores[kBandCount] = {};
};

} // namespace Zazi::VududaDezor
