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

#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace Zazi::RivoriAI {

using RivoriCore::CellPosition;
using RivoriCore::PlacementSearch;
using RivoriCore::QuadrelDescription;
using RivoriCore::QuadrelManager;

namespace {

// Bag draws the copy replays to catch up with the engine; a count beyond this comes from a
// damaged save, and replaying it would stall the frame for nothing.
constexpr int32_t kMaxReplayDraws = 1 << 22;

constexpr uint64_t kRandMultiplier = 214013u;
constexpr uint64_t kRandIncrement = 2531011u;

// Set bits of a mask that has few of them.
inline int32_t CountBits(uint64_t mask) {
    int32_t count = 0;
    for (; mask != 0; mask &= mask - 1) ++count;
    return count;
}

// Records the full rows among a placed piece's four cells (its cells as column and row pairs)
// in the node's mask. Answers how many there are.
template <typename IsFull>
int32_t RecordClearedRows(SearchNode& node, const int32_t* cells, IsFull isFull) {
    uint32_t mask = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t row = cells[i * 2 + 1];
        const uint32_t bit = 1u << (row - node.mRow + SearchNode::kClearedBelow);
        if ((mask & bit) == 0 && isFull(row)) mask |= bit;
    }
    node.mCleared = static_cast<uint8_t>(mask);
    return CountBits(mask);
}

// A column's part of the board's score: its hole and its well. The top of an empty column
// counts as row 0 for its well, as the board's walk tops every column by row 0.
inline int32_t HolePenalty(uint64_t column, int32_t height) {
    const uint64_t below = height > 0 ? ~column & ((uint64_t{1} << height) - 1) : 0;
    // Without a branch: whether a column has a hole changes from one placement to the next as
    // a coin toss would.
    const int32_t penalty = 63 - __builtin_clzll(below | 1) + 10;
    return penalty & -static_cast<int32_t>(below != 0);
}
inline int32_t WellPenalty(int32_t left, int32_t height, int32_t right) {
    const int32_t depth = (left < right ? left : right) - (height > 0 ? height : 0);
    return depth <= 0 ? 0 : depth == 1 ? 1 : depth == 2 ? 3 : 8;
}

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
    // The cells as the row masks have them.
    void CopyFromRows(const uint64_t* rows) {
        for (int32_t column = 0; column < GetWidth(); ++column) {
            for (int32_t row = 0; row < GetHeight(); ++row)
                StoreRaw((rows[row] >> column) & 1u ? &mMarker : nullptr, column, row);
        }
    }
    // Row masks of the cells; returns the number of filled cells.
    int32_t CopyToRows(uint64_t* rows) const {
        int32_t filled = 0;
        for (int32_t row = 0; row < GetHeight(); ++row) {
            uint64_t mask = 0;
            for (int32_t column = 0; column < GetWidth(); ++column) {
                if (GetMino(column, row)) {
                    mask |= uint64_t{1} << column;
                    ++filled;
                }
            }
            rows[row] = mask;
        }
        return filled;
    }

private:
    RivoriCore::Mino mMarker;
};

// Placements found before, by board and piece. The look-ahead meets many positions more than
// once: through the hold move, and in the next piece's search, which plays much of the last
// search's best line again. An entry keeps the board's rows up to the stack's top row, the
// piece and where it starts, and the lock positions in the order the search found them; a
// lookup compares all of it, so a hit is the search's own answer. Once the children of such a
// position have been played, the entry also keeps what playing each one gave: the board's
// score after it, the rows it cleared and which kinds could spawn next.
//
// Beyond the key, an entry depends only on the board's size and the spawn row (which kinds can
// spawn after a move), so the cache serves one such game at a time and is emptied when they
// change. An entry is held while its place's tag says so: emptying zeroes the tags (8 bytes a
// place) and leaves the entries (5.9 MB at the default count) as they are, so an entry's memory
// is first touched when a position is stored there. A game copy that goes hands its cache on to the next one the
// process makes (a new game's copy, most often), which then starts with the placements found
// before instead of faulting in and zeroing a fresh block.
class AIPlacementCache : public RivoriCore::CoreObject {
public:
    // Entry counts, each a power of two: 360 bytes an entry and 8 its tag, 6.0 MB at the default count.
    static constexpr int32_t kDefaultEntries = 16384;
    static constexpr int32_t kMinEntries = 2;
    static constexpr int32_t kMaxEntries = 1 << 20;
    static constexpr int32_t kMaxRows = 24;   // taller stacks are searched every time
    static constexpr int32_t kMaxPlacements = 48;
    static constexpr int32_t kSetPlaces = 4;
    // Boards it can hold: a row in 16 bits, a position in 16 (6 column, 6 row, 2 orientation
    // bits), a score in 16 (a board of 16 x 64 cells scores above -32768).
    static bool Serves(int32_t width, int32_t height) { return width <= 16 && height <= 64; }

    struct Key {
        uint64_t mHash = 0;
        int32_t mKind = 0;
        int32_t mColumn = 0;
        int32_t mRow = 0;
        int32_t mOrientation = 0;
        int32_t mRowCount = 0; // rows up to the top filled one
    };
    // What playing one placement gave.
    struct ChildValue {
        int16_t mBoardScore;
        uint8_t mCleared;   // bit d: row (placement row - 3 + d) was cleared
        uint8_t mSpawnMask; // bit k: kind k spawns on the board after the move

        // What a played placement gave: its cleared rows as the node keeps them.
        static ChildValue Of(const SearchNode& child, int32_t board, uint32_t spawnMask) {
            static_assert(SearchNode::kClearedBelow == 3, "the cleared rows' bits are the node's");
            return ChildValue{static_cast<int16_t>(board), child.mCleared, static_cast<uint8_t>(spawnMask)};
        }
    };

    AIPlacementCache() = default;
    ~AIPlacementCache() {
        RivoriCore::FreeCoreBlock(mEntries);
        RivoriCore::FreeCoreBlock(mTags);
        RivoriCore::FreeCoreBlock(mOldest);
    }
    AIPlacementCache(const AIPlacementCache&) = delete;
    AIPlacementCache& operator=(const AIPlacementCache&) = delete;

    bool Init(int32_t entries) {
        mEntries = static_cast<Entry*>(RivoriCore::AllocCoreBlock(sizeof(Entry) * static_cast<std::size_t>(entries), 8));
        mTags = static_cast<uint64_t*>(RivoriCore::AllocCoreBlock(sizeof(uint64_t) * static_cast<std::size_t>(entries), 64));
        mSetPlaces = entries < kSetPlaces ? entries : kSetPlaces;
        mOldest = static_cast<uint8_t*>(RivoriCore::AllocCoreBlock(static_cast<std::size_t>(entries / mSetPlaces), 8));
        if (!mEntries || !mTags || !mOldest) return false;
        mEntryCount = entries;
        Clear();
        return true;
    }
    void Clear() {
        std::memset(mTags, 0, sizeof(uint64_t) * static_cast<std::size_t>(mEntryCount));
        std::memset(mOldest, 0, static_cast<std::size_t>(mEntryCount / mSetPlaces));
    }
    // Makes the entries those of a game of that size and spawn row, emptying them when the
    // ones held were found for another.
    void Serve(int32_t width, int32_t height, int32_t spawnRow) {
        if (width == mWidth && height == mHeight && spawnRow == mSpawnRow) return;
        Clear();
        mWidth = width;
        mHeight = height;
        mSpawnRow = spawnRow;
    }

    // The entry count later caches are made with; a cache kept of another count is not handed on.
    static void SetEntryCount(int32_t entries) { sEntryCount.store(entries, std::memory_order_relaxed); }
    static int32_t GetEntryCount() { return sEntryCount.load(std::memory_order_relaxed); }

    // The cache a game copy left behind, or a new one; null when memory runs out.
    static AIPlacementCache* Take() {
        const int32_t entries = GetEntryCount();
        if (AIPlacementCache* kept = sSpare.exchange(nullptr, std::memory_order_acq_rel)) {
            if (kept->mEntryCount == entries) return kept;
            delete kept;
        }
        auto* made = new AIPlacementCache();
        if (made && !made->Init(entries)) {
            delete made;
            made = nullptr;
        }
        return made;
    }
    // Keeps the cache for the next game copy; the one kept before, if any, goes.
    static void Leave(AIPlacementCache* cache) {
        if (cache) delete sSpare.exchange(cache, std::memory_order_acq_rel);
    }

    // False when the board is too tall to be kept.
    static bool MakeKey(const uint64_t* rows, int32_t topBound, int32_t kind, int32_t column, int32_t row,
                        int32_t orientation, Key& key) {
        int32_t count = topBound + 1;
        while (count > 0 && rows[count - 1] == 0) --count;
        if (count > kMaxRows || column < 0 || column >= 64 || row < 0 || row >= 64) return false;
        uint64_t hash = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(kind * 4 + orientation) ^
                        (static_cast<uint64_t>(column) << 8) ^ (static_cast<uint64_t>(row) << 16) ^
                        (static_cast<uint64_t>(count) << 24);
        for (int32_t r = 0; r < count; ++r) {
            hash = (hash ^ rows[r]) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        key.mHash = hash | 1u; // 0 marks an empty entry
        key.mKind = kind;
        key.mColumn = column;
        key.mRow = row;
        key.mOrientation = orientation;
        key.mRowCount = count;
        return true;
    }

    // The entry that holds the position, or -1.
    // A position may be held in any place of its set: kSetPlaces places side by side, named by
    // the hash's low bits above those of the place in the set.
    int32_t Find(const Key& key, const uint64_t* rows) {
        const int32_t set = SetOf(key);
        // The set's tags share a line: a position held by none of them reads no entry.
        for (int32_t way = 0; way < mSetPlaces; ++way) {
            if (mTags[set + way] == key.mHash && Holds(mEntries[set + way], key, rows)) {
                mOldest[set / mSetPlaces] |= static_cast<uint8_t>(0x10 << way);
                return set + way;
            }
        }
        return -1;
    }
    // The entry's lock positions in the order found, as Pack keeps them; count says how many.
    const uint16_t* GetPlacements(int32_t index, int32_t& count) const {
        const Entry& entry = mEntries[index];
        count = entry.mCount;
        return entry.mPlacements;
    }
    static uint16_t Pack(const PlacementSearch::LockPosition& at) {
        return static_cast<uint16_t>(at.mColumn | (at.mRow << 6) | (at.mOrientation << 12));
    }
    static int32_t ColumnOf(uint16_t packed) { return packed & 63; }
    static int32_t RowOf(uint16_t packed) { return (packed >> 6) & 63; }
    static int32_t OrientationOf(uint16_t packed) { return packed >> 12; }

    // The entry now holding the position, or -1 when it has too many placements to keep.
    // A new position takes the first empty place of its set; in a full set, a hand goes round
    // the places from the one filled longest ago and takes the first whose position was not
    // found again since the hand last passed it, so a position the search keeps meeting stays.
    int32_t Store(const Key& key, const uint64_t* rows, const PlacementSearch& search, int32_t count) {
        if (count < 0 || count > kMaxPlacements) return -1;
        const int32_t set = SetOf(key);
        int32_t way = 0;
        while (way < mSetPlaces && mTags[set + way] != 0) ++way;
        uint8_t& clock = mOldest[set / mSetPlaces];
        if (way == mSetPlaces) {
            way = clock & 3;
            while (clock & (0x10 << way)) {
                clock = static_cast<uint8_t>(clock & ~(0x10 << way));
                way = (way + 1) % mSetPlaces;
            }
            clock = static_cast<uint8_t>((clock & 0xF0) | ((way + 1) % mSetPlaces));
        }
        clock = static_cast<uint8_t>(clock & ~(0x10 << way));
        const int32_t index = set + way;
        mTags[index] = key.mHash;
        Entry& entry = mEntries[index];
        entry.mHash = key.mHash;
        entry.mKind = static_cast<uint8_t>(key.mKind);
        entry.mOrientation = static_cast<uint8_t>(key.mOrientation);
        entry.mColumn = static_cast<uint8_t>(key.mColumn);
        entry.mRow = static_cast<uint8_t>(key.mRow);
        entry.mRowCount = static_cast<uint8_t>(key.mRowCount);
        entry.mCount = static_cast<uint8_t>(count);
        entry.mHasValues = 0;
        for (int32_t r = 0; r < key.mRowCount; ++r) entry.mRows[r] = static_cast<uint16_t>(rows[r]);
        const PlacementSearch::LockPosition* found = search.GetLockPositions();
        for (int32_t i = 0; i < count; ++i) entry.mPlacements[i] = Pack(found[i]);
        return index;
    }

    int32_t GetCount(int32_t index) const { return mEntries[index].mCount; }
    // The board's own score before any move and each placement's values; null until stored.
    const ChildValue* GetValues(int32_t index, int32_t& boardScore) const {
        const Entry& entry = mEntries[index];
        boardScore = entry.mBoardScore;
        return entry.mHasValues ? entry.mValues : nullptr;
    }
    void SetValues(int32_t index, int32_t boardScore, const ChildValue* values) {
        Entry& entry = mEntries[index];
        entry.mBoardScore = static_cast<int16_t>(boardScore);
        std::memcpy(entry.mValues, values, sizeof(ChildValue) * entry.mCount);
        entry.mHasValues = 1;
    }

private:
    struct Entry;
    bool Holds(const Entry& entry, const Key& key, const uint64_t* rows) const {
        if (entry.mHash != key.mHash || entry.mKind != key.mKind || entry.mOrientation != key.mOrientation ||
            entry.mColumn != key.mColumn || entry.mRow != key.mRow || entry.mRowCount != key.mRowCount) {
            return false;
        }
        for (int32_t r = 0; r < key.mRowCount; ++r) {
            if (entry.mRows[r] != rows[r]) return false;
        }
        return true;
    }

    struct Entry {
        uint64_t mHash;
        uint8_t mKind;
        uint8_t mOrientation;
        uint8_t mColumn;
        uint8_t mRow;
        uint8_t mRowCount;
        uint8_t mCount;
        uint8_t mHasValues;
        int16_t mBoardScore;
        uint16_t mRows[kMaxRows];
        uint16_t mPlacements[kMaxPlacements];
        ChildValue mValues[kMaxPlacements];
    };
    static_assert(sizeof(Entry) == 360, "the entry's size the comments give");
    Entry* mEntries = nullptr;
    // Per entry, the hash of the position it holds, 0 for none: a lookup reads these first, eight
    // bytes a place, where an entry's first line is 360 bytes from the next.
    uint64_t* mTags = nullptr;
    // Per set, the place its hand points at (the low two bits) and, bit 4 + place, whether that
    // place's position was found since the hand last passed it.
    uint8_t* mOldest = nullptr;
    int32_t mEntryCount = 0;
    int32_t mSetPlaces = kSetPlaces; // fewer only for a cache of fewer entries
    int32_t SetOf(const Key& key) const {
        return static_cast<int32_t>(key.mHash & static_cast<uint64_t>(mEntryCount - 1)) & -mSetPlaces;
    }
    // What the entries were found for; none before the first Serve.
    int32_t mWidth = -1;
    int32_t mHeight = -1;
    int32_t mSpawnRow = -1;
    static std::atomic<AIPlacementCache*> sSpare;
    static std::atomic<int32_t> sEntryCount;
};

std::atomic<AIPlacementCache*> AIPlacementCache::sSpare{nullptr};
std::atomic<int32_t> AIPlacementCache::sEntryCount{AIPlacementCache::kDefaultEntries};

bool AIState::SetPlacementCacheEntries(int32_t entries) {
    if (entries < AIPlacementCache::kMinEntries || entries > AIPlacementCache::kMaxEntries ||
        (entries & (entries - 1)) != 0) {
        return false;
    }
    AIPlacementCache::SetEntryCount(entries);
    return true;
}

int32_t AIState::GetPlacementCacheEntries() { return AIPlacementCache::GetEntryCount(); }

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
    state->CopyEngine(engine);
    return state;
}

bool AIState::Reload(RivoriCore::RivoriCore& engine) {
    const RivoriCore::Matrix* source = engine.GetMatrix();
    const QuadrelManager* manager = engine.GetQuadrelManager();
    if (!source || !manager || !mMatrix || source->GetWidth() != GetWidth() || source->GetHeight() != GetHeight())
        return false;
    // Everything a new copy starts with; only the placements found before stay. Only the
    // records written since the last reload are cleared: all of them are 72 KB a piece.
    for (int32_t i = 0; i < mMovesWritten; ++i) mMoves[i] = MoveRecord();
    mMovesWritten = 0;
    mPendingMoves = false;
    for (int32_t column = 0; column < GetWidth(); ++column) {
        for (int32_t row = 0; row < GetHeight(); ++row) SetFilled(column, row, false);
    }
    mQueue = AIQuadrelQueue();
    mHeldKind = -1;
    mCanHold = false;
    // What the kept placements say of spawning holds for the spawn row they were found with.
    if (mCache) mCache->Serve(GetWidth(), GetHeight(), manager->GetSpawnRow());
    mManager->SetSpawnRow(manager->GetSpawnRow());
    CacheSpawnShapes();
    mManager->ClearCurrent();
    CopyEngine(engine);
    return true;
}

void AIState::CopyEngine(RivoriCore::RivoriCore& engine) {
    const RivoriCore::Matrix* source = engine.GetMatrix();
    const QuadrelManager* manager = engine.GetQuadrelManager();
    for (int32_t column = 0; column < source->GetWidth(); ++column) {
        for (int32_t row = 0; row < source->GetHeight(); ++row) {
            if (source->GetMino(column, row)) SetFilled(column, row, true);
        }
    }

    // The bag has handed out every piece played so far and those waiting in the queue; replaying
    // the ones already played leaves the copy's next draw at the front of the engine's queue.
    mQueue.Seed(engine.GetRand().GetInitialSeed());
    const int32_t handedOut = engine.GetGenerator() ? engine.GetGenerator()->GetCount() : 0;
    const int32_t queued = engine.GetQueue() ? engine.GetQueue()->GetCount() : 0;
    int32_t draws = handedOut - queued;
    if (draws < 1) draws = 1;
    if (draws > kMaxReplayDraws) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriAI", 0, "AIState: %d bag draws to replay; the prediction stops at %d",
                   draws, kMaxReplayDraws);
        draws = kMaxReplayDraws;
    }
    for (int32_t i = 0; i < draws; ++i) mQueue.Next();

    if (const RivoriCore::QuadrelHold* hold = engine.GetHold(0)) {
        mHeldKind = hold->HasHeld() ? hold->GetHeldKind() : -1;
        mCanHold = hold->CanHold();
    }
    SetCurrentKind(manager->GetCurrentKind());
}

bool AIState::Init(int32_t width, int32_t height, int32_t spawnRow) {
    if (width <= 0 || height <= 0 || width > kMaxBoardSide || height > kMaxBoardSide) return false;
    mMatrix = new AIOccupancyMatrix(width, height);
    if (!mMatrix || mMatrix->GetWidth() != width || mMatrix->GetHeight() != height) return false;
    mBoardWidth = width;
    mBoardHeight = height;
    mManager = new QuadrelManager(mMatrix, 0);
    if (!mManager) return false;
    mManager->SetSpawnRow(spawnRow);
    // One column more on each side, where WellScore finds a wall as high as a column can reach.
    mTopsBlock =
        static_cast<int32_t*>(RivoriCore::AllocCoreBlock(static_cast<std::size_t>(width + 2) * sizeof(int32_t), 4));
    if (!mTopsBlock) return false;
    mTops = mTopsBlock + 1;
    mTops[-1] = kWallTop;
    mTops[width] = kWallTop;
    // Each piece gets its template once, in orientation 0; later spawns only move it, so the
    // search's turns and shifts never need a new template.
    for (int32_t kind = 0; kind < RivoriCore::kQuadrelKindCount; ++kind) {
        RivoriCore::Quadrel* piece = mManager->GetQuadrel(kind);
        if (!piece) return false;
        mPieces[kind] = piece;
        for (int32_t o = 0; o < 4; ++o) {
            for (int32_t i = 0; i < 4; ++i) {
                const CellPosition offset = piece->GetCellOffset(o, i);
                // A node names the rows a move clears about its cell 0's row.
                if (offset.mRow < -SearchNode::kClearedBelow ||
                    offset.mRow >= SearchNode::kClearedSpan - SearchNode::kClearedBelow)
                    return false;
                mOffsets[kind][o][i][0] = offset.mColumn;
                mOffsets[kind][o][i][1] = offset.mRow;
            }
        }
        mManager->SetCurrent(QuadrelDescription::Plain(kind));
        if (!mManager->SpawnCurrent()) return false;
    }
    mManager->ClearCurrent();
    CachePieceShapes();
    mSearch.Bind(mMatrix, mManager);
    if (!mSearch.Resize(width, height)) return false;
    // The row masks: the board the moves are played on whenever the grid search serves it.
    if (width <= PlacementSearch::kGridMaxWidth) {
        const std::size_t bytes = static_cast<std::size_t>(height) * sizeof(uint64_t);
        mRows = static_cast<uint64_t*>(RivoriCore::AllocCoreBlock(bytes, 8));
        mPendingRows = static_cast<uint64_t*>(RivoriCore::AllocCoreBlock(bytes, 8));
        mScratchRows = static_cast<uint64_t*>(RivoriCore::AllocCoreBlock(bytes, 8));
        if (!mRows || !mPendingRows || !mScratchRows) return false;
        std::memset(mRows, 0, bytes);
        std::memset(mPendingRows, 0, bytes);
        mFullRow = width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
        mFilledCells = 0;
        mTopBound = -1;
        CacheSpawnShapes();
        mMasked = true;
        if (AIPlacementCache::Serves(width, height)) {
            mCache = AIPlacementCache::Take();
            if (!mCache) return false;
            mCache->Serve(width, height, spawnRow);
        }
    }
    return true;
}

AIState::~AIState() {
    AIPlacementCache::Leave(mCache);
    mCache = nullptr;
    RivoriCore::FreeCoreBlock(mRows);
    RivoriCore::FreeCoreBlock(mPendingRows);
    RivoriCore::FreeCoreBlock(mScratchRows);
    mRows = nullptr;
    mPendingRows = nullptr;
    mScratchRows = nullptr;
    RivoriCore::FreeCoreBlock(mTopsBlock);
    mTopsBlock = nullptr;
    mTops = nullptr;
    // The pieces refer to the matrix; they go first.
    delete mManager;
    mManager = nullptr;
    delete mMatrix;
    mMatrix = nullptr;
}

void AIState::SetGeneralPaths(bool general) {
    if (!mMatrix || !mRows) return;
    if (mPendingMoves) BuildPendingMoves();
    if (general && mMasked) {
        SyncMatrix();
        mMasked = false;
    } else if (!general && !mMasked) {
        mFilledCells = mMatrix->CopyToRows(mRows);
        mTopBound = GetHeight() - 1;
        mMasked = true;
    }
    mSearch.SetGeneralOnly(general);
}

void AIState::SyncMatrix() const {
    if (!mMatrixStale) return;
    mMatrix->CopyFromRows(mRows);
    mMatrixStale = false;
}

RivoriCore::Matrix* AIState::GetMatrix() const {
    if (mMasked) SyncMatrix();
    return mMatrix;
}
int32_t AIState::GetWidth() const { return mMatrix ? mMatrix->GetWidth() : 0; }
int32_t AIState::GetHeight() const { return mMatrix ? mMatrix->GetHeight() : 0; }
int32_t AIState::GetCurrentKind() const { return mManager ? mManager->GetCurrentKind() : -1; }

bool AIState::IsFilled(int32_t column, int32_t row) const {
    if (!mMatrix) return false;
    if (mMasked) return IsInsideBoard(column, row) && ((mRows[row] >> column) & 1u) != 0;
    return mMatrix->IsFilled(column, row);
}

void AIState::SetFilled(int32_t column, int32_t row, bool filled) {
    if (!mMatrix) return;
    if (mMasked) {
        if (IsInsideBoard(column, row)) FillBit(column, row, filled);
        return;
    }
    if (filled) {
        mMatrix->Fill(column, row);
    } else {
        mMatrix->Empty(column, row);
    }
}

void AIState::FillBit(int32_t column, int32_t row, bool filled) {
    const uint64_t bit = uint64_t{1} << column;
    const bool was = (mRows[row] & bit) != 0;
    if (was == filled) return;
    mRows[row] ^= bit;
    ++mVersion;
    mFilledCells += filled ? 1 : -1;
    if (filled && row > mTopBound) mTopBound = row;
    mMatrixStale = true;
}

const MoveRecord& AIState::GetMove(int32_t i) const {
    static const MoveRecord kNoMove;
    if (i < 0 || i >= kMaxMoves) return kNoMove;
    if (mPendingMoves) BuildPendingMoves();
    return mMoves[i];
}

void AIState::BuildPendingMoves() const {
    mPendingMoves = false;
    // The position of the latest GenerateMoves, searched once more for the whole records.
    const int32_t found = mSearch.FindLockPositions(mPendingRows, mPendingKind, mPendingColumn, mPendingRow,
                                                    mPendingOrientation, kMaxMoves - 1);
    for (int32_t i = 0; i < found; ++i) mSearch.FillRecord(i, mMoves[i]);
    NoteMovesWritten(found);
    if (mPendingHold && found >= 0 && found < kMaxMoves) {
        mMoves[found] = MoveRecord();
        mMoves[found].mHold = 1;
        NoteMovesWritten(found + 1);
    }
}

bool AIState::FitsAt(int32_t kind, int32_t column, int32_t row, int32_t orientation) const {
    int32_t cells[8];
    CellsOf(kind, column, row, orientation, cells);
    if (mMasked) {
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t c = cells[i * 2];
            const int32_t r = cells[i * 2 + 1];
            if (static_cast<uint32_t>(c) >= static_cast<uint32_t>(mBoardWidth) ||
                static_cast<uint32_t>(r) >= static_cast<uint32_t>(mBoardHeight) || ((mRows[r] >> c) & 1u) != 0)
                return false;
        }
        return true;
    }
    for (int32_t i = 0; i < 4; ++i) {
        if (!mMatrix->IsInside(cells[i * 2], cells[i * 2 + 1]) || IsFilled(cells[i * 2], cells[i * 2 + 1]))
            return false;
    }
    return true;
}

bool AIState::SetCurrentKind(int32_t kind) {
    if (!mManager) return false;
    ++mVersion;
    mManager->SetCurrent(QuadrelDescription::Plain(RivoriCore::IsValidQuadrelKind(kind) ? kind : -1));
    return SpawnCurrent();
}

bool AIState::SpawnCurrent() {
    const int32_t kind = mManager->GetCurrentKind();
    if (!RivoriCore::IsValidQuadrelKind(kind)) return false;
    RivoriCore::Quadrel* piece = mPieces[kind];
    if (mMasked) {
        const SpawnShape& shape = mSpawnShapes[kind];
        // Below every spawn shape and the row under them the stack changes neither test.
        const bool clear = mSpawnShapesUsable && mTopBound < mSpawnLowestRow - 1;
        const bool fits = clear ? ((mClearSpawnMask >> kind) & 1u) != 0 : SpawnFits(kind, 0);
        const bool fitsBelow =
            fits && (clear ? ((mClearSpawnMaskBelow >> kind) & 1u) != 0 : SpawnFits(kind, 1));
        piece->MoveReferenceTo(fitsBelow ? shape.mRow - 1 : shape.mRow, shape.mColumn);
        return fits;
    }
    const CellPosition spawn = mManager->GetSpawnPosition(kind);
    const bool fits = FitsAt(kind, spawn.mColumn, spawn.mRow, 0);
    const int32_t row = fits && FitsAt(kind, spawn.mColumn, spawn.mRow - 1, 0) ? spawn.mRow - 1 : spawn.mRow;
    piece->MoveReferenceTo(row, spawn.mColumn);
    return fits;
}

int32_t AIState::GenerateMoves(SearchNode* children, int32_t capacity) {
    const int32_t kind = GetCurrentKind();
    const bool hasPiece = RivoriCore::IsValidQuadrelKind(kind);
    mPendingMoves = false;
    mGeneratedEntry = -1;
    int32_t count = 0;
    // Where the lock positions come from on row masks: the cache's entry or the search.
    const uint16_t* packed = nullptr;
    const PlacementSearch::LockPosition* positions = nullptr;
    if (hasPiece && mMasked) {
        // The lock positions alone; the whole records are made when GetMove asks for them.
        const RivoriCore::Quadrel* piece = mPieces[kind];
        const int32_t column = piece->GetCells()[0];
        const int32_t row = piece->GetCells()[1];
        const int32_t orientation = piece->GetOrientation();
        AIPlacementCache::Key key;
        const bool keyed = mCache && AIPlacementCache::MakeKey(mRows, mTopBound, kind, column, row, orientation, key);
        int32_t entry = keyed ? mCache->Find(key, mRows) : -1;
        if (entry >= 0) {
            packed = mCache->GetPlacements(entry, count);
        } else {
            // The paths are made again by BuildPendingMoves for the records asked for.
            count = mSearch.FindLockPositions(mRows, kind, column, row, orientation, kMaxMoves - 1, false);
            if (count >= 0 && keyed) entry = mCache->Store(key, mRows, mSearch, count);
        }
        mGeneratedEntry = entry;
        if (count >= 0) {
            // The search's own positions stand until its next search, past this call.
            if (!packed) positions = mSearch.GetLockPositions();
            // Rows above both this board's top bound and the last one copied are empty in both.
            const int32_t copied = (mTopBound > mPendingTop ? mTopBound : mPendingTop) + 1;
            std::memcpy(mPendingRows, mRows, static_cast<std::size_t>(copied) * sizeof(uint64_t));
            mPendingTop = mTopBound;
            mPendingKind = kind;
            mPendingColumn = column;
            mPendingRow = row;
            mPendingOrientation = orientation;
            mPendingHold = mCanHold;
            mPendingMoves = true;
        } else {
            // The grid search cannot take this piece: the general one reads the matrix.
            SyncMatrix();
            count = mSearch.FindPlacements(mMoves, kMaxMoves - 1);
            NoteMovesWritten(kMaxMoves - 1);
        }
    } else if (hasPiece) {
        count = mSearch.FindPlacements(mMoves, kMaxMoves - 1);
        NoteMovesWritten(kMaxMoves - 1);
    }
    // The hold move needs a slot of its own after the placements, which the last record keeps.
    const bool hold = hasPiece && mCanHold && count < kMaxMoves;
    if (hold && !positions && !packed) {
        mMoves[count] = MoveRecord();
        mMoves[count].mHold = 1;
        NoteMovesWritten(count + 1);
    }
    const int32_t placements = count;
    if (hold) ++count;
    mGeneratedChildren = children;
    mGeneratedCount = count;
    mGeneratedVersion = mVersion;
    if (children) {
        const int32_t written = count < capacity ? count : capacity;
        // Each child is made whole and stored once.
        for (int32_t i = 0; i < written; ++i) {
            SearchNode child;
            if (i == placements) {
                child.mHold = 1;
            } else if (packed) {
                child.mColumn = static_cast<int16_t>(AIPlacementCache::ColumnOf(packed[i]));
                child.mRow = static_cast<int16_t>(AIPlacementCache::RowOf(packed[i]));
                child.mOrientation = static_cast<int8_t>(AIPlacementCache::OrientationOf(packed[i]));
            } else if (positions) {
                child.mColumn = static_cast<int16_t>(positions[i].mColumn);
                child.mRow = static_cast<int16_t>(positions[i].mRow);
                child.mOrientation = static_cast<int8_t>(positions[i].mOrientation);
            } else {
                child.mColumn = static_cast<int16_t>(mMoves[i].mColumn);
                child.mRow = static_cast<int16_t>(mMoves[i].mRow);
                child.mOrientation = static_cast<int8_t>(mMoves[i].mOrientation);
                child.mHold = mMoves[i].mHold;
            }
            children[i] = child;
        }
    }
    return count;
}

bool AIState::IsRowFull(int32_t row) const {
    if (mMasked) return mMatrix->IsRowInside(row) && mRows[row] == mFullRow;
    return mMatrix->IsRowFull(row);
}

void AIState::RemoveRow(int32_t row) {
    if (!mMasked) {
        mMatrix->RemoveRow(row);
        return;
    }
    if (!mMatrix->IsRowInside(row)) return;
    const int32_t height = GetHeight();
    mFilledCells -= CountBits(mRows[row]);
    std::memmove(mRows + row, mRows + row + 1, static_cast<std::size_t>(height - 1 - row) * sizeof(uint64_t));
    mRows[height - 1] = 0;
    ++mVersion;
    mMatrixStale = true;
}

void AIState::InsertFullRow(int32_t row) {
    if (!mMasked) {
        mMatrix->InsertFullRow(row);
        return;
    }
    if (!mMatrix->IsRowInside(row)) return;
    const int32_t height = GetHeight();
    mFilledCells -= CountBits(mRows[height - 1]);
    std::memmove(mRows + row + 1, mRows + row, static_cast<std::size_t>(height - 1 - row) * sizeof(uint64_t));
    mRows[row] = mFullRow;
    ++mVersion;
    mFilledCells += GetWidth();
    mTopBound = mTopBound + 1 < height ? mTopBound + 1 : height - 1;
    if (row > mTopBound) mTopBound = row;
    mMatrixStale = true;
}

const AIState::PieceShape* AIState::FlipPieceRows(int32_t kind, const SearchNode& node, bool filled) {
    int32_t left = 0;
    int32_t bottom = 0;
    const PieceShape* const found = mMasked ? ShapeOnBoard(kind, node, left, bottom) : nullptr;
    if (!found) return nullptr;
    const PieceShape& shape = *found;
    for (int32_t j = 0; j < shape.mRowCount; ++j) {
        const uint64_t cells = shape.mRows[j] << left;
        if ((mRows[bottom + j] & cells) != (filled ? 0 : cells)) return nullptr;
    }
    for (int32_t j = 0; j < shape.mRowCount; ++j) mRows[bottom + j] ^= shape.mRows[j] << left;
    ++mVersion;
    mFilledCells += filled ? 4 : -4;
    const int32_t top = bottom + shape.mRowCount - 1;
    if (filled && top > mTopBound) mTopBound = top;
    mMatrixStale = true;
    return &shape;
}

bool AIState::ApplyMove(SearchNode& node) {
    if (node.mHold) {
        node.mHoldWasEmpty = mHeldKind < 0 ? 1 : 0;
        DoHold(node);
        return true;
    }
    mCanHold = true;
    const int32_t kind = GetCurrentKind();
    node.mKindBefore = static_cast<int8_t>(kind);
    if (const PieceShape* shape = FlipPieceRows(kind, node, true)) {
        // Only the piece's own rows can have been filled by it.
        const int32_t bottom = node.mRow + shape->mBottom;
        uint32_t mask = 0;
        for (int32_t j = 0; j < shape->mRowCount; ++j) {
            if (shape->mRows[j] != 0 && mRows[bottom + j] == mFullRow)
                mask |= 1u << (bottom + j - node.mRow + SearchNode::kClearedBelow);
        }
        node.mCleared = static_cast<uint8_t>(mask);
    } else {
        int32_t cells[8];
        CellsOf(kind, node.mColumn, node.mRow, node.mOrientation, cells);
        for (int32_t i = 0; i < 4; ++i) SetFilled(cells[i * 2], cells[i * 2 + 1], true);
        RecordClearedRows(node, cells, [this](int32_t row) { return IsRowFull(row); });
    }
    int32_t rows[4];
    const int32_t cleared = node.GetClearedRows(rows);
    for (int32_t i = 0; i < cleared; ++i) RemoveRow(rows[i]);
    if (cleared > 0) TightenTopBound();

    mManager->SetCurrent(QuadrelDescription::Plain(mQueue.Next()));
    return SpawnCurrent();
}

void AIState::UndoMove(const SearchNode& node) {
    if (node.mHold) {
        UndoHold(node);
        return;
    }
    int32_t rows[4];
    for (int32_t i = node.GetClearedRows(rows) - 1; i >= 0; --i) InsertFullRow(rows[i]);
    if (!FlipPieceRows(node.mKindBefore, node, false)) {
        int32_t cells[8];
        CellsOf(node.mKindBefore, node.mColumn, node.mRow, node.mOrientation, cells);
        for (int32_t i = 0; i < 4; ++i) SetFilled(cells[i * 2], cells[i * 2 + 1], false);
    }
    TightenTopBound();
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

int32_t AIState::Evaluate() const { return BoardScore() + HoldScore(mHeldKind); }

int32_t AIState::BoardScore() const {
    if (!mMasked) return BoardScoreOnMatrix();
    // Every row above the bound is empty; the bound tightens to the top row found.
    int32_t top = mTopBound;
    const int32_t score = ScoreRows(mRows, top, mFilledCells);
    mTopBound = top;
    return score;
}

int32_t AIState::ScoreRows(const uint64_t* rows, int32_t& top, int32_t filledCells) const {
    const int32_t width = mBoardWidth;
    while (top >= 0 && rows[top] == 0) --top;
    int32_t score = -filledCells;
    // The wells of WellScore, for every column at once. A column's top is its highest filled
    // row, 0 for an empty one. Its well is at least d deep when both neighbours reach row top + d,
    // that is, when both are among the columns filled at or above that row; the wall beside a
    // side column reaches every row. So when the top-down walk meets a column's top, the columns
    // seen from one, two and three rows above decide its well.
    const uint64_t leftWall = 1;                                    // beside column 0
    const uint64_t rightWall = width >= 1 ? uint64_t{1} << (width - 1) : 0; // beside the last column
    uint64_t above1 = 0; // the columns filled from one row above up
    uint64_t above2 = 0;
    uint64_t above3 = 0;
    int32_t wells = 0;
    auto addWells = [&](uint64_t topped) {
        if (topped == 0 || width < 2) return;
        const uint64_t deep1 = ((above1 << 1) | leftWall) & ((above1 >> 1) | rightWall);
        const uint64_t deep2 = ((above2 << 1) | leftWall) & ((above2 >> 1) | rightWall);
        const uint64_t deep3 = ((above3 << 1) | leftWall) & ((above3 >> 1) | rightWall);
        // 1, 3 and 8 for wells one, two and three or more deep.
        wells += CountBits(topped & deep1) + 2 * CountBits(topped & deep2) + 5 * CountBits(topped & deep3);
    };
    // Top down, a row at a time: a column's first filled cell is its top, its first empty cell
    // below that its hole; once every column has both, the rows below change nothing.
    uint64_t seen = 0;
    uint64_t holed = 0;
    for (int32_t row = top; row >= 0 && holed != mFullRow; --row) {
        const uint64_t mask = rows[row];
        // Row 0 is also the top of every column still empty.
        addWells((row == 0 ? mFullRow : mask) & ~seen);
        seen |= mask;
        const uint64_t holes = seen & ~mask & ~holed;
        if (holes != 0) {
            score -= (row + 10) * CountBits(holes);
            holed |= holes;
        }
        above3 = above2;
        above2 = above1;
        above1 = seen;
    }
    if (top < 0) addWells(mFullRow);
    score -= 15 * (top + 1);
    return score - wells;
}

int32_t AIState::WellScore(int32_t width) const {
    // A lone column has no neighbour to make a well with.
    if (width < 2) return 0;
    // A column's well is as deep as its lower neighbour stands above it; the wall beyond a side
    // column stands above everything, so there the one neighbour decides.
    static constexpr int32_t kPenalty[4] = {0, 1, 3, 8};
    int32_t score = 0;
    for (int32_t column = 0; column < width; ++column) {
        const int32_t top = mTops[column];
        const int32_t left = mTops[column - 1];
        const int32_t right = mTops[column + 1];
        int32_t depth = (left < right ? left : right) - top;
        depth = depth < 0 ? 0 : depth > 3 ? 3 : depth;
        score -= kPenalty[depth];
    }
    return score;
}

int32_t AIState::HoldScore(int32_t heldKind) {
    switch (heldKind) {
    case RivoriCore::kQuadrelI:
    case RivoriCore::kQuadrelT: return 4;
    case RivoriCore::kQuadrelL:
    case RivoriCore::kQuadrelJ: return 1;
    case RivoriCore::kQuadrelO: return -2;
    case RivoriCore::kQuadrelS:
    case RivoriCore::kQuadrelZ: return 0;
    default: return 4;
    }
}

void AIState::CacheSpawnShapes() {
    for (int32_t kind = 0; kind < RivoriCore::kQuadrelKindCount; ++kind) {
        SpawnShape& shape = mSpawnShapes[kind];
        shape = SpawnShape();
        const CellPosition spawn = mManager->GetSpawnPosition(kind);
        shape.mColumn = spawn.mColumn;
        shape.mRow = spawn.mRow;
        int32_t cells[8];
        CellsOf(kind, spawn.mColumn, spawn.mRow, 0, cells);
        shape.mLow = cells[1];
        int32_t high = cells[1];
        for (int32_t i = 1; i < 4; ++i) {
            if (cells[i * 2 + 1] < shape.mLow) shape.mLow = cells[i * 2 + 1];
            if (cells[i * 2 + 1] > high) high = cells[i * 2 + 1];
        }
        shape.mUsable = high - shape.mLow < 4;
        for (int32_t i = 0; i < 4 && shape.mUsable; ++i) {
            const int32_t column = cells[i * 2];
            if (column < 0 || column >= mBoardWidth) shape.mUsable = false;
            else shape.mMasks[cells[i * 2 + 1] - shape.mLow] |= uint64_t{1} << column;
        }
        shape.mRowCount = high - shape.mLow + 1;
    }
    mSpawnShapesUsable = true;
    mSpawnLowestRow = mBoardHeight;
    mClearSpawnMask = 0;
    mClearSpawnMaskBelow = 0;
    for (int32_t kind = 0; kind < RivoriCore::kQuadrelKindCount; ++kind) {
        const SpawnShape& shape = mSpawnShapes[kind];
        mSpawnShapesUsable = mSpawnShapesUsable && shape.mUsable;
        if (shape.mLow < mSpawnLowestRow) mSpawnLowestRow = shape.mLow;
        // The empty-board test of SpawnFits: every row of the shape inside the board.
        bool fits = true;
        bool fitsBelow = true;
        for (int32_t i = 0; i < shape.mRowCount; ++i) {
            const int32_t row = shape.mLow + i;
            if (shape.mMasks[i] == 0) continue;
            if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(mBoardHeight)) fits = false;
            if (static_cast<uint32_t>(row - 1) >= static_cast<uint32_t>(mBoardHeight)) fitsBelow = false;
        }
        if (fits) mClearSpawnMask |= 1u << kind;
        if (fitsBelow) mClearSpawnMaskBelow |= 1u << kind;
    }
}

bool AIState::SpawnFitsOn(const uint64_t* rows, int32_t kind, int32_t down) const {
    const SpawnShape& shape = mSpawnShapes[kind];
    if (!shape.mUsable) return FitsAt(kind, shape.mColumn, shape.mRow - down, 0);
    for (int32_t i = 0; i < shape.mRowCount; ++i) {
        const int32_t row = shape.mLow - down + i;
        if (shape.mMasks[i] == 0) continue;
        if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(mBoardHeight) || (rows[row] & shape.mMasks[i]) != 0)
            return false;
    }
    return true;
}

uint32_t AIState::SpawnMaskOn(const uint64_t* rows, int32_t top) const {
    // A stack below every spawn shape leaves them all as they are on an empty board.
    if (top < mSpawnLowestRow) return mClearSpawnMask;
    uint32_t mask = 0;
    for (int32_t kind = 0; kind < RivoriCore::kQuadrelKindCount; ++kind) {
        if (SpawnFitsOn(rows, kind, 0)) mask |= 1u << kind;
    }
    return mask;
}

uint32_t AIState::SpawnMask() const {
    uint32_t mask = 0;
    if (mMasked) {
        for (int32_t kind = 0; kind < RivoriCore::kQuadrelKindCount; ++kind) {
            if (SpawnFits(kind, 0)) mask |= 1u << kind;
        }
        return mask;
    }
    for (int32_t kind = 0; kind < RivoriCore::kQuadrelKindCount; ++kind) {
        const CellPosition spawn = mManager->GetSpawnPosition(kind);
        if (FitsAt(kind, spawn.mColumn, spawn.mRow, 0)) mask |= 1u << kind;
    }
    return mask;
}

void AIState::EvaluateChildren(SearchNode* children, int32_t count, int32_t loss) {
    const AIPlacementCache::ChildValue* known = nullptr;
    int32_t boardScore = 0;
    const bool generated = mMasked && mCache && mGeneratedEntry >= 0 && children == mGeneratedChildren &&
                           count == mGeneratedCount && mVersion == mGeneratedVersion;
    // The copy keeps its current piece where SpawnCurrent puts it, so playing a child and taking
    // it back leaves the piece where it stood.
    if (generated) known = mCache->GetValues(mGeneratedEntry, boardScore);
    if (known) {
        // What playing each child gave before; only the bag's next kind and the held piece are
        // read now, as they are not part of the position.
        const int32_t kind = GetCurrentKind();
        AIQuadrelQueue bag = mQueue;
        const int32_t next = bag.Next();
        const int32_t held = HoldScore(mHeldKind);
        for (int32_t i = 0; i < count; ++i) {
            SearchNode& child = children[i];
            if (child.mHold) {
                child.mHoldWasEmpty = mHeldKind < 0 ? 1 : 0;
                child.mValue = boardScore + HoldScore(kind);
                continue;
            }
            const AIPlacementCache::ChildValue& value = known[i];
            child.mKindBefore = static_cast<int8_t>(kind);
            child.mCleared = value.mCleared;
            child.mValue = (value.mSpawnMask >> next) & 1u ? value.mBoardScore + held : loss;
        }
        return;
    }
    AIPlacementCache::ChildValue values[AIPlacementCache::kMaxPlacements];
    int32_t placements = 0;
    for (int32_t i = 0; i < count; ++i) placements += children[i].mHold ? 0 : 1;
    bool keep = generated && placements == mCache->GetCount(mGeneratedEntry);
    // On row masks a placement is played on a copy of the rows; the bag's next kind and the
    // held piece are all it needs of the rest of the game.
    const bool onRows = mMasked && mSpawnShapesUsable && mScratchRows;
    const int32_t kind = GetCurrentKind();
    int32_t next = -1;
    ColumnScores columns;
    bool scanned = false;
    if (onRows) {
        AIQuadrelQueue bag = mQueue;
        next = bag.Next();
        scanned = ScanColumns(columns);
    }
    const bool byColumns = scanned && placements > 0;
    // The board's own score, which the cache keeps and the hold move is worth with its held
    // piece: the scan's parts add up to it, as they do for each placement.
    const bool holds = placements < count;
    if (keep || (onRows && holds)) {
        if (scanned) {
            mTopBound = columns.mTop;
            boardScore = ScoreOfParts(mFilledCells, columns.mTop, columns.mHoleSum, columns.mWellSum);
        } else {
            boardScore = BoardScore();
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        SearchNode& child = children[i];
        if (onRows && child.mHold) {
            // ApplyMove's hold, played out: the board stays, the current kind is held, and the
            // hold is always playable.
            child.mHoldWasEmpty = mHeldKind < 0 ? 1 : 0;
            child.mValue = boardScore + HoldScore(kind);
            continue;
        }
        if (onRows) {
            int32_t board = 0;
            uint32_t spawnMask = 0;
            if (!byColumns || !ScorePlacementByColumns(columns, child, kind, board, spawnMask))
                EvaluatePlacementOnRows(child, kind, board, spawnMask);
            const bool playable = ((spawnMask >> next) & 1u) != 0;
            child.mValue = playable ? board + HoldScore(mHeldKind) : loss;
            if (keep) values[i] = AIPlacementCache::ChildValue::Of(child, board, spawnMask);
            continue;
        }
        const QueueState saved = SaveQueue();
        const bool playable = ApplyMove(child);
        const int32_t board = playable || keep ? BoardScore() : 0;
        child.mValue = playable ? board + HoldScore(mHeldKind) : loss;
        if (keep && !child.mHold) values[i] = AIPlacementCache::ChildValue::Of(child, board, SpawnMask());
        UndoMove(child);
        RestoreQueue(saved);
    }
    if (keep) mCache->SetValues(mGeneratedEntry, boardScore, values);
}

void AIState::EvaluatePlacementOnRows(SearchNode& child, int32_t kind, int32_t& board, uint32_t& spawnMask) {
    // ApplyMove's steps, in its order: the cells filled, the full rows among the piece's rows
    // taken out highest first. The cells go onto the board's own rows and come off again; only
    // a placement that fills a row is played on a copy, as taking rows out moves every row above.
    const int32_t height = mBoardHeight;
    uint64_t* rows = mRows;
    child.mKindBefore = static_cast<int8_t>(kind);
    int32_t cells[8];
    CellsOf(kind, child.mColumn, child.mRow, child.mOrientation, cells);
    int32_t filled = mFilledCells;
    int32_t top = mTopBound;
    int32_t placedRows[4];
    uint64_t placedBits[4];
    int32_t placed = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t column = cells[i * 2];
        const int32_t row = cells[i * 2 + 1];
        if (!IsInsideBoard(column, row)) continue;
        const uint64_t bit = uint64_t{1} << column;
        if (rows[row] & bit) continue;
        rows[row] |= bit;
        placedRows[placed] = row;
        placedBits[placed++] = bit;
        ++filled;
        if (row > top) top = row;
    }
    const int32_t cleared = RecordClearedRows(child, cells, [&](int32_t row) {
        return static_cast<uint32_t>(row) < static_cast<uint32_t>(height) && rows[row] == mFullRow;
    });
    if (cleared > 0) {
        std::memcpy(mScratchRows, rows, static_cast<std::size_t>(height) * sizeof(uint64_t));
        for (int32_t i = 0; i < placed; ++i) rows[placedRows[i]] &= ~placedBits[i];
        rows = mScratchRows;
        int32_t clearedRows[4];
        child.GetClearedRows(clearedRows);
        for (int32_t i = 0; i < cleared; ++i) {
            const int32_t row = clearedRows[i];
            filled -= CountBits(rows[row]);
            std::memmove(rows + row, rows + row + 1, static_cast<std::size_t>(height - 1 - row) * sizeof(uint64_t));
            rows[height - 1] = 0;
        }
    }
    board = ScoreRows(rows, top, filled);
    spawnMask = SpawnMaskOn(rows, top);
    if (cleared == 0) {
        for (int32_t i = 0; i < placed; ++i) rows[placedRows[i]] &= ~placedBits[i];
    }
}

bool AIState::ScanColumns(ColumnScores& scan) const {
    const int32_t width = mBoardWidth;
    // Below two columns there are no wells; a column of more than 64 rows leaves its mask.
    if (width < 2 || width > PlacementSearch::kGridMaxWidth || mBoardHeight > 64) return false;
    int32_t top = mTopBound;
    while (top >= 0 && mRows[top] == 0) --top;
    scan.mTop = top;
    for (int32_t column = 0; column < width; ++column) scan.mColumns[column] = 0;
    for (int32_t row = 0; row <= top; ++row) {
        for (uint64_t cells = mRows[row]; cells != 0; cells &= cells - 1)
            scan.mColumns[__builtin_ctzll(cells)] |= uint64_t{1} << row;
    }
    int32_t* heights = scan.mHeights + 2;
    heights[-2] = heights[-1] = kWallTop;
    for (int32_t column = width; column + 2 < static_cast<int32_t>(std::size(scan.mHeights)); ++column)
        heights[column] = kWallTop;
    scan.mHoleSum = 0;
    for (int32_t column = 0; column < width; ++column) {
        const uint64_t cells = scan.mColumns[column];
        heights[column] = cells != 0 ? 63 - __builtin_clzll(cells) : -1;
        scan.mHoles[column] = HolePenalty(cells, heights[column]);
        scan.mHoleSum += scan.mHoles[column];
    }
    scan.mWellSum = 0;
    for (int32_t column = 0; column < width; ++column) {
        scan.mWells[column] = WellPenalty(heights[column - 1], heights[column], heights[column + 1]);
        scan.mWellSum += scan.mWells[column];
    }
    scan.mSpawnMask = SpawnMaskOn(mRows, top);
    return true;
}

bool AIState::ScorePlacementByColumns(const ColumnScores& scan, SearchNode& child, int32_t kind, int32_t& board,
                                      uint32_t& spawnMask) const {
    int32_t left = 0;
    int32_t bottom = 0;
    const PieceShape* const found = ShapeOnBoard(kind, child, left, bottom);
    if (!found) return false;
    const PieceShape& shape = *found;
    for (int32_t j = 0; j < shape.mRowCount; ++j) {
        const uint64_t cells = shape.mRows[j] << left;
        const uint64_t row = mRows[bottom + j];
        if ((row & cells) != 0 || (row | cells) == mFullRow) return false;
    }
    // The piece's columns, with two more on each side: a well reads its neighbours' tops.
    int32_t heights[8];
    std::memcpy(heights, scan.mHeights + left, sizeof heights);
    int32_t holes = scan.mHoleSum;
    for (int32_t i = 0; i < shape.mColumnCount; ++i) {
        const uint64_t column = scan.mColumns[left + i] | (shape.mColumns[i] << bottom);
        const int32_t height = 63 - __builtin_clzll(column);
        holes += HolePenalty(column, height) - scan.mHoles[left + i];
        heights[i + 2] = height;
    }
    int32_t wells = scan.mWellSum;
    const int32_t from = left > 0 ? 1 : 2;
    const int32_t to = left + shape.mColumnCount < mBoardWidth ? shape.mColumnCount + 2 : shape.mColumnCount + 1;
    for (int32_t at = from; at <= to; ++at)
        wells += WellPenalty(heights[at - 1], heights[at], heights[at + 1]) - scan.mWells[left + at - 2];
    const int32_t highRow = bottom + shape.mRowCount - 1;
    const int32_t top = highRow > scan.mTop ? highRow : scan.mTop;
    board = ScoreOfParts(mFilledCells + 4, top, holes, wells);
    // A spawn shape the piece's cells reach no longer fits; the others fit as before.
    spawnMask = scan.mSpawnMask;
    if (highRow >= mSpawnLowestRow) {
        for (uint32_t kinds = spawnMask; kinds != 0; kinds &= kinds - 1) {
            const int32_t spawnKind = __builtin_ctz(kinds);
            const SpawnShape& spawn = mSpawnShapes[spawnKind];
            for (int32_t j = 0; j < shape.mRowCount; ++j) {
                const int32_t at = bottom + j - spawn.mLow;
                if (at >= 0 && at < spawn.mRowCount && (spawn.mMasks[at] & (shape.mRows[j] << left)) != 0)
                    spawnMask &= ~(1u << spawnKind);
            }
        }
    }
    child.mKindBefore = static_cast<int8_t>(kind);
    child.mCleared = 0;
    return true;
}

void AIState::CachePieceShapes() {
    for (int32_t kind = 0; kind < RivoriCore::kQuadrelKindCount; ++kind) {
        for (int32_t o = 0; o < 4; ++o) {
            PieceShape& shape = mPieceShapes[kind][o];
            shape = PieceShape();
            const int32_t(&cells)[4][2] = mOffsets[kind][o];
            int32_t right = cells[0][0];
            int32_t top = cells[0][1];
            shape.mLeft = cells[0][0];
            shape.mBottom = cells[0][1];
            for (int32_t i = 1; i < 4; ++i) {
                shape.mLeft = cells[i][0] < shape.mLeft ? cells[i][0] : shape.mLeft;
                shape.mBottom = cells[i][1] < shape.mBottom ? cells[i][1] : shape.mBottom;
                right = cells[i][0] > right ? cells[i][0] : right;
                top = cells[i][1] > top ? cells[i][1] : top;
            }
            shape.mColumnCount = right - shape.mLeft + 1;
            shape.mRowCount = top - shape.mBottom + 1;
            shape.mUsable = shape.mColumnCount <= 4 && shape.mRowCount <= 4;
            for (int32_t i = 0; i < 4 && shape.mUsable; ++i) {
                const int32_t column = cells[i][0] - shape.mLeft;
                const int32_t row = cells[i][1] - shape.mBottom;
                // Four distinct cells, or the board's count of filled cells would be off.
                if ((shape.mRows[row] >> column) & 1u) shape.mUsable = false;
                shape.mColumns[column] |= uint64_t{1} << row;
                shape.mRows[row] |= uint64_t{1} << column;
            }
        }
    }
}

// The board's score cell by cell on the matrix, for boards without row masks.
int32_t AIState::BoardScoreOnMatrix() const {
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
    return score + WellScore(width);
}

} // namespace Zazi::RivoriAI
