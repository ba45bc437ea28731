#include "game/core/AIState.h"

#include "game/core/RivoriCore.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Matrix.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriAI {

using RivoriCore::CellPosition;
using RivoriCore::QuadrelDescription;
using RivoriCore::QuadrelManager;

namespace {

// Bag draws the copy replays to catch up with the engine; a count beyond this comes from a
// damaged save, and replaying it would stall the frame for nothing.
constexpr int32_t kMaxReplayDraws = 1 << 22;

constexpr uint64_t kRandMultiplier = 214013u;
constexpr uint64_t kRandIncrement = 2531011u;

} // namespace

// The occupancy copy: every filled cell holds the same marker mino, which the matrix never
// owns. The cells are emptied before the base matrix walks them to delete its minos.
class AIOccupancyMatrix : public RivoriCore::Matrix {
public:
    AIOccupancyMatrix(int32_t width, int32_t height) : Matrix(width, height) {}
    ~AIOccupancyMatrix() override {
        for (int32_t column = 0; column < GetWidth(); ++column) {
            for (int32_t row = 0; row < GetHeight(); ++row) StoreRaw(nullptr, column, row);
        }
    }

    bool IsFilled(int32_t column, int32_t row) const { return GetMino(column, row) != nullptr; }
    void Fill(int32_t column, int32_t row) {
        if (IsInside(column, row)) StoreRaw(&mMarker, column, row);
    }
    void Empty(int32_t column, int32_t row) {
        if (IsInside(column, row)) StoreRaw(nullptr, column, row);
    }
    bool IsRowFull(int32_t row) const {
        if (!IsRowInside(row)) return false;
        for (int32_t column = 0; column < GetWidth(); ++column) {
            if (!GetMino(column, row)) return false;
        }
        return true;
    }
    // The rows above drop by one; the top row becomes empty.
    void RemoveRow(int32_t row) {
        if (!IsRowInside(row)) return;
        for (int32_t column = 0; column < GetWidth(); ++column) {
            for (int32_t r = row; r + 1 < GetHeight(); ++r) StoreRaw(GetMino(column, r + 1), column, r);
            StoreRaw(nullptr, column, GetHeight() - 1);
        }
    }
    // The rows from row up rise by one (the top row goes) and row becomes full.
    void InsertFullRow(int32_t row) {
        if (!IsRowInside(row)) return;
        for (int32_t column = 0; column < GetWidth(); ++column) {
            for (int32_t r = GetHeight() - 1; r > row; --r) StoreRaw(GetMino(column, r - 1), column, r);
            StoreRaw(&mMarker, column, row);
        }
    }

private:
    RivoriCore::Mino mMarker;
};

int32_t AIQuadrelQueue::Next() {
    if (mIndex < 0 || mIndex >= kSize) {
        for (int32_t i = 0; i < kSize; ++i) {
            const uint64_t product = static_cast<uint64_t>(mSeed) * kRandMultiplier + kRandIncrement;
            mSeed = static_cast<uint32_t>(product);
            const auto r = static_cast<int32_t>(static_cast<uint32_t>(product >> 32) % kSize);
            const int32_t held = mKinds[i];
            mKinds[i] = mKinds[r];
            mKinds[r] = held;
        }
        mIndex = 0;
    }
    return mKinds[mIndex++];
}

AIState* AIState::Create(int32_t width, int32_t height, int32_t spawnRow) {
    auto* state = new AIState();
    if (!state) return nullptr;
    if (!state->Init(width, height, spawnRow)) {
        delete state;
        return nullptr;
    }
    return state;
}

AIState* AIState::Create(RivoriCore::RivoriCore& engine) {
    const RivoriCore::Matrix* source = engine.GetMatrix();
    const QuadrelManager* manager = engine.GetQuadrelManager();
    if (!source || !manager) return nullptr;
    AIState* state = Create(source->GetWidth(), source->GetHeight(), manager->GetSpawnRow());
    if (!state) return nullptr;

    for (int32_t column = 0; column < source->GetWidth(); ++column) {
        for (int32_t row = 0; row < source->GetHeight(); ++row) {
            if (source->GetMino(column, row)) state->mMatrix->Fill(column, row);
        }
    }

    // The bag has handed out every piece played so far and those waiting in the queue; replaying
    // the ones already played leaves the copy's next draw at the front of the engine's queue.
    state->mQueue.Seed(engine.GetRand().GetInitialSeed());
    const int32_t handedOut = engine.GetGenerator() ? engine.GetGenerator()->GetCount() : 0;
    const int32_t queued = engine.GetQueue() ? engine.GetQueue()->GetCount() : 0;
    int32_t draws = handedOut - queued;
    if (draws < 1) draws = 1;
    if (draws > kMaxReplayDraws) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriAI", 0, "AIState: %d bag draws to replay; the prediction stops at %d",
                   draws, kMaxReplayDraws);
        draws = kMaxReplayDraws;
    }
    for (int32_t i = 0; i < draws; ++i) state->mQueue.Next();

    if (const RivoriCore::QuadrelHold* hold = engine.GetHold(0)) {
        state->mHeldKind = hold->HasHeld() ? hold->GetHeldKind() : -1;
        state->mCanHold = hold->CanHold();
    }
    state->SetCurrentKind(manager->GetCurrentKind());
    return state;
}

bool AIState::Init(int32_t width, int32_t height, int32_t spawnRow) {
    if (width <= 0 || height <= 0) return false;
    mMatrix = new AIOccupancyMatrix(width, height);
    if (!mMatrix || mMatrix->GetWidth() != width || mMatrix->GetHeight() != height) return false;
    mManager = new QuadrelManager(mMatrix, 0);
    if (!mManager) return false;
    mManager->SetSpawnRow(spawnRow);
    mTops = static_cast<int32_t*>(RivoriCore::AllocCoreBlock(static_cast<std::size_t>(width) * sizeof(int32_t), 4));
    if (!mTops) return false;
    // Each piece gets its template once, in orientation 0; later spawns only move it, so the
    // search's turns and shifts never need a new template.
    for (int32_t kind = 0; kind < RivoriCore::kQuadrelKindCount; ++kind) {
        const RivoriCore::Quadrel* piece = mManager->GetQuadrel(kind);
        if (!piece) return false;
        for (int32_t o = 0; o < 4; ++o) {
            for (int32_t i = 0; i < 4; ++i) {
                const CellPosition offset = piece->GetCellOffset(o, i);
                mOffsets[kind][o][i][0] = offset.mColumn;
                mOffsets[kind][o][i][1] = offset.mRow;
            }
        }
        mManager->SetCurrent(QuadrelDescription::Plain(kind));
        if (!mManager->SpawnCurrent()) return false;
    }
    mManager->ClearCurrent();
    mSearch.Bind(mMatrix, mManager);
    return mSearch.Resize(width, height);
}

AIState::~AIState() {
    RivoriCore::FreeCoreBlock(mTops);
    mTops = nullptr;
    // The pieces refer to the matrix; they go first.
    delete mManager;
    mManager = nullptr;
    delete mMatrix;
    mMatrix = nullptr;
}

RivoriCore::Matrix* AIState::GetMatrix() const { return mMatrix; }
int32_t AIState::GetWidth() const { return mMatrix ? mMatrix->GetWidth() : 0; }
int32_t AIState::GetHeight() const { return mMatrix ? mMatrix->GetHeight() : 0; }
int32_t AIState::GetCurrentKind() const { return mManager ? mManager->GetCurrentKind() : -1; }

bool AIState::IsFilled(int32_t column, int32_t row) const { return mMatrix && mMatrix->IsFilled(column, row); }

void AIState::SetFilled(int32_t column, int32_t row, bool filled) {
    if (!mMatrix) return;
    if (filled) {
        mMatrix->Fill(column, row);
    } else {
        mMatrix->Empty(column, row);
    }
}

const MoveRecord& AIState::GetMove(int32_t i) const {
    static const MoveRecord kNoMove;
    return i >= 0 && i < kMaxMoves ? mMoves[i] : kNoMove;
}

void AIState::CellsOf(int32_t kind, int32_t column, int32_t row, int32_t orientation, int32_t cells[8]) const {
    const int32_t k = RivoriCore::IsValidQuadrelKind(kind) ? kind : 0;
    const int32_t o = orientation & 3;
    for (int32_t i = 0; i < 4; ++i) {
        cells[i * 2] = column + mOffsets[k][o][i][0];
        cells[i * 2 + 1] = row + mOffsets[k][o][i][1];
    }
}

bool AIState::FitsAt(int32_t kind, int32_t column, int32_t row, int32_t orientation) const {
    int32_t cells[8];
    CellsOf(kind, column, row, orientation, cells);
    for (int32_t i = 0; i < 4; ++i) {
        if (!mMatrix->IsInside(cells[i * 2], cells[i * 2 + 1]) || mMatrix->IsFilled(cells[i * 2], cells[i * 2 + 1]))
            return false;
    }
    return true;
}

bool AIState::SetCurrentKind(int32_t kind) {
    if (!mManager) return false;
    mManager->SetCurrent(QuadrelDescription::Plain(RivoriCore::IsValidQuadrelKind(kind) ? kind : -1));
    return SpawnCurrent();
}

bool AIState::SpawnCurrent() {
    RivoriCore::Quadrel* piece = mManager->GetCurrent();
    if (!piece) return false;
    const int32_t kind = mManager->GetCurrentKind();
    const CellPosition spawn = mManager->GetSpawnPosition(kind);
    const bool fits = FitsAt(kind, spawn.mColumn, spawn.mRow, 0);
    const int32_t row = fits && FitsAt(kind, spawn.mColumn, spawn.mRow - 1, 0) ? spawn.mRow - 1 : spawn.mRow;
    piece->MoveReferenceTo(row, spawn.mColumn);
    return fits;
}

int32_t AIState::GenerateMoves(SearchNode* children, int32_t capacity) {
    const bool hasPiece = RivoriCore::IsValidQuadrelKind(GetCurrentKind());
    int32_t count = hasPiece ? mSearch.FindPlacements(mMoves, kMaxMoves - 1) : 0;
    // The hold move needs a slot of its own after the placements, which the last record keeps.
    if (hasPiece && mCanHold && count < kMaxMoves) {
        mMoves[count] = MoveRecord();
        mMoves[count].mHold = 1;
        ++count;
    }
    if (children) {
        const int32_t written = count < capacity ? count : capacity;
        for (int32_t i = 0; i < written; ++i) {
            SearchNode& child = children[i];
            child = SearchNode();
            child.mColumn = mMoves[i].mColumn;
            child.mRow = mMoves[i].mRow;
            child.mOrientation = mMoves[i].mOrientation;
            child.mHold = mMoves[i].mHold;
        }
    }
    return count;
}

bool AIState::ApplyMove(SearchNode& node) {
    if (node.mHold) {
        node.mHoldWasEmpty = mHeldKind < 0 ? 1 : 0;
        DoHold(node);
        return true;
    }
    mCanHold = true;
    const int32_t kind = GetCurrentKind();
    node.mKindBefore = kind;
    int32_t cells[8];
    CellsOf(kind, node.mColumn, node.mRow, node.mOrientation, cells);
    for (int32_t i = 0; i < 4; ++i) mMatrix->Fill(cells[i * 2], cells[i * 2 + 1]);

    int32_t cleared = 0;
    for (int32_t& row : node.mClearedRows) row = -1;
    for (int32_t i = 3; i >= 0; --i) {
        const int32_t row = cells[i * 2 + 1];
        bool seen = false;
        for (int32_t j = 0; j < cleared; ++j) seen = seen || node.mClearedRows[j] == row;
        if (seen || !mMatrix->IsRowFull(row)) continue;
        // Kept highest first, so that removing them in order leaves the lower indices valid.
        int32_t at = cleared++;
        while (at > 0 && node.mClearedRows[at - 1] < row) {
            node.mClearedRows[at] = node.mClearedRows[at - 1];
            --at;
        }
        node.mClearedRows[at] = row;
    }
    for (int32_t i = 0; i < cleared; ++i) mMatrix->RemoveRow(node.mClearedRows[i]);

    mManager->SetCurrent(QuadrelDescription::Plain(mQueue.Next()));
    return SpawnCurrent();
}

void AIState::UndoMove(const SearchNode& node) {
    if (node.mHold) {
        UndoHold(node);
        return;
    }
    for (int32_t i = 3; i >= 0; --i) {
        if (node.mClearedRows[i] >= 0) mMatrix->InsertFullRow(node.mClearedRows[i]);
    }
    int32_t cells[8];
    CellsOf(node.mKindBefore, node.mColumn, node.mRow, node.mOrientation, cells);
    for (int32_t i = 0; i < 4; ++i) mMatrix->Empty(cells[i * 2], cells[i * 2 + 1]);
    SetCurrentKind(node.mKindBefore);
}

void AIState::DoHold(SearchNode& node) {
    (void)node;
    const int32_t current = GetCurrentKind();
    int32_t next;
    if (mHeldKind < 0) {
        next = mQueue.Next();
    } else {
        next = mHeldKind;
    }
    mHeldKind = current;
    SetCurrentKind(next);
    mCanHold = false;
}

void AIState::UndoHold(const SearchNode& node) {
    const int32_t current = GetCurrentKind();
    const int32_t back = mHeldKind;
    mHeldKind = node.mHoldWasEmpty ? -1 : current;
    SetCurrentKind(back);
}

AIState::QueueState AIState::SaveQueue() const {
    QueueState state;
    state.mQueue.mSeed = mQueue.mSeed;
    state.mQueue.mIndex = mQueue.mIndex;
    for (int32_t i = 0; i < AIQuadrelQueue::kSize; ++i) state.mQueue.mKinds[i] = mQueue.mKinds[i];
    state.mCanHold = mCanHold;
    return state;
}

void AIState::RestoreQueue(const QueueState& state) {
    mQueue.mSeed = state.mQueue.mSeed;
    mQueue.mIndex = state.mQueue.mIndex;
    for (int32_t i = 0; i < AIQuadrelQueue::kSize; ++i) mQueue.mKinds[i] = state.mQueue.mKinds[i];
    mCanHold = state.mCanHold;
}

int32_t AIState::Evaluate() const {
    const int32_t width = mMatrix->GetWidth();
    const int32_t height = mMatrix->GetHeight();
    int32_t score = 0;
    int32_t highest = -1;
    for (int32_t column = 0; column < width; ++column) {
        int32_t top = 0;
        bool filledAbove = false;
        bool holeFound = false;
        for (int32_t row = height - 1; row >= 0; --row) {
            if (mMatrix->IsFilled(column, row)) {
                score -= 1;
                if (!filledAbove) {
                    filledAbove = true;
                    top = row;
                    if (row > highest) highest = row;
                }
            } else if (filledAbove && !holeFound) {
                holeFound = true;
                score -= row + 10;
            }
        }
        mTops[column] = top;
    }
    score -= 15 * (highest + 1);

    for (int32_t column = 0; column < width; ++column) {
        const int32_t top = mTops[column];
        const bool hasLeft = column > 0;
        const bool hasRight = column + 1 < width;
        if (!hasLeft && !hasRight) break;
        int32_t depth;
        if (hasLeft && hasRight) {
            const int32_t left = mTops[column - 1] - top;
            const int32_t right = mTops[column + 1] - top;
            depth = left < right ? left : right;
        } else {
            depth = (hasLeft ? mTops[column - 1] : mTops[column + 1]) - top;
        }
        if (depth >= 3) {
            score -= 8;
        } else if (depth == 2) {
            score -= 3;
        } else if (depth == 1) {
            score -= 1;
        }
    }

    switch (mHeldKind) {
    case RivoriCore::kQuadrelI:
    case RivoriCore::kQuadrelT: score += 4; break;
    case RivoriCore::kQuadrelL:
    case RivoriCore::kQuadrelJ: score += 1; break;
    case RivoriCore::kQuadrelO: score -= 2; break;
    case RivoriCore::kQuadrelS:
    case RivoriCore::kQuadrelZ: break;
    default: score += 4; break;
    }
    return score;
}

} // namespace Zazi::RivoriAI
