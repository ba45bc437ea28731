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

// The frenzy meters' pictures beside the matrix (the meter's back, its frame and its fill): of
// their 34 texel columns, 19 to 30 are lit. The shares are the picture's own, from its left; a
// meter drawn mirrored draws the mirrored shares of its width.
constexpr float kMeterLitLeftShare = 18.5f / 34.0f;
constexpr float kMeterLitRightShare = 31.5f / 34.0f;

// The frenzy's glow at each side of the matrix: of its 256 texel rows, 112 to 143 are lit.
constexpr float kBorderGlowLitTopShare = 111.5f / 256.0f;
constexpr float kBorderGlowLitBottomShare = 144.5f / 256.0f;

// A mino's pictures (every look, link shape and the ghost's), 36 by 36 texels over a quad 1.2 cells
// wide: the cell's 30 texel columns and rows at its top left are lit, the rest clear, so a sample
// from 30.5 texels on mixes only clear texels. The matrix draws only that part of each mino.
constexpr float kMinoLitShare = 30.5f / 36.0f;

// Pictures opaque but for a rim, vouched so with the part of them a sample of which mixes only
// opaque texels (MeshManager::SetFragmentOpaquePart): the part reaches a texel short of the
// first texel below full alpha, on each side. The generated assets' tests check every texel such
// a sample mixes, the ring filtering reaches round the picture included.

// The next-piece tab's middle and the queue's backdrop, 128 by 64 texels each: every texel but
// the two columns at each side is opaque.
constexpr float kQueueTabOpaqueLeftShare = 3.0f / 128.0f;
constexpr float kQueueTabOpaqueRightShare = 125.0f / 128.0f;
constexpr float kQueueTabOpaqueTopShare = 1.0f / 64.0f;
constexpr float kQueueTabOpaqueBottomShare = 63.0f / 64.0f;

} // namespace Zazi::RivoriApp
