#pragma once
// Range checks of the core's enumerations and the colours of the piece kinds, shared by the
// engine, the score, the statistics and the goal system. The piece-kind check is
// IsValidQuadrelKind of GameTypes.h.
#include "game/core/GameTypes.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class Mino;

// The range the game timer accepts as its own message ids.
constexpr bool IsValidEngineMessage(int64_t id) { return id >= 1000 && id < 1150; }
constexpr bool IsValidEngineAction(int64_t id) { return id >= 1000 && id < 1049; }
constexpr bool IsValidOrientation(int32_t orientation) { return orientation >= 0 && orientation <= 3; }
constexpr bool IsValidMinoColour(int32_t colour) { return colour >= 0 && colour <= 75; }
constexpr bool IsValidStatisticSlot(int32_t slot) { return slot >= 0 && slot <= 27; }
// A mino is there and its kind is the one asked for.
bool IsMinoOfKind(const Mino* mino, int32_t kind);

// The small enumerations of the score calculator and the goal system.
constexpr bool IsInRange0To5(int32_t v) { return v >= 0 && v <= 5; }
constexpr bool IsInRange1To4(int32_t v) { return v >= 1 && v <= 4; }
constexpr bool IsInRange1To5(int32_t v) { return v >= 1 && v <= 5; }
constexpr bool IsInRange1To17(int32_t v) { return v >= 1 && v <= 17; }
constexpr bool IsInRange4To6(int32_t v) { return v >= 4 && v <= 6; }

// Colour components (0..255) of piece kinds 0..9; any other index gives 255.
int32_t GetQuadrelColourRed(int32_t kind);
int32_t GetQuadrelColourGreen(int32_t kind);
int32_t GetQuadrelColourBlue(int32_t kind);

} // namespace Zazi::RivoriCore
