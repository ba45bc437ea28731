#pragma once
// Pictures that light only a strip of themselves, stretched over far more of the screen than
// they light: the views that show them draw only the lit strips, as parts of the one picture
// (MeshManager::SetFragmentPart). Each share is the part of the picture's width or height that
// bilinear filtering reaches from a lit texel: the lit texel columns or rows, and half a texel
// more. The texels beyond are clear (the generated assets' tests check every one, and the ring
// filtering reaches round the picture).

namespace Zazi::RivoriApp {

// The frenzy glow's middle, stretched over the whole matrix: 13 of its 64 texel columns lit on
// each side.
constexpr float kFullGlowCentreLitShare = 13.5f / 64.0f;

// A matrix grid cell's line picture: its top row and its left column of 30 texels are lit.
constexpr float kGridLineLitShare = 1.5f / 30.0f;

} // namespace Zazi::RivoriApp
