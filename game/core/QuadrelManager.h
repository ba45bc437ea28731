#pragma once
// Owns one piece object of each kind, knows which kind is the current piece and places a new
// piece at the spawn position. The engine drives the current piece through it.
#include "game/core/GameTypes.h"
#include "game/core/Observable.h"
#include "game/core/QuadrelDescription.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class Matrix;
class Mino;
class Quadrel;

class QuadrelManager : public Observable {
public:
    // Pieces whose cells rise above this row are above the top of the field.
    static constexpr int32_t kTopRow = 21;

    // Builds the seven pieces on the matrix; a playback game (mode 2) gets the watching T.
    QuadrelManager(Matrix* matrix, int32_t gameMode);
    ~QuadrelManager() override;

    virtual void ClearCurrent();
    // Places the current piece at the spawn position in orientation 0, with the template it
    // holds (one made from the current description when it holds none). False without a
    // current piece.
    virtual bool SpawnCurrent();
    // The same with a new template, which the manager takes over (and deletes when there is no
    // current piece).
    virtual bool SpawnCurrentWith(Mino* templateMino);
    virtual int32_t GetSpawnRow() const { return mSpawnRow; }
    virtual bool IsAboveTop() const;
    virtual void Unserialize(SGSystem::SGFieldGroup* group);
    // False when the group's saved current piece lies off the board (see Quadrel::CanRestore).
    bool CanRestore(SGSystem::SGFieldGroup* group) const;
    virtual bool Serialize(SGSystem::SGFieldGroup* group);
    virtual bool IsTooHigh(int32_t row) const { return row > kTopRow; }
    virtual bool IsBelowBottom(int32_t row) const { return row < 0; }

    void SetSpawnRow(int32_t row) { mSpawnRow = row; }
    // The reference cell a kind spawns at; (-1, -1) for an unknown kind.
    CellPosition GetSpawnPosition(int32_t kind) const;

    void SetCurrent(const QuadrelDescription& description) { mCurrent = description; }
    const QuadrelDescription& GetCurrentDescription() const { return mCurrent; }
    int32_t GetCurrentKind() const { return mCurrent.mKind; }
    // Null while there is no current piece.
    Quadrel* GetCurrent() const;
    // The piece object of a kind, null for an unknown kind.
    Quadrel* GetQuadrel(int32_t kind) const;
    bool CurrentFits(int32_t orientation) const;
    bool CurrentCanMove(int32_t direction, int32_t count) const;
    bool CurrentMove(int32_t direction, int32_t count);
    int32_t CurrentMoveMax(int32_t direction);
    bool CurrentRotate(bool clockwise);
    int32_t CurrentGetExtent(int32_t direction) const;
    void CurrentClear();
    // Announces the lock (kMsgQuadrelLocking with the placement cause, kMsgStackHeight with
    // the stack height), writes the piece into the matrix and returns its special move (-1
    // without a current piece).
    int32_t LockCurrent(Matrix& matrix, int32_t* placementCause);

    // A template mino carrying the description's kind as colour and its power-up values.
    static Mino* CreateTemplateMino(const QuadrelDescription& description);

    Matrix* GetMatrix() const { return mMatrix; }

private:
    Matrix* mMatrix;
    QuadrelDescription mCurrent;
    Quadrel* mPieces[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int32_t mSpawnRow = -1;
};

} // namespace Zazi::RivoriCore
