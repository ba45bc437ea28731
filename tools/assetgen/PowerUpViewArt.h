#pragma once
// The pictures of the power-up board animations (bars, bursts, tails, the chime's dragon frames
// and the crusher's block and crane), drawn by code. Atlas pictures come with the draw layer
// whose atlas takes them; the others are plain files of the Static folder.
#include "ImageAssets.h"

#include <cstdint>
#include <vector>

namespace AssetGen {

struct LayerImage {
    int32_t mLayer;
    Image mImage;
};

std::vector<LayerImage> DrawPowerUpViewAtlasArt();
std::vector<Image> DrawPowerUpViewStaticArt();

} // namespace AssetGen
