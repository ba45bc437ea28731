/*
 * Moves minos down after a clear, in three ways. NoGravityImpl shifts whole rows; the other two
 * drop groups, using a table with one flag per group id. For groups, Mark works out the flags and
 * copies them onto the minos, and the shared Step moves the marked minos one row per call. The
 * normal rule starts with all groups falling and strikes out supported ones, while the cascade
 * rule starts from groups over free cells and adds those riding on them. Moves run from the bottom
 * row up, so a mino leaves its cell before the one above needs it.
 */
#include "game/core/GravityImpl.h"

#include "data/savegame/SGEntry.h"
#include "game/core/ByteStream.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/Matrix.h"
#include "game/core/Mino.h"

#include <cstring>

namespace Zazi::RivoriCore {

namespace {

// Moves the mino one row down unless that would overwrite a mino that stays below it (one
// being held back): the matrix destroys whatever a move lands on.
void MoveOneDown(Matrix& matrix, int32_t column, int32_t row) {
    const Mino* mino = matrix.GetMino(column, row);
    if (!mino) return;
    // A positive mHoldBackCount skips this test, so that mino goes to the matrix whatever is below
    // it. Callers pass rows from 1 up, so row - 1 is never negative.
    if (mino->mHoldBackCount <= 0 && matrix.GetMino(column, row - 1)) return;
    matrix.MoveDown(column, row, column, row - 1);
}

int32_t TableSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    const int64_t size = static_cast<int64_t>(width) * height;
    // The 64-bit product catches boards too large for a count: 65536 x 32768 is one above the
    // limit and gives 0. A 10 x 40 board gives 400.
    return size > 0x7FFFFFFF ? 0 : static_cast<int32_t>(size);
}

} // namespace

// ---- Whole rows ------------------------------------------------------------------------------

bool NoGravityImpl::Mark(Matrix& matrix) {
    bool falling = false;
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        if (matrix.RowTest(row, kRowTestEmpty)) {
            falling = true;
            continue;
        }
        for (int32_t column = 0; column < matrix.GetWidth(); ++column)
            if (Mino* mino = matrix.GetMino(column, row)) mino->SetFalling(falling);
    }
    return false;
}

bool NoGravityImpl::Step(Matrix& matrix) {
    int32_t emptyBelow = 0;
    bool moved = false;
    int32_t emptyBelowHighestMoved = 0;
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        if (matrix.RowTest(row, kRowTestEmpty)) {
            ++emptyBelow;
            continue;
        }
        if (emptyBelow == 0) continue;
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) MoveOneDown(matrix, column, row);
        moved = true;
        emptyBelowHighestMoved = emptyBelow;
    }
    // Each moved row drops by one, so the highest one, having the most empty rows under it,
    // finishes last. With rows 0, 2 and 4 filled it has 2 below and the step answers false; the
    // next step finds 1 and answers true together with the last move.
    return !moved || emptyBelowHighestMoved < 2;
}

// ---- Group tables ----------------------------------------------------------------------------

GroupGravityImpl::GroupGravityImpl(int32_t width, int32_t height) { ResizeFlags(TableSize(width, height)); }

GroupGravityImpl::~GroupGravityImpl() { FreeCoreBlock(mFallFlags); }

bool GroupGravityImpl::ResizeFlags(int32_t count) {
    if (count == mGroupCount && (mFallFlags || count == 0)) {
        SetAllFlags();
        return true;
    }
    // The new block is obtained before the old one is freed, so a failed allocation leaves the old
    // table and its size in use.
    uint8_t* flags = nullptr;
    if (count > 0) {
        flags = static_cast<uint8_t*>(AllocCoreBlock(static_cast<size_t>(count), 4));
        if (!flags) {
            SetAllFlags();
            return false;
        }
    }
    FreeCoreBlock(mFallFlags);
    mFallFlags = flags;
    mGroupCount = count;
    SetAllFlags();
    return true;
}

void GroupGravityImpl::SetAllFlags() {
    // 1 means the group may fall. Scans only clear flags, so ids with no mino on the board keep 1.
    if (mFallFlags) std::memset(mFallFlags, 1, static_cast<size_t>(mGroupCount));
}

uint8_t GroupGravityImpl::GetFallFlag(int32_t group) const {
    return (group >= 0 && group < mGroupCount && mFallFlags) ? mFallFlags[group] : 0;
}

int32_t GroupGravityImpl::GroupIndex(const Mino* mino) const {
    // A result of 0 or more is a valid index into mFallFlags; a missing table or an id outside it
    // gives -1.
    if (!mino || !mFallFlags) return -1;
    const int32_t group = mino->mGroupId;
    return (group >= 0 && group < mGroupCount) ? group : -1;
}

bool GroupGravityImpl::GroupFlag(const Mino* mino) const {
    const int32_t group = GroupIndex(mino);
    return group >= 0 && mFallFlags[group] != 0;
}

bool GroupGravityImpl::Step(Matrix& matrix) {
    bool anyMarked = false;
    // Row 0 has nowhere to go. Going upward also keeps a mino from moving twice, as it lands in a
    // row already scanned.
    for (int32_t row = 1; row < matrix.GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            if (!mino || !mino->IsFalling()) continue;
            anyMarked = true;
            MoveOneDown(matrix, column, row);
        }
    }
    // Marked minos count even if they could not move, so true comes only from a call that finds no
    // marks.
    return !anyMarked;
}

// ---- Groups fall as units --------------------------------------------------------------------

bool NormalGravityImpl::CanFall(Matrix& matrix, int32_t column, int32_t row) {
    if (row <= 0) return false;
    const Mino* mino = matrix.GetMino(column, row);
    const Mino* below = matrix.GetMino(column, row - 1);
    if (!below) return matrix.IsCellFree(column, row - 1);
    if (mino && mino->mGroupId >= 0 && below->mGroupId == mino->mGroupId) return true;
    // Another group holds this one up only once its own flag is cleared; a mino without a group
    // always does.
    return GroupFlag(below);
}

bool NormalGravityImpl::Mark(Matrix& matrix) {
    // Starting from all 1 lets interlocked groups fall together: if group 1 rests on group 2 in
    // one column and the reverse holds in another, neither clears the other.
    SetAllFlags();
    const int32_t width = matrix.GetWidth();
    const int32_t height = matrix.GetHeight();
    // A row is scanned again while it clears flags, so a flag cleared late in the row stops a
    // group met earlier in it. A group cleared in a higher row can also stop a group that was
    // let through lower down (it rests on the first one): the whole scan repeats until nothing
    // changes, so no group is marked over minos that stay put. Flags only go from 1 to 0, so
    // both loops end.
    bool clearedAny = true;
    while (clearedAny) {
        clearedAny = false;
        for (int32_t row = 0; row < height; ++row) {
            bool changed = true;
            while (changed) {
                changed = false;
                for (int32_t column = 0; column < width; ++column) {
                    const int32_t group = GroupIndex(matrix.GetMino(column, row));
                    if (group < 0 || mFallFlags[group] == 0) continue;
                    if (!CanFall(matrix, column, row)) {
                        // One blocked mino stops the whole group. If group 3 sits on row 0 and
                        // group 5 rests on it in row 1, 3 is cleared first and 5 follows.
                        mFallFlags[group] = 0;
                        changed = true;
                        clearedAny = true;
                    }
                }
            }
        }
    }
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            if (Mino* mino = matrix.GetMino(column, row)) mino->SetFalling(GroupFlag(mino));
    return false;
}

bool NormalGravityImpl::HasFalling(Matrix& matrix) {
    for (int32_t row = 0; row < matrix.GetHeight(); ++row)
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            // Reads the marks left on the minos rather than working them out, so Mark must have
            // run first.
            if (mino && mino->GetKind() == Mino::kKindNormal && mino->IsFalling()) return true;
        }
    return false;
}

void NormalGravityImpl::Reset(Matrix& matrix) { ResizeFlags(TableSize(matrix.GetWidth(), matrix.GetHeight())); }

void NormalGravityImpl::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid() || !mFallFlags) return;
    SGSystem::SGField* field = group->FindField(u"GroupFallState");
    if (!field || !field->GetBytes()) return;
    ByteInputStream stream(field->GetBytes(), static_cast<int32_t>(field->GetSize()));
    // A short block fills what it holds; the other flags keep their value.
    for (int32_t i = 0; i < mGroupCount && stream.HasData(); ++i)
        mFallFlags[i] = static_cast<uint8_t>(stream.ReadByte());
}

void NormalGravityImpl::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"MaxMinoGroup")) field->SetInt(mGroupCount);
    if (SGSystem::SGField* field = group->FindField(u"GroupFallState")) {
        ByteOutputStream stream(mGroupCount);
        for (int32_t i = 0; i < mGroupCount && mFallFlags; ++i) stream.WriteByte(static_cast<int8_t>(mFallFlags[i]));
        if (!stream.HasFailed()) field->SetBytes(stream.GetData(), stream.GetSize());
    }
}

// ---- Groups ride on falling groups -----------------------------------------------------------

void CascadeGravityImpl::ComputeFlags(Matrix& matrix, const uint8_t* previous) {
    // Overwrites the table at once, so previous must be a separate copy of it.
    SetAllFlags();
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            const int32_t group = GroupIndex(mino);
            if (group < 0 || mFallFlags[group] == 0) continue;
            // Without previous, only a free cell or a mino of the same group below lets it fall;
            // that is the first pass.
            bool falls = false;
            if (row > 0) {
                const Mino* below = matrix.GetMino(column, row - 1);
                if (!below) {
                    falls = matrix.IsCellFree(column, row - 1);
                } else if (GroupIndex(below) == group) {
                    falls = true;
                } else if (previous) {
                    // Another group (or none): its mark from the previous pass decides.
                    const int32_t belowGroup = GroupIndex(below);
                    falls = belowGroup >= 0 ? previous[belowGroup] != 0 : below->IsFalling();
                }
            }
            if (!falls) mFallFlags[group] = 0;
        }
    }
}

bool CascadeGravityImpl::Mark(Matrix& matrix) {
    if (!mFallFlags) return false;
    constexpr int32_t kInlineFlags = 512;
    uint8_t inlineFlags[kInlineFlags];
    uint8_t* previous = inlineFlags;
    // Up to 512 groups use the stack, enough for the 400 of a 10 x 40 board. Larger tables take an
    // allocated block, and if that fails the marks stay untouched.
    if (mGroupCount > kInlineFlags) {
        previous = static_cast<uint8_t*>(AllocCoreBlock(static_cast<size_t>(mGroupCount), 4));
        if (!previous) return false;
    }

    const int32_t width = matrix.GetWidth();
    const int32_t height = matrix.GetHeight();
    // Passes run on the flags alone and the marks are written once at the end, so a group that
    // only rides on a falling group is not announced as landed in between.
    ComputeFlags(matrix, nullptr);
    bool anyFirstPass = false;
    // Asks through the minos, since the flags of ids not on the board are still 1 and would look
    // like falling groups.
    for (int32_t row = 0; row < height && !anyFirstPass; ++row)
        for (int32_t column = 0; column < width && !anyFirstPass; ++column)
            anyFirstPass = GroupFlag(matrix.GetMino(column, row));
    // Each pass adds one layer of riders. With group 1 over free cells, 2 on 1 and 3 on 2, the
    // first pass flags 1, the next adds 2, the next adds 3, and one more that adds nothing ends
    // the loop.
    while (anyFirstPass) {
        std::memcpy(previous, mFallFlags, static_cast<size_t>(mGroupCount));
        ComputeFlags(matrix, previous);
        int32_t added = 0;
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                const int32_t group = GroupIndex(matrix.GetMino(column, row));
                if (group >= 0 && mFallFlags[group] != 0 && previous[group] == 0) ++added;
            }
        if (added == 0) break;
    }
    if (previous != inlineFlags) FreeCoreBlock(previous);

    bool anyMarked = false;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            Mino* mino = matrix.GetMino(column, row);
            if (GroupIndex(mino) < 0) continue;
            const bool falls = GroupFlag(mino);
            // Read before the new mark is written: a landing is a mino that was falling and no
            // longer is.
            const bool wasFalling = mino->IsFalling();
            mino->SetFalling(falls);
            anyMarked = anyMarked || falls;
            if (!wasFalling || falls) continue;
            CellPosition cell{column, row};
            EngineMessaging::Send(kMsgMinoLanded, &cell);
            if (mino->GetFlag(kFlagLandingBreaksBelow)) {
                // Dropped before the message goes out, so it fires for one landing only; the two
                // flags below are left set here.
                mino->SetFlag(kFlagLandingBreaksBelow, false);
                EngineMessaging::Send(kMsgMinoLandedBreaksBelow, &cell);
                // A handler may have changed the cell.
                mino = matrix.GetMino(column, row);
                if (!mino) continue;
            }
            if (mino->GetFlag(kFlagLandingStrong)) {
                EngineMessaging::Send(kMsgMinoLandedStrong, &cell);
                mino = matrix.GetMino(column, row);
                if (!mino) continue;
            }
            if (mino->GetFlag(kFlagLandingBreaksColumn)) EngineMessaging::Send(kMsgMinoLandedBreaksColumn, &cell);
        }
    }
    return anyMarked;
}

bool CascadeGravityImpl::HasFalling(Matrix& matrix) {
    if (!mFallFlags) return false;
    // Runs the first pass only, which finds groups over free cells and not their riders. The table
    // is overwritten, but the marks on the minos are not.
    ComputeFlags(matrix, nullptr);
    for (int32_t row = 0; row < matrix.GetHeight(); ++row)
        for (int32_t column = 0; column < matrix.GetWidth(); ++column)
            if (GroupFlag(matrix.GetMino(column, row))) return true;
    return false;
}

void CascadeGravityImpl::Reset(Matrix&) { SetAllFlags(); }

} // namespace Zazi::RivoriCore
