#pragma once
// The frenzy glow's middle picture lights only its two sides: the frenzy view stretches it over
// the whole matrix, and the asset generator draws it with light along its left and right edges
// only. This is the share of its width on each side that bilinear filtering reaches from a lit
// texel (13 of its 64 texel columns are lit, and half a texel more draws). The view draws the two
// sides as parts of the one picture; the texels between them are clear (the generated assets'
// test checks every one).

namespace Zazi::RivoriApp {

constexpr float kFullGlowCentreLitShare = 13.5f / 64.0f;

} // namespace Zazi::RivoriApp
