#pragma once
// The computer player's own copy of the game: which cells are filled, the current and held
// piece kinds and a prediction of the bag. The look-ahead search plays moves into it and takes
// them back; nothing here touches the engine after the copy is made.
#include "game/core/CoreObject.h"
#include "game/core/GameTypes.h"
#include "game/core/MoveRecord.h"
#include "game/core/PlacementSearch.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Matrix;
class Quadrel;
class QuadrelManager;
class RivoriCore;
} // namespace Zazi::RivoriCore

namespace Zazi::RivoriAI {

using RivoriCore::MoveRecord;

// The engine's seven-bag replayed from its seed: the same shuffle with the same random rule,
// so from the same seed and draw count both hand out the same kinds.
class AIQuadrelQueue : public RivoriCore::CoreObject {
public:
    static constexpr int32_t kSize = 7;

    AIQuadrelQueue() = default;
    virtual ~AIQuadrelQueue() = default;

    void Seed(uint32_t seed) {
        mSeed = seed;
        mIndex = kSize;
    }
    int32_t Next();

    uint32_t mSeed = 0;
    int32_t mIndex = kSize; // kSize: used up, the next draw shuffles
    int32_t mKinds[kSize] = {0, 1, 2, 3, 4, 5, 6};
};

// One move in the search tree. The look-ahead's passes read thousands of these a piece and
// the tree keeps 20,000, so a node is packed into 24 bytes: a board's columns and rows fit in
// 16 bits (AIState takes no larger board), a kind and an orientation in 8, and the rows a
// placement clears, which lie among its own, as a mask about the row of its cell 0 (AIState
// takes no piece whose cells lie further from it).
struct SearchNode {
    // Bit d of mCleared: the row kClearedBelow - d below mRow, that is mRow - kClearedBelow + d.
    static constexpr int32_t kClearedBelow = 3;
    static constexpr int32_t kClearedSpan = 7; // rows the mask can name

    int32_t mValue = 0;         // the board's score after the move; once expanded, the best below
    int32_t mVisits = 1;
    int32_t mFirstChild = 0;    // index of the first child in the node pool; 0 not expanded
    int16_t mChildCount = 0;
    int16_t mColumn = 0;
    int16_t mRow = 0;
    int8_t mKindBefore = -1;    // the current kind before the move
    int8_t mOrientation = 0;
    uint8_t mHold = 0;          // the hold move
    uint8_t mHoldWasEmpty = 0;  // nothing was held when the hold move was played
    uint8_t mCleared = 0;       // the rows the move cleared
    // The search's own note, once it has left an expanded node: its best child + 1 (the first of
    // the highest values), the second highest kept beside the tree. 0 when it must pass over
    // the children again.
    uint8_t mBestChild = 0;

    // The cleared rows, highest first (the order they are taken out in); returns how many.
    int32_t GetClearedRows(int32_t rows[4]) const {
        int32_t count = 0;
        for (uint32_t mask = mCleared; mask != 0 && count < 4;) {
            const int32_t d = 31 - __builtin_clz(mask);
            rows[count++] = mRow - kClearedBelow + d;
            mask &= ~(1u << d);
        }
        return count;
    }
};

static_assert(sizeof(SearchNode) == 24, "a search node keeps to 24 bytes");

class AIOccupancyMatrix;
class AIPlacementCache;

class AIState : public RivoriCore::CoreObject {
public:
    // The placements of one piece and the hold move.
    static constexpr int32_t kMaxMoves = RivoriCore::PlacementSearch::kMaxPlacements + 1;

    // What SaveQueue keeps: the bag and the can-hold flag.
    struct QueueState {
        AIQuadrelQueue mQueue;
        bool mCanHold = false;
    };

    // A copy of the engine's game; null when the engine has no matrix or piece manager or
    // memory runs out.
    static AIState* Create(RivoriCore::RivoriCore& engine);
    // The largest board side a copy takes: a search node keeps columns and rows in 16 bits.
    static constexpr int32_t kMaxBoardSide = 16384;

    // An empty game of that size for code that builds its own position; the spawn row is the
    // engine's rules' row. Null for a side above kMaxBoardSide, or when a piece has a cell more
    // than SearchNode::kClearedBelow rows from its cell 0.
    static AIState* Create(int32_t width, int32_t height, int32_t spawnRow);
    // How many positions the placement cache of the copies made from now on keeps: a power of
    // two from 2 to 2^20, 368 bytes each with its tag (16,384 by default, 6.0 MB). A process that plays
    // nothing but look-ahead games keeps more of them for the look-ahead to meet again; a
    // window game keeps the default. The answers are the same at every count, only found
    // again less often. False, with nothing changed, for another count.
    static bool SetPlacementCacheEntries(int32_t entries);
    static int32_t GetPlacementCacheEntries();
    // Makes this the copy of the engine's game that Create would make, keeping only the
    // placements it has found before; false, with nothing changed, when the engine's matrix is
    // missing or of another size.
    bool Reload(RivoriCore::RivoriCore& engine);
    virtual ~AIState();
    AIState(const AIState&) = delete;
    AIState& operator=(const AIState&) = delete;

    // The current piece's placements (the moves of the latest call, in the same order as the
    // children) and, while holding is allowed, the hold move last. Children are written when
    // given, up to capacity. Returns the number of moves. On row masks only the lock positions
    // are looked for here; GetMove makes the whole records of the latest call when first asked.
    int32_t GenerateMoves(SearchNode* children, int32_t capacity);
    // Each child's value as the look-ahead scores a new move: played (ApplyMove), evaluated, or
    // loss when the game is lost, and taken back with the bag and the can-hold flag restored.
    // The children of the latest GenerateMoves come from the placements found before when the
    // position is known, without playing them.
    void EvaluateChildren(SearchNode* children, int32_t count, int32_t loss);
    // False when the simulated game is lost: the next piece does not fit where it spawns.
    bool ApplyMove(SearchNode& node);
    // Takes back ApplyMove; the bag and the can-hold flag come back through RestoreQueue.
    void UndoMove(const SearchNode& node);
    // The static score of the board, higher is better.
    int32_t Evaluate() const;
    void DoHold(SearchNode& node);
    void UndoHold(const SearchNode& node);
    QueueState SaveQueue() const;
    void RestoreQueue(const QueueState& state);

    // Position set-up, for the engine copy and for tests and benchmarks.
    bool IsFilled(int32_t column, int32_t row) const;
    void SetFilled(int32_t column, int32_t row, bool filled);
    // Makes the kind current and spawns it; false when it does not fit.
    bool SetCurrentKind(int32_t kind);
    int32_t GetCurrentKind() const;
    int32_t GetHeldKind() const { return mHeldKind; }
    void SetHeldKind(int32_t kind) { mHeldKind = kind; }
    bool CanHold() const { return mCanHold; }
    void SetCanHold(bool canHold) { mCanHold = canHold; }
    AIQuadrelQueue& GetQueue() { return mQueue; }
    const MoveRecord& GetMove(int32_t i) const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    RivoriCore::Matrix* GetMatrix() const;
    RivoriCore::QuadrelManager* GetQuadrelManager() const { return mManager; }
    // Plays on the matrix cell by cell, with the general placement search, when set; the tests
    // hold the row masks against it.
    void SetGeneralPaths(bool general);

private:
    AIState() = default;
    bool Init(int32_t width, int32_t height, int32_t spawnRow);
    void CopyEngine(RivoriCore::RivoriCore& engine);
    void FillBit(int32_t column, int32_t row, bool filled);
    bool IsInsideBoard(int32_t column, int32_t row) const {
        return static_cast<uint32_t>(column) < static_cast<uint32_t>(mBoardWidth) &&
               static_cast<uint32_t>(row) < static_cast<uint32_t>(mBoardHeight);
    }
    // The matrix as the row masks have it, when they have changed since.
    void SyncMatrix() const;
    void BuildPendingMoves() const;
    bool IsRowFull(int32_t row) const;
    void RemoveRow(int32_t row);
    void InsertFullRow(int32_t row);
    // The evaluation in two parts: the board's own (cells, holes, height, wells) and the held piece's.
    int32_t BoardScore() const;
    // BoardScore of the given row masks: top is a row at or above the highest filled one and comes
    // back as the highest filled row (-1 for none).
    int32_t ScoreRows(const uint64_t* rows, int32_t& top, int32_t filledCells) const;
    int32_t BoardScoreOnMatrix() const;
    // EvaluateChildren's placements played on a copy of the row masks instead of the copy of the
    // game: the same values, cleared rows and spawn tests, with nothing to take back.
    void EvaluatePlacementOnRows(SearchNode& child, int32_t kind, int32_t& board, uint32_t& spawnMask);
    // BoardScore split by column: the filled cells and the stack's height are counted whole,
    // each column adds its hole (the first empty cell below its top) and its well (how far its
    // lower neighbour stands above it). A placement that fills no row changes only the columns
    // it covers and, through their tops, the wells beside them, so EvaluateChildren scores it
    // from these parts instead of walking every row of the board again.
    // BoardScore from its parts: the filled cells, the stack's top row (-1 for none), the holes
    // and the wells.
    static int32_t ScoreOfParts(int32_t filledCells, int32_t top, int32_t holes, int32_t wells) {
        return -filledCells - 15 * (top + 1) - holes - wells;
    }
    struct ColumnScores {
        int32_t mTop = -1; // the highest filled row, -1 for none
        int32_t mHoleSum = 0;
        int32_t mWellSum = 0;
        uint32_t mSpawnMask = 0;
        uint64_t mColumns[RivoriCore::PlacementSearch::kGridMaxWidth]; // bit r: the cell of row r is filled
        int32_t mHoles[RivoriCore::PlacementSearch::kGridMaxWidth];
        int32_t mWells[RivoriCore::PlacementSearch::kGridMaxWidth];
        // The highest filled row of column c at c + 2 (-1 for an empty column), with the walls
        // two columns deep on each side at kWallTop; a placement copies eight at a time.
        int32_t mHeights[RivoriCore::PlacementSearch::kGridMaxWidth + 8];
    };
    // Each kind's cells per orientation as the columns and rows they fill, from the lowest row
    // and the leftmost column they reach; mUsable when they fit in four of each.
    struct PieceShape {
        int32_t mLeft = 0; // the leftmost cell's column offset
        int32_t mBottom = 0;
        int32_t mColumnCount = 0;
        int32_t mRowCount = 0;
        uint64_t mColumns[4] = {}; // bit j: the cell mBottom + j rows up
        uint64_t mRows[4] = {};    // bit i: the cell mLeft + i columns across
        bool mUsable = false;
    };
    void CachePieceShapes();
    // The kind's usable shape for the node's orientation with its lowest row and leftmost
    // column on the board, when all of it lies inside the board; null otherwise.
    const PieceShape* ShapeOnBoard(int32_t kind, const SearchNode& node, int32_t& left, int32_t& bottom) const {
        if (!RivoriCore::IsValidQuadrelKind(kind)) return nullptr;
        const PieceShape& shape = mPieceShapes[kind][node.mOrientation & 3];
        left = node.mColumn + shape.mLeft;
        bottom = node.mRow + shape.mBottom;
        if (!shape.mUsable || left < 0 || left + shape.mColumnCount > mBoardWidth || bottom < 0 ||
            bottom + shape.mRowCount > mBoardHeight)
            return nullptr;
        return &shape;
    }
    // The move's four cells filled (or emptied) on the row masks a row of the piece at a time,
    // as SetFilled would fill them one by one; null, with nothing changed, when the kind's shape
    // is not usable, the cells leave the board or are not all empty (filled) as the move finds
    // them, for the cell-by-cell route.
    const PieceShape* FlipPieceRows(int32_t kind, const SearchNode& node, bool filled);
    // False when the board is not one the parts serve (too narrow, too wide or too tall).
    bool ScanColumns(ColumnScores& scan) const;
    // EvaluatePlacementOnRows from the parts; false, with nothing written, for a placement that
    // fills a row or whose cells are not all empty cells of the board.
    bool ScorePlacementByColumns(const ColumnScores& scan, SearchNode& child, int32_t kind, int32_t& board,
                                 uint32_t& spawnMask) const;
    int32_t WellScore(int32_t width) const;
    static int32_t HoldScore(int32_t heldKind);
    // The spawn test of SpawnCurrent for every kind at once: bit k set when kind k fits.
    uint32_t SpawnMask() const;
    // Each kind at its spawn position as row masks, for the spawn tests on the row masks.
    struct SpawnShape {
        int32_t mColumn = 0;
        int32_t mRow = 0;
        int32_t mLow = 0; // the lowest row of the cells
        int32_t mRowCount = 0;
        uint64_t mMasks[4] = {};
        bool mUsable = false;
    };
    void CacheSpawnShapes();
    // Whether the kind fits at its spawn position moved down by that many rows.
    bool SpawnFits(int32_t kind, int32_t down) const { return SpawnFitsOn(mRows, kind, down); }
    // The same test on other row masks; for a kind whose shape is not usable it reads the board.
    bool SpawnFitsOn(const uint64_t* rows, int32_t kind, int32_t down) const;
    // SpawnMask of other row masks whose highest filled row is top, when every kind's spawn
    // shape is usable.
    uint32_t SpawnMaskOn(const uint64_t* rows, int32_t top) const;
    // The current piece at its spawn position, then one row lower when it fits there.
    bool SpawnCurrent();
    void CellsOf(int32_t kind, int32_t column, int32_t row, int32_t orientation, int32_t cells[8]) const {
        const int32_t k = RivoriCore::IsValidQuadrelKind(kind) ? kind : 0;
        const int32_t o = orientation & 3;
        for (int32_t i = 0; i < 4; ++i) {
            cells[i * 2] = column + mOffsets[k][o][i][0];
            cells[i * 2 + 1] = row + mOffsets[k][o][i][1];
        }
    }
    bool FitsAt(int32_t kind, int32_t column, int32_t row, int32_t orientation) const;

    mutable MoveRecord mMoves[kMaxMoves];
    // mMoves from this one on hold nothing but what a new record holds.
    mutable int32_t mMovesWritten = 0;
    void NoteMovesWritten(int32_t count) const {
        mMovesWritten = count > mMovesWritten ? count : mMovesWritten;
    }
    AIOccupancyMatrix* mMatrix = nullptr;
    RivoriCore::QuadrelManager* mManager = nullptr;
    // The manager's piece of each kind, which it keeps from its making to its end.
    RivoriCore::Quadrel* mPieces[RivoriCore::kQuadrelKindCount] = {};
    AIQuadrelQueue mQueue;
    int32_t mHeldKind = -1;
    bool mCanHold = false;
    mutable RivoriCore::PlacementSearch mSearch{nullptr, nullptr};
    // Per-column tops for the evaluation, one per column of the matrix, with kWallTop beside
    // the first and the last column.
    static constexpr int32_t kWallTop = 1 << 20;
    int32_t* mTops = nullptr;
    int32_t* mTopsBlock = nullptr;
    // Cell offsets per kind, orientation and cell.
    int32_t mOffsets[7][4][4][2] = {};
    PieceShape mPieceShapes[7][4];

    // The board as one mask per row (bit c for column c) while mMasked, for matrices the grid
    // search serves; the matrix copy is brought up to date from it only when asked for.
    uint64_t* mRows = nullptr;
    uint64_t mFullRow = 0;
    int32_t mFilledCells = 0;
    // No row above this one holds a filled cell.
    mutable int32_t mTopBound = -1;
    // Down to the highest filled row, after a move taken back or rows taken out: the spawn
    // tests read the board only for a stack that reaches the spawn rows, and the cache's key
    // takes the rows up to the bound.
    void TightenTopBound() {
        if (!mMasked) return;
        while (mTopBound >= 0 && mRows[mTopBound] == 0) --mTopBound;
    }
    int32_t mBoardWidth = 0;
    int32_t mBoardHeight = 0;
    SpawnShape mSpawnShapes[7];
    bool mSpawnShapesUsable = false;
    // The lowest row a spawn shape covers, and the spawn mask of a board empty from there up.
    int32_t mSpawnLowestRow = 0;
    uint32_t mClearSpawnMask = 0;
    // The same with every spawn shape one row lower (SpawnCurrent's second test), for a board
    // empty from the row below the lowest spawn row up.
    uint32_t mClearSpawnMaskBelow = 0;
    // The rows a placement is played on by EvaluatePlacementOnRows.
    uint64_t* mScratchRows = nullptr;
    bool mMasked = false;
    mutable bool mMatrixStale = false;
    AIPlacementCache* mCache = nullptr;
    // The position the latest GenerateMoves searched, for the records GetMove makes of its
    // lock positions.
    uint64_t* mPendingRows = nullptr;
    int32_t mPendingTop = -1; // no row of mPendingRows above this one holds a filled cell
    int32_t mPendingKind = -1;
    int32_t mPendingColumn = 0;
    int32_t mPendingRow = 0;
    int32_t mPendingOrientation = 0;
    bool mPendingHold = false;
    mutable bool mPendingMoves = false;
    // The cache entry of the latest GenerateMoves, for EvaluateChildren: its children, and the
    // board version they belong to.
    int32_t mGeneratedEntry = -1;
    const SearchNode* mGeneratedChildren = nullptr;
    int32_t mGeneratedCount = 0;
    uint32_t mGeneratedVersion = 0;
    // Goes up with every change of the board or of the current piece.
    uint32_t mVersion = 0;
};

} // namespace Zazi::RivoriAI
