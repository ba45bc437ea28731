#pragma once
// Every reachable lock position of the current piece: a breadth-first search over the states
// (column, row, orientation) that the piece can reach from where it stands by turning (with
// the piece's own wall kicks), shifting and moving down. A state where the piece cannot move
// down is a lock position; its path is rebuilt from the steps that first reached each state.
//
// The search reads the matrix it is bound to and the current piece of the piece manager. All
// arrays are sized to the matrix when the search is made (or resized); a search over a matrix
// whose size has changed since resizes first, so a state index never leaves its arrays.
//
// Two routes give the same placements in the same order with the same paths. The grid route
// (matrices up to kGridMaxWidth wide) first marks, for every state at once from row masks,
// whether the piece fits there, on a byte grid with a border of never-fitting cells, so each
// step of the walk is one load; its work list is a plain array, as every state enters it at
// most once. The general route tests each state's cells on the matrix and serves the rest.
#include "game/core/IntQueue.h"
#include "game/core/MoveRecord.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class Matrix;
class QuadrelManager;

class PlacementSearch {
public:
    // What the AI search records per piece at most.
    static constexpr int32_t kMaxPlacements = MoveRecord::kMaxPathLength;

    // Receives each lock position of FindAllPlacements; the record lives only for the call.
    using PlacementSink = void (*)(void* context, const MoveRecord& record);
    // The widest matrix the grid route serves (its row masks keep 8 wall bits on each side).
    static constexpr int32_t kGridMaxWidth = 48;

    // Where cell 0 of the piece rests, and the orientation.
    struct LockPosition {
        int32_t mColumn;
        int32_t mRow;
        int32_t mOrientation;
    };

    PlacementSearch(Matrix* matrix, QuadrelManager* manager);
    ~PlacementSearch();
    PlacementSearch(const PlacementSearch&) = delete;
    PlacementSearch& operator=(const PlacementSearch&) = delete;

    // The matrix and piece manager later searches read.
    void Bind(Matrix* matrix, QuadrelManager* manager);
    // Arrays for a matrix of that size, every state unvisited. False when they cannot be had
    // (the search then finds nothing until a resize succeeds).
    bool Resize(int32_t width, int32_t height);
    void MarkUnvisited();

    // The AI's enumeration: up to min(capacity, kMaxPlacements) placements into out, leaving
    // out a placement whose cells equal those of one already recorded. The records' reachable
    // flags stay clear. Returns the number recorded.
    int32_t FindPlacements(MoveRecord* out, int32_t capacity);
    // The one-touch enumeration: every lock position in an orientation the kind keeps (S, Z
    // and I keep 0 and 1, O keeps 0, the rest all four), reachable flag set, handed to the
    // sink in the order found. Returns the number handed over.
    int32_t FindAllPlacements(PlacementSink sink, void* context);

    // FindPlacements over occupancy rows the caller keeps instead of the bound matrix's cells:
    // bit c of rows[r] is cell (c, r), one mask per matrix row. The piece is the manager's piece
    // of that kind with cell 0 at (column, row) in that orientation. Only the lock positions
    // are kept (GetLockPosition); FillRecord makes the record of one. Returns the number found,
    // or -1 when the grid route cannot serve the matrix or the kind (the caller then sets the
    // piece up and calls FindPlacements).
    // Without keepPaths the steps that reach each state are not kept, and FillRecord answers
    // false until a search keeps them again.
    int32_t FindLockPositions(const uint64_t* rows, int32_t kind, int32_t column, int32_t row, int32_t orientation,
                              int32_t capacity, bool keepPaths = true);
    LockPosition GetLockPosition(int32_t index) const;
    // All of them, in the order found: as many as the latest FindLockPositions returned.
    const LockPosition* GetLockPositions() const { return mGridFoundAt; }
    // The record FindPlacements writes for placement index of the latest grid search (the
    // latest FindLockPositions, or FindPlacements when it took the grid route). False, with
    // the record untouched, for an index not found by such a search.
    bool FillRecord(int32_t index, MoveRecord& record) const;
    // Every search takes the general route when set: the tests hold the two against each other.
    void SetGeneralOnly(bool generalOnly) { mGeneralOnly = generalOnly; }

    // Whether the current piece's cells in that orientation, with cell 0 at (column, row), are
    // all empty cells of the matrix. Valid after a search of the bound matrix has cached the piece.
    bool Fits(int32_t column, int32_t row, int32_t orientation) const;

    int32_t GetFoundCount() const { return mFound; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetStateCount() const { return mStateCount; }

private:
    // Runs the search, calling onLock (state) for each lock position until it answers false.
    template <typename OnLock>
    void Explore(OnLock& onLock);
    bool Prepare();
    int32_t StateIndex(int32_t column, int32_t row, int32_t orientation) const;
    bool IsStateInside(int32_t column, int32_t row) const;
    // Fills the record's placement, marks and path; false when the path is longer than a
    // record holds.
    bool BuildRecord(int32_t state, MoveRecord& record) const;
    void FreeArrays();
    // Row masks of the matrix and of the piece's orientations, for matrices up to 64 wide.
    void CacheOccupancy();
    void CacheShape(int32_t orientation);

    // The grid route. Per kind: the cell offsets and, per orientation and turn, the grid index
    // steps of the five kick tests; false when the piece reaches past the grid's border.
    struct GridKind {
        bool mReady = false;
        bool mUsable = false;
        int32_t mKind = -1;
        int32_t mCells[4][4][2] = {};
        int32_t mTurnSteps[4][2][5] = {};
        int32_t mBelow[4] = {}; // how far the cells reach below cell 0
        int32_t mAbove[4] = {}; // and above it
        // Per orientation, the grid index steps to the placements that cover the same cells:
        // the half-turned one at cell 3, the quarter-turned at cell 1, the three-quarter-turned
        // at cell 2 (kTwin...). Usable when every such cell lies within the grid's border of its
        // state, where the recorded flags of states off the matrix read clear.
        int32_t mTwinSteps[4][3] = {};
        bool mTwinsInBorder = false;
    };
    static constexpr int32_t kTwinHalf = 0;
    static constexpr int32_t kTwinQuarter = 1;
    static constexpr int32_t kTwinThreeQuarters = 2;
    bool AllocateGrid();
    bool PrepareGridKind(GridKind& kind, const int32_t (&cells)[4][4][2], const int32_t (&kicks)[8][5][2]) const;
    // Marks every state where the piece fits (1) or not (0) from the occupancy rows, on the
    // grid at target (mGrid when null); returns the highest row holding a cell (-1 for none).
    // With keptAbove, only the rows a stack as high as that row or the rows' own can change are
    // drawn: the grid's other rows must already read as on the empty matrix.
    static constexpr int32_t kNoRowsKept = -2;
    int32_t BuildGrid(const uint64_t* rows, const GridKind& kind, uint8_t* target = nullptr,
                      int32_t keptAbove = kNoRowsKept);

    // The walk of a kind from one start over an empty matrix, as the queue saw it: the walk over
    // a real matrix is the same walk for as long as it reads only rows the stack leaves as on the
    // empty matrix, so FindLockPositions takes that much of it as it stands.
    struct OpenWalk {
        int32_t mKind = -1;
        int32_t mStart = -1; // grid index; -1 for no walk
        int32_t mCount = 0;  // queue entries
        int32_t* mQueue = nullptr;
        int8_t* mSteps = nullptr;    // per queue entry
        int32_t* mParents = nullptr; // per queue entry
        // Per head position, before that state is taken from the queue: the queue's length and
        // the layer bounds; and, of the grid states read by the walk up to and with that state,
        // the lowest matrix row their cells cover.
        int32_t* mTail = nullptr;
        int32_t* mLayer = nullptr;
        int32_t* mLayerEnd = nullptr;
        int32_t* mLowestRead = nullptr;
        // The walk's own grid, kept from one search of its start to the next: the rows an
        // earlier stack left open still read as on the empty matrix, with the walk's first
        // mMarked states marked reached, so a search redraws only the rows near its stack and
        // marks only the states its start differs by. mBuiltTop is the stack top its rows were
        // last drawn for (kUnbuilt: never).
        static constexpr int32_t kUnbuilt = 1 << 30;
        uint8_t* mGrid = nullptr;
        int32_t mBuiltTop = kUnbuilt;
        int32_t mMarked = 0;
        void* mBlock = nullptr;
    };
    struct WalkResume {
        const OpenWalk* mWalk = nullptr;
        int32_t mHeads = 0; // states of the walk taken as they stand
        uint8_t* mGrid = nullptr; // the grid to walk (mGrid when null)
        bool mMarked = false;     // the states taken as they stand are marked reached already
    };
    // The kind's walk from that start, made on first use; null when it cannot be had.
    OpenWalk* GetOpenWalk(const GridKind& kind, int32_t column, int32_t row, int32_t orientation);
    void FreeOpenWalks();

    // Returns the length of the queue when the walk ended.
    template <bool kKeepPaths, bool kRecord, typename OnLock>
    int32_t ExploreGrid(const GridKind& kind, int32_t startColumn, int32_t startRow, int32_t startOrientation,
                     OnLock& onLock, WalkResume resume, OpenWalk* record);
    // The lock rule of FindPlacements on the grid: records the state unless a twin is recorded.
    bool RecordGridLock(const GridKind& kind, int32_t index, int32_t layer, int32_t limit);
    int32_t GridIndex(int32_t column, int32_t row, int32_t orientation) const {
        return (orientation << mGridShift) + (row + kGridBorder) * mGridStride + column + kGridBorder;
    }
    void GridPosition(int32_t index, int32_t& column, int32_t& row, int32_t& orientation) const;
    bool BuildGridRecord(int32_t index, MoveRecord& record) const;
    void ClearGridRecorded();
    bool GridServes() const { return mGrid != nullptr && !mGeneralOnly; }

    Matrix* mMatrix;
    QuadrelManager* mManager;
    // Offsets of the current piece, orientation x cell x (column, row).
    int32_t mCells[4][4][2] = {};
    // Kick translations of the current piece, transition x test x (column, row).
    int32_t mKicks[8][5][2] = {};
    int32_t mKind = -1;
    // Per orientation: the cell offsets' extent and, from the lowest row up, each row of the
    // piece as a mask whose bit 0 is the leftmost column of the piece.
    struct Shape {
        int32_t mMinColumn = 0;
        int32_t mMaxColumn = 0;
        int32_t mMinRow = 0;
        int32_t mRowCount = 0;
        uint64_t mRows[4] = {};
    };
    Shape mShapes[4];
    // One mask per matrix row, bit c for column c; used while mMasked.
    uint64_t* mOccupied = nullptr;
    bool mMasked = false;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mStateCount = 0;
    // Per state: the step that first reached it (kMoveStepNone unvisited), the state it was
    // reached from, whether it was recorded.
    int8_t* mSteps = nullptr;
    int32_t* mParents = nullptr;
    uint8_t* mRecorded = nullptr;
    IntQueue mQueue{0};
    int32_t mFound = 0;
    MoveRecord mScratch;

    // Grid: per orientation a plane of (width + 2 border) x (height + 2 border) bytes, rounded
    // to a power of two; 0 the piece does not fit, 1 it fits, 2 it fits and was reached.
    static constexpr int32_t kGridBorder = 4;
    uint8_t* mGrid = nullptr;
    // Per grid index: the step that first reached the state and the index it came from.
    int8_t* mGridSteps = nullptr;
    int32_t* mGridParents = nullptr;
    uint8_t* mGridRecorded = nullptr;
    int32_t* mGridQueue = nullptr;
    // In mGridQueue's block: a walk's lock positions and their layers, kept for the lock rule.
    int32_t* mGridLocks = nullptr;
    int32_t* mGridLockLayers = nullptr;
    int32_t mGridStride = 0; // a power of two
    int32_t mGridStrideShift = 0;
    int32_t mGridShift = 0;
    // The grid indices of the placements of the latest grid search, in the order found.
    int32_t mGridFound[kMaxPlacements] = {};
    LockPosition mGridFoundAt[kMaxPlacements] = {};
    int32_t mGridFoundCount = 0;
    bool mGridLatest = false;
    bool mGridPathsKept = false;
    GridKind mGridKinds[7];
    // Two starts per kind: the spawn row and the row below it.
    OpenWalk mOpenWalks[7][2];
    int32_t mOpenWalkNext[7] = {};
    uint64_t* mEmptyRows = nullptr;
    GridKind mGridCurrent;
    bool mGeneralOnly = false;
};

} // namespace Zazi::RivoriCore
