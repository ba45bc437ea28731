#pragma once
// The colour of the particles that a piece of each colour gives off (colours 0 to 6 have their
// own; white, the special colours and anything above give white).
#include <cstdint>

namespace Zazi::RivoriCore {

int32_t GetPieceParticleRed(int32_t colour);
int32_t GetPieceParticleGreen(int32_t colour);
int32_t GetPieceParticleBlue(int32_t colour);

} // namespace Zazi::RivoriCore
