#include "game/core/AISimpleDecisionTreeMoveEvaluator.h"

#include "game/core/CandidateList.h"
#include "game/core/RivoriCore.h"
#include "game/core/GroupMatrix.h"
#include "game/core/MoveRecord.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "runtime/Printf.h"

#include <cmath>
#include <new>

namespace Zazi::RivoriCore {

namespace {

// A share shown as a whole percentage, rounded half up.
int32_t Percent(float share) { return static_cast<int32_t>(std::floor(static_cast<double>(share) * 100.0 + 0.5)); }

} // namespace

void AIBaseDecisionTreeMoveEvaluator::ExplainChoice(CandidateList&, int32_t, int32_t, MoveRecord*) {}

void AIBaseDecisionTreeMoveEvaluator::EvaluateAll(CandidateList& list) {
    const QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    if (!manager || !manager->GetCurrent()) return;
    for (MoveRecord& record : list.GetCandidates()) Score(record);
}

kelvstl::string16 AIBaseDecisionTreeMoveEvaluator::GetDescription() const { return kelvstl::string16(); }

AISimpleDecisionTreeMoveEvaluator::AISimpleDecisionTreeMoveEvaluator(RivoriCore* engine)
    : AIBaseDecisionTreeMoveEvaluator(engine) {
    mFeatures = static_cast<MoveFeatures*>(AllocCoreBlock(sizeof(MoveFeatures), 4));
    if (mFeatures) new (mFeatures) MoveFeatures();
}

AISimpleDecisionTreeMoveEvaluator::~AISimpleDecisionTreeMoveEvaluator() {
    FreeCoreBlock(mFeatures);
    mFeatures = nullptr;
}

const MoveFeatures& AISimpleDecisionTreeMoveEvaluator::GetFeatures() const {
    static const MoveFeatures kNone;
    return mFeatures ? *mFeatures : kNone;
}

kelvstl::string16 AISimpleDecisionTreeMoveEvaluator::GetDescription() const {
    char16_t text[160];
    StdC::Snprintf16(text, sizeof(text) / sizeof(text[0]),
                     u"LowStack: %2.2d%%\nRivori:       %2.2d%%\nTSpin:        %2.2d%%\nZTStack:   %2.2d%%\n",
                     Percent(mLowStackShare), Percent(mRivoriShare), Percent(mTSpinShare), Percent(mZTStackShare));
    return kelvstl::string16(text);
}

int32_t AISimpleDecisionTreeMoveEvaluator::GetMeanRow(const int32_t cells[8]) {
    return (cells[1] + cells[3] + cells[5] + cells[7] - 1) / 4;
}

void AISimpleDecisionTreeMoveEvaluator::ComputeFeatures(int32_t kind, const MoveRecord& record) {
    if (!mFeatures) return;
    MoveFeatures& f = *mFeatures;
    f.Reset();
    const QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    const Matrix* matrix = mEngine ? mEngine->GetMatrix() : nullptr;
    const Quadrel* piece = manager ? manager->GetQuadrel(kind) : nullptr;
    if (!matrix || !piece) return;

    int32_t cells[8];
    const int32_t orientation = record.mOrientation & 3;
    for (int32_t i = 0; i < 4; ++i) {
        const CellPosition offset = piece->GetCellOffset(orientation, i);
        cells[i * 2] = record.mColumn + offset.mColumn;
        cells[i * 2 + 1] = record.mRow + offset.mRow;
    }
    auto isPieceCell = [&cells](int32_t column, int32_t row) {
        for (int32_t i = 0; i < 4; ++i) {
            if (cells[i * 2] == column && cells[i * 2 + 1] == row) return true;
        }
        return false;
    };
    // The matrix's own test: outside the matrix nothing is empty.
    auto isEmpty = [matrix](int32_t column, int32_t row) { return matrix->IsInside(column, row) && !matrix->GetMino(column, row); };

    const int32_t meanRow = GetMeanRow(cells);
    for (int32_t row = meanRow - 2; row <= meanRow + 2; ++row) {
        if (!matrix->IsRowInside(row)) continue;
        bool full = true;
        for (int32_t column = 0; column < matrix->GetWidth() && full; ++column) {
            full = !isEmpty(column, row) || isPieceCell(column, row);
        }
        if (full) ++f.mLines;
    }

    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = cells[i * 2];
        const int32_t y = cells[i * 2 + 1];
        for (const int32_t side : {x + 1, x - 1}) {
            if (isEmpty(side, y)) continue;
            if (matrix->IsColumnInside(side)) {
                ++f.mContacts;
            } else {
                ++f.mWalls;
            }
        }
        if (!isEmpty(x, y + 1) && matrix->IsRowInside(y + 1)) ++f.mContacts;
        if (!isEmpty(x, y - 1)) {
            if (matrix->IsRowInside(y - 1)) {
                ++f.mContacts;
            } else {
                ++f.mWalls;
            }
        } else if (y > 0 && !isPieceCell(x, y - 1)) {
            ++f.mHoles;
            for (int32_t distance = 2; distance <= 4 && isEmpty(x, y - distance); ++distance) ++f.mHoles;
        }
    }

    if (kind == kQuadrelI) {
        if (orientation == 1 || orientation == 3) {
            f.mSpecial = kUprightISpecial;
        } else {
            f.mPenalty = kLyingIPenalty;
        }
    } else if (kind == kQuadrelT && orientation == 0 && f.mLines == 1) {
        // Cell 2 is the T's centre; an open cell under it is the slot a later special move wants.
        const int32_t belowColumn = cells[2 * 2];
        const int32_t belowRow = cells[2 * 2 + 1] - 1;
        if (matrix->IsInside(belowColumn, belowRow) && isEmpty(belowColumn, belowRow)) f.mSpecial = kTSlotSpecial;
    }
}

int32_t AISimpleDecisionTreeMoveEvaluator::Score(MoveRecord& record) {
    const QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    ComputeFeatures(manager ? manager->GetCurrentKind() : kQuadrelNone, record);
    const MoveFeatures& f = GetFeatures();
    const int32_t scoreA = kLinePoints * f.mLines + kHolePoints * f.mHoles + kContactPoints * f.mContacts +
                           kWallPoints * f.mWalls + kSpecialPoints * f.mSpecial + record.mColumn +
                           10 * (30 - record.mRow) + kBasePoints;
    const int32_t scoreB = scoreA - kLinePoints * f.mLines + f.mPenalty;
    record.mScoreA = scoreA;
    record.mScoreB = scoreB;
    return scoreB;
}

} // namespace Zazi::RivoriCore
