/*
 * Serves a piece colour's particle tint one channel at a time from a single table of red, green
 * and blue rows.
 */
#include "game/core/PieceParticleColours.h"

namespace Zazi::RivoriCore {

namespace {

constexpr int32_t kParticleColours[7][3] = {{253, 245, 85},  {14, 242, 255},  {236, 188, 255}, {251, 231, 61},
                                            {213, 216, 254}, {233, 248, 165}, {253, 206, 98}};

int32_t ParticleChannel(int32_t colour, int32_t channel) {
    // Only the colour is checked; the channel must be 0 to 2, as the three getters pass it.
    return colour >= 0 && colour < 7 ? kParticleColours[colour][channel] : 255;
}

} // namespace

int32_t GetPieceParticleRed(int32_t colour) { return ParticleChannel(colour, 0); }
int32_t GetPieceParticleGreen(int32_t colour) { return ParticleChannel(colour, 1); }
int32_t GetPieceParticleBlue(int32_t colour) { return ParticleChannel(colour, 2); }

} // namespace Zazi::RivoriCore
