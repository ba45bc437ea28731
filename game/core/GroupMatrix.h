#pragma once
// The matrix with mino groups: the minos of one locked piece stay linked so that they fall
// together and are drawn with one outline. There is one group per cell, created with the
// matrix; a group is free while it holds nothing.
#include "game/core/Matrix.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class MinoGroup;

class GroupMatrix : public Matrix {
public:
    // A mino that moved to a new cell, for SplitMoved.
    struct MovedMino {
        Mino* mMino;
        int32_t mColumn;
        int32_t mRow;
    };

    GroupMatrix(int32_t width, int32_t height, int32_t groupCapacity);
    // Frees the groups, then the matrix deletes its minos.
    ~GroupMatrix() override;

    // A mino without a group (or naming a group it cannot join) gets the first free group;
    // one that names a group joins it when not already there.
    bool SetCell(Mino* mino, int32_t column, int32_t row) override;
    // All four new minos share the first free group and are marked landed.
    void PlacePiece(QuadrelCellIterator& cells, const Mino* minos) override;
    // Also unlinks the neighbours and regroups what the removal cut off.
    void DestroyAt(int32_t column, int32_t row) override;
    void Clear() override;
    // Joins the group the restored mino names; a mino naming an unusable group is left
    // without one.
    void OnMinoRestored(Mino* mino) override;
    // Replaces whatever is at the cell with a new mino of the group (a group of its own for
    // -1), linked both ways to its same-group neighbours. Null for an unknown kind or a cell
    // outside the matrix.
    virtual Mino* CreateInGroup(int32_t kind, int32_t column, int32_t row, int32_t group);
    // Detaches every mino, top row first and right to left.
    virtual void DetachAll();

    int32_t GetGroupCount() const { return mGroupCount; }
    int32_t GetGroupCapacity() const { return mGroupCapacity; }
    // Null outside 0..group count-1.
    MinoGroup* GetGroup(int32_t id) const;
    // The lowest free group, -1 when every group is in use.
    int32_t FindFreeGroup() const;
    // A normal mino sharing a group of two or more leaves it for a free group of its own and
    // loses its links (neighbours left without an orthogonal link follow).
    void Detach(Mino* mino, int32_t column, int32_t row);
    void UnlinkNeighbours(Mino* mino, int32_t column, int32_t row);
    // Cuts the link in the direction and its two adjacent ones, on both sides.
    void UnlinkDirection(Mino* mino, int32_t column, int32_t row, int32_t direction);
    // Moved members of the group leave it together for one new group; links to minos that
    // did not move are cut.
    void SplitMoved(int32_t group, const MovedMino* moved, int32_t movedCount);

protected:
    // Takes the mino out of its group (if any) and puts it into the first free one.
    void MoveToFreeGroup(Mino* mino);
    void LeaveGroup(Mino* mino);
    // Adds to the named group; false when the id is out of range or the group is full.
    bool JoinGroup(Mino* mino, int32_t group);

private:
    int32_t mGroupCount = 0;
    int8_t mGroupCapacity = 0;
    MinoGroup* mGroups = nullptr;
    Mino** mGroupRoom = nullptr; // the groups' rooms, one after the other
};

} // namespace Zazi::RivoriCore
