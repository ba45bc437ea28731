#pragma once
// Every reachable lock position of the current piece: a breadth-first search over the states
// (column, row, orientation) that the piece can reach from where it stands by turning (with
// the piece's own wall kicks), shifting and moving down. A state where the piece cannot move
// down is a lock position; its path is rebuilt from the steps that first reached each state.
//
// The search reads the matrix it is bound to and the current piece of the piece manager. All
// arrays are sized to the matrix when the search is made (or resized); a search over a matrix
// whose size has changed since resizes first, so a state index never leaves its arrays.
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

    // Whether the current piece's cells in that orientation, with cell 0 at (column, row), are
    // all empty cells of the matrix. Valid after a search has cached the piece.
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
};

} // namespace Zazi::RivoriCore
