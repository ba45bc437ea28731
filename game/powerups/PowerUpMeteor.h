#pragma once
// Mino rains: loose minos of random colours appear above the visible field, three of them over
// the lowest columns of the stack and a scatter of others, and the engine's Gravitation lets them
// fall. The board signature seeds every draw, so the same board always gets the same rain.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpMeteor : public MatrixAnimatorBase {
public:
    static constexpr int32_t kAimedCount = 3;
    static constexpr int32_t kScatterCount = 9;
    // The rain starts in the first hidden row.
    static constexpr int32_t kRainRow = 20;

    PowerUpMeteor(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // The matrix's columns, lowest stack top first (among equals the rightmost first). Writes at
    // most capacity entries; returns how many it wrote.
    static int32_t OrderColumnsByHeight(const FervoMatrix& matrix, int32_t* order, int32_t capacity);

protected:
    // The whole effect: the aimed minos, scatterCount scattered ones, then Gravitation and the view.
    void Rain(int32_t scatterCount);

private:
    // Puts a new falling mino of the colour at the cell; an occupied cell is emptied through the
    // matrix first. Rows the matrix does not have are skipped.
    static void DropMino(FervoMatrix& matrix, int32_t column, int32_t row, int32_t colour);
};

class PowerUpJulyFourth : public PowerUpMeteor {
public:
    static constexpr int32_t kScatterCount = 12;

    PowerUpJulyFourth(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
};

} // namespace Zazi::VududaDezor
