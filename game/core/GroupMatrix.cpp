/*
 * Ties the minos on the grid to a fixed pool of groups. Membership is recorded twice, in the
 * group's own list and in the mino's mGroupId (-1 for a loose mino), and the two must agree. A
 * group becomes free simply by being empty, so nothing has to be released by hand. Minos enter
 * through SetCell, which finds them a group, and go through DestroyAt, which cuts links and splits
 * off a stranded neighbour. Links are separate flags held on both sides of a pair, so detaching
 * and splitting have to update them along with the membership.
 */
#include "game/core/GroupMatrix.h"

#include "game/core/EngineMessages.h"
#include "game/core/Mino.h"
#include "game/core/MinoGroup.h"
#include "game/core/Quadrel.h"
#include "runtime/Trace.h"

#include <new>

namespace Zazi::RivoriCore {

namespace {

// The link in a direction and its two neighbours on the compass, as UnlinkDirection cuts them.
constexpr int32_t kCutSets[kMinoLinkCount][3] = {
    {kLinkUp, kLinkUpLeft, kLinkUpRight},         {kLinkRight, kLinkUpRight, kLinkDownRight},
    {kLinkDown, kLinkDownLeft, kLinkDownRight},   {kLinkLeft, kLinkUpLeft, kLinkDownLeft},
    {kLinkUpLeft, kLinkUp, kLinkLeft},            {kLinkUpRight, kLinkUp, kLinkRight},
    {kLinkDownRight, kLinkDown, kLinkRight},      {kLinkDownLeft, kLinkDown, kLinkLeft},
};

} // namespace

GroupMatrix::GroupMatrix(int32_t width, int32_t height, int32_t groupCapacity) : Matrix(width, height) {
    if (groupCapacity < 1) groupCapacity = 1;
    // The capacity is kept in an int8_t, so a request for 200 becomes 127 instead of wrapping to a
    // negative number.
    if (groupCapacity > 127) groupCapacity = 127;
    mGroupCapacity = static_cast<int8_t>(groupCapacity);
    const int32_t count = GetWidth() * GetHeight();
    if (count <= 0) return;
    mGroups = static_cast<MinoGroup*>(AllocCoreBlock(sizeof(MinoGroup) * static_cast<std::size_t>(count)));
    if (!mGroups) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "GroupMatrix: out of memory for %d groups", count);
        return;
    }
    // Every group's room in one block: the recorder copies the whole matrix for every piece.
    mGroupRoom = static_cast<Mino**>(
        AllocCoreBlock(sizeof(Mino*) * static_cast<std::size_t>(count) * static_cast<std::size_t>(groupCapacity)));
    for (int32_t i = 0; i < count; ++i) {
        // Group i starts at entry i * groupCapacity: with a capacity of 4, group 3 owns entries 12
        // to 15. If the shared block cannot be had, the groups are built from the capacity alone.
        if (mGroupRoom) new (&mGroups[i]) MinoGroup(mGroupRoom + static_cast<std::size_t>(i) * groupCapacity, groupCapacity);
        else new (&mGroups[i]) MinoGroup(groupCapacity);
    }
    // Set last, so that after an early return the count is still 0: GetGroup then gives null,
    // FindFreeGroup gives -1 and minos are stored loose.
    mGroupCount = count;
}

GroupMatrix::~GroupMatrix() {
    // Placement new needs explicit destructor calls, and they come before the room the groups were
    // built on is freed.
    for (int32_t i = 0; i < mGroupCount; ++i) mGroups[i].~MinoGroup();
    FreeCoreBlock(mGroupRoom);
    mGroupRoom = nullptr;
    FreeCoreBlock(mGroups);
    mGroups = nullptr;
    mGroupCount = 0;
}

MinoGroup* GroupMatrix::GetGroup(int32_t id) const { return id >= 0 && id < mGroupCount ? &mGroups[id] : nullptr; }

// The id is not reserved. Until a mino joins that group, another call returns the same id.
int32_t GroupMatrix::FindFreeGroup() const {
    for (int32_t i = 0; i < mGroupCount; ++i) {
        if (mGroups[i].IsEmpty()) return i;
    }
    return -1;
}

void GroupMatrix::LeaveGroup(Mino* mino) {
    if (MinoGroup* group = GetGroup(mino->mGroupId)) group->Remove(mino);
    mino->mGroupId = -1;
}

// Does not take the mino out of an earlier group, so a caller moving it must do that first.
// Joining a group that already holds the mino succeeds even when the group is full.
bool GroupMatrix::JoinGroup(Mino* mino, int32_t id) {
    MinoGroup* group = GetGroup(id);
    if (!group) return false;
    if (!group->Contains(mino) && !group->Add(mino)) return false;
    mino->mGroupId = static_cast<int16_t>(id);
    return true;
}

// Leaving comes first, so a mino that was alone makes its old group free and may be given the same
// one again.
void GroupMatrix::MoveToFreeGroup(Mino* mino) {
    LeaveGroup(mino);
    const int32_t id = FindFreeGroup();
    // Without a free group the mino stays loose; the design never runs out of groups.
    if (id >= 0) JoinGroup(mino, id);
}

bool GroupMatrix::SetCell(Mino* mino, int32_t column, int32_t row) {
    if (!IsInside(column, row)) return false;
    if (!mino) {
        // Only the cell is emptied: there is no DestroyAt here, so the mino that stood in it keeps
        // its group and links.
        StoreRaw(nullptr, column, row);
        return true;
    }
    Mino* old = GetMino(column, row);
    // Storing a mino again in the cell it already occupies must not destroy it.
    if (old && old != mino) DestroyAt(column, row);
    if (!JoinGroup(mino, mino->mGroupId)) {
        // No group, a group id out of range or a full group: a group of its own.
        mino->mGroupId = -1;
        const int32_t id = FindFreeGroup();
        if (id >= 0) JoinGroup(mino, id);
    }
    StoreRaw(mino, column, row);
    return true;
}

void GroupMatrix::PlacePiece(QuadrelCellIterator& cells, const Mino* minos) {
    for (int32_t i = 0; i < 4; ++i) SetLastPlacedMino(i, nullptr);
    // Whatever sits in the piece's cells goes first, so that the regrouping it causes cannot
    // hand out the group the piece is about to take.
    QuadrelCellIterator clearing = cells;
    // This loop advances the copy, which leaves cells at its start for the placing loop below.
    for (int32_t i = 0; !clearing.IsEnd() && i < 4; clearing.Next(), ++i) DestroyAt(clearing.GetColumn(), clearing.GetRow());
    const int32_t group = FindFreeGroup();
    for (int32_t i = 0; !cells.IsEnd() && i < 4; cells.Next(), ++i) {
        const int32_t column = cells.GetColumn();
        const int32_t row = cells.GetRow();
        if (!IsInside(column, row)) continue;
        Mino* mino = new Mino();
        if (!mino) continue;
        // The index also advances past cells outside the matrix, so minos[i] stays matched to the
        // i-th cell of the piece.
        if (minos) mino->CopyFrom(minos[i]);
        mino->mGroupId = -1;
        // When the shared group has no room, the id stays -1 and SetCell finds the mino another
        // group. Otherwise SetCell sees it is already a member and changes nothing.
        JoinGroup(mino, group);
        mino->SetLanded(true);
        SetLastPlacedMino(i, mino);
        SetCell(mino, column, row);
    }
    Notify(static_cast<int32_t>(kMsgQuadrelLocking));
}

void GroupMatrix::DestroyAt(int32_t column, int32_t row) {
    Mino* mino = GetMino(column, row);
    if (!mino) return;
    StoreRaw(nullptr, column, row);
    for (int32_t direction = 0; direction < kMinoLinkCount; ++direction) {
        Mino* neighbour = GetMino(column + Mino::ColumnStep(direction), row + Mino::RowStep(direction));
        if (neighbour) neighbour->SetLink(Mino::Opposite(direction), false);
    }
    MinoGroup* group = GetGroup(mino->mGroupId);
    // Take a flat piece on columns 3 to 6 that loses column 4. Column 5 still has column 6 as a
    // mate and stays, while column 3 has none and moves to a free group. A single remaining member
    // needs no such check.
    if (group && group->Remove(mino) && group->GetCount() > 1) {
        // The removal may have cut one orthogonal neighbour off from the rest of the group;
        // the first such neighbour goes to a group of its own.
        for (int32_t direction = kLinkUp; direction <= kLinkLeft; ++direction) {
            const int32_t c = column + Mino::ColumnStep(direction);
            const int32_t r = row + Mino::RowStep(direction);
            Mino* neighbour = GetMino(c, r);
            if (!neighbour || !group->Contains(neighbour)) continue;
            bool hasMate = false;
            for (int32_t side = kLinkUp; side <= kLinkLeft && !hasMate; ++side) {
                const Mino* mate = GetMino(c + Mino::ColumnStep(side), r + Mino::RowStep(side));
                hasMate = mate && group->Contains(mate);
            }
            if (!hasMate) {
                MoveToFreeGroup(neighbour);
                break;
            }
        }
    }
    mino->mGroupId = -1;
    DeleteClearedMino(mino, column, row);
}

void GroupMatrix::Clear() {
    Matrix::Clear();
    // Makes every group free again; otherwise the lists would keep naming minos that are no longer
    // on the grid.
    for (int32_t i = 0; i < mGroupCount; ++i) mGroups[i].Clear();
}

void GroupMatrix::OnMinoRestored(Mino* mino) {
    if (!mino) return;
    // A saved group id that this matrix cannot honour leaves the mino loose rather than
    // indexing past the groups.
    if (!JoinGroup(mino, mino->mGroupId)) mino->mGroupId = -1;
}

Mino* GroupMatrix::CreateInGroup(int32_t kind, int32_t column, int32_t row, int32_t group) {
    if (!IsInside(column, row)) return nullptr;
    Mino* mino = CreateMino(kind);
    if (!mino) return nullptr;
    // This only names the group. SetCell does the joining and picks another group if this one is
    // full, so the links are made afterwards against the final id.
    mino->mGroupId = static_cast<int16_t>(GetGroup(group) ? group : -1);
    DestroyAt(column, row);
    SetCell(mino, column, row);
    // Loose minos share the id -1, so without this return the comparison below would link
    // unrelated loose neighbours.
    if (mino->mGroupId < 0) return mino;
    for (int32_t direction = 0; direction < kMinoLinkCount; ++direction) {
        Mino* neighbour = GetMino(column + Mino::ColumnStep(direction), row + Mino::RowStep(direction));
        if (!neighbour || neighbour->mGroupId != mino->mGroupId) continue;
        mino->SetLink(direction, true);
        neighbour->SetLink(Mino::Opposite(direction), true);
    }
    return mino;
}

void GroupMatrix::DetachAll() {
    for (int32_t row = GetHeight() - 1; row >= 0; --row) {
        for (int32_t column = GetWidth() - 1; column >= 0; --column) {
            if (Mino* mino = GetMino(column, row)) Detach(mino, column, row);
        }
    }
}

void GroupMatrix::Detach(Mino* mino, int32_t column, int32_t row) {
    if (!mino) return;
    const MinoGroup* group = GetGroup(mino->mGroupId);
    if (!group || group->GetCount() < 2 || mino->GetKind() != Mino::kKindNormal) return;
    // Leaving the group before unlinking is what ends the recursion through UnlinkNeighbours. With
    // two linked minos, the first moves out, and the nested Detach of the second finds a group of
    // one and returns.
    MoveToFreeGroup(mino);
    UnlinkNeighbours(mino, column, row);
}

void GroupMatrix::UnlinkNeighbours(Mino* mino, int32_t column, int32_t row) {
    if (!mino) return;
    for (int32_t direction = 0; direction < kMinoLinkCount; ++direction) {
        if (!mino->GetLink(direction)) continue;
        mino->SetLink(direction, false);
        const int32_t c = column + Mino::ColumnStep(direction);
        const int32_t r = row + Mino::RowStep(direction);
        Mino* neighbour = GetMino(c, r);
        if (!neighbour) continue;
        neighbour->SetLink(Mino::Opposite(direction), false);
        // Each detach leaves a mino alone in its group, so this cannot revisit it.
        if (!neighbour->HasOrthogonalLink()) Detach(neighbour, c, r);
    }
}

void GroupMatrix::UnlinkDirection(Mino* mino, int32_t column, int32_t row, int32_t direction) {
    if (!mino || direction < 0 || direction >= kMinoLinkCount) return;
    // Cutting up also cuts up-left and up-right. The table is indexed by direction, so its rows
    // must keep the order of the link constants. Group membership is not touched here.
    for (int32_t cut : kCutSets[direction]) {
        mino->SetLink(cut, false);
        Mino* neighbour = GetMino(column + Mino::ColumnStep(cut), row + Mino::RowStep(cut));
        if (neighbour) neighbour->SetLink(Mino::Opposite(cut), false);
    }
}

// The coordinates in the list are the cells the minos moved to, and links are judged from there.
// Entries that are null or belong to another group are passed over.
void GroupMatrix::SplitMoved(int32_t group, const MovedMino* moved, int32_t movedCount) {
    MinoGroup* source = GetGroup(group);
    if (!source || !moved || movedCount <= 0) return;
    int32_t target = -1;
    for (int32_t i = 0; i < movedCount; ++i) {
        Mino* mino = moved[i].mMino;
        if (!mino || !source->Contains(mino)) continue;
        // The count is read afresh because each departure shrinks the group; the last member stays
        // where it is.
        if (source->GetCount() <= 1 || mino->GetKind() != Mino::kKindNormal) continue;
        for (int32_t direction = 0; direction < kMinoLinkCount; ++direction) {
            if (!mino->GetLink(direction)) continue;
            const int32_t c = moved[i].mColumn + Mino::ColumnStep(direction);
            const int32_t r = moved[i].mRow + Mino::RowStep(direction);
            bool movedToo = false;
            for (int32_t j = 0; j < movedCount && !movedToo; ++j) {
                // A link survives when its far cell is also in the list: moved minos at columns 3
                // and 4 of one row stay linked to each other.
                movedToo = moved[j].mColumn == c && moved[j].mRow == r;
            }
            if (!movedToo) UnlinkDirection(mino, moved[i].mColumn, moved[i].mRow, direction);
        }
        source->Remove(mino);
        mino->mGroupId = -1;
        // Chosen when the first mino actually leaves, and reused for the rest. The source still
        // has a member at this point, so it cannot be picked as the target.
        if (target < 0) target = FindFreeGroup();
        if (!JoinGroup(mino, target)) {
            // The shared group is full (or none is free): this one gets a group of its own.
            const int32_t own = FindFreeGroup();
            if (own >= 0) JoinGroup(mino, own);
        }
    }
}

} // namespace Zazi::RivoriCore
