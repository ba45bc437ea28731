#pragma once
// Bulldozer: a blade pushes from the left edge to the right one column per step and rebuilds a
// band of consecutive rows around the top of the stack, so that they end up solid and the
// engine clears them. The three bulldozer type ids share the class and differ only in the
// parameters of their own definitions. Unlike the other sweeps it starts at once and the view's
// end stops it, whether or not the blade has arrived.
#include "game/core/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpMotavo : public MatrixAnimatorBase, public IMatrixModifier {
public:
    static constexpr int32_t kTypeIds[3] = {13, 20, 21};
    static constexpr int32_t kStepMs = 66;
    // Colour of the blade's minos for "bulldozerMinoColor" 1, and for every other value.
    static constexpr int32_t kBladeColour = 16;
    static constexpr int32_t kPlainColour = 2;
    static constexpr int32_t kRainbowLength = 7;

    PowerUpMotavo(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    void Stop() override;
    void Finish() override;

    virtual int32_t GetLockRow() const;
    virtual bool HasHitMino() const;
    MinoOffset GetMinoOffset(int column, int row) override;

    // max(lock row - rows to overwrite, 0): the lowest row of the band.
    int32_t GetBaseRow() const;
    bool IsDone() const { return mDone; }

    FervoMatrix* mMatrix = nullptr;
    int32_t mStepElapsedMs = 0;
    int32_t mStep = 0;
    bool mDone = true;
    bool mHitMino = false;
    int32_t mRowsToOverwrite = 0;
    int32_t mRowCount = 0;
    int32_t mLockRow = 0;
    int32_t mFallbackLockRow = 0;
    int32_t mBulldozerColor = 1;

private:
    void ReadParams();
    void SweepStep();
    // Paints the written columns 0..column in the rainbow order, which moves along with the
    // blade.
    void RainbowRecolour(int32_t column);
};

} // namespace Zazi::VududaDezor
