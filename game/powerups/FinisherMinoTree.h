#pragma once
// The picture finishers with blinking lights: the old board falls away, the picture rises in
// its place and its tagged cells blink through a palette while the view plays. The gift tree
// (finisher 5) and, on the same logic with its own picture and two colours, the birthday cake
// (finisher 7).
#include "game/core/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "profile/player/MinoPatternData.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FinisherMinoTree : public MatrixAnimatorBase, public IMatrixModifier {
public:
    static constexpr int32_t kPaletteSize = 9;
    // The phases the view writes into mPhase.
    static constexpr int32_t kPhaseBoardFalls = 0;
    static constexpr int32_t kPhasePictureEnters = 1;
    static constexpr int32_t kPhaseSettled = 2;
    static constexpr int32_t kFallMs = 1000;
    static constexpr int32_t kRiseMs = 600;

    FinisherMinoTree(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
    ~FinisherMinoTree() override;

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    void Finish() override;
    MinoOffset GetMinoOffset(int column, int row) override;
    // Recolours the minos of the picture's tagged cells for light step `step`.
    virtual void PaintPattern(int32_t step);

    // Called once by the view. True when at least one equipped slot holds a power-up.
    bool PlacePatternPowerUps();
    // The picture this finisher shows.
    const char16_t* GetPictureName() const { return mPictureName; }

    int32_t mPhaseMs = 0;
    int32_t mPhase = kPhaseBoardFalls;
    bool mPictureLaid = false;
    MinoPatternData mPattern;
    int32_t mPalette[kPaletteSize] = {4, 0, 6, 2, 48, 3, 43, 64, 65};

protected:
    // For the finishers that show another picture on the same logic.
    FinisherMinoTree(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details,
                     const char16_t* pictureName);
    // Colours the mino at the tagged cell, when the cell lies in the matrix and holds one.
    void PaintCell(int32_t column, int32_t row, int32_t colour);

private:
    const char16_t* mPictureName;
};

class FinisherBirthdayCake : public FinisherMinoTree {
public:
    FinisherBirthdayCake(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    // The cake's lights alternate between its first two palette colours.
    void PaintPattern(int32_t step) override;
};

} // namespace Zazi::VududaDezor
