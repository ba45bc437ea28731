#pragma once
// One placement of the current piece and the way there from where the piece starts: the AI
// search, the one-touch choices and the one-touch control all pass these around. A plain
// record, copied by value; the path holds step codes as the search recorded them.
#include <cstdint>

namespace Zazi::RivoriCore {

// Step codes of a path. The search also uses kMoveStepStart and kMoveStepNone as marks of a
// state's own; a path never holds them.
enum MoveStep : int32_t {
    kMoveStepTurnNext = 0,     // a quarter turn clockwise
    kMoveStepTurnPrevious = 1, // a quarter turn counter-clockwise
    kMoveStepLeft = 2,
    kMoveStepRight = 3,
    kMoveStepDown = 4,
    kMoveStepHardDrop = 5,     // only the one-touch control issues it
    kMoveStepStart = 6,
    kMoveStepNone = 7,
};

struct MoveRecord {
    static constexpr int32_t kMaxPathLength = 128;

    uint8_t mShown = 0;      // fills a one-touch choice slot
    uint8_t mReachable = 0;  // the latest search of the live matrix still reaches it
    int32_t mColumn = 0;     // cell 0 of the piece
    int32_t mRow = 0;
    int32_t mOrientation = 0;
    int32_t mScoreA = 0;
    int32_t mScoreB = 0;
    int32_t mStep = kMoveStepNone; // the step that first reached the state
    int32_t mParent = -1;          // the state it was reached from
    int32_t mTimesChosen = 0;
    int32_t mIndex = 0;
    uint8_t mHold = 0;             // stands for the hold move rather than a placement
    int32_t mPathLength = 0;
    int32_t mPath[kMaxPathLength] = {};

    // The stored length, held to what the path array can hold.
    int32_t GetPathLength() const {
        return mPathLength < 0 ? 0 : (mPathLength > kMaxPathLength ? kMaxPathLength : mPathLength);
    }
    // kMoveStepNone outside the path.
    int32_t GetStep(int32_t i) const { return i >= 0 && i < GetPathLength() ? mPath[i] : kMoveStepNone; }
    bool IsSamePlacement(const MoveRecord& other) const {
        return mColumn == other.mColumn && mRow == other.mRow && mOrientation == other.mOrientation;
    }
    // Every field; the path up to its length, zero beyond it.
    void CopyFrom(const MoveRecord& other) {
        if (&other == this) return;
        mShown = other.mShown;
        mReachable = other.mReachable;
        mColumn = other.mColumn;
        mRow = other.mRow;
        mOrientation = other.mOrientation;
        mScoreA = other.mScoreA;
        mScoreB = other.mScoreB;
        mStep = other.mStep;
        mParent = other.mParent;
        mTimesChosen = other.mTimesChosen;
        mIndex = other.mIndex;
        mHold = other.mHold;
        // A length from anywhere but the search is held to the array before it drives a copy.
        const int32_t length = other.GetPathLength();
        mPathLength = length;
        for (int32_t i = 0; i < length; ++i) mPath[i] = other.mPath[i];
        for (int32_t i = length; i < kMaxPathLength; ++i) mPath[i] = 0;
    }
};

static_assert(sizeof(MoveRecord) == 560, "a move record keeps its 560-byte layout");

} // namespace Zazi::RivoriCore
