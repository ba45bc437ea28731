#pragma once
// The pictures of the board animations every game shows: the gold mino and the mino copies of the
// line clear, the pop-up glow, the red top-out line, and the digits of the score pop-ups and of the
// multiplier, each in the atlas of the layer that draws it.
#include "ImageAssets.h"

#include <cstdint>
#include <map>
#include <vector>

namespace AssetGen {

// Adds the pictures to the atlases by index; a name an atlas already holds is left as it is.
void AddBoardAnimationImages(std::map<int32_t, std::vector<Image>>& atlases);

} // namespace AssetGen
