#include "game/core/PlacementSearch.h"

#include "game/core/Matrix.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"

#include <cstring>

namespace Zazi::RivoriCore {

namespace {

// The kick tables belong to the piece and are not part of its public face; the search reads
// them through a pointer to member named from a derived class, so that it turns the piece
// exactly as the piece turns itself without keeping a second copy of the tables.
class KickTableView : public Quadrel {
public:
    static const Quadrel::KickTable& Of(const Quadrel& piece) { return piece.*(&KickTableView::mKicks); }
};

// Orientations whose placements the one-touch list keeps: the others repeat their cells.
bool KeepsOrientation(int32_t kind, int32_t orientation) {
    switch (kind) {
    case kQuadrelO: return orientation == 0;
    case kQuadrelI:
    case kQuadrelS:
    case kQuadrelZ: return orientation == 0 || orientation == 1;
    default: return true;
    }
}

} // namespace

PlacementSearch::PlacementSearch(Matrix* matrix, QuadrelManager* manager) : mMatrix(matrix), mManager(manager) {
    if (mMatrix) Resize(mMatrix->GetWidth(), mMatrix->GetHeight());
}

PlacementSearch::~PlacementSearch() { FreeArrays(); }

void PlacementSearch::Bind(Matrix* matrix, QuadrelManager* manager) {
    mMatrix = matrix;
    mManager = manager;
}

void PlacementSearch::FreeArrays() {
    FreeCoreBlock(mSteps);
    FreeCoreBlock(mParents);
    FreeCoreBlock(mRecorded);
    FreeCoreBlock(mOccupied);
    mOccupied = nullptr;
    mMasked = false;
    mSteps = nullptr;
    mParents = nullptr;
    mRecorded = nullptr;
    mWidth = 0;
    mHeight = 0;
    mStateCount = 0;
}

bool PlacementSearch::Resize(int32_t width, int32_t height) {
    while (!mQueue.IsEmpty()) mQueue.Pop();
    if (width == mWidth && height == mHeight && mStateCount > 0) {
        MarkUnvisited();
        return true;
    }
    FreeArrays();
    mFound = 0;
    if (width <= 0 || height <= 0) return true;
    // Four orientations per cell; a size whose state count does not fit an int is no matrix.
    const int64_t states = static_cast<int64_t>(width) * height * kOrientationCount;
    if (states > 0x7FFFFFF0) return false;
    const auto count = static_cast<std::size_t>(states);
    mSteps = static_cast<int8_t*>(AllocCoreBlock(count, 4));
    mParents = static_cast<int32_t*>(AllocCoreBlock(count * sizeof(int32_t), 4));
    mRecorded = static_cast<uint8_t*>(AllocCoreBlock(count, 4));
    if (width <= 64) mOccupied = static_cast<uint64_t*>(AllocCoreBlock(static_cast<std::size_t>(height) * sizeof(uint64_t), 8));
    const bool queued = mQueue.GetCapacity() == static_cast<int32_t>(states) || mQueue.Resize(static_cast<int32_t>(states));
    if (!mSteps || !mParents || !mRecorded || !queued || (width <= 64 && !mOccupied)) {
        FreeArrays();
        return false;
    }
    mWidth = width;
    mHeight = height;
    mStateCount = static_cast<int32_t>(states);
    MarkUnvisited();
    return true;
}

void PlacementSearch::MarkUnvisited() {
    if (mStateCount <= 0) return;
    std::memset(mSteps, kMoveStepNone, static_cast<std::size_t>(mStateCount));
    std::memset(mRecorded, 0, static_cast<std::size_t>(mStateCount));
}

bool PlacementSearch::IsStateInside(int32_t column, int32_t row) const {
    return static_cast<uint32_t>(column) < static_cast<uint32_t>(mWidth) &&
           static_cast<uint32_t>(row) < static_cast<uint32_t>(mHeight);
}

int32_t PlacementSearch::StateIndex(int32_t column, int32_t row, int32_t orientation) const {
    if (!IsStateInside(column, row) || orientation < 0 || orientation > 3) return -1;
    return orientation + kOrientationCount * (column + mWidth * row);
}

bool PlacementSearch::Fits(int32_t column, int32_t row, int32_t orientation) const {
    if (!mMatrix || orientation < 0 || orientation > 3) return false;
    if (mMasked) {
        const Shape& shape = mShapes[orientation];
        const int32_t left = column + shape.mMinColumn;
        const int32_t bottom = row + shape.mMinRow;
        if (left < 0 || column + shape.mMaxColumn >= mWidth || bottom < 0 || bottom + shape.mRowCount > mHeight) return false;
        for (int32_t i = 0; i < shape.mRowCount; ++i) {
            if (mOccupied[bottom + i] & (shape.mRows[i] << left)) return false;
        }
        return true;
    }
    const int32_t(&cells)[4][2] = mCells[orientation];
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t c = column + cells[i][0];
        const int32_t r = row + cells[i][1];
        if (!IsStateInside(c, r) || mMatrix->GetMino(c, r)) return false;
    }
    return true;
}

bool PlacementSearch::Prepare() {
    mFound = 0;
    if (!mMatrix || !mManager) return false;
    // Whoever resized the matrix may not have told us; the arrays must match before any index.
    if (mMatrix->GetWidth() != mWidth || mMatrix->GetHeight() != mHeight) {
        if (!Resize(mMatrix->GetWidth(), mMatrix->GetHeight())) return false;
    } else {
        MarkUnvisited();
    }
    while (!mQueue.IsEmpty()) mQueue.Pop();
    if (mStateCount <= 0) return false;
    const Quadrel* piece = mManager->GetCurrent();
    if (!piece || !piece->IsPlaced()) return false;
    mKind = mManager->GetCurrentKind();
    for (int32_t o = 0; o < 4; ++o) {
        for (int32_t i = 0; i < 4; ++i) {
            const CellPosition offset = piece->GetCellOffset(o, i);
            mCells[o][i][0] = offset.mColumn;
            mCells[o][i][1] = offset.mRow;
        }
    }
    std::memcpy(mKicks, KickTableView::Of(*piece), sizeof(mKicks));
    CacheOccupancy();
    return true;
}

void PlacementSearch::CacheOccupancy() {
    mMasked = mOccupied != nullptr && mWidth <= 64;
    if (!mMasked) return;
    for (int32_t row = 0; row < mHeight; ++row) {
        uint64_t mask = 0;
        for (int32_t column = 0; column < mWidth; ++column) {
            if (mMatrix->GetMino(column, row)) mask |= uint64_t{1} << column;
        }
        mOccupied[row] = mask;
    }
    for (int32_t o = 0; o < 4; ++o) CacheShape(o);
}

void PlacementSearch::CacheShape(int32_t orientation) {
    Shape& shape = mShapes[orientation];
    const int32_t(&cells)[4][2] = mCells[orientation];
    shape = Shape();
    shape.mMinColumn = shape.mMaxColumn = cells[0][0];
    shape.mMinRow = cells[0][1];
    int32_t maxRow = cells[0][1];
    for (int32_t i = 1; i < 4; ++i) {
        if (cells[i][0] < shape.mMinColumn) shape.mMinColumn = cells[i][0];
        if (cells[i][0] > shape.mMaxColumn) shape.mMaxColumn = cells[i][0];
        if (cells[i][1] < shape.mMinRow) shape.mMinRow = cells[i][1];
        if (cells[i][1] > maxRow) maxRow = cells[i][1];
    }
    // Offsets come from the piece's own table; one outside a 4 x 4 box would be no piece of ours.
    if (shape.mMaxColumn - shape.mMinColumn > 3 || maxRow - shape.mMinRow > 3) {
        mMasked = false;
        return;
    }
    shape.mRowCount = maxRow - shape.mMinRow + 1;
    for (int32_t i = 0; i < 4; ++i) {
        shape.mRows[cells[i][1] - shape.mMinRow] |= uint64_t{1} << (cells[i][0] - shape.mMinColumn);
    }
}

template <typename OnLock>
void PlacementSearch::Explore(OnLock& onLock) {
    const Quadrel* piece = mManager->GetCurrent();
    const int32_t startColumn = piece->GetCellColumn(0);
    const int32_t startRow = piece->GetCellRow(0);
    const int32_t startOrientation = piece->GetOrientation();
    if (!Fits(startColumn, startRow, startOrientation)) return;
    const int32_t start = StateIndex(startColumn, startRow, startOrientation);
    if (start < 0) return;
    mSteps[start] = kMoveStepStart;
    mParents[start] = -1;
    mQueue.Push(start);

    // Marks a state reached for the first time and queues it; every state is queued at most
    // once, so the work list (one slot per state) never fills.
    auto reach = [this](int32_t column, int32_t row, int32_t orientation, int32_t step, int32_t parent) {
        const int32_t state = StateIndex(column, row, orientation);
        if (state < 0 || mSteps[state] != kMoveStepNone) return;
        mSteps[state] = static_cast<int8_t>(step);
        mParents[state] = parent;
        mQueue.Push(state);
    };

    bool searching = true;
    while (!mQueue.IsEmpty()) {
        const int32_t state = mQueue.Pop();
        if (state < 0 || state >= mStateCount) continue;
        const int32_t o = state % kOrientationCount;
        const int32_t cell = state / kOrientationCount;
        const int32_t c = cell % mWidth;
        const int32_t r = cell / mWidth;

        const bool locks = !Fits(c, r - 1, o);
        if (locks && searching) searching = onLock(state);
        if (!searching) continue;

        for (int32_t turn = 0; turn < 2; ++turn) {
            const int32_t to = turn == 0 ? (o + 1) % 4 : (o + 3) % 4;
            const int32_t(&tests)[5][2] = mKicks[KickTransitionIndex(o, to)];
            for (int32_t k = 0; k < 5; ++k) {
                const int32_t nc = c + tests[k][0];
                const int32_t nr = r + tests[k][1];
                if (Fits(nc, nr, to)) {
                    reach(nc, nr, to, turn == 0 ? kMoveStepTurnNext : kMoveStepTurnPrevious, state);
                    break;
                }
            }
        }
        if (c > 0 && Fits(c - 1, r, o)) reach(c - 1, r, o, kMoveStepLeft, state);
        if (c + 1 < mWidth && Fits(c + 1, r, o)) reach(c + 1, r, o, kMoveStepRight, state);
        if (!locks) reach(c, r - 1, o, kMoveStepDown, state);
    }
}

bool PlacementSearch::BuildRecord(int32_t state, MoveRecord& record) const {
    int32_t steps[MoveRecord::kMaxPathLength];
    int32_t length = 0;
    int32_t at = state;
    // Parents lead back to the start; a path longer than a record holds cannot be followed.
    while (mSteps[at] != kMoveStepStart) {
        if (length >= MoveRecord::kMaxPathLength) return false;
        const int32_t step = mSteps[at];
        const int32_t parent = mParents[at];
        if (step < kMoveStepTurnNext || step > kMoveStepDown || parent < 0 || parent >= mStateCount) return false;
        steps[length++] = step;
        at = parent;
    }
    record.mShown = 0;
    record.mReachable = 0;
    record.mOrientation = state % kOrientationCount;
    record.mColumn = (state / kOrientationCount) % mWidth;
    record.mRow = (state / kOrientationCount) / mWidth;
    record.mScoreA = 0;
    record.mScoreB = 0;
    record.mStep = mSteps[state];
    record.mParent = mParents[state];
    record.mTimesChosen = 0;
    record.mIndex = 0;
    record.mHold = 0;
    record.mPathLength = length;
    for (int32_t i = 0; i < length; ++i) record.mPath[i] = steps[length - 1 - i];
    for (int32_t i = length; i < MoveRecord::kMaxPathLength; ++i) record.mPath[i] = 0;
    return true;
}

int32_t PlacementSearch::FindPlacements(MoveRecord* out, int32_t capacity) {
    if (!Prepare() || !out || capacity <= 0) return 0;
    const int32_t limit = capacity < kMaxPlacements ? capacity : kMaxPlacements;
    auto onLock = [this, out, limit](int32_t state) {
        const int32_t o = state % kOrientationCount;
        const int32_t c = (state / kOrientationCount) % mWidth;
        const int32_t r = (state / kOrientationCount) / mWidth;
        // A placement that another orientation already covers with the same four cells: the
        // symmetric kinds meet their half-turned twin at cell 3, the O every turned twin.
        auto recordedAt = [this, c, r, o](int32_t cellIndex, int32_t turn) {
            const int32_t to = (o + turn) % 4;
            const int32_t twin =
                StateIndex(c + mCells[o][cellIndex][0], r + mCells[o][cellIndex][1], to);
            return twin >= 0 && mRecorded[twin] != 0;
        };
        if (mKind == kQuadrelS || mKind == kQuadrelZ || mKind == kQuadrelI) {
            if (recordedAt(3, 2)) return true;
        } else if (mKind == kQuadrelO) {
            if (recordedAt(3, 2) || recordedAt(1, 1) || recordedAt(2, 3)) return true;
        }
        if (mFound >= limit) return false;
        if (!BuildRecord(state, out[mFound])) return true;
        mRecorded[state] = 1;
        ++mFound;
        return mFound < limit;
    };
    Explore(onLock);
    return mFound;
}

int32_t PlacementSearch::FindAllPlacements(PlacementSink sink, void* context) {
    if (!Prepare() || !sink) return 0;
    auto onLock = [this, sink, context](int32_t state) {
        if (!KeepsOrientation(mKind, state % kOrientationCount)) return true;
        if (!BuildRecord(state, mScratch)) return true;
        mScratch.mReachable = 1;
        mRecorded[state] = 1;
        ++mFound;
        sink(context, mScratch);
        return true;
    };
    Explore(onLock);
    return mFound;
}

} // namespace Zazi::RivoriCore
