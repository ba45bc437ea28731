#pragma once
// Bomb: strikes a band of columns around the bomb piece, one row per call of its view, spreading
// down and up from the trigger row. Struck minos are cut loose where they stand (garbage turns
// into plain minos) so that the Gravitation that follows lets them drop into the holes below.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpBomb : public MatrixAnimatorBase {
public:
    static constexpr int32_t kMaxPieceCells = 4;
    // Columns the band reaches beyond the piece on each side.
    static constexpr int32_t kBandMargin = 2;

    struct PieceCell {
        int32_t mColumn;
        int32_t mRow;
    };

    PowerUpBomb(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    // Captures the cells of the bomb piece while its minos are still in the matrix.
    void Start() override;
    void Activate() override;
    void Finish() override;
    // For the view: strikes the band's cells of one row.
    virtual void StrikeRow(int32_t row);

    PieceCell mPieceCells[kMaxPieceCells] = {};
    int32_t mPieceCellCount = 0;
    int32_t mLeftColumn = 0;
    int32_t mRightColumn = 0;
};

} // namespace Zazi::VududaDezor
