#pragma once
// Lent to the matrix view by effects that move minos on screen without moving them in the
// matrix (finishers and some power-ups): the view draws each mino displaced by the offset.
namespace Zazi::VududaDezor {

struct MinoOffset {
    float mX = 0.0f;
    float mY = 0.0f;
};

class IMatrixModifier {
public:
    virtual ~IMatrixModifier() = default;
    virtual MinoOffset GetMinoOffset(int column, int row) = 0;
};

} // namespace Zazi::VududaDezor
