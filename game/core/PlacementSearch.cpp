#include "game/core/PlacementSearch.h"

#include "game/core/Matrix.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"

#include <cstring>
#include <cstdlib>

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

// Byte b spread over eight bytes: byte i is bit i of b.
struct SpreadTable {
    uint64_t mWords[256];
    constexpr SpreadTable() : mWords() {
        for (int32_t b = 0; b < 256; ++b) {
            uint64_t word = 0;
            for (int32_t i = 0; i < 8; ++i) {
                if (b & (1 << i)) word |= uint64_t{1} << (8 * i);
            }
            mWords[b] = word;
        }
    }
};
constexpr SpreadTable kSpread;

// Wall bits on either side of a row mask of the grid route: a cell offset of up to this many
// columns never shifts a row by a negative amount.
constexpr int32_t kWallBits = 8;

// Writes a row of the grid from its fit mask, eight cells per store. The stores run past the
// row's last column by fewer than eight bytes, into border cells, writing zeros there.
inline void SpreadRow(uint8_t* row, uint64_t mask, int32_t width) {
    for (int32_t c = 0; c < width; c += 8) {
        const uint64_t word = kSpread.mWords[(mask >> c) & 0xFF];
        std::memcpy(row + c, &word, sizeof word);
    }
}

} // namespace

PlacementSearch::PlacementSearch(Matrix* matrix, QuadrelManager* manager) : mMatrix(matrix), mManager(manager) {
    if (mMatrix) Resize(mMatrix->GetWidth(), mMatrix->GetHeight());
}

PlacementSearch::~PlacementSearch() { FreeArrays(); }

void PlacementSearch::Bind(Matrix* matrix, QuadrelManager* manager) {
    // The kinds' grid tables come from the manager's pieces.
    if (manager != mManager) {
        for (GridKind& kind : mGridKinds) kind = GridKind();
        FreeOpenWalks();
    }
    mMatrix = matrix;
    mManager = manager;
}

void PlacementSearch::FreeArrays() {
    FreeCoreBlock(mSteps);
    FreeCoreBlock(mParents);
    FreeCoreBlock(mRecorded);
    FreeCoreBlock(mOccupied);
    FreeCoreBlock(mGrid);
    FreeCoreBlock(mGridSteps);
    FreeCoreBlock(mGridParents);
    FreeCoreBlock(mGridRecorded);
    FreeCoreBlock(mGridQueue);
    mGridLocks = nullptr;
    mGridLockLayers = nullptr;
    mGrid = nullptr;
    mGridSteps = nullptr;
    mGridParents = nullptr;
    mGridRecorded = nullptr;
    mGridQueue = nullptr;
    mGridStride = 0;
    mGridStrideShift = 0;
    mGridShift = 0;
    mGridFoundCount = 0;
    mGridLatest = false;
    for (GridKind& kind : mGridKinds) kind = GridKind();
    FreeOpenWalks();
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
    // Without its arrays the grid route is simply not taken.
    if (width <= kGridMaxWidth && !AllocateGrid()) mGrid = nullptr;
    return true;
}

bool PlacementSearch::AllocateGrid() {
    // A power-of-two row stride: a lock position's row and column come from a grid index by a
    // shift and a mask. The columns past the border are never fitting cells, like the border.
    int64_t stride = 1;
    while (stride < int64_t{mWidth} + 2 * kGridBorder) stride *= 2;
    int32_t strideShift = 0;
    while ((int64_t{1} << strideShift) < stride) ++strideShift;
    const int64_t plane = stride * (int64_t{mHeight} + 2 * kGridBorder);
    int32_t shift = 0;
    while ((int64_t{1} << shift) < plane) ++shift;
    if (shift > 24) return false;
    const std::size_t cells = std::size_t{4} << shift;
    mGrid = static_cast<uint8_t*>(AllocCoreBlock(cells, 8));
    mGridSteps = static_cast<int8_t*>(AllocCoreBlock(cells, 4));
    mGridParents = static_cast<int32_t*>(AllocCoreBlock(cells * sizeof(int32_t), 4));
    mGridRecorded = static_cast<uint8_t*>(AllocCoreBlock(cells, 4));
    // The queue, then the lock positions a walk without paths meets and their layers: one
    // slot more than there are states each, as a lock slot is written before it is known to
    // be one.
    const std::size_t slots = static_cast<std::size_t>(mStateCount) + 1;
    mGridQueue = static_cast<int32_t*>(AllocCoreBlock(3 * slots * sizeof(int32_t), 4));
    mGridLocks = mGridQueue ? mGridQueue + slots : nullptr;
    mGridLockLayers = mGridQueue ? mGridQueue + 2 * slots : nullptr;
    if (!mGrid || !mGridSteps || !mGridParents || !mGridRecorded || !mGridQueue) {
        FreeCoreBlock(mGrid);
        FreeCoreBlock(mGridSteps);
        FreeCoreBlock(mGridParents);
        FreeCoreBlock(mGridRecorded);
        FreeCoreBlock(mGridQueue);
        mGrid = nullptr;
        mGridSteps = nullptr;
        mGridParents = nullptr;
        mGridRecorded = nullptr;
        mGridQueue = nullptr;
        mGridLocks = nullptr;
        mGridLockLayers = nullptr;
        return false;
    }
    // The border is never written again: only rows of the matrix are rebuilt per search.
    std::memset(mGrid, 0, cells);
    std::memset(mGridRecorded, 0, cells);
    mGridStride = static_cast<int32_t>(stride);
    mGridStrideShift = strideShift;
    mGridShift = shift;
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
    ClearGridRecorded();
    if (!Prepare() || !out || capacity <= 0) return 0;
    const int32_t limit = capacity < kMaxPlacements ? capacity : kMaxPlacements;
    const Quadrel* piece = mManager->GetCurrent();
    if (GridServes() && mMasked && PrepareGridKind(mGridCurrent, mCells, mKicks)) {
        mGridCurrent.mKind = mKind;
        BuildGrid(mOccupied, mGridCurrent);
        auto onLock = [this, limit](int32_t index, int32_t layer) {
            return RecordGridLock(mGridCurrent, index, layer, limit);
        };
        ExploreGrid<true, false>(mGridCurrent, piece->GetCellColumn(0), piece->GetCellRow(0), piece->GetOrientation(), onLock, WalkResume(),
                                 nullptr);
        mGridFoundCount = mFound;
        mGridLatest = true;
        mGridPathsKept = true;
        for (int32_t i = 0; i < mFound; ++i) BuildGridRecord(mGridFound[i], out[i]);
        return mFound;
    }
    MarkUnvisited();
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
    ClearGridRecorded();
    if (!Prepare() || !sink) return 0;
    const Quadrel* piece = mManager->GetCurrent();
    if (GridServes() && mMasked && PrepareGridKind(mGridCurrent, mCells, mKicks)) {
        mGridCurrent.mKind = mKind;
        BuildGrid(mOccupied, mGridCurrent);
        auto onLock = [this, sink, context](int32_t index, int32_t) {
            if (!KeepsOrientation(mKind, index >> mGridShift)) return true;
            if (!BuildGridRecord(index, mScratch)) return true;
            mScratch.mReachable = 1;
            ++mFound;
            sink(context, mScratch);
            return true;
        };
        ExploreGrid<true, false>(mGridCurrent, piece->GetCellColumn(0), piece->GetCellRow(0), piece->GetOrientation(), onLock, WalkResume(),
                                 nullptr);
        return mFound;
    }
    MarkUnvisited();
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

int32_t PlacementSearch::FindLockPositions(const uint64_t* rows, int32_t kind, int32_t column, int32_t row,
                                           int32_t orientation, int32_t capacity, bool keepPaths) {
    ClearGridRecorded();
    mFound = 0;
    if (!GridServes() || !mManager || !rows || !IsValidQuadrelKind(kind)) return -1;
    GridKind& tables = mGridKinds[kind];
    if (!tables.mReady) {
        const Quadrel* piece = mManager->GetQuadrel(kind);
        if (!piece) return -1;
        int32_t cells[4][4][2];
        for (int32_t o = 0; o < 4; ++o) {
            for (int32_t i = 0; i < 4; ++i) {
                const CellPosition offset = piece->GetCellOffset(o, i);
                cells[o][i][0] = offset.mColumn;
                cells[o][i][1] = offset.mRow;
            }
        }
        int32_t kicks[8][5][2];
        std::memcpy(kicks, KickTableView::Of(*piece), sizeof(kicks));
        PrepareGridKind(tables, cells, kicks);
        tables.mKind = kind;
        tables.mReady = true;
    }
    if (!tables.mUsable) return -1;
    if (capacity <= 0) return 0;
    const int32_t limit = capacity < kMaxPlacements ? capacity : kMaxPlacements;
    auto onLock = [this, &tables, limit](int32_t index, int32_t layer) {
        return RecordGridLock(tables, index, layer, limit);
    };
    // The walk's open start, before the grid is drawn: making it draws an empty matrix.
    OpenWalk* walk = GetOpenWalk(tables, column, row, orientation);
    if (!walk) {
        BuildGrid(rows, tables);
        if (keepPaths) {
            ExploreGrid<true, false>(tables, column, row, orientation, onLock, WalkResume(), nullptr);
        } else {
            ExploreGrid<false, false>(tables, column, row, orientation, onLock, WalkResume(), nullptr);
        }
        mGridFoundCount = mFound;
        mGridLatest = true;
        mGridPathsKept = keepPaths;
        return mFound;
    }
    // The walk's own grid: only the rows near this stack or the one it was last drawn for are
    // drawn again; the rows above both read as on the empty matrix already.
    uint8_t* grid = walk->mGrid;
    const bool drawn = walk->mBuiltTop != OpenWalk::kUnbuilt;
    const int32_t top = BuildGrid(rows, tables, grid, drawn ? walk->mBuiltTop : kNoRowsKept);
    // A grid row reads as on the empty matrix when every cell of its orientation lies above the
    // stack; the walk keeps, per head, the lowest such reach of its reads.
    const int32_t openRow = top + 1;
    // The running lowest reach only falls: the first head position that read a row the stack
    // changes.
    int32_t low = 0;
    int32_t high = walk->mCount;
    while (low < high) {
        const int32_t mid = (low + high) / 2;
        if (walk->mLowestRead[mid] >= openRow)
            low = mid + 1;
        else
            high = mid;
    }
    WalkResume resume;
    resume.mWalk = walk;
    resume.mHeads = low;
    // The walk's states taken as they stand are marked reached, and those the search before of
    // this start marked beyond them no longer. Every state taken as it stands lies above the
    // stack it is taken for, and a higher stack takes a shorter start of the walk. Below the
    // stack before, the rows drawn again hold none of the states that search took, only states
    // taken now beyond them, which are marked here; above it, a state no longer taken that lies
    // in a row drawn again lost its mark with the drawing and reads 0 or 1, which stays.
    const int32_t marked = low > 0 ? walk->mTail[low] : 0;
    const int32_t* taken = walk->mQueue;
    for (int32_t q = marked; q < walk->mMarked; ++q) {
        if (grid[taken[q]] == 2) grid[taken[q]] = 1;
    }
    for (int32_t q = walk->mMarked; q < marked; ++q) grid[taken[q]] = 2;
    walk->mBuiltTop = top;
    walk->mMarked = marked;
    resume.mGrid = grid;
    resume.mMarked = true;
    int32_t reached;
    if (keepPaths) {
        reached = ExploreGrid<true, false>(tables, column, row, orientation, onLock, resume, nullptr);
    } else {
        reached = ExploreGrid<false, false>(tables, column, row, orientation, onLock, resume, nullptr);
    }
    // What this search reached beyond the walk's states is taken back, so the next search of
    // this start finds the open rows as on the empty matrix. Every state reached fits.
    for (int32_t q = marked; q < reached; ++q) grid[mGridQueue[q]] = 1;
    mGridFoundCount = mFound;
    mGridLatest = true;
    mGridPathsKept = keepPaths;
    return mFound;
}

PlacementSearch::LockPosition PlacementSearch::GetLockPosition(int32_t index) const {
    if (!mGridLatest || index < 0 || index >= mGridFoundCount) return LockPosition{-1, -1, -1};
    return mGridFoundAt[index];
}

bool PlacementSearch::FillRecord(int32_t index, MoveRecord& record) const {
    if (!mGridLatest || !mGridPathsKept || index < 0 || index >= mGridFoundCount) return false;
    return BuildGridRecord(mGridFound[index], record);
}

bool PlacementSearch::PrepareGridKind(GridKind& kind, const int32_t (&cells)[4][4][2],
                                      const int32_t (&kicks)[8][5][2]) const {
    kind.mUsable = false;
    if (!mGrid) return false;
    std::memcpy(kind.mCells, cells, sizeof(kind.mCells));
    bool twinsInBorder = true;
    for (int32_t o = 0; o < 4; ++o) {
        kind.mBelow[o] = 0;
        kind.mAbove[o] = 0;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t dc = cells[o][i][0];
            const int32_t dr = cells[o][i][1];
            // A row mask shifted by more than its wall bits would wrap around.
            if (dc < -kWallBits || dc > kWallBits || dr < -64 || dr > 64) return false;
            if (-dr > kind.mBelow[o]) kind.mBelow[o] = -dr;
            if (dr > kind.mAbove[o]) kind.mAbove[o] = dr;
        }
        // The twins: (cell, turn) of kTwinHalf, kTwinQuarter and kTwinThreeQuarters.
        static constexpr int32_t kTwins[3][2] = {{3, 2}, {1, 1}, {2, 3}};
        for (int32_t t = 0; t < 3; ++t) {
            const int32_t dc = cells[o][kTwins[t][0]][0];
            const int32_t dr = cells[o][kTwins[t][0]][1];
            if (dc < -kGridBorder || dc > kGridBorder || dr < -kGridBorder || dr > kGridBorder) twinsInBorder = false;
            kind.mTwinSteps[o][t] = ((((o + kTwins[t][1]) % 4) - o) << mGridShift) + dc + dr * mGridStride;
        }
        for (int32_t turn = 0; turn < 2; ++turn) {
            const int32_t to = turn == 0 ? (o + 1) % 4 : (o + 3) % 4;
            const int32_t(&tests)[5][2] = kicks[KickTransitionIndex(o, to)];
            for (int32_t k = 0; k < 5; ++k) {
                // A kick past the border would read a neighbouring row or plane.
                if (tests[k][0] < -kGridBorder || tests[k][0] > kGridBorder || tests[k][1] < -kGridBorder ||
                    tests[k][1] > kGridBorder) {
                    return false;
                }
                kind.mTurnSteps[o][turn][k] = ((to - o) << mGridShift) + tests[k][0] + tests[k][1] * mGridStride;
            }
        }
    }
    kind.mTwinsInBorder = twinsInBorder;
    kind.mUsable = true;
    return true;
}

int32_t PlacementSearch::BuildGrid(const uint64_t* rows, const GridKind& kind, uint8_t* target, int32_t keptAbove) {
    uint8_t* grid = target ? target : mGrid;
    const uint64_t columns = mWidth >= 64 ? ~uint64_t{0} : (uint64_t{1} << mWidth) - 1;
    const uint64_t walls = ~(columns << kWallBits);
    int32_t top = mHeight - 1;
    while (top >= 0 && (rows[top] & columns) == 0) --top;
    // The walls and the floor and ceiling beyond the matrix: every cell there is taken.
    auto rowMask = [rows, columns, walls, this](int32_t row) {
        return row < 0 || row >= mHeight ? ~uint64_t{0} : ((rows[row] & columns) << kWallBits) | walls;
    };
    for (int32_t o = 0; o < 4; ++o) {
        const int32_t(&cells)[4][2] = kind.mCells[o];
        auto fitsAt = [&cells, &rowMask, columns](int32_t row) {
            uint64_t blocked = 0;
            for (int32_t i = 0; i < 4; ++i) blocked |= rowMask(row + cells[i][1]) >> (kWallBits + cells[i][0]);
            return ~blocked & columns;
        };
        uint8_t* plane = grid + (static_cast<std::size_t>(o) << mGridShift) + kGridBorder * mGridStride + kGridBorder;
        // Rows whose cells all lie above the stack and below the ceiling see only the walls.
        const int32_t stack = keptAbove > top ? keptAbove : top;
        const int32_t lastNearStack = stack + kind.mBelow[o] < mHeight - 1 ? stack + kind.mBelow[o] : mHeight - 1;
        const int32_t firstNearCeiling =
            mHeight - kind.mAbove[o] > lastNearStack + 1 ? mHeight - kind.mAbove[o] : lastNearStack + 1;
        int32_t row = 0;
        for (; row <= lastNearStack; ++row) SpreadRow(plane + row * mGridStride, fitsAt(row), mWidth);
        if (keptAbove != kNoRowsKept) continue;
        if (row < firstNearCeiling) {
            uint64_t blocked = 0;
            for (int32_t i = 0; i < 4; ++i) blocked |= walls >> (kWallBits + cells[i][0]);
            const uint64_t open = ~blocked & columns;
            // Every such row is the same: its words are looked up once and stored row after row.
            uint64_t words[kGridMaxWidth / 8];
            const int32_t wordCount = (mWidth + 7) / 8;
            for (int32_t w = 0; w < wordCount; ++w) words[w] = kSpread.mWords[(open >> (8 * w)) & 0xFF];
            uint8_t* at = plane + row * mGridStride;
            if (wordCount == 2) {
                for (; row < firstNearCeiling; ++row, at += mGridStride) std::memcpy(at, words, 2 * sizeof(uint64_t));
            } else {
                const std::size_t bytes = static_cast<std::size_t>(wordCount) * sizeof(uint64_t);
                for (; row < firstNearCeiling; ++row, at += mGridStride) std::memcpy(at, words, bytes);
            }
        }
        for (; row < mHeight; ++row) SpreadRow(plane + row * mGridStride, fitsAt(row), mWidth);
    }
    return top;
}

template <bool kKeepPaths, bool kRecord, typename OnLock>
int32_t PlacementSearch::ExploreGrid(const GridKind& kind, int32_t startColumn, int32_t startRow,
                                  int32_t startOrientation, OnLock& onLock, WalkResume resume, OpenWalk* record) {
    if (!IsStateInside(startColumn, startRow) || startOrientation < 0 || startOrientation > 3) return 0;
    const int32_t start = GridIndex(startColumn, startRow, startOrientation);
    uint8_t* grid = resume.mGrid ? resume.mGrid : mGrid;
    if (grid[start] == 0) return 0;
    int8_t* steps = mGridSteps;
    int32_t* parents = mGridParents;
    int32_t* queue = mGridQueue;
    int32_t head = 0;
    int32_t tail = 1;
    // The queue holds the states in the order first reached, so a state's layer is the length
    // of its path.
    int32_t layer = 0;
    int32_t layerEnd = 1;
    const OpenWalk* walk = resume.mWalk;
    if (walk && resume.mHeads > 0 && walk->mStart == start) {
        // The open start of the walk, as the walk over the empty matrix left it.
        head = resume.mHeads;
        tail = walk->mTail[head];
        layer = walk->mLayer[head];
        layerEnd = walk->mLayerEnd[head];
        // The states already taken from the queue are never read from it again.
        std::memcpy(queue + head, walk->mQueue + head, static_cast<std::size_t>(tail - head) * sizeof(int32_t));
        const int32_t* taken = walk->mQueue;
        if (!resume.mMarked) {
            for (int32_t q = 0; q < tail; ++q) grid[taken[q]] = 2;
        }
        if constexpr (kKeepPaths) {
            for (int32_t q = 0; q < tail; ++q) {
                steps[taken[q]] = walk->mSteps[q];
                parents[taken[q]] = walk->mParents[q];
            }
        }
    } else {
        grid[start] = 2;
        steps[start] = kMoveStepStart;
        parents[start] = -1;
        queue[0] = start;
    }
    const int32_t down = mGridStride;
    const int32_t shift = mGridShift;
    const int32_t cellMask = (1 << shift) - 1;
    const int32_t strideShift = mGridStrideShift;
    auto rowOf = [cellMask, strideShift](int32_t index) { return ((index & cellMask) >> strideShift) - kGridBorder; };
    // The lowest matrix row a read grid state's cells cover: the state at that index is as on
    // the empty matrix while the stack stays below it.
    auto reachOf = [&kind, shift, &rowOf](int32_t index) { return rowOf(index) - kind.mBelow[index >> shift]; };
    int32_t lowestRead = kRecord ? reachOf(start) : 0;
    auto reach = [&](int32_t next, int32_t step, int32_t from) {
        grid[next] = 2;
        if constexpr (kKeepPaths) {
            steps[next] = static_cast<int8_t>(step);
            parents[next] = from;
        }
        queue[tail++] = next;
    };
    // A walk without paths hands its lock positions over once it is done, in the order it met
    // them: whether a state locks is a coin toss near the stack, and the lock rule reads
    // nothing the walk writes, so the walk only notes each one without a branch. The walk then
    // goes on past where the rule would have stopped it, which only reaches more states.
    constexpr bool kLocksAfter = !kKeepPaths && !kRecord;
    int32_t* locksAt = mGridLocks;
    int32_t* lockLayers = mGridLockLayers;
    int32_t lockCount = 0;
    while (head < tail) {
        if constexpr (kRecord) {
            record->mTail[head] = tail;
            record->mLayer[head] = layer;
            record->mLayerEnd[head] = layerEnd;
        }
        if (head == layerEnd) {
            ++layer;
            layerEnd = tail;
        }
        const int32_t index = queue[head++];
        // The cell below reads 0 where the piece locks; no move reached this turn changes it.
        const uint8_t below = grid[index - down];
        const bool locks = below == 0;
        if constexpr (kRecord) {
            const int32_t lowest = reachOf(index) - 1;
            if (lowest < lowestRead) lowestRead = lowest;
        }
        if constexpr (kLocksAfter) {
            locksAt[lockCount] = index;
            lockLayers[lockCount] = layer;
            lockCount += locks ? 1 : 0;
        } else {
            // Once the lock rule stops the search nothing more is recorded.
            if (locks && !onLock(index, layer)) break;
        }
        const int32_t(&turns)[2][5] = kind.mTurnSteps[index >> shift];
        // The first kick test nearly always decides; the others are tried only behind it.
        auto turn = [&](const int32_t(&tests)[5], int32_t step) {
            int32_t next = index + tests[0];
            uint8_t cell = grid[next];
            if constexpr (kRecord) {
                if (reachOf(next) < lowestRead) lowestRead = reachOf(next);
            }
            if (cell == 0) [[unlikely]] {
                for (int32_t k = 1; cell == 0 && k < 5; ++k) {
                    next = index + tests[k];
                    cell = grid[next];
                    if constexpr (kRecord) {
                        if (reachOf(next) < lowestRead) lowestRead = reachOf(next);
                    }
                }
            }
            if (cell == 1) reach(next, step, index);
        };
        turn(turns[0], kMoveStepTurnNext);
        turn(turns[1], kMoveStepTurnPrevious);
        if (grid[index - 1] == 1) reach(index - 1, kMoveStepLeft, index);
        if (grid[index + 1] == 1) reach(index + 1, kMoveStepRight, index);
        if constexpr (kLocksAfter) {
            // The state below is queued without a branch too: its slot is written either way
            // and kept when it was new (1, now 2); a locking state's 0 keeps nothing.
            const int32_t fresh = below == 1 ? 1 : 0;
            grid[index - down] = static_cast<uint8_t>(below + fresh);
            queue[tail] = index - down;
            tail += fresh;
        } else {
            if (!locks && below == 1) reach(index - down, kMoveStepDown, index);
        }
        if constexpr (kRecord) record->mLowestRead[head - 1] = lowestRead;
    }
    if constexpr (kLocksAfter) {
        for (int32_t i = 0; i < lockCount; ++i) {
            if (!onLock(locksAt[i], lockLayers[i])) break;
        }
    }
    if constexpr (kRecord) {
        record->mTail[head] = tail;
        record->mLayer[head] = layer;
        record->mLayerEnd[head] = layerEnd;
        record->mLowestRead[head] = lowestRead;
        record->mCount = head;
        std::memcpy(record->mQueue, queue, static_cast<std::size_t>(tail) * sizeof(int32_t));
        for (int32_t q = 0; q < tail; ++q) {
            record->mSteps[q] = steps[queue[q]];
            record->mParents[q] = parents[queue[q]];
        }
    }
    return tail;
}

PlacementSearch::OpenWalk* PlacementSearch::GetOpenWalk(const GridKind& kind, int32_t column, int32_t row,
                                                        int32_t orientation) {
    if (!IsValidQuadrelKind(kind.mKind) || !IsStateInside(column, row) || orientation < 0 || orientation > 3)
        return nullptr;
    const int32_t start = GridIndex(column, row, orientation);
    OpenWalk(&walks)[2] = mOpenWalks[kind.mKind];
    for (OpenWalk& walk : walks) {
        if (walk.mStart == start && walk.mKind == kind.mKind) return &walk;
    }
    if (!mEmptyRows) {
        mEmptyRows = static_cast<uint64_t*>(AllocCoreBlock(static_cast<std::size_t>(mHeight) * sizeof(uint64_t), 8));
        if (!mEmptyRows) return nullptr;
        std::memset(mEmptyRows, 0, static_cast<std::size_t>(mHeight) * sizeof(uint64_t));
    }
    OpenWalk& walk = walks[mOpenWalkNext[kind.mKind]];
    mOpenWalkNext[kind.mKind] ^= 1;
    if (!walk.mBlock) {
        // Every state enters the queue at most once; the head positions run one further.
        const std::size_t n = static_cast<std::size_t>(mStateCount) + 1;
        const std::size_t arrays = (n * (6 * sizeof(int32_t) + 1) + 7) & ~std::size_t{7};
        const std::size_t cells = std::size_t{4} << mGridShift;
        walk.mBlock = AllocCoreBlock(arrays + cells, 8);
        if (!walk.mBlock) return nullptr;
        // Its border, like mGrid's, is never written again.
        walk.mGrid = static_cast<uint8_t*>(walk.mBlock) + arrays;
        std::memset(walk.mGrid, 0, cells);
        auto* ints = static_cast<int32_t*>(walk.mBlock);
        walk.mQueue = ints;
        walk.mParents = ints + n;
        walk.mTail = ints + 2 * n;
        walk.mLayer = ints + 3 * n;
        walk.mLayerEnd = ints + 4 * n;
        walk.mLowestRead = ints + 5 * n;
        walk.mSteps = reinterpret_cast<int8_t*>(ints + 6 * n);
    }
    walk.mStart = -1;
    walk.mKind = -1;
    walk.mCount = 0;
    walk.mBuiltTop = OpenWalk::kUnbuilt;
    walk.mMarked = 0;
    BuildGrid(mEmptyRows, kind);
    auto onLock = [](int32_t, int32_t) { return true; };
    ExploreGrid<true, true>(kind, column, row, orientation, onLock, WalkResume(), &walk);
    if (walk.mCount == 0) return nullptr;
    walk.mStart = start;
    walk.mKind = kind.mKind;
    return &walk;
}

void PlacementSearch::FreeOpenWalks() {
    for (auto& walks : mOpenWalks) {
        for (OpenWalk& walk : walks) {
            FreeCoreBlock(walk.mBlock);
            walk = OpenWalk();
        }
    }
    for (int32_t& next : mOpenWalkNext) next = 0;
    FreeCoreBlock(mEmptyRows);
    mEmptyRows = nullptr;
}

void PlacementSearch::GridPosition(int32_t index, int32_t& column, int32_t& row, int32_t& orientation) const {
    orientation = index >> mGridShift;
    const int32_t cell = index & ((1 << mGridShift) - 1);
    row = (cell >> mGridStrideShift) - kGridBorder;
    column = (cell & (mGridStride - 1)) - kGridBorder;
}

// Taken into the walk's loop: it runs for every lock position of every search.
[[gnu::always_inline]] inline bool PlacementSearch::RecordGridLock(const GridKind& kind, int32_t index, int32_t layer,
                                                                    int32_t limit) {
    int32_t c;
    int32_t r;
    int32_t o;
    GridPosition(index, c, r, o);
    auto recordedAt = [this, &kind, index, c, r, o](int32_t twin, int32_t cellIndex, int32_t turn) {
        if (kind.mTwinsInBorder) return mGridRecorded[index + kind.mTwinSteps[o][twin]] != 0;
        const int32_t tc = c + kind.mCells[o][cellIndex][0];
        const int32_t tr = r + kind.mCells[o][cellIndex][1];
        return IsStateInside(tc, tr) && mGridRecorded[GridIndex(tc, tr, (o + turn) % 4)] != 0;
    };
    if (kind.mKind == kQuadrelS || kind.mKind == kQuadrelZ || kind.mKind == kQuadrelI) {
        if (recordedAt(kTwinHalf, 3, 2)) return true;
    } else if (kind.mKind == kQuadrelO) {
        if (recordedAt(kTwinHalf, 3, 2) || recordedAt(kTwinQuarter, 1, 1) || recordedAt(kTwinThreeQuarters, 2, 3))
            return true;
    }
    if (mFound >= limit) return false;
    // A path longer than a record holds leaves the placement out, as the general route does.
    if (layer > MoveRecord::kMaxPathLength) return true;
    mGridRecorded[index] = 1;
    mGridFound[mFound] = index;
    mGridFoundAt[mFound] = LockPosition{c, r, o};
    ++mFound;
    return mFound < limit;
}

bool PlacementSearch::BuildGridRecord(int32_t index, MoveRecord& record) const {
    int32_t steps[MoveRecord::kMaxPathLength];
    int32_t length = 0;
    int32_t at = index;
    while (mGridSteps[at] != kMoveStepStart) {
        if (length >= MoveRecord::kMaxPathLength) return false;
        const int32_t step = mGridSteps[at];
        const int32_t parent = mGridParents[at];
        if (step < kMoveStepTurnNext || step > kMoveStepDown || parent < 0) return false;
        steps[length++] = step;
        at = parent;
    }
    int32_t column;
    int32_t row;
    int32_t orientation;
    GridPosition(index, column, row, orientation);
    int32_t parent = -1;
    if (mGridParents[index] >= 0) {
        int32_t pc;
        int32_t pr;
        int32_t po;
        GridPosition(mGridParents[index], pc, pr, po);
        parent = po + kOrientationCount * (pc + mWidth * pr);
    }
    record.mShown = 0;
    record.mReachable = 0;
    record.mOrientation = orientation;
    record.mColumn = column;
    record.mRow = row;
    record.mScoreA = 0;
    record.mScoreB = 0;
    record.mStep = mGridSteps[index];
    record.mParent = parent;
    record.mTimesChosen = 0;
    record.mIndex = 0;
    record.mHold = 0;
    record.mPathLength = length;
    for (int32_t i = 0; i < length; ++i) record.mPath[i] = steps[length - 1 - i];
    for (int32_t i = length; i < MoveRecord::kMaxPathLength; ++i) record.mPath[i] = 0;
    return true;
}

void PlacementSearch::ClearGridRecorded() {
    if (mGridRecorded) {
        for (int32_t i = 0; i < mGridFoundCount; ++i) mGridRecorded[mGridFound[i]] = 0;
    }
    mGridFoundCount = 0;
    mGridLatest = false;
}

} // namespace Zazi::RivoriCore
