/*
 * Chooses random rows of the stack with one occupied cell in each, fills the gaps of such rows and
 * computes a bonus. These helpers are static and work only on what they are given: PickTargets
 * measures the stack with StackHeight and writes a Picks, whose targets FillRows can then take.
 * The object itself only makes the engine wait and requests the view, and on Finish sends the
 * eliminate message, starts the timer and stops.
 */
#include "game/powerups/PowerUpRocket.h"

#include "game/core/EngineMessages.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"

#include <algorithm>
#include <cmath>

namespace Zazi::VududaDezor {

PowerUpRocket::PowerUpRocket(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpRocket::Activate() {
    MatrixAnimatorBase::Activate();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RequestAnimationView();
}

void PowerUpRocket::Finish() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    Stop();
}

int32_t PowerUpRocket::StackHeight(const FervoMatrix& matrix) {
    int32_t height = 0;
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        bool any = false;
        for (int32_t column = 0; column < matrix.GetWidth() && !any; ++column) any = matrix.GetMino(column, row) != nullptr;
        // The first empty row ends the count, so minos floating above a gap are left out. Every
        // row below the returned height therefore holds a mino, which the column search in
        // PickTargets relies on.
        if (!any) break;
        ++height;
    }
    return height;
}

void PowerUpRocket::PickTargets(const FervoMatrix& matrix, RivoriCore::RivoriRand& random, Picks& picks) {
    // Cleared before the early return, so that an empty stack yields no targets instead of those
    // from an earlier call.
    picks.mTargets.clear();
    const int32_t height = StackHeight(matrix);
    if (height <= 0) return;
    // Half is rounded up and extra lies between 0 and half - 1: a height of 7 gives half 4, extra
    // 0 to 3 and so 4 to 7 rows. A height of 1 gives half 1, so the modulus below is never taken
    // by zero.
    picks.mHalf = static_cast<int32_t>(std::ceil(static_cast<float>(height) * 0.5f));
    picks.mExtra = static_cast<int32_t>(random.Next() % static_cast<uint32_t>(picks.mHalf));
    picks.mRowCount = std::min(picks.mHalf + picks.mExtra, height);
    // Entries not yet filled hold -1, which no draw can equal, so searching the whole list finds
    // only rows already taken.
    std::vector<int32_t, kelvstl::allocator<int32_t>> rows(static_cast<size_t>(picks.mRowCount), -1,
                                                           kelvstl::allocator<int32_t>("Game/PowerUpRocket"));
    picks.mHighestRow = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        int32_t row = 0;
        // The count never exceeds the height, so a free row value always remains.
        do {
            row = static_cast<int32_t>(random.Next() % static_cast<uint32_t>(height));
        } while (std::find(rows.begin(), rows.end(), row) != rows.end());
        rows[i] = row;
        picks.mHighestRow = std::max(picks.mHighestRow, row);
    }
    for (int32_t row : rows) {
        int32_t column = 0;
        int32_t draws = 0;
        for (;;) {
            column = static_cast<int32_t>(random.Next() % static_cast<uint32_t>(kAimColumns));
            // A column outside the matrix counts as not free.
            if (!matrix.IsInside(column, row) || matrix.GetMino(column, row)) break;
            if (++draws >= kMaxColumnDraws) {
                // Scans the full width, not just the aimed columns, and stops at the leftmost mino
                // of the row.
                for (column = 0; column < matrix.GetWidth() && !matrix.GetMino(column, row); ++column) {}
                break;
            }
        }
        picks.mTargets.push_back(Target{column, row});
    }
}

void PowerUpRocket::FillRows(FervoMatrix& matrix, const TargetList& targets) {
    for (const Target& target : targets) {
        if (!matrix.IsRowInside(target.mRow)) continue;
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
            // Occupied cells are skipped, so the minos already in the row keep their own kind and
            // colour.
            if (matrix.GetMino(column, target.mRow)) continue;
            if (RivoriCore::Mino* mino = matrix.CreateAt(RivoriCore::Mino::kKindNormal, column, target.mRow)) mino->mColour = kFillColour;
        }
    }
}

int32_t PowerUpRocket::BonusPoints(int32_t multiplier, int32_t rowCount, int32_t factor) {
    // Wrapping as 32-bit integers do, without the undefined behaviour of a signed overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(multiplier) * static_cast<uint32_t>(rowCount) *
                                static_cast<uint32_t>(factor));
}

int32_t PowerUpRocket::CurrentMultiplier(IEffectEngine* engine) {
    RivoriCore::RivoriScore* score = engine && engine->GetCore() ? engine->GetCore()->GetScore() : nullptr;
    if (!score) return 0;
    const auto* fervo = dynamic_cast<const RivoriCore::FervoScore*>(score);
    return fervo ? fervo->GetMultiplier() : score->GetLevel();
}

} // namespace Zazi::VududaDezor
