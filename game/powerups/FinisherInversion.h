#pragma once
// Finisher 0: the view inverts the lower board cell by cell with the two cell operations here,
// then the new minos fall.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FinisherInversion : public MatrixAnimatorBase {
public:
    FinisherInversion(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
    // A garbage mino with no group, coloured by its cell. Nothing outside the matrix; a mino
    // already there is replaced by the matrix's own rule.
    virtual void FillCell(int32_t column, int32_t row);
    // Removes the mino of the cell; nothing for an empty cell or one outside the matrix.
    virtual void ClearCell(int32_t column, int32_t row);
};

} // namespace Zazi::VududaDezor
