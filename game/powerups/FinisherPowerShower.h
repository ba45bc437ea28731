#pragma once
// Finisher 8: the picture is laid over the board at once, carrying the player's equipped
// power-ups on its a/b/c cells, and play goes on without the engine waiting.
#include "game/core/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "profile/player/MinoPatternData.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FinisherPowerShower : public MatrixAnimatorBase, public IMatrixModifier {
public:
    // Minos laid for picture cells of this colour letter get the per-mino marker.
    static constexpr char kMarkedColour = 'b';

    FinisherPowerShower(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
    ~FinisherPowerShower() override;

    // Runs on nothing: the picture is laid when the finisher starts.
    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    void Finish() override;
    MinoOffset GetMinoOffset(int column, int row) override;

    MinoPatternData mPattern;
    int32_t mPhaseMs = 0;
    // Written by its view: 0 from the start, 1 once the stars fly, 2 once the drop is over.
    int32_t mPhase = 0;
};

} // namespace Zazi::VududaDezor
