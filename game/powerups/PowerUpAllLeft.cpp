#include "game/powerups/PowerUpAllLeft.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/MinoGroup.h"
#include "game/powerups/MatrixAnimatorManager.h"

#include <algorithm>
#include <functional>

namespace Zazi::VududaDezor {

namespace {

// Stands for "no mino of the piece in that row": beyond every column, so the count of free
// cells to its left is the whole row's.
constexpr int32_t kNoColumn = 99;
// A group holds at most this many minos (its capacity is a signed byte).
constexpr int32_t kMaxGroupSize = 127;

} // namespace

PowerUpAllLeft::PowerUpAllLeft(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpAllLeft::Activate() {
    MatrixAnimatorBase::Activate();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    RequestAnimationView();

    mMoves.clear();
    if (FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr) {
        // Where every mino stands, looked up while the groups are examined; nothing moves before
        // Stop, so the positions hold for the whole plan.
        PlacedList placed;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
                if (RivoriCore::Mino* mino = matrix->GetMino(column, row)) placed.push_back({mino, column, row});
            }
        }
        std::sort(placed.begin(), placed.end(),
                  [](const Placed& a, const Placed& b) { return std::less<const void*>()(a.mMino, b.mMino); });

        const int32_t top = FindTopRow(*matrix);
        for (int32_t row = 0; row <= top; ++row) {
            PlanRow(*matrix, row);
            TearGroupsAcross(*matrix, row, placed);
        }
    }
    mSlideElapsedMs = 0;
    Register();
}

int32_t PowerUpAllLeft::FindTopRow(const FervoMatrix& matrix) const {
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        bool empty = true;
        for (int32_t column = 0; column < matrix.GetWidth() && empty; ++column) {
            empty = matrix.IsCellFree(column, row);
        }
        if (empty) return std::max(row - 1, 0);
    }
    // No empty row at all: every row of the matrix, and none beyond it.
    return matrix.GetHeight() - 1;
}

void PowerUpAllLeft::PlanRow(const FervoMatrix& matrix, int32_t row) {
    const int32_t width = matrix.GetWidth();
    int32_t shift = 0;
    int32_t scan = 0;
    while (scan < width) {
        const int32_t gap = matrix.FindFreeFrom(row, scan);
        int32_t gapLength = 0;
        while (gap + gapLength < width && matrix.IsCellFree(gap + gapLength, row)) ++gapLength;
        const int32_t runStart = gap + gapLength;
        if (runStart >= width) break;
        shift += gapLength;
        int32_t column = runStart;
        while (column < width && !matrix.IsCellFree(column, row)) {
            mMoves.push_back({column, row, -shift, 0});
            ++column;
        }
        scan = column;
    }
}

void PowerUpAllLeft::TearGroupsAcross(FervoMatrix& matrix, int32_t row, const PlacedList& placed) {
    auto find = [&placed](const RivoriCore::Mino* mino) -> const Placed* {
        auto it = std::lower_bound(placed.begin(), placed.end(), mino, [](const Placed& entry, const RivoriCore::Mino* key) {
            return std::less<const void*>()(entry.mMino, key);
        });
        return it != placed.end() && it->mMino == mino ? &*it : nullptr;
    };

    for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
        RivoriCore::Mino* mino = matrix.GetMino(column, row);
        if (!mino) continue;
        const int32_t groupId = mino->mGroupId;
        const RivoriCore::MinoGroup* group = matrix.GetGroup(groupId);
        if (!group || group->GetCount() < 2) continue;

        RivoriCore::GroupMatrix::MovedMino lower[kMaxGroupSize];
        RivoriCore::GroupMatrix::MovedMino upper[kMaxGroupSize];
        int32_t lowerCount = 0;
        int32_t upperCount = 0;
        const int32_t members = std::min(group->GetCount(), kMaxGroupSize);
        for (int32_t i = 0; i < members; ++i) {
            RivoriCore::Mino* member = group->GetItem(i);
            const Placed* at = member ? find(member) : nullptr;
            if (!at) continue;
            RivoriCore::GroupMatrix::MovedMino entry{member, at->mColumn, at->mRow};
            if (at->mRow <= row) {
                lower[lowerCount++] = entry;
            } else {
                upper[upperCount++] = entry;
            }
        }
        if (lowerCount == 0 || upperCount == 0) continue;

        // The slide of each part is the number of free cells left of its leftmost mino in the
        // two rows where the piece crosses.
        int32_t lowerColumn = kNoColumn;
        for (int32_t i = 0; i < lowerCount; ++i) {
            if (lower[i].mRow == row) lowerColumn = std::min(lowerColumn, lower[i].mColumn);
        }
        int32_t upperColumn = kNoColumn;
        for (int32_t i = 0; i < upperCount; ++i) {
            if (upper[i].mRow == row + 1) upperColumn = std::min(upperColumn, upper[i].mColumn);
        }
        if (matrix.CountFreeInRow(row, lowerColumn) == matrix.CountFreeInRow(row + 1, upperColumn)) continue;

        RivoriCore::Mino* first = lower[0].mMino;
        if (first->mPowerUpCount == 1) {
            // The piece is about to fall apart: the power-up it carries goes off first.
            const int32_t serial = first->mPowerUpSerial;
            if (MatrixAnimatorManager* manager = mEngine ? mEngine->GetAnimatorManager() : nullptr) {
                manager->TriggerPowerUpMino(first, lower[0].mColumn, row, false, false);
            }
            matrix.ClearPowerUpMarks(serial);
        }
        matrix.SplitMoved(groupId, lower, lowerCount);
    }
}

void PowerUpAllLeft::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    if (!mActivated || mStopped) return;
    mSlideElapsedMs = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(mSlideElapsedMs) + dtMs, INT32_MAX));
    if (mSlideElapsedMs >= kSlideMs) Stop();
}

void PowerUpAllLeft::ApplyMoves(FervoMatrix& matrix) {
    for (const MoveRecord& move : mMoves) {
        const int32_t toColumn = move.mColumn + move.mDx;
        const int32_t toRow = move.mRow + move.mDy;
        RivoriCore::Mino* mover = matrix.GetMino(move.mColumn, move.mRow);
        if (!mover || !matrix.IsInside(toColumn, toRow)) continue;
        // A mino held back in place keeps its cell: a later mino aimed at that cell stays where
        // it is rather than replace it (storing into an occupied cell destroys what was there).
        RivoriCore::Mino* occupant = matrix.GetMino(toColumn, toRow);
        if (occupant && occupant != mover) continue;
        matrix.MoveDown(move.mColumn, move.mRow, toColumn, toRow);
    }
}

void PowerUpAllLeft::Stop() {
    if (mStopped) return;
    if (mActivated) {
        if (FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr) ApplyMoves(*matrix);
        mMoves.clear();
        RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
        RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    }
    MatrixAnimatorBase::Stop();
}

void PowerUpAllLeft::Finish() {}

MinoOffset PowerUpAllLeft::GetMinoOffset(int column, int row) {
    MinoOffset offset;
    for (const MoveRecord& move : mMoves) {
        if (move.mColumn != column || move.mRow != row) continue;
        offset.mX = static_cast<float>(mSlideElapsedMs) * static_cast<float>(move.mDx) / static_cast<float>(kSlideMs);
        break;
    }
    return offset;
}

} // namespace Zazi::VududaDezor
