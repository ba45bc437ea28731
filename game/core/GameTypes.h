#pragma once
// Small vocabulary shared by everything that touches the playfield: cell positions,
// directions and piece kinds. Kept free of includes beyond <cstdint>: nearly every game-core
// header pulls it in.
#include <cstdint>

namespace Zazi::RivoriCore {

// Column 0 is the left edge, row 0 the bottom row; rows grow upward.
struct CellPosition {
    int32_t mColumn = -1;
    int32_t mRow = -1;
};

inline bool operator==(const CellPosition& a, const CellPosition& b) {
    return a.mColumn == b.mColumn && a.mRow == b.mRow;
}

// Numbered clockwise from up. Orientations use the same numbering: 0 is the spawn
// orientation and each step is a quarter turn clockwise.
enum Direction : int32_t {
    kDirectionNone = -1,
    kDirectionUp = 0,    // row + 1
    kDirectionRight = 1, // column + 1
    kDirectionDown = 2,  // row - 1
    kDirectionLeft = 3,  // column - 1
};

constexpr int32_t kDirectionCount = 4;
constexpr int32_t kOrientationCount = 4;

inline constexpr bool IsValidDirection(int32_t direction) {
    return direction >= kDirectionUp && direction <= kDirectionLeft;
}
inline constexpr int32_t DirectionColumnStep(int32_t direction) {
    return direction == kDirectionRight ? 1 : (direction == kDirectionLeft ? -1 : 0);
}
inline constexpr int32_t DirectionRowStep(int32_t direction) {
    return direction == kDirectionUp ? 1 : (direction == kDirectionDown ? -1 : 0);
}

// The kind of a piece is also the colour of its minos and what bags and queues carry.
enum QuadrelKind : int32_t {
    kQuadrelNone = -1,
    kQuadrelO = 0,
    kQuadrelI = 1,
    kQuadrelT = 2,
    kQuadrelL = 3,
    kQuadrelJ = 4,
    kQuadrelS = 5,
    kQuadrelZ = 6,
};

constexpr int32_t kQuadrelKindCount = 7;

inline constexpr bool IsValidQuadrelKind(int32_t kind) { return kind >= kQuadrelO && kind <= kQuadrelZ; }

// Rows from 0 to this one are the visible field; the rest lies above it.
constexpr int32_t kTopVisibleRow = 19;

// The group of a mino that belongs to none.
constexpr int32_t kNoGroup = -1;

// Colours beyond the piece kinds: a golden mino's and a frenzy garbage mino's.
constexpr int32_t kGoldenColour = 70;
constexpr int32_t kGarbageColour = 75;

// The power-up type a golden mino carries.
constexpr int32_t kGoldenMinoType = 36;

} // namespace Zazi::RivoriCore
