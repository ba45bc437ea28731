#pragma once
// Finisher 3: the board falls away, its normal minos are removed after a second, and the view
// shows the sponsor's background and pays a score bonus.
#include "game/core/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FinisherSponsered : public MatrixAnimatorBase, public IMatrixModifier {
public:
    static constexpr int32_t kClearAfterMs = 1000;
    static constexpr int32_t kDefaultBonusScore = 10000;

    FinisherSponsered(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    void Finish() override;
    MinoOffset GetMinoOffset(int column, int row) override;

    // The "background" parameter: the image the view shows.
    kelvstl::string16 GetBackgroundName() const;
    // Adds "bonusScore" times the score's multiplier to the score; returns what was added.
    int32_t AddBonusScore();

    // Shared with the other board-clearing finisher.
    // Every mino of the engine's matrix that is not garbage is removed.
    static void RemoveNormalMinos(IEffectEngine* engine);
    // bonusScore times the current multiplier, saturated to 32 bits, added to the score.
    static int32_t PayBonus(IEffectEngine* engine, int32_t bonusScore);

    int32_t mPhaseMs = 0;
};

} // namespace Zazi::VududaDezor
