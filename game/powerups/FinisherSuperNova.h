#pragma once
// Finisher 9: its view plays an explosion in stages; when the view reaches its last stage
// before the end, the picture replaces the whole board.
#include "game/core/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "profile/player/MinoPatternData.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FinisherSuperNova : public MatrixAnimatorBase, public IMatrixModifier {
public:
    // The stages the view writes into mStage, in order.
    static constexpr int32_t kStages[] = {1, 2, 4, 8, 32, 64, 128};
    static constexpr int32_t kStageCount = 7;
    // The stage at which the picture is laid.
    static constexpr int32_t kPictureStage = 64;
    // The stage of the lightning, after the picture.
    static constexpr int32_t kBoltStage = 128;

    FinisherSuperNova(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
    ~FinisherSuperNova() override;

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    void Finish() override;
    MinoOffset GetMinoOffset(int column, int row) override;

    MinoPatternData mPattern;
    int32_t mStage = 0;
    bool mPictureLaid = false;
};

} // namespace Zazi::VududaDezor
