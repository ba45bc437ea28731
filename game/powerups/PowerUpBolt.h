#pragma once
// Drops vertical four-cell pieces into the columns that need them most. The power-up plans the
// landing cells; its view asks for the plan, animates the bolts and puts the pieces into the
// matrix. Snapshots and the frenzy's message handling are off while it runs, and the pieces
// count as placed pieces once it ends.
#include "game/core/Mino.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpBolt : public MatrixAnimatorBase {
public:
    struct ColumnStats {
        int32_t mColumn;
        int32_t mFilled; // minos at or below the column's highest mino
        int32_t mHoles;  // empty cells at or below it
        int32_t mScore;  // filled - holes
    };
    using Placement = std::pair<int32_t, int32_t>; // (column, landing row)
    using StatsList = std::vector<ColumnStats, kelvstl::allocator<ColumnStats>>;
    using PlacementList = std::vector<Placement, kelvstl::allocator<Placement>>;

    static constexpr int32_t kPieceCells = 4;
    static constexpr int32_t kDefaultPieceCount = 3;
    static constexpr float kDefaultSpawnDelay = 1.0f;
    static constexpr float kDefaultAnimTime = 1.0f;

    PowerUpBolt(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // For the view, once per activation: fills the plan. A later call keeps the plan already made
    // (the view may be placing its pieces) and adds nothing.
    void PlanPlacements();

    // The four-cell piece of one bolt, as the drawn scene and the headless view both make it, in
    // the colour of the I piece that it stands for.
    static constexpr int32_t kPieceColour = 1;
    using PieceMinos = std::vector<RivoriCore::Mino*, kelvstl::allocator<RivoriCore::Mino*>>;
    // The row a bolt aimed at row lands on: just above the first occupied cell below it, or the
    // row itself when every cell below is empty.
    static int32_t FindLandingRow(const FervoMatrix& matrix, int32_t column, int32_t row);
    // Four minos upwards from the cell in one new group, falling and held for the landing; the
    // minos made (cells outside the matrix are left out). Each names the listener, which hears
    // of it when the matrix clears it and pays its bonus.
    static PieceMinos SpawnPiece(FervoMatrix& matrix, int32_t column, int32_t row,
                                 RivoriCore::IMinoClearedListener* bonus = nullptr);

    // The parameter of the bonus a cleared piece mino pays.
    static constexpr const char16_t kParamMinoBonus[] = u"spawnMinoBonus";
    // spawnMinoBonus x lines of the latest scoring x its multiplier.
    static int32_t BonusForClear(int32_t spawnMinoBonus, int32_t lines, int32_t multiplier);
    // The bonus a piece mino cleared now pays, from the engine's latest scoring; paid with
    // PayEffectBonus when at least 1.
    static int32_t CurrentMinoBonus(IEffectEngine* engine, int32_t spawnMinoBonus);

    // The bolt has landed: the engine resolves the column under the cell, and the piece's minos
    // lose their landing marks.
    static void LandPiece(int32_t column, int32_t row, const PieceMinos& minos);

    const PlacementList& GetPlacements() const { return mPlacements; }
    const StatsList& GetColumnStats() const { return mColumnStats; }
    int32_t GetPieceCount() const { return mPieceCount; }
    float GetSpawnDelay() const { return mSpawnDelay; }
    float GetAnimTime() const { return mAnimTime; }

    StatsList mColumnStats;
    PlacementList mPlacements;
    int32_t mPieceCount = kDefaultPieceCount;
    float mSpawnDelay = kDefaultSpawnDelay;
    float mAnimTime = kDefaultAnimTime;
};

// Pays the bonus of the Bolt's piece minos as the matrix clears them in a game without the drawn
// scene (whose own listener shows the pop-up at the mino's cell). It outlives the game's minos:
// the headless view driver keeps it for the game.
class BoltMinoBonus : public RivoriCore::IMinoClearedListener {
public:
    void Set(IEffectEngine* engine, int32_t spawnMinoBonus) {
        mEngine = engine;
        mSpawnMinoBonus = spawnMinoBonus;
    }
    // From the game's end on, a cleared mino pays nothing.
    void SetGameEnded() { mGameEnded = true; }
    void OnMinoCleared(int32_t column, int32_t row) override;

private:
    IEffectEngine* mEngine = nullptr;
    int32_t mSpawnMinoBonus = 0;
    bool mGameEnded = false;
};

} // namespace Zazi::VududaDezor
